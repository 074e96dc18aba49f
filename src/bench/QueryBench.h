#pragma once

#include "bench/BenchTiming.h"

#include <QSqlDatabase>

namespace tarvex {

struct QueryBenchOptions
{
    int runs = 15;                                    // timed runs of the short operations
    int exportRuns = 3;                               // timed runs of each whole-list export
    int screenRows = 40;                              // rows of a grid's first screen
    QString nameCriterion = QStringLiteral("全站仪"); // "仪器名称" of the second query
    QString workDir;                                  // where the exported files are written; empty: a temporary folder
    // LibreOffice's program for the comparison; empty: `soffice` on PATH; "-": skip it.
    QString soffice;
};

// The whole-list export and its comparison with LibreOffice.
struct ExportBenchResult
{
    qint64 rows = 0;          // data rows exported
    double xlsxMs = 0;        // median of our .xlsx export
    double csvMs = 0;         // median of writing the same rows as CSV
    double libreOfficeMs = 0; // median of LibreOffice's CSV to .xlsx conversion; 0 when skipped
    QString libreOfficeNote;  // the program used, or why the comparison was skipped
};

// Times what a user waits for around the instrument query and the reminders:
// the login-time reminder check as the main window runs it, the reminder
// window's first tab (calibration list, first screen), the query window with
// no criterion and with a name criterion (list with first screen and the
// count and total), and the export of the whole list to .xlsx (with its parts:
// reading the rows, converting them, writing), to CSV and from that CSV to
// .xlsx by LibreOffice. Reads the database only.
bool RunQueryBench(const QSqlDatabase& db, const QueryBenchOptions& options, QList<BenchTiming>* timings,
                   ExportBenchResult* exports, QString* error);

// Rows per second and the ratio of our export to LibreOffice's conversion.
QString FormatExportSummary(const ExportBenchResult& exports);

} // namespace tarvex

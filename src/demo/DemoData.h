#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvex {

struct DemoOptions
{
    int instruments = 60;
    QDate today;                                       // invalid: the current date; every date is placed relative to it
    quint32 seed = 20261214;                           // the same seed and day give the same data
    bool replaceExisting = false;                      // empty the tables the demo fills first (see DemoTables)
    std::function<void(int done, int total)> progress; // called now and then while instruments are written
};

// Rows written, by kind.
struct DemoCounts
{
    int instruments = 0;
    int calibrations = 0;
    int borrowings = 0;
    int openBorrowings = 0;
    int repairs = 0;
    int maintenance = 0;
    int checks = 0;
    int documents = 0;
    int accessories = 0;
    int accessoryCalibrations = 0;
    int stops = 0;
    int scraps = 0;
    int tools = 0;
    int certificates = 0;
    int standards = 0;
    int registrations = 0;
};

// The tables the demo writes, children before their owners. Sys_Users counts
// only its rows other than the initial Admin (UserID 1).
QStringList DemoTables();
// The demo tables that already hold rows; empty for a fresh database. Null
// list with error set when a table cannot be read.
QStringList DemoTablesInUse(const QSqlDatabase& db, QString* error = nullptr);

// Fills a database that holds the schema with a realistic organisation: users,
// every dictionary, the category trees, instruments with calibration,
// borrowing, repair, maintenance, check, document, accessory, stopping and
// scrapping records, tools and fixtures, certificates, standards and stock
// registrations. Due dates are spread so that some instruments fall due within
// 30 days and some are overdue. All in one transaction; refused when a demo
// table already holds rows unless replaceExisting is set. Deterministic.
bool GenerateDemoData(const QSqlDatabase& db, const DemoOptions& options, DemoCounts* counts, QString* error);

// GenerateDemoData with the default seed and today's date, for screenshots and trials.
bool SeedDemoData(const QSqlDatabase& db, QString* error, int instruments = 60);

} // namespace tarvex

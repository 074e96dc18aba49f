#pragma once

#include "bench/BenchTiming.h"

#include <QSqlDatabase>

namespace tarvex {

struct ImportBenchOptions
{
    int rows = 10000; // instruments in the workbook
    int runs = 3;
    QString workDir; // where the workbook is written; empty: a temporary folder
};

// What the import measured besides its timings.
struct ImportBenchResult
{
    qint64 fileBytes = 0;
    // Resident memory in KiB before reading, after reading and checking, after writing.
    qint64 rssBefore = 0, rssAfterRead = 0, rssAfterWrite = 0;
};

// Times the instrument import on the database: a list sheet of `rows` new
// instruments (the query's layout) read and checked, then written in one
// transaction with their calibration and borrowing records, and the whole of
// it against the goal of 10 s. The imported instruments are deleted again
// after each run.
bool RunImportBench(const QSqlDatabase& db, const ImportBenchOptions& options, QList<BenchTiming>* timings,
                    ImportBenchResult* result, QString* error);

QString FormatImportBenchSummary(const ImportBenchResult& result);

} // namespace tarvex

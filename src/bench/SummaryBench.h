#pragma once

#include "bench/BenchTiming.h"
#include "bench/QueryBench.h"

#include <QSqlDatabase>

namespace tarvex {

// The summary windows at scale: the calibration summary ledger for one year
// (the demo's latest) and for every year, and the depreciation ledger of every
// instrument, each opened as its window runs it (list, footer, first screen);
// then the calibration ledger's export of every record to .xlsx as
// "导出Excel" writes it, to CSV, and LibreOffice's conversion of that CSV.
// Reads the database only.
bool RunSummaryBench(const QSqlDatabase& db, const QueryBenchOptions& options, QList<BenchTiming>* timings,
                     ExportBenchResult* exports, QString* error);

} // namespace tarvex

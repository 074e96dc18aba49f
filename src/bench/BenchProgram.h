#pragma once

#include <QStringList>
#include <QTextStream>

namespace tarvex {

// The tarvex-bench program: `tarvex-bench --sqlite PATH | --pg CONNINFO
// [--generate N [--force]] [--runs R] [--only ledger|query|summary|import|memory]
// [--export-runs R] [--work-dir DIR] [--soffice PROGRAM]`: the query and reminder operations
// (QueryBench.h) and then the ledger's, in one table, and the resident memory
// with the lists open and scrolled (MemoryBench.h); `--only summary` the
// summary windows alone (SummaryBench.h). Returns the exit status.
int RunBenchProgram(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tarvex

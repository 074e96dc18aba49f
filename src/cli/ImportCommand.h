#pragma once

#include "cli/Command.h"

#include <QStringList>
#include <QTextStream>

namespace tarvex {

// `tarvex-cli import FILE [--category ID] [--dry-run] [--account NAME] [--sqlite PATH | --pg CONNINFO]`:
// reads instruments from an .xls or .xlsx workbook with the ledger's checks
// and writes them all in one transaction. Problems go to standard error, one a
// line. Exit status 0 imported (or, with --dry-run, nothing found), 1 the
// database could not be reached or written, 2 bad arguments (no file, an
// unknown category), 4 problems found (an unreadable workbook included):
// nothing written. args[0] is the program name.
int RunImportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `tarvex-cli import`: see RunImportCommand.
class ImportCommand : public Command
{
public:
    ImportCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
    int positionalArguments() const override { return 1; }
};

} // namespace tarvex

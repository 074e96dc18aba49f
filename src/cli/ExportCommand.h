#pragma once

#include "cli/Command.h"

#include <QStringList>
#include <QTextStream>

namespace tarvex {

// `tarvex-cli export --out FILE.xlsx [--category ID] [--account NAME] [--sqlite PATH | --pg CONNINFO]`:
// writes the instrument query's list sheet of every instrument, or of a
// category and all categories below it, in code order. Exit status 0 written,
// 1 the database could not be read or the file not written, 2 bad arguments
// (an unknown category included). args as for QCommandLineParser, args[0] the
// program name.
int RunExportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `tarvex-cli export`: the instrument query's list sheet (see RunExportCommand).
class ExportCommand : public Command
{
public:
    ExportCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli restore FILE --yes`: replaces the configured (or named) database
// with a backup, as "还原数据" does: the file is checked, a safety copy of the
// database is written to Backup/ first, an older backup is upgraded.
// Exit status 0 restored, 1 refused or failed (the database unchanged), 2 bad arguments.
class RestoreCommand : public Command
{
public:
    RestoreCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
    int positionalArguments() const override { return 1; }
};

} // namespace tarvex

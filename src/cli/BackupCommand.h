#pragma once

#include "cli/Command.h"
#include "foundation/database/Database.h"

namespace tarvex {

// `tarvex-cli backup [--out FILE]`: a backup of the configured (or named)
// database, as "备份数据" takes it; an existing file is never overwritten.
// Exit status 0 written, 1 not reached or not written, 2 bad arguments.
class BackupCommand : public Command
{
public:
    BackupCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

// Opens the database named by --sqlite/--pg, or the configured one, as it is:
// no schema is created or upgraded. Prints why not and returns 1 or 2 on failure, 0 when open.
int OpenDatabaseAsIs(const QCommandLineParser& parser, const QString& connection, const QString& prefix,
                     QTextStream& err, ConnectionParams* params);

} // namespace tarvex

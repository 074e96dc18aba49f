#pragma once

#include "cli/Command.h"

#include <QList>
#include <QSqlDatabase>

namespace tarvex {

// --account NAME and --password-stdin. A command run with --account acts as that
// user of the program: the account logs in as at the login dialog and must hold
// the rights the command's window asks for. Without it the command acts with the
// database's own credentials (the configured connection or --sqlite / --pg), as
// the installation's owner does.
void AddAccountOptions(QCommandLineParser& parser, const QString& accountHelp = {});

// Logs in the account named by --account, when one is, and checks that it holds
// every right. False after an error line (the login refused, or
// NoRightMessage()); account receives the account logged in, empty without --account.
bool AccountMayRun(const QCommandLineParser& parser, const QSqlDatabase& db, const QList<int>& rights,
                   const QString& prefix, CliStreams& io, QString* account = nullptr);

} // namespace tarvex

#pragma once

#include "cli/Command.h"

#include <QStringList>
#include <QTextStream>
#include <memory>
#include <vector>

namespace tarvex {

// The commands of tarvex-cli, in the order its help lists them.
const std::vector<std::unique_ptr<Command>>& CliCommands();
// The command of that name, or null.
const Command* FindCliCommand(const QString& name);

// The command-line companion: `tarvex-cli COMMAND [options]`. Returns the exit
// status. Output goes to out, errors to err; stdin is read for --password-stdin.
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream& in);

} // namespace tarvex

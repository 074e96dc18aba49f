#pragma once

#include <QStringList>
#include <QTextStream>

namespace tarvex {

// The command-line companion: `tarvex-cli COMMAND [options]`. Returns the exit
// status. Output goes to out, errors to err; stdin is read for --password-stdin.
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream& in);

} // namespace tarvex

#pragma once

#include "cli/Command.h"

#include <QStringList>
#include <QTextStream>

namespace tarvex {

// Exit statuses of `tarvex-cli reminders`.
enum RemindersExit {
    RemindersNothingDue = 0,
    RemindersError = 1, // no connection, no schema, a failing query
    RemindersBadArguments = 2,
    RemindersSomethingDue = 3,
};

// `tarvex-cli reminders [--days N] [--format text|csv] [--sqlite PATH | --pg CONNINFO]`:
// prints the instrument reminder lists (calibration, periodic check, accessory;
// each due within N days and overdue), each row led by the instrument's
// SheBeiBianHao. args as for QCommandLineParser, args[0] the program name.
int RunRemindersCommand(const QStringList& args, QTextStream& out, QTextStream& err);

// `tarvex-cli reminders`: the instrument reminder lists (see RunRemindersCommand).
class RemindersCommand : public Command
{
public:
    RemindersCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli upgrade`: brings a database made by an older build to this
// build's schema (as opening it in the program does) and says what it found.
// Exit status 0 upgraded or already current, 1 not reached, without our
// tables, of a newer version or not upgraded, 2 bad arguments.
class UpgradeCommand : public Command
{
public:
    UpgradeCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

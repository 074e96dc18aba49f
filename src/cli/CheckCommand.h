#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli check`: connects and reports what was reached, never the password.
class CheckCommand : public Command
{
public:
    CheckCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

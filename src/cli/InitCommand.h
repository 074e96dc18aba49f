#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli init`: creates every table, view and initial row in a database without them.
class InitCommand : public Command
{
public:
    InitCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

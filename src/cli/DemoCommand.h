#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli demo`: fills a database with a demo organisation.
class DemoCommand : public Command
{
public:
    DemoCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

#pragma once

#include "cli/Command.h"

namespace tarvex {

// `tarvex-cli config`: writes the connection settings to ConfigParam.ini.
class ConfigCommand : public Command
{
public:
    ConfigCommand();

protected:
    void addOptions(QCommandLineParser& parser) const override;
    int run(const QCommandLineParser& parser, CliStreams& io) const override;
};

} // namespace tarvex

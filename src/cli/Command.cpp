/*
 * Takes a command from arguments to exit status: each execute fills a new parser with the
 * command's options, parses, and reaches the virtual run only on CliParse::Go. Nothing is kept
 * between calls.
 */
#include "cli/Command.h"

#include "cli/CliOptions.h"

namespace tarvex {

Command::Command(QString name, QString description, QString errorPrefix)
    : m_name(std::move(name)), m_description(std::move(description)), m_errorPrefix(std::move(errorPrefix))
{
    // Tests the member, since the parameter has been moved from.
    if (m_errorPrefix.isEmpty())
        m_errorPrefix = QStringLiteral("tarvex-cli ") + m_name;
}

int Command::execute(const QStringList& args, CliStreams& io) const
{
    QCommandLineParser parser;
    addOptions(parser);
    switch (ParseCommandLine(parser, args, m_errorPrefix, io.out, io.err, takesArguments())) {
    case CliParse::Bad:
        return 2;
    case CliParse::Help:
        return 0;
    case CliParse::Go:
        break;
    }
    return run(parser, io);
}

} // namespace tarvex

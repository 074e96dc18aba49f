#include "cli/Command.h"

#include "cli/CliOptions.h"
#include "foundation/database/Reconnect.h"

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
    switch (ParseCommandLine(parser, args, m_errorPrefix, io.out, io.err, positionalArguments())) {
    case CliParse::Bad:
        return 2;
    case CliParse::Help:
        return 0;
    case CliParse::Go:
        break;
    }
    // No window keeps anything here: the words say only what happened.
    const QString windowText = LostConnectionText();
    SetLostConnectionText(QStringLiteral("与数据库服务器的连接已断开。"));
    const int lossesBefore = ConnectionLossCount();
    int rc = run(parser, io);
    SetLostConnectionText(windowText);
    // A command that failed on a lost connection (its own message said where it
    // stopped) exits as on any database error, whatever status it gives for its
    // other failures.
    if (rc != 0 && ConnectionLossCount() != lossesBefore)
        rc = 1;
    return rc;
}

} // namespace tarvex

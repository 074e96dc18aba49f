/*
 * Settles for the commands whether their command line is well formed, which database is meant and
 * how it is opened. A parser is first given its options, then ParseCommandLine parses it, and only
 * then can DatabaseFromOptions or ConnectFromOptions read values from it. Errors are printed here,
 * so callers only have to turn the result into an exit status.
 */
#include "cli/CliOptions.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/schema/Schema.h"

#include <QFileInfo>

namespace tarvex {

QString CliConnection()
{
    return QStringLiteral("tarvex_cli");
}

void AddDatabaseOptions(QCommandLineParser& parser)
{
    parser.addOption({QStringLiteral("sqlite"), QStringLiteral("使用此 SQLite 数据库文件。"), QStringLiteral("PATH")});
    parser.addOption(
        {QStringLiteral("pg"),
         QStringLiteral("使用此 PostgreSQL 数据库 (如 \"host=localhost port=5432 dbname=tarvex user=tarvex\")。"),
         QStringLiteral("CONNINFO")});
}

CliParse ParseCommandLine(QCommandLineParser& parser, const QStringList& args, const QString& prefix, QTextStream& out,
                          QTextStream& err, int positional)
{
    parser.addHelpOption();
    // parse() is used because process() would print and end the program by itself. Errors win over
    // help: an unknown option beside --help gives Bad.
    if (!parser.parse(args)) {
        err << prefix << ": " << parser.errorText() << "\n";
        return CliParse::Bad;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return CliParse::Help;
    }
    if (parser.positionalArguments().size() > positional) {
        // mid() names only the surplus: with positional 1 and the arguments a b c, the message
        // lists b c.
        err << prefix << ": 多余的参数: " << parser.positionalArguments().mid(positional).join(QLatin1Char(' '))
            << "\n";
        return CliParse::Bad;
    }
    return CliParse::Go;
}

bool DatabaseFromOptions(const QCommandLineParser& parser, const QString& prefix, QTextStream& err,
                         ConnectionParams* params, bool* given)
{
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    const bool pg = parser.isSet(QStringLiteral("pg"));
    *given = sqlite || pg;
    // given is already set when the conflict is tested. With neither option params stays untouched
    // and the result is true, leaving the caller to use the configuration.
    if (sqlite && pg) {
        err << prefix << ": --sqlite 和 --pg 只能用一个\n";
        return false;
    }
    if (sqlite) {
        params->engine = Engine::SQLite;
        params->sqlitePath = QFileInfo(parser.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else if (pg) {
        QString error;
        if (!ConnectionParams::fromConnInfo(parser.value(QStringLiteral("pg")), params, &error)) {
            err << prefix << ": --pg: " << error << "\n";
            return false;
        }
    }
    return true;
}

CliConnect ConnectFromOptions(const QCommandLineParser& parser, const QString& connection, const QString& prefix,
                              QTextStream& err, ConnectionParams* params)
{
    bool given = false;
    if (!DatabaseFromOptions(parser, prefix, err, params, &given))
        return CliConnect::BadArguments;
    QString error;
    // The configured database is prepared as it opens.
    const bool connected = given ? OpenDatabase(*params, connection, &error) &&
                                       PrepareSchema(QSqlDatabase::database(connection, false), false, &error)
                                 : ConnectConfiguredDatabase(connection, &error, params);
    if (!connected) {
        err << prefix << ": 无法连接数据库: " << error << "\n";
        // The connection may be open at this point, since PrepareSchema can fail after
        // OpenDatabase succeeded.
        CloseDatabase(connection);
        return CliConnect::Failed;
    }
    return CliConnect::Connected;
}

} // namespace tarvex

/*
 * Runs the command line inside the test over string-backed streams and collects exit code and
 * output. A second helper picks the connection options for the engine under test.
 */
#include "CliRun.h"

#include "cli/Cli.h"

#include <QTextStream>

namespace tarvex::test {

CliResult RunCliCommand(const QStringList& args, QString input)
{
    CliResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    QTextStream in(&input, QIODevice::ReadOnly);
    // args holds only what follows the program name, so the name is put in front.
    r.rc = RunCli(QStringList{QStringLiteral("tarvex-cli")} + args, out, err, in);
    out.flush();
    err.flush();
    return r;
}

QStringList CliDatabaseArgs(const TestDatabase& t)
{
    if (TestEngine() == Engine::SQLite)
        return {QStringLiteral("--sqlite"), t.params().sqlitePath};
    const ConnectionParams& p = t.params();
    return {QStringLiteral("--pg"),
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user)};
}

} // namespace tarvex::test

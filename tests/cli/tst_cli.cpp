#include "TestDatabase.h"

#include "cli/Cli.h"
#include "foundation/Cipher.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/IniFile.h"
#include "foundation/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
struct CliResult {
    int rc = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList& args, QString input = {})
{
    CliResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    QTextStream in(&input, QIODevice::ReadOnly);
    r.rc = RunCli(QStringList{QStringLiteral("tarvex-cli")} + args, out, err, in);
    out.flush();
    err.flush();
    return r;
}

QString conninfo(const ConnectionParams& p)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user);
}

// The command-line options that name the test database.
QStringList databaseArgs(const tarvex::test::TestDatabase& t)
{
    if (TestEngine() == Engine::SQLite)
        return {QStringLiteral("--sqlite"), t.params().sqlitePath};
    return {QStringLiteral("--pg"), conninfo(t.params())};
}

// How the database names itself in the output.
QString databaseLabel(const tarvex::test::TestDatabase& t)
{
    return TestEngine() == Engine::SQLite ? QDir::toNativeSeparators(t.params().sqlitePath) : t.params().database;
}

QString serverName(const ConnectionParams& p)
{
    return p.host + QLatin1Char(':') + QString::number(p.port);
}

QFileDevice::Permissions modeBits(const QString& path)
{
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & all;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initCreatesSchemaOnce();
    void checkNamesDatabase();
    void checkWithoutSchemaFails();
    void checkNeverShowsPassword_data();
    void checkNeverShowsPassword();
    void configServerPasswordFromStdin_data();
    void configServerPasswordFromStdin();
    void configThenCheck();
    void badArguments_data();
    void badArguments();
    void unreachableDatabase_data();
    void unreachableDatabase();
    void helpListsOptions_data();
    void helpListsOptions();

private:
    QString configPath() const { return m_home->filePath(QStringLiteral("ConfigParam.ini")); }
    void writeConfig(const QString& text);
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCli::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestCli::cleanup()
{
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestCli::writeConfig(const QString& text)
{
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void TestCli::initCreatesSchemaOnce()
{
    TARVEX_OPEN_TEST_DB(t, false);
    QVERIFY(!SchemaInstalled(t.db()));
    CliResult r = runCli(QStringList{QStringLiteral("init")} + databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(databaseLabel(t)));
    QVERIFY(SchemaInstalled(t.db()));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT UserZhangHao FROM Sys_Users WHERE UserID = 1")).toString(),
             QStringLiteral("Admin"));

    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_Users SET UserName = 'changed'")));
    r = runCli(QStringList{QStringLiteral("init")} + databaseArgs(t));
    QCOMPARE(r.rc, 1);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt(), 1);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT UserName FROM Sys_Users")).toString(), QStringLiteral("changed"));
    // The command line never writes the configuration.
    QVERIFY(!QFile::exists(configPath()));
}

void TestCli::checkNamesDatabase()
{
    TARVEX_OPEN_TEST_DB(t);
    const CliResult r = runCli(QStringList{QStringLiteral("check")} + databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(databaseLabel(t)), qPrintable(r.out));
}

void TestCli::checkWithoutSchemaFails()
{
    TARVEX_OPEN_TEST_DB(t, false);
    const CliResult r = runCli(QStringList{QStringLiteral("check")} + databaseArgs(t));
    QCOMPARE(r.rc, 1);
    QVERIFY(r.out.contains(QStringLiteral("init")));
    QVERIFY(!SchemaInstalled(t.db()));
}

void TestCli::checkNeverShowsPassword_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("fromConfigFile"); // else on the command line (a server only)
    QTest::newRow("configured, reachable") << true << true;
    QTest::newRow("configured, unreachable") << false << true;
    QTest::newRow("command line, reachable") << true << false;
    QTest::newRow("command line, unreachable") << false << false;
}

void TestCli::checkNeverShowsPassword()
{
    QFETCH(bool, reachable);
    QFETCH(bool, fromConfigFile);
    if (!fromConfigFile && TestEngine() != Engine::PostgreSQL)
        QSKIP("only a server connection takes a password on the command line");
    TARVEX_OPEN_TEST_DB(t);
    // The test server trusts local connections, so any password is accepted.
    const QString secret = QStringLiteral("Zq9-pass-Wx7");
    QStringList args{QStringLiteral("check")};
    if (fromConfigFile) {
        QString connect;
        if (TestEngine() == Engine::SQLite)
            connect = QStringLiteral("DatabaseType=0\r\nDatabasePath=%1\r\n")
                          .arg(reachable ? t.params().sqlitePath : m_home->filePath(QStringLiteral("missing.db")));
        else
            connect = QStringLiteral("DatabaseType=1\r\nServerName=%1\r\nDatabaseName=%2\r\nUserName=%3\r\n")
                          .arg(serverName(t.params()), reachable ? t.params().database : QStringLiteral("tarvex_no_such_db"),
                               t.params().user);
        writeConfig(QStringLiteral("[DataBaseConnect]\r\n") + connect +
                    QStringLiteral("PassWord=%1\r\n").arg(EncipherText(secret, configurationKey())));
    } else {
        ConnectionParams p = t.params();
        if (!reachable)
            p.database = QStringLiteral("tarvex_no_such_db");
        args << QStringLiteral("--pg") << conninfo(p) + QStringLiteral(" password=") + secret;
    }
    const CliResult r = runCli(args);
    QCOMPARE(r.rc, reachable ? 0 : 1);
    QVERIFY2(!r.out.contains(secret) && !r.err.contains(secret), qPrintable(r.out + r.err));
    if (reachable)
        QVERIFY2(r.out.contains(databaseLabel(t)), qPrintable(r.out));
    else
        QVERIFY(!r.err.isEmpty());
    if (fromConfigFile)
        QVERIFY(r.out.contains(QDir::cleanPath(configPath())));
}

void TestCli::configServerPasswordFromStdin_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("line feed") << "s3cret\nnext line\n";
    QTest::newRow("carriage return and line feed") << "s3cret\r\n";
    QTest::newRow("no line end") << "s3cret";
}

void TestCli::configServerPasswordFromStdin()
{
    QFETCH(QString, input);
    const CliResult r = runCli({QStringLiteral("config"), QStringLiteral("--server"), QStringLiteral("db.example:5433"),
                                QStringLiteral("--database"), QStringLiteral("tarvex"), QStringLiteral("--user"),
                                QStringLiteral("meter"), QStringLiteral("--password-stdin")},
                               input);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("s3cret")));
    IniFile ini;
    QVERIFY(ini.load(configPath()));
    const QString section = QStringLiteral("DataBaseConnect");
    QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("1"));
    QCOMPARE(ini.value(section, QStringLiteral("ServerName")), QStringLiteral("db.example:5433"));
    QCOMPARE(ini.value(section, QStringLiteral("DatabaseName")), QStringLiteral("tarvex"));
    QCOMPARE(ini.value(section, QStringLiteral("UserName")), QStringLiteral("meter"));
    const QString stored = ini.value(section, QStringLiteral("PassWord"));
    QCOMPARE(DecipherText(stored, configurationKey()), QStringLiteral("s3cret"));
    QVERIFY(!readBytes(configPath()).contains("s3cret"));
    QCOMPARE(modeBits(configPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Changing the server later without --password-stdin keeps the stored password.
    const CliResult again = runCli({QStringLiteral("config"), QStringLiteral("--server"), QStringLiteral("db2.example"),
                                    QStringLiteral("--database"), QStringLiteral("tarvex")});
    QVERIFY2(again.rc == 0, qPrintable(again.err));
    QVERIFY(ini.load(configPath()));
    QCOMPARE(ini.value(section, QStringLiteral("ServerName")), QStringLiteral("db2.example"));
    QCOMPARE(ini.value(section, QStringLiteral("PassWord")), stored);
}

void TestCli::configThenCheck()
{
    TARVEX_OPEN_TEST_DB(t);
    QStringList args{QStringLiteral("config")};
    if (TestEngine() == Engine::SQLite)
        args << QStringLiteral("--sqlite") << t.params().sqlitePath;
    else
        args << QStringLiteral("--server") << serverName(t.params()) << QStringLiteral("--database") << t.params().database
             << QStringLiteral("--user") << t.params().user;
    CliResult r = runCli(args);
    QVERIFY2(r.rc == 0, qPrintable(r.err));

    IniFile ini;
    QVERIFY(ini.load(configPath()));
    const QString section = QStringLiteral("DataBaseConnect");
    if (TestEngine() == Engine::SQLite) {
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("0"));
        QCOMPARE(ini.value(section, QStringLiteral("DatabasePath")), t.params().sqlitePath);
        QVERIFY(!ini.contains(section, QStringLiteral("ServerName")));
    } else {
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("1"));
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseName")), t.params().database);
    }
    // Without --password-stdin the password is empty, stored enciphered.
    QCOMPARE(DecipherText(ini.value(section, QStringLiteral("PassWord")), configurationKey()), QString());

    r = runCli({QStringLiteral("check")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(databaseLabel(t)), qPrintable(r.out));
}

void TestCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("unknown option") << QStringList{"check", "--bogus"};
    QTest::newRow("extra argument") << QStringList{"check", "extra"};
    QTest::newRow("option without its value") << QStringList{"check", "--sqlite"};
    QTest::newRow("check with both engines") << QStringList{"check", "--sqlite", "a.db", "--pg", "dbname=x"};
    QTest::newRow("init with both engines") << QStringList{"init", "--sqlite", "a.db", "--pg", "dbname=x"};
    QTest::newRow("conninfo without dbname") << QStringList{"check", "--pg", "host=localhost"};
    QTest::newRow("conninfo with unknown key") << QStringList{"check", "--pg", "dbname=x colour=red"};
    QTest::newRow("conninfo port not a number") << QStringList{"check", "--pg", "dbname=x port=abc"};
    QTest::newRow("config without a database") << QStringList{"config"};
    QTest::newRow("config server without --database") << QStringList{"config", "--server", "h"};
    QTest::newRow("config server with bad port") << QStringList{"config", "--server", "h:port", "--database", "d"};
    QTest::newRow("config with both") << QStringList{"config", "--sqlite", "a.db", "--server", "h", "--database", "d"};
    QTest::newRow("config file with --user") << QStringList{"config", "--sqlite", "a.db", "--user", "u"};
}

void TestCli::badArguments()
{
    QFETCH(QStringList, args);
    const CliResult r = runCli(args);
    QCOMPARE(r.rc, 2);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(!QFile::exists(configPath()));
    QVERIFY(!QFile::exists(QStringLiteral("a.db")));
}

void TestCli::unreachableDatabase_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing file") << QStringList{"check", "--sqlite", "/nonexistent/x.db"};
    QTest::newRow("nobody listens, check") << QStringList{"check", "--pg", "host=127.0.0.1 port=1 dbname=x user=postgres"};
    QTest::newRow("nobody listens, init") << QStringList{"init", "--pg", "host=127.0.0.1 port=1 dbname=x user=postgres"};
}

void TestCli::unreachableDatabase()
{
    QFETCH(QStringList, args);
    const CliResult r = runCli(args);
    QCOMPARE(r.rc, 1);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent")));
}

void TestCli::helpListsOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("program") << QStringList{"--help"} << QStringList{"init", "config", "check", "--sqlite", "--pg"};
    QTest::newRow("init") << QStringList{"init", "--help"} << QStringList{"--sqlite", "--pg"};
    QTest::newRow("check") << QStringList{"check", "-h"} << QStringList{"--sqlite", "--pg"};
    QTest::newRow("config") << QStringList{"config", "--help"}
                            << QStringList{"--sqlite", "--server", "--database", "--user", "--password-stdin"};
}

void TestCli::helpListsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    const CliResult r = runCli(args);
    QCOMPARE(r.rc, 0);
    for (const QString& word : expected)
        QVERIFY2(r.out.contains(word), qPrintable(word + QStringLiteral(" missing from:\n") + r.out));
    QVERIFY(!QFile::exists(configPath()));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

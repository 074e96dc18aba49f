/*
 * Runs the tarvex-cli commands inside the test process and checks exit status, output, the
 * configuration file and the database afterwards. Every test gets a temporary home directory
 * through TARVEX_HOME, so the configuration and the built-in database land there. A command finds
 * its database either from options, built by databaseArgs, or from a ConfigParam.ini written by
 * the config command or by the test. The expected status is 0 for success, 1 when the work cannot
 * be done and 2 for arguments that make no sense. The tests also guard what must not happen:
 * passwords shown, files created, data overwritten.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "access/Rights.h"
#include "cli/Cli.h"
#include "demo/DemoData.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/IniFile.h"
#include "foundation/base/Privileges.h"
#include "foundation/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
using test::CliResult;

// input is handed to the command as its standard input; only the password tests fill it.
CliResult runCli(const QStringList& args, QString input = {})
{
    return test::RunCliCommand(args, std::move(input));
}

// Holds no password; checkNeverShowsPassword appends one itself where it needs it.
QString conninfo(const ConnectionParams& p)
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user);
}

// The command-line options that name the test database.
QStringList databaseArgs(const tarvex::test::TestDatabase& t)
{
    return test::CliDatabaseArgs(t);
}

// How the database names itself in the output.
QString databaseLabel(const tarvex::test::TestDatabase& t)
{
    // For SQLite this is the path with the platform's separators, for PostgreSQL only the database
    // name, without server or user.
    return TestEngine() == Engine::SQLite ? QDir::toNativeSeparators(t.params().sqlitePath) : t.params().database;
}

QString serverName(const ConnectionParams& p)
{
    // The host:port form that config takes in --server and that the file keeps under ServerName,
    // for example db.example:5433.
    return p.host + QLatin1Char(':') + QString::number(p.port);
}

// `config` naming the test's own database.
QStringList configArgs(const tarvex::test::TestDatabase& t)
{
    QStringList args{QStringLiteral("config")};
    // config describes a server with separate options, unlike the other commands, which take one
    // --pg string.
    if (TestEngine() == Engine::SQLite)
        args << QStringLiteral("--sqlite") << t.params().sqlitePath;
    else
        args << QStringLiteral("--server") << serverName(t.params()) << QStringLiteral("--database")
             << t.params().database << QStringLiteral("--user") << t.params().user;
    return args;
}

// QFile::permissions also reports what the current user may do, in separate flags. Those are
// masked out so that the result can be compared with owner, group and other bits alone.
QFileDevice::Permissions modeBits(const QString& path)
{
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return QFile::permissions(path) & all;
}

// Gives an empty array when the file cannot be opened.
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
    void checkUnusableDatabaseType_data();
    void checkUnusableDatabaseType();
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
    void demoFillsFreshDatabase();
    void demoRefusesDatabaseWithData_data();
    void demoRefusesDatabaseWithData();
    void demoForceReplacesData();
    void demoIntoConfiguredDatabase();
    void demoIsDeterministic();
    void upgradeExitStatus_data();
    void upgradeExitStatus();
    void configuredDatabaseUpgradedOnOpen();

private:
    // Valid only between init and cleanup, since m_home is null outside a test.
    QString configPath() const { return m_home->filePath(QStringLiteral("ConfigParam.ini")); }
    void writeConfig(const QString& text);
    std::unique_ptr<QTemporaryDir> m_home;
};

// Qt Test calls this before every test function and again for every data row, so no row sees the
// files of another. The variable has to be set before a command runs, or the command would use the
// real home directory.
void TestCli::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestCli::cleanup()
{
    // The variable goes first, so that it never names a directory already deleted; resetting
    // m_home removes the directory with everything in it.
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

// Replaces the whole file. It is opened without text mode, so the line ends in text are written as
// they stand, and it is closed on return, before a command reads it.
void TestCli::writeConfig(const QString& text)
{
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void TestCli::initCreatesSchemaOnce()
{
    // Opened without the schema, so that init has something to create.
    TARVEX_OPEN_TEST_DB(t, false);
    QVERIFY(!SchemaInstalled(t.db()));
    CliResult r = runCli(QStringList{QStringLiteral("init")} + databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(databaseLabel(t)));
    QVERIFY(SchemaInstalled(t.db()));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT UserZhangHao FROM Sys_Users WHERE UserID = 1")).toString(),
             QStringLiteral("Admin"));
    // Admin holds every right the program knows.
    QCOMPARE(
        ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Staff_Privilege WHERE PARTY_ROLE_ID = 1")).toInt(),
        int(PrivilegeTree().size()));
    // The count alone could be right with wrong rows, so each right is also asked for by account
    // name, the way the program looks it up.
    for (const PrivilegeDef& p : PrivilegeTree())
        QVERIFY2(HasRight(t.db(), QStringLiteral("Admin"), p.id), qPrintable(p.name));

    // Marks the only user, so that a second init which wrote the users again would show.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_Users SET UserName = 'changed'")));
    // The second run has to fail and leave both the number of users and the changed name alone.
    r = runCli(QStringList{QStringLiteral("init")} + databaseArgs(t));
    QCOMPARE(r.rc, 1);
    QVERIFY(!r.err.isEmpty());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt(), 1);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT UserName FROM Sys_Users")).toString(),
             QStringLiteral("changed"));
    // The command line never writes the configuration.
    QVERIFY(!QFile::exists(configPath()));
}

void TestCli::checkNamesDatabase()
{
    TARVEX_SHARED_TEST_DB(t);
    const CliResult r = runCli(QStringList{QStringLiteral("check")} + databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(databaseLabel(t)), qPrintable(r.out));
}

// check only reports: it points the user to init in its output, returns 1 and must not create the
// tables itself.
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
    // With SQLite the two command-line rows are skipped; the two rows with a configuration file
    // run on both engines.
    if (!fromConfigFile && TestEngine() != Engine::PostgreSQL)
        QSKIP("only a server connection takes a password on the command line");
    TARVEX_SHARED_TEST_DB(t);
    // The test server trusts local connections, so any password is accepted.
    const QString secret = QStringLiteral("Zq9-pass-Wx7");
    QStringList args{QStringLiteral("check")};
    if (fromConfigFile) {
        // Unreachable means a file that does not exist for SQLite and an unknown database on the
        // running server for PostgreSQL. In the second case the server is still contacted, so its
        // error text passes through the command and must not bring the password along.
        QString connect;
        if (TestEngine() == Engine::SQLite)
            connect = QStringLiteral("DatabaseType=0\r\nDatabasePath=%1\r\n")
                          .arg(reachable ? t.params().sqlitePath : m_home->filePath(QStringLiteral("missing.db")));
        else
            connect = QStringLiteral("DatabaseType=1\r\nServerName=%1\r\nDatabaseName=%2\r\nUserName=%3\r\n")
                          .arg(serverName(t.params()),
                               reachable ? t.params().database : QStringLiteral("tarvex_no_such_db"), t.params().user);
        // The password is enciphered as the program stores it, so the command can decipher it and
        // would have the clear text to show.
        writeConfig(QStringLiteral("[DataBaseConnect]\r\n") + connect +
                    QStringLiteral("PassWord=%1\r\n").arg(EncipherText(secret, configurationKey())));
    } else {
        ConnectionParams p = t.params();
        if (!reachable)
            p.database = QStringLiteral("tarvex_no_such_db");
        // Here the password stands in the arguments in clear text, so repeating the connection
        // string in a message would give it away.
        args << QStringLiteral("--pg") << conninfo(p) + QStringLiteral(" password=") + secret;
    }
    const CliResult r = runCli(args);
    QCOMPARE(r.rc, reachable ? 0 : 1);
    // Both streams are searched, in the failing cases too, where an error message is most likely
    // to quote the connection.
    QVERIFY2(!r.out.contains(secret) && !r.err.contains(secret), qPrintable(r.out + r.err));
    if (reachable)
        QVERIFY2(r.out.contains(databaseLabel(t)), qPrintable(r.out));
    else
        QVERIFY(!r.err.isEmpty());
    // When the database comes from the file, the output must also name that file, written with
    // forward slashes and without redundant parts.
    if (fromConfigFile)
        QVERIFY(r.out.contains(QDir::cleanPath(configPath())));
}

void TestCli::configServerPasswordFromStdin_data()
{
    QTest::addColumn<QString>("input");
    // Only the first line is the password; the second must be ignored. In the next rows the
    // carriage return is not part of it, and the end of the input closes the line as well.
    QTest::newRow("line feed") << "s3cret\nnext line\n";
    QTest::newRow("carriage return and line feed") << "s3cret\r\n";
    QTest::newRow("no line end") << "s3cret";
}

void TestCli::configServerPasswordFromStdin()
{
    QFETCH(QString, input);
    // config only writes the file: it has to succeed although the test provides no server under
    // this name.
    const CliResult r = runCli({QStringLiteral("config"), QStringLiteral("--server"), QStringLiteral("db.example:5433"),
                                QStringLiteral("--database"), QStringLiteral("tarvex"), QStringLiteral("--user"),
                                QStringLiteral("meter"), QStringLiteral("--password-stdin")},
                               input);
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("s3cret")));
    IniFile ini;
    QVERIFY(ini.load(configPath()));
    const QString section = QStringLiteral("DataBaseConnect");
    // 1 stands for a server and 0 for an SQLite file, as configThenCheck also expects.
    QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("1"));
    QCOMPARE(ini.value(section, QStringLiteral("ServerName")), QStringLiteral("db.example:5433"));
    QCOMPARE(ini.value(section, QStringLiteral("DatabaseName")), QStringLiteral("tarvex"));
    QCOMPARE(ini.value(section, QStringLiteral("UserName")), QStringLiteral("meter"));
    const QString stored = ini.value(section, QStringLiteral("PassWord"));
    // Compared after deciphering with the same key, which shows that the program can get the
    // password back and that no line end was stored with it.
    QCOMPARE(DecipherText(stored, configurationKey()), QStringLiteral("s3cret"));
    // The raw bytes are searched, so the password is caught anywhere in the file and not only
    // under its own key.
    QVERIFY(!readBytes(configPath()).contains("s3cret"));
    // Exactly read and write for the owner: one more bit for group or others would fail here.
    QCOMPARE(modeBits(configPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Changing the server later without --password-stdin keeps the stored password.
    const CliResult again = runCli({QStringLiteral("config"), QStringLiteral("--server"), QStringLiteral("db2.example"),
                                    QStringLiteral("--database"), QStringLiteral("tarvex")});
    // This call names neither user nor password, and no input is given, so a stored password that
    // survives can only come from the file.
    QVERIFY2(again.rc == 0, qPrintable(again.err));
    QVERIFY(ini.load(configPath()));
    QCOMPARE(ini.value(section, QStringLiteral("ServerName")), QStringLiteral("db2.example"));
    // The enciphered text itself is compared, so the value must be kept as it was.
    QCOMPARE(ini.value(section, QStringLiteral("PassWord")), stored);
}

// A configuration file that names no database type this build opens: check names the file and the
// value, and neither connects nor makes the built-in database.
void TestCli::checkUnusableDatabaseType_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("shown");
    // The expected text ends with a blank, so a longer value such as 71 would not match.
    QTest::newRow("unknown number") << "[DataBaseConnect]\r\nDatabaseType=7\r\n"
                                    << "DatabaseType=7 ";
    QTest::newRow("not a number") << "[DataBaseConnect]\r\nDatabaseType=access\r\n"
                                  << "DatabaseType=access ";
    // A DatabasePath alone must not be taken as a choice of SQLite: the type is blank and is
    // reported as empty.
    QTest::newRow("blank") << "[DataBaseConnect]\r\nDatabaseType= \r\nDatabasePath=x.db\r\n"
                           << "DatabaseType=(空)";
    // Here the whole section is absent; the message is the same as for a blank value.
    QTest::newRow("missing") << "[system]\r\nAutoStartService=OFF\r\n"
                             << "DatabaseType=(空)";
}

void TestCli::checkUnusableDatabaseType()
{
    QFETCH(QString, config);
    QFETCH(QString, shown);
    writeConfig(config);
    // No database options are given, so the command has to go by the file just written.
    const CliResult r = runCli({QStringLiteral("check")});
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(configPath()), qPrintable(r.err));
    QVERIFY2(r.err.contains(shown), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("不可用")), qPrintable(r.err));
    // Falling back to the built-in database would show in the output or leave its file behind, so
    // the messages and the file are both looked for.
    QVERIFY2(!r.out.contains(QStringLiteral("内置数据库")), qPrintable(r.out));
    QVERIFY(!r.out.contains(QStringLiteral("已连接")));
    QVERIFY(!QFile::exists(DefaultDatabasePath()));
}

void TestCli::configThenCheck()
{
    TARVEX_SHARED_TEST_DB(t);
    // Only config gets the database named. The check further down runs without options and has to
    // reach the same database through the file.
    CliResult r = runCli(configArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));

    IniFile ini;
    QVERIFY(ini.load(configPath()));
    const QString section = QStringLiteral("DataBaseConnect");
    if (TestEngine() == Engine::SQLite) {
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("0"));
        QCOMPARE(ini.value(section, QStringLiteral("DatabasePath")), t.params().sqlitePath);
        // For a file database the server keys are left out of the section altogether, not written
        // empty.
        QVERIFY(!ini.contains(section, QStringLiteral("ServerName")));
    } else {
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseType")), QStringLiteral("1"));
        QCOMPARE(ini.value(section, QStringLiteral("DatabaseName")), t.params().database);
    }
    // Without --password-stdin the password is empty, stored enciphered.
    QCOMPARE(DecipherText(ini.value(section, QStringLiteral("PassWord")), configurationKey()), QString());

    // The output must name the test's own database, which rules out a silent fall back to the
    // built-in one.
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
    // The option is last, so there is nothing left to take as its value.
    QTest::newRow("option without its value") << QStringList{"check", "--sqlite"};
    QTest::newRow("check with both engines") << QStringList{"check", "--sqlite", "a.db", "--pg", "dbname=x"};
    QTest::newRow("init with both engines") << QStringList{"init", "--sqlite", "a.db", "--pg", "dbname=x"};
    // dbname is the one key a connection string cannot do without; the two rows after this one
    // have it but carry an unknown key and a port that is not a number.
    QTest::newRow("conninfo without dbname") << QStringList{"check", "--pg", "host=localhost"};
    QTest::newRow("conninfo with unknown key") << QStringList{"check", "--pg", "dbname=x colour=red"};
    QTest::newRow("conninfo port not a number") << QStringList{"check", "--pg", "dbname=x port=abc"};
    QTest::newRow("config without a database") << QStringList{"config"};
    QTest::newRow("config server without --database") << QStringList{"config", "--server", "h"};
    QTest::newRow("config server with bad port") << QStringList{"config", "--server", "h:port", "--database", "d"};
    QTest::newRow("config with both") << QStringList{"config", "--sqlite", "a.db", "--server", "h", "--database", "d"};
    // A file has no user, so --user next to --sqlite is an error and is not silently dropped.
    QTest::newRow("config file with --user") << QStringList{"config", "--sqlite", "a.db", "--user", "u"};
    // The file keeps one value per line. Written as it is, this server name would end after h and
    // add a line DatabaseType=0, turning the server into a file database. The two rows below do
    // the same with a database name and a file path.
    QTest::newRow("config server with a line break")
        << QStringList{"config", "--server", "h\nDatabaseType=0", "--database", "d"};
    QTest::newRow("config database with a line break")
        << QStringList{"config", "--server", "h", "--database", "d\r\nDatabasePath=/x.db"};
    QTest::newRow("config file with a line break") << QStringList{"config", "--sqlite", "a.db\nServerName=x"};
    QTest::newRow("demo count not a number") << QStringList{"demo", "--sqlite", "a.db", "--instruments", "many"};
    // "-5" must be reported as a bad count; 0 is not covered here.
    QTest::newRow("demo count negative") << QStringList{"demo", "--sqlite", "a.db", "--instruments", "-5"};
    QTest::newRow("demo with both engines") << QStringList{"demo", "--sqlite", "a.db", "--pg", "dbname=x"};
    QTest::newRow("upgrade with both engines") << QStringList{"upgrade", "--sqlite", "a.db", "--pg", "dbname=x"};
    QTest::newRow("upgrade extra argument") << QStringList{"upgrade", "now"};
}

void TestCli::badArguments()
{
    QFETCH(QStringList, args);
    const CliResult r = runCli(args);
    // 2 sets wrong usage apart from 1, which the other tests expect when a well-formed command
    // fails.
    QCOMPARE(r.rc, 2);
    QVERIFY(!r.err.isEmpty());
    // The arguments have to be rejected before anything is written: no configuration, and no a.db,
    // which SQLite would create in the working directory on opening.
    QVERIFY(!QFile::exists(configPath()));
    QVERIFY(!QFile::exists(QStringLiteral("a.db")));
}

void TestCli::unreachableDatabase_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing file") << QStringList{"check", "--sqlite", "/nonexistent/x.db"};
    // Nothing is expected to listen on port 1, so the connection is refused without a server being
    // needed; the row therefore runs under both engines.
    QTest::newRow("nobody listens, check")
        << QStringList{"check", "--pg", "host=127.0.0.1 port=1 dbname=x user=postgres"};
    QTest::newRow("nobody listens, init")
        << QStringList{"init", "--pg", "host=127.0.0.1 port=1 dbname=x user=postgres"};
    QTest::newRow("missing file, upgrade") << QStringList{"upgrade", "--sqlite", "/nonexistent/x.db"};
}

void TestCli::unreachableDatabase()
{
    QFETCH(QStringList, args);
    const CliResult r = runCli(args);
    // The arguments are well formed, so the status is 1 and not 2.
    QCOMPARE(r.rc, 1);
    QVERIFY(!r.err.isEmpty());
    // Neither check nor upgrade may create the directory of a file that is missing.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent")));
}

void TestCli::helpListsOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("program") << QStringList{"--help"}
                             << QStringList{"init", "config", "check", "demo", "--sqlite", "--pg"};
    QTest::newRow("init") << QStringList{"init", "--help"} << QStringList{"--sqlite", "--pg"};
    QTest::newRow("check") << QStringList{"check", "-h"} << QStringList{"--sqlite", "--pg"};
    QTest::newRow("demo") << QStringList{"demo", "--help"}
                          << QStringList{"--instruments", "--force", "--sqlite", "--pg"};
    // A second row for the program's own help, covering the commands the first one does not name.
    QTest::newRow("program lists upgrade") << QStringList{"--help"} << QStringList{"reminders", "export", "upgrade"};
    QTest::newRow("upgrade") << QStringList{"upgrade", "--help"} << QStringList{"--sqlite", "--pg"};
    QTest::newRow("config") << QStringList{"config", "--help"}
                            << QStringList{"--sqlite", "--server", "--database", "--user", "--password-stdin"};
}

void TestCli::helpListsOptions()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    const CliResult r = runCli(args);
    // Asked-for help is a success and goes to the output, not to the errors; it also must not
    // write a configuration.
    QCOMPARE(r.rc, 0);
    for (const QString& word : expected)
        QVERIFY2(r.out.contains(word), qPrintable(word + QStringLiteral(" missing from:\n") + r.out));
    QVERIFY(!QFile::exists(configPath()));
}

namespace {
// Takes the first value of the result as a number; Qt's toInt() gives 0 for a null value.
int count(const QSqlDatabase& db, const QString& sql, Bindings b = {})
{
    return ScalarValue(db, sql, b).toInt();
}

// Instruments the calibration reminders would list, due between from and to.
int dueBetween(const QSqlDatabase& db, const QDate& from, const QDate& to)
{
    // A null state counts as in use and has to be asked for separately, because NULL NOT IN (...)
    // is not true in SQL and would drop those rows. Both dates belong to the range, so two ranges
    // must not share a day if nothing is to be counted twice.
    return count(
        db,
        QStringLiteral("SELECT COUNT(*) FROM v_YiQiSheBei WHERE (SheBeiZhuangTai IS NULL OR SheBeiZhuangTai "
                       "NOT IN (:a, :b, :c, :d, :e)) AND XiaCiJianDingRiQi >= :from AND XiaCiJianDingRiQi <= :to"),
        {{QStringLiteral(":a"), QStringLiteral("停用")},
         {QStringLiteral(":b"), QStringLiteral("报废")},
         {QStringLiteral(":c"), QStringLiteral("待报废")},
         {QStringLiteral(":d"), QStringLiteral("丢失")},
         {QStringLiteral(":e"), QStringLiteral("无需再检定")},
         {QStringLiteral(":from"), from},
         {QStringLiteral(":to"), to}});
}
} // namespace

void TestCli::demoFillsFreshDatabase()
{
    // Opened without the schema: demo has to install the tables itself before it fills them.
    TARVEX_OPEN_TEST_DB(t, false);
    const CliResult r = runCli(
        QStringList{QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("50")} + databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(SchemaInstalled(t.db()));
    QSqlDatabase db = t.db();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 50);
    // As many different numbers as rows, so no number is given twice.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(DISTINCT SheBeiBianHao) FROM D_YiQiSheBei")), 50);
    // Every instrument has a few calibrations; borrowings are both returned and still out.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei d WHERE NOT EXISTS "
                                      "(SELECT 1 FROM C_JianDingRiQi c WHERE c.SBBH = d.BianHao)")),
             0);
    // For 50 instruments this allows between 2.4 and 5.6 calibrations each on average.
    const int calibrations = count(db, QStringLiteral("SELECT COUNT(*) FROM C_JianDingRiQi"));
    QVERIFY2(calibrations >= 120 && calibrations <= 280, qPrintable(QString::number(calibrations)));
    QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1 AND GuiHuanRiQi IS NULL")) >
            0);
    QVERIFY(count(db, QStringLiteral(
                          "SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1 AND GuiHuanRiQi IS NOT NULL")) > 0);
    // Each of these tables must hold at least one row, so that no register or list starts out
    // empty; the table name doubles as the failure message.
    for (const char* table :
         {"C_WeiXiuJiLv", "C_BaoYangJiLu", "C_HeChaJiLu", "C_SuiJiZiLiao", "C_FuJian", "C_F_JianDingRiQi",
          "C_TingYongJiLv", "C_BaoFeiJiLv", "J_YiQiType", "J_SheBeiMingCheng", "J_SheBeiLieBie", "J_JianDingDanWei",
          "J_ChangJia", "J_JieYongRen", "D_BiaoZhunWuZhi", "D_ZhengShuInfo", "D_BiaoZhunInfo", "C_ChuRuKuJiLu"})
        QVERIFY2(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) > 0, table);
    QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM C_WeiXiuJiLv WHERE WeiXiuFeiYong > 0")) > 0);
    // Every instrument is filed under an existing category, some of them below the top level.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei d WHERE NOT EXISTS "
                                      "(SELECT 1 FROM J_YiQiType c WHERE c.ID = d.CatalogID)")),
             0);
    // The top level consists of the rows whose ParentID is 0.
    QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM J_YiQiType WHERE ParentID = 0")) >= 8);
    // Each state the reminders leave out occurs.
    QCOMPARE(count(db,
                   QStringLiteral("SELECT COUNT(DISTINCT SheBeiZhuangTai) FROM D_YiQiSheBei WHERE SheBeiZhuangTai "
                                  "IN (:a, :b, :c, :d, :e)"),
                   {{QStringLiteral(":a"), QStringLiteral("停用")},
                    {QStringLiteral(":b"), QStringLiteral("报废")},
                    {QStringLiteral(":c"), QStringLiteral("待报废")},
                    {QStringLiteral(":d"), QStringLiteral("丢失")},
                    {QStringLiteral(":e"), QStringLiteral("无需再检定")}}),
             5);
    // The reminders have something to show: due within 30 days, and overdue.
    const QDate today = QDate::currentDate();
    QVERIFY(dueBetween(db, today, today.addDays(30)) > 0);
    // Ends yesterday, so an instrument due today counts as due and not as overdue. Ten years back
    // is simply far enough to take in every overdue date.
    QVERIFY(dueBetween(db, today.addYears(-10), today.addDays(-1)) > 0);
    // The same 30 days, today included, for the dates in XiaCiHeChaRiQi; the query after it asks
    // v_FuJian in the same way.
    QVERIFY(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM v_YiQiSheBei WHERE XiaCiHeChaRiQi >= :f AND XiaCiHeChaRiQi <= :t"),
              {{QStringLiteral(":f"), today}, {QStringLiteral(":t"), today.addDays(30)}}) > 0);
    QVERIFY(
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM v_FuJian WHERE XiaCiJianDingRiQi >= :f AND XiaCiJianDingRiQi <= :t"),
              {{QStringLiteral(":f"), today}, {QStringLiteral(":t"), today.addDays(30)}}) > 0);
    QVERIFY2(r.out.contains(QStringLiteral("仪器 50")), qPrintable(r.out));
    // The server knows the new tables' sizes at once (its planner needs them).
    if (TestEngine() == Engine::PostgreSQL)
        QCOMPARE(
            count(db, QStringLiteral("SELECT CAST(reltuples AS INTEGER) FROM pg_class WHERE relname = 'd_yiqishebei'")),
            50);
}

void TestCli::demoRefusesDatabaseWithData_data()
{
    QTest::addColumn<QString>("sql");
    // One row is enough to count as data, and it need not be an instrument: the next rows use a
    // single dictionary entry and a user added to the one that init creates.
    QTest::newRow("an instrument")
        << "INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng) VALUES (1, 'A-1', 'x')";
    QTest::newRow("a dictionary entry") << "INSERT INTO J_SheBeiPinPai (SheBeiPinPai) VALUES ('x')";
    QTest::newRow("a second user")
        << "INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState) VALUES (2, 'u2', 'x', '', 0)";
}

void TestCli::demoRefusesDatabaseWithData()
{
    QFETCH(QString, sql);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), sql));
    const CliResult r = runCli(
        QStringList{QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("5")} + databaseArgs(t));
    QCOMPARE(r.rc, 1);
    // The refusal has to name the option that overrides it.
    QVERIFY2(r.err.contains(QStringLiteral("--force")), qPrintable(r.err));
    // The table holds only what the test put there: one instrument in the first row, none in the
    // others.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")),
             sql.contains(QStringLiteral("D_YiQiSheBei")) ? 1 : 0);
    // A demo run fills this dictionary, so an empty table shows that the command stopped before
    // writing anything.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")), 0);
}

void TestCli::demoForceReplacesData()
{
    TARVEX_SHARED_TEST_DB(t);
    // The tables exist but hold no data, so the first run needs no --force.
    CliResult r = runCli(QStringList{QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("30")} +
                         databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // Remembered as the size of the dictionary after one run; adding instead of replacing would
    // make it larger after the forced run.
    const int states = count(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai"));
    r = runCli(QStringList{QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("12")} +
               databaseArgs(t));
    QCOMPARE(r.rc, 1);
    // The message names a table that holds data, and the 30 instruments must still be there
    // afterwards.
    QVERIFY(r.err.contains(QStringLiteral("D_YiQiSheBei")));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 30);

    r = runCli(QStringList{QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("12"),
                           QStringLiteral("--force")} +
               databaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 12);
    // Replaced, not added to: no dictionary entry, user or record of the first run is left over.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")), states);
    // Four users after the second filling as well: the accounts are replaced along with the rest.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")), 4);
    // The first run had 30 instruments, the second 12. Calibrations left from the first could
    // point at instruments that are gone, which this count would show; the next query does the
    // same for C_F_JianDingRiQi and C_FuJian.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_JianDingRiQi c WHERE NOT EXISTS "
                                          "(SELECT 1 FROM D_YiQiSheBei d WHERE d.BianHao = c.SBBH)")),
             0);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi c WHERE NOT EXISTS "
                                          "(SELECT 1 FROM C_FuJian f WHERE f.BianHao = c.FJBH)")),
             0);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users WHERE UserZhangHao = 'Admin'")), 1);
    // The database keeps assigning keys after the ones the demo wrote itself.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO C_FuJian (SBBH, sName) VALUES (1, 'x')")));
}

void TestCli::demoIntoConfiguredDatabase()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("without a configuration file the built-in SQLite database is used");
    // With neither options nor a configuration file the command has to create and fill the
    // built-in database by itself.
    const CliResult r = runCli({QStringLiteral("demo"), QStringLiteral("--instruments"), QStringLiteral("3")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // Below the temporary home, so the run cannot touch a real database.
    const QString path = m_home->filePath(QStringLiteral("Data/tarv.db"));
    QVERIFY(QFile::exists(path));
    QVERIFY(r.out.contains(QDir::toNativeSeparators(path)));
    ConnectionParams p;
    p.sqlitePath = path;
    QString error;
    // Opened under a connection name of its own, apart from the one the command used.
    QVERIFY2(OpenDatabase(p, QStringLiteral("configured"), &error), qPrintable(error));
    // false keeps Qt from opening the connection again if it should be closed; the handle is a
    // temporary and is gone before CloseDatabase runs.
    QCOMPARE(count(QSqlDatabase::database(QStringLiteral("configured"), false),
                   QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")),
             3);
    // Closed before cleanup deletes the directory, since an open file cannot be deleted on every
    // platform.
    CloseDatabase(QStringLiteral("configured"));
}

void TestCli::demoIsDeterministic()
{
    // Two databases are open at once, so each needs its own connection name.
    TARVEX_SHARED_TEST_DB(a, QStringLiteral("first"));
    TARVEX_SHARED_TEST_DB(b, QStringLiteral("second"));
    DemoOptions options;
    options.instruments = 40;
    // A fixed day instead of the current one, so the result cannot depend on when the test runs or
    // on midnight passing between the two calls.
    options.today = QDate(2024, 3, 31);
    QString error;
    QVERIFY2(GenerateDemoData(a.db(), options, nullptr, &error), qPrintable(error));
    QVERIFY2(GenerateDemoData(b.db(), options, nullptr, &error), qPrintable(error));
    // The order by key pairs the rows of the two databases. The view is joined in so that computed
    // values, such as the next calibration date, are compared too.
    const QString rows = QStringLiteral(
        "SELECT d.SheBeiBianHao, d.SheBeiMingCheng, d.ChuChangBianHao, d.SheBeiZhuangTai, v.XiaCiJianDingRiQi, "
        "v.JieYongRen FROM D_YiQiSheBei d JOIN v_YiQiSheBei v ON v.BianHao = d.BianHao ORDER BY d.BianHao");
    QSqlQuery qa = Exec(a.db(), rows);
    QSqlQuery qb = Exec(b.db(), rows);
    int n = 0;
    while (qa.next()) {
        // Both results are read in step: a shorter second one fails here, a longer one at the last
        // next() after the loop.
        QVERIFY(qb.next());
        // 6 is the number of columns in the query above and has to change with it.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(qb.value(c).toString(), qa.value(c).toString());
        ++n;
    }
    // Guards against two empty results, which would also be equal.
    QCOMPARE(n, 40);
    QVERIFY(!qb.next());
    // Dates are placed relative to the given day: the latest calibration is never after it.
    QCOMPARE(count(a.db(), QStringLiteral("SELECT COUNT(*) FROM C_JianDingRiQi WHERE JianDingRiQi > :d"),
                   {{QStringLiteral(":d"), options.today}}),
             0);
}

namespace {
// Makes the database look like one of an earlier build: a view missing, no version record.
bool makeOlder(const QSqlDatabase& db)
{
    QSqlQuery q(db); // DDL runs unprepared: PostgreSQL cannot prepare it
    // The second statement runs only if the first succeeded, so true means both changes were made.
    // The tests expect a database without a version record to be taken for version 1.
    return q.exec(QStringLiteral("DROP VIEW v_JieYongJiLv")) && q.exec(QStringLiteral("DELETE FROM Sys_SchemaVersion"));
}
} // namespace

void TestCli::upgradeExitStatus_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("says"); // in the output, or in the errors when rc is not 0
    QTest::newRow("older version") << "older" << 0
                                   << QStringLiteral("从结构版本 1 升级到 %1").arg(CurrentSchemaVersion);
    // Nothing to do is a success too, so running upgrade twice does no harm to a script that looks
    // at the status.
    QTest::newRow("current version") << "current" << 0 << "没有改动";
    QTest::newRow("newer version") << "newer" << 1 << "高于本程序支持的版本";
    QTest::newRow("no tables") << "empty" << 1 << "没有本程序的数据表";
}

void TestCli::upgradeExitStatus()
{
    QFETCH(QString, state);
    QFETCH(int, rc);
    QFETCH(QString, says);
    // The flag decides whether the tables are created; the "empty" case needs a database without
    // them.
    TARVEX_OPEN_TEST_DB(t, state != QLatin1String("empty"));
    // One instrument to show that the data outlives the command, whether it upgrades or refuses.
    if (state != QLatin1String("empty"))
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao) VALUES (1, 'A-1')")));
    if (state == QLatin1String("older"))
        QVERIFY(makeOlder(t.db()));
    // One version above what the program supports, the nearest one it has to refuse.
    if (state == QLatin1String("newer"))
        QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_SchemaVersion SET Version = :v"),
                       {{QStringLiteral(":v"), CurrentSchemaVersion + 1}}));
    // Read after the state has been set up, so that a refusal can be shown to leave the version as
    // it was.
    const int versionBefore = DatabaseSchemaVersion(t.db());

    const CliResult r = runCli(QStringList{QStringLiteral("upgrade")} + databaseArgs(t));
    QCOMPARE(r.rc, rc);
    // The reason for a refusal belongs in the errors, the report of a success in the output; both
    // are printed if the text is missing.
    QVERIFY2((rc == 0 ? r.out : r.err).contains(says), qPrintable(r.out + r.err));
    QCOMPARE(DatabaseSchemaVersion(t.db()), rc == 0 ? CurrentSchemaVersion : versionBefore);
    if (state != QLatin1String("empty"))
        QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 1);
    // Selecting from the view that makeOlder drops shows that the upgrade rebuilt it and did not
    // merely raise the version number.
    if (rc == 0)
        QVERIFY(ExecOk(t.db(), QStringLiteral("SELECT QZY FROM v_JieYongJiLv")));
    QVERIFY(!QFile::exists(configPath()));
}

void TestCli::configuredDatabaseUpgradedOnOpen()
{
    TARVEX_OPEN_TEST_DB(t);
    // From here on the commands run without database options and find the database through the
    // file written by this call.
    CliResult r = runCli(configArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));

    // `upgrade` on the configured database sees the old version before anything opens it.
    QVERIFY(makeOlder(t.db()));
    // If the database were upgraded while being opened, the command would report no change, so the
    // old version in its message shows that it looked first.
    r = runCli({QStringLiteral("upgrade")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("从结构版本 1")), qPrintable(r.out));

    // Opening the configured database, as the program does, upgrades it.
    QVERIFY(makeOlder(t.db()));
    // The database was made older again because the upgrade above had repaired it. check itself
    // asks for no upgrade; opening the database has to do it.
    r = runCli({QStringLiteral("check")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QVERIFY(ExecOk(t.db(), QStringLiteral("SELECT QZY FROM v_JieYongJiLv")));

    // A newer database is refused when opened, with the reason.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_SchemaVersion SET Version = :v"),
                   {{QStringLiteral(":v"), CurrentSchemaVersion + 1}}));
    // Unlike the older one, a newer database cannot be adapted, so check fails and gives the
    // reason in the errors.
    r = runCli({QStringLiteral("check")});
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("高于本程序支持的版本")), qPrintable(r.err));
}

// Runs with QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"

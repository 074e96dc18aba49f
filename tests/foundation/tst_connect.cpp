/*
 * Checks which database ConnectMainDatabase() opens, creates or refuses for a given
 * ConfigParam.ini. Every test gets an empty home folder through TARVEX_HOME, most write a
 * configuration into it, and the state of the main connection and of the files on disk is then
 * examined. Two further tests look at statements on a closed connection and at a PostgreSQL
 * session setting. The main connection and the environment variable are shared by the whole
 * process, so cleanup() undoes both after each test. Cases that suit only one engine are skipped
 * on the other.
 */
#include "TestDatabase.h"

#include "access/Rights.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Privileges.h"
#include "foundation/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
// Closes the main connection when a test ends, before its TestDatabase goes away.
struct MainConnectionGuard
{
    // Locals are destroyed in reverse order, so a guard declared after the test database runs
    // before that database is removed, also when a failed check returns early.
    ~MainConnectionGuard() { CloseDatabase(QString::fromLatin1(MainConnectionName)); }
};

QString adminAccount(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT UserZhangHao FROM Sys_Users WHERE UserID = 1")).toString();
}

int adminRights(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Staff_Privilege WHERE PARTY_ROLE_ID = 1")).toInt();
}
} // namespace

class TestConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noConfigCreatesBuiltInDatabase();
    void configuredDatabaseOpens();
    void missingFileNotCreated();
    void notADatabaseFileLeftAlone();
    void blankTypeLeavesConnectionAlone();
    void closedConnectionReportsFailure();
    void postgresSessionWithoutJit();
    void serverConfigRefused_data();
    void serverConfigRefused();

private:
    void writeConfig(const QString& text);
    void writeServerConfig(const ConnectionParams& p, const QString& database, const QString& server = {});
    // Made anew for each test; resetting it deletes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestConnect::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestConnect::cleanup()
{
    // The connection is closed first because its SQLite file may lie in the folder that is deleted
    // below.
    CloseDatabase(QString::fromLatin1(MainConnectionName));
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestConnect::writeConfig(const QString& text)
{
    QFile f(m_home->filePath(QStringLiteral("ConfigParam.ini")));
    // Truncate lets a test replace its configuration halfway. The file is closed when the function
    // returns, so the text is on disk before the next connect.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void TestConnect::writeServerConfig(const ConnectionParams& p, const QString& database, const QString& server)
{
    // With no server given, the test server's own address is written in the form host:port.
    const QString name = server.isEmpty() ? p.host + QLatin1Char(':') + QString::number(p.port) : server;
    // The password is stored enciphered under configurationKey(), the same form that the cipher
    // tests cover.
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nServerName=%1\r\nDatabaseName=%2\r\n"
                               "UserName=%3\r\nPassWord=%4\r\n")
                    .arg(name, database, p.user, EncipherText(QStringLiteral("any"), configurationKey())));
}

void TestConnect::noConfigCreatesBuiltInDatabase()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("the built-in database is a SQLite file; the sqlite run covers it");
    MainConnectionGuard guard;
    const QString path = DefaultDatabasePath();
    // Shows that the file found after connecting was made by that call.
    QVERIFY(!QFile::exists(path));
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    QVERIFY(QFile::exists(path));
    QVERIFY(MainDatabase().isOpen());
    QCOMPARE(EngineOf(MainDatabase()), Engine::SQLite);
    QCOMPARE(adminAccount(MainDatabase()), QStringLiteral("Admin"));
    // Readable by its owner only, as ConfigParam.ini.
    const QFileDevice::Permissions anyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // QFile::permissions() also reports flags for the current user; the mask drops them, so that
    // only owner, group and others are compared.
    QCOMPARE(QFile::permissions(path) & anyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Admin holds every right the program knows, so the first login finds the commands open.
    QCOMPARE(adminRights(MainDatabase()), int(PrivilegeTree().size()));
    for (const PrivilegeDef& p : PrivilegeTree())
        QVERIFY2(HasRight(MainDatabase(), QStringLiteral("Admin"), p.id), qPrintable(p.name));

    // Connecting again opens the same file rather than building a new one.
    QVERIFY(ExecOk(MainDatabase(), QStringLiteral("UPDATE Sys_Users SET UserName = 'kept' WHERE UserID = 1")));
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    QCOMPARE(ScalarValue(MainDatabase(), QStringLiteral("SELECT UserName FROM Sys_Users WHERE UserID = 1")).toString(),
             QStringLiteral("kept"));
    QCOMPARE(ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt(), 1);
}

void TestConnect::closedConnectionReportsFailure()
{
    TARVEX_OPEN_TEST_DB(t);
    // The false argument keeps database() from opening the connection by itself.
    QSqlDatabase db = QSqlDatabase::database(t.connectionName(), false);
    QString error;
    // The same kind of call works while the connection is open, so the failures below come from
    // the close.
    QVERIFY2(ExecOk(db, QStringLiteral("SELECT 1"), {}, &error), qPrintable(error));
    db.close();
    // A closed connection must not look like a statement that ran.
    QVERIFY(!ExecOk(db, QStringLiteral("UPDATE Sys_Users SET UserName = 'x'"), {}, &error));
    QVERIFY(!error.isEmpty());
    // Cleared so that the last check sees a message set by ScalarValue() and not the one left by
    // ExecOk().
    error.clear();
    QVERIFY(!ScalarValue(db, QStringLiteral("SELECT 1"), {}, &error).isValid());
    QVERIFY(!error.isEmpty());
}

void TestConnect::postgresSessionWithoutJit()
{
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("a PostgreSQL session setting");
    TARVEX_OPEN_TEST_DB(t);
    const QSqlDatabase db = QSqlDatabase::database(t.connectionName(), false);
    // The server is asked for the value in force in this very session.
    QCOMPARE(ScalarValue(db, QStringLiteral("SELECT current_setting('jit')")).toString(), QStringLiteral("off"));
}

// The main connection is a second one to the database the test has already opened, reached only
// through what the configuration says.
void TestConnect::configuredDatabaseOpens()
{
    TARVEX_OPEN_TEST_DB(t);
    MainConnectionGuard guard;
    if (TestEngine() == Engine::SQLite)
        writeConfig(
            QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=%1\r\n").arg(t.params().sqlitePath));
    else
        writeServerConfig(t.params(), t.params().database);
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    QVERIFY(MainDatabase().isOpen());
    QCOMPARE(EngineOf(MainDatabase()), TestEngine());
    QCOMPARE(adminAccount(MainDatabase()), QStringLiteral("Admin"));
    // A configured database is used as it is (no rights granted); the built-in one is not made.
    QCOMPARE(adminRights(MainDatabase()), 0);
    QVERIFY(!QFile::exists(DefaultDatabasePath()));
    QCOMPARE(Settings().SqlQuoteChar, QLatin1Char('\''));
}

void TestConnect::missingFileNotCreated()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a file database case; the sqlite run covers it");
    MainConnectionGuard guard;
    // The folder is missing as well as the file. SQLite creates a missing file when it opens one
    // for writing, so the refusal has to come before that.
    const QString path = m_home->filePath(QStringLiteral("gone/missing.db"));
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=%1\r\n").arg(path));
    QString error;
    QVERIFY(!ConnectMainDatabase(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QDir(m_home->filePath(QStringLiteral("gone"))).exists());
    // A wrong path must not lead to the built-in database instead, where the user would find none
    // of their data.
    QVERIFY(!QFile::exists(DefaultDatabasePath()));
    QVERIFY(!MainDatabase().isOpen());
}

void TestConnect::notADatabaseFileLeftAlone()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a file database case; the sqlite run covers it");
    MainConnectionGuard guard;
    const QString path = m_home->filePath(QStringLiteral("notes.db"));
    // These 123 bytes are more than the 100 of an SQLite header, so the file is refused for its
    // content and not for being short.
    const QByteArray content("This is a text file, not a database.\nSecond line of text that is long enough to fill "
                             "what SQLite reads as its header page.\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=%1\r\n").arg(path));
    QString error;
    // SQLite opens a file without looking inside and notices a wrong header only when a statement
    // first reads it, so connecting has to include such a read.
    QVERIFY(!ConnectMainDatabase(&error));
    QVERIFY2(error.contains(QStringLiteral("不是有效的数据库文件")), qPrintable(error));
    QVERIFY(!MainDatabase().isOpen());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: a refused file must not be written to.
    QCOMPARE(f.readAll(), content);
}

void TestConnect::blankTypeLeavesConnectionAlone()
{
    TARVEX_OPEN_TEST_DB(t);
    MainConnectionGuard guard;
    if (TestEngine() == Engine::SQLite)
        writeConfig(
            QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=%1\r\n").arg(t.params().sqlitePath));
    else
        writeServerConfig(t.params(), t.params().database);
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    // The type is a single blank. The first connect succeeded, so there is a live connection that
    // this second attempt could disturb.
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType= \r\n"));
    QVERIFY(!ConnectMainDatabase(&error));
    QVERIFY(!error.isEmpty());
    // The failure happens before the connection is touched: it is still open and usable.
    QVERIFY(MainDatabase().isOpen());
    QCOMPARE(adminAccount(MainDatabase()), QStringLiteral("Admin"));
}

// An empty column stands for the test server's own value, so each row has just one wrong part.
void TestConnect::serverConfigRefused_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("server"); // empty: the test server
    QTest::newRow("no such database") << "tarvex_no_such_db"
                                      << "";
    // The text after the colon cannot be read as a port number.
    QTest::newRow("port not a number") << ""
                                       << "/tmp/nowhere:abc";
    QTest::newRow("nobody listens") << ""
                                    << "127.0.0.1:1";
}

void TestConnect::serverConfigRefused()
{
    QFETCH(QString, database);
    QFETCH(QString, server);
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("a server database case; the pg run covers it");
    TARVEX_OPEN_TEST_DB(t);
    MainConnectionGuard guard;
    writeServerConfig(t.params(), database.isEmpty() ? t.params().database : database, server);
    QString error;
    QVERIFY(!ConnectMainDatabase(&error));
    QVERIFY(!error.isEmpty());
    // In contrast to the blank type, a refused server leaves no open main connection, and the
    // built-in database is not made in its place.
    QVERIFY(!MainDatabase().isOpen());
    QVERIFY(!QFile::exists(DefaultDatabasePath()));
}

// Qt's SQL classes need a QCoreApplication, which this macro creates without any GUI.
QTEST_GUILESS_MAIN(TestConnect)
#include "tst_connect.moc"

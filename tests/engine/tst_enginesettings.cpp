/*
 * Checks how connections made by OpenDatabase are set up and what follows from that for several
 * programs working on one database. Each test opens its own database with TARVEX_OPEN_TEST_DB and
 * adds named connections that stand for other programs. init() gives each test a fresh home folder
 * for backups and copies, and cleanup() closes the named connections before that folder goes. The
 * tests run on SQLite or PostgreSQL, as TestEngine() says; those about SQLite's files are skipped
 * on PostgreSQL.
 */
#include "TestDatabase.h"
#include "TestRows.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/database/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using namespace tarvex;
using tarvex::test::addInstrument;
using tarvex::test::TestEngine;

namespace {

// Lower case, so that mode names compare the same however the engine spells them; numbers come
// back as text and are converted by the caller.
QString pragma(const QSqlDatabase& db, const QString& name)
{
    return ScalarValue(db, QStringLiteral("PRAGMA ") + name).toString().toLower();
}

int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

// A second program on the same database; it does not wait for locks, so a write
// that would have to wait fails at once instead.
bool openOther(const ConnectionParams& params, const QString& name, QString* error)
{
    // A copy, so the test's own parameters keep their timeout.
    ConnectionParams p = params;
    p.busyTimeoutMs = 0;
    return OpenDatabase(p, name, error);
}

// Gives an empty string when today's log cannot be opened, so a test looking for a message then
// fails at its own check.
QString logText()
{
    QFile f(AppFilePath(QStringLiteral("log/") + LogBaseName(QDate::currentDate()) + QStringLiteral(".txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestEngineSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void settingsOnEveryConnection();
    void readerAndWriterAtOnce();
    void backupAndRestoreWithWriteAheadLog();
    void restoreRefusedWhileAnotherProgramHasTheFile();
    void readOnlyCheckLeavesNoFiles();
    void rollbackJournalWhereSharedMemoryCannotBeMade();

private:
    // Replaced for each test; resetting it deletes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestEngineSettings::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

// Runs after a failed test too, when a QVERIFY has returned early and left connections open. The
// order matters: "other" may have a file in m_home open, so it is closed before the folder is
// deleted. The names are closed whether or not the test opened them.
void TestEngineSettings::cleanup()
{
    for (const char* name : {"other", "reader", "writer"})
        CloseDatabase(QString::fromLatin1(name));
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestEngineSettings::settingsOnEveryConnection()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(openOther(t.params(), QStringLiteral("other"), &error), qPrintable(error));
    // The second connection shows that the settings are made for each one and not only for the
    // first: on SQLite, cache_size and foreign_keys belong to the connection, not to the file.
    for (const QString& name : {t.connectionName(), QStringLiteral("other")}) {
        // false: get the connection as it is, without opening it if it is closed.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (TestEngine() == Engine::SQLite) {
            QCOMPARE(pragma(db, QStringLiteral("journal_mode")), QStringLiteral("wal"));
            // 64 MB of page cache (SQLite's default is 2 MB); the log cut back to 64 MB.
            QCOMPARE(pragma(db, QStringLiteral("cache_size")).toInt(), -65536);
            // This one is in bytes, while a negative cache_size counts KiB: 65536 KiB and 64 *
            // 1024 * 1024 = 67108864 bytes are the same amount.
            QCOMPARE(pragma(db, QStringLiteral("journal_size_limit")).toLongLong(), 64LL * 1024 * 1024);
            QCOMPARE(pragma(db, QStringLiteral("foreign_keys")), QStringLiteral("0"));
        } else {
            const QString jit = ScalarValue(db, QStringLiteral("SELECT current_setting('jit')")).toString();
            QCOMPARE(jit, QStringLiteral("off"));
            // The session reads and writes wall-clock dates in the program's own zone.
            QCOMPARE(ScalarValue(db, QStringLiteral("SELECT current_setting('TimeZone')")).toString(),
                     QString::fromLatin1(QTimeZone::systemTimeZoneId()));
        }
    }
}

void TestEngineSettings::readerAndWriterAtOnce()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    QVERIFY2(openOther(t.params(), QStringLiteral("reader"), &error), qPrintable(error));
    QVERIFY2(openOther(t.params(), QStringLiteral("writer"), &error), qPrintable(error));
    // Handles are cheap copies of one connection. transaction() and commit() are not const, which
    // is why they are called below on a temporary copy.
    const QSqlDatabase reader = QSqlDatabase::database(QStringLiteral("reader"), false);
    const QSqlDatabase writer = QSqlDatabase::database(QStringLiteral("writer"), false);

    // The reader is in the middle of a list (a transaction, a query with rows left to read)...
    QVERIFY(QSqlDatabase(reader).transaction());
    // More than a count: after a plain BEGIN, SQLite fixes what a transaction sees at its first
    // read, so this has to come before the writer's save.
    QCOMPARE(instruments(reader), 1);
    QSqlQuery list = Exec(reader, QStringLiteral("SELECT BianHao FROM D_YiQiSheBei"));
    QVERIFY2(list.next(), qPrintable(list.lastError().text()));

    // ...while the writer saves and commits without waiting for it.
    {
        // With a busy timeout of 0, a lock held by the reader would show here or at the commit as
        // an error, not as a delay.
        Transaction tx(writer);
        QVERIFY2(tx.isActive(), qPrintable(tx.errorText()));
        QVERIFY2(addInstrument(writer, 2, &error), qPrintable(error));
        QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    }
    QCOMPARE(instruments(writer), 2);
    // The reader's transaction reads one moment of the file throughout (SQLite);
    // PostgreSQL's default isolation shows each statement the last commit.
    QCOMPARE(instruments(reader), TestEngine() == Engine::SQLite ? 1 : 2);
    // An unfinished SELECT keeps SQLite's read snapshot alive even past a commit, and the last
    // count would still be 1.
    list.finish();
    QVERIFY(QSqlDatabase(reader).commit());
    QCOMPARE(instruments(reader), 2);
}

void TestEngineSettings::backupAndRestoreWithWriteAheadLog()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("the SQLite file's write-ahead log");
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    const QString path = t.params().sqlitePath;
    // Keys 1, 2 and 3 add up to 6, the number the restored data is recognised by below.
    for (int id = 1; id <= 3; ++id)
        QVERIFY2(addInstrument(t.db(), id, &error), qPrintable(error));
    // Committed, and still only in the log beside the file.
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);

    const QString file = m_home->filePath(QStringLiteral("wal.bak"));
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    QVERIFY2(CheckBackupFile(t.params(), file, &error), qPrintable(error));
    // The backup must be complete in its one file, since that is all a user would copy or keep.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
    {
        // Opened as a database in its own right, to show that the rows held in the log at backup
        // time are in it. It is closed again before the restore needs the file.
        ConnectionParams backup = t.params();
        backup.sqlitePath = file;
        QVERIFY2(OpenDatabase(backup, QStringLiteral("other"), &error), qPrintable(error));
        QCOMPARE(instruments(QSqlDatabase::database(QStringLiteral("other"), false)), 3);
        CloseDatabase(QStringLiteral("other"));
    }

    // Leaves keys 1 and 9, with the sum 10. After the restore the sum must be 6, which shows that
    // the deleted rows are back and the later one is gone.
    QVERIFY(ExecOk(t.db(), QStringLiteral("DELETE FROM D_YiQiSheBei WHERE BianHao > 1")));
    QVERIFY2(addInstrument(t.db(), 9, &error), qPrintable(error));
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SUM(BianHao) FROM D_YiQiSheBei")).toInt(), 6);
    // The same connection goes on after the restore: it must still be in WAL mode and able to
    // write, giving 3 + 1 = 4 instruments.
    QCOMPARE(pragma(t.db(), QStringLiteral("journal_mode")), QStringLiteral("wal"));
    QVERIFY2(addInstrument(t.db(), 10, &error), qPrintable(error));
    QCOMPARE(instruments(t.db()), 4);
}

void TestEngineSettings::restoreRefusedWhileAnotherProgramHasTheFile()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("the SQLite file's write-ahead log");
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    const QString file = m_home->filePath(QStringLiteral("good.bak"));
    // Taken while the database has no instruments, so the count tells the two states apart: 1
    // means nothing was replaced, 0 means restored.
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    // Another program keeps the file open: replacing it under that program's
    // shared log index would mix two databases.
    QVERIFY2(openOther(t.params(), QStringLiteral("other"), &error), qPrintable(error));
    // The read makes sure the other connection is really using the file before the restore is
    // tried.
    QCOMPARE(instruments(QSqlDatabase::database(QStringLiteral("other"), false)), 1);
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("其他程序")), qPrintable(error));
    // A refused restore must leave the program's own connection open and its data as it was.
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    CloseDatabase(QStringLiteral("other"));
    // The same call with the same backup now succeeds, so the open connection was the only
    // obstacle.
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    QCOMPARE(instruments(t.db()), 0);
}

void TestEngineSettings::readOnlyCheckLeavesNoFiles()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a SQLite file");
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    // A copy of a database in WAL mode (not a backup the program wrote) checked
    // as a backup: the check reads it and leaves nothing beside it.
    const QString copy = m_home->filePath(QStringLiteral("copy.db"));
    // Moves everything from the log into the main file and empties the log. Without this the copy
    // of the main file alone could lack the instrument just added.
    QVERIFY(ExecOk(t.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    QVERIFY(QFile::copy(t.params().sqlitePath, copy));
    QVERIFY2(CheckBackupFile(t.params(), copy, &error), qPrintable(error));
    // The exact list is compared, so a -wal or -shm file left beside the copy would fail the test.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{QStringLiteral("copy.db")});
}

void TestEngineSettings::rollbackJournalWhereSharedMemoryCannotBeMade()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a SQLite file's journal");
    const QString path = m_home->filePath(QStringLiteral("noshm.db"));
    // A folder takes the name SQLite needs for its shared memory file. WAL mode cannot work
    // without that file, so the connection has to fall back to a rollback journal.
    QVERIFY(QDir(m_home->path()).mkdir(QStringLiteral("noshm.db-shm")));
    ConnectionParams p;
    p.sqlitePath = path;
    QString error;
    QVERIFY2(OpenDatabase(p, QStringLiteral("other"), &error, true), qPrintable(error));
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("other"), false);
    // "delete" is SQLite's usual rollback journal, removed at the end of each transaction.
    QCOMPARE(pragma(db, QStringLiteral("journal_mode")), QStringLiteral("delete"));
    // The fallback has to be a working database, so a table is made, filled and read.
    QVERIFY(ExecOk(db, QStringLiteral("CREATE TABLE t (x INTEGER)"), {}, &error));
    QVERIFY2(ExecOk(db, QStringLiteral("INSERT INTO t VALUES (1)"), {}, &error), qPrintable(error));
    QCOMPARE(ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    // The change of mode must not pass silently: the log has to mention the rollback journal.
    QVERIFY2(logText().contains(QStringLiteral("回滚日志")), qPrintable(logText()));
}

QTEST_MAIN(TestEngineSettings)
#include "tst_enginesettings.moc"

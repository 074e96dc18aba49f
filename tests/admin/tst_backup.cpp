/*
 * Tests the backup functions directly: proposed names, the backup folder, a full round trip,
 * refused files, a backup during another user's transaction, the upgrade of an older backup and a
 * restore blocked by another writer. The round trips add rows, back up, change the data, restore
 * and then compare rows. Where the engines differ, in backup format and in journal files, a test
 * asks TestEngine() what to do. TARVEX_HOME points to a new temporary folder for each test, and
 * the backups are written there.
 */
#include "TestDatabase.h"

#include "foundation/DatabaseBackup.h"
#include "foundation/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
// Builds the code from the id, so 7 gives YQ-7, and sets JianDingZhouQi to 12; later tests compare
// against both.
bool addInstrument(const QSqlDatabase& db, int id, QString* error)
{
    return ExecOk(db,
                  QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi) "
                                 "VALUES (:id, :code, :name, 12)"),
                  {{QStringLiteral(":id"), id},
                   {QStringLiteral(":code"), QStringLiteral("YQ-%1").arg(id)},
                   {QStringLiteral(":name"), QStringLiteral("全站仪")}},
                  error);
}

int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

// Returns a marker for an unreadable file, so that it cannot pass for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Also true for empty bytes: the file is created, and 0 bytes written equals a size of 0.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A SQLite file of another program: a database, but without our tables.
bool writeForeignSqlite(const QString& path)
{
    bool ok = false;
    {
        // The handle must be gone before removeDatabase(), which would otherwise warn that the
        // connection is still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ok = db.open() && QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    return ok;
}
} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proposedNames_data();
    void proposedNames();
    void backupFolderCreated();
    void backupAndRestore();
    void existingTargetUntouched();
    void restoreRefusesForeignFiles_data();
    void restoreRefusesForeignFiles();
    void backupWhileAnotherConnectionWrites();
    void olderBackupUpgradedWhenRestored();
    void sqliteRestoreWaitsForOtherWriters();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestBackup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestBackup::cleanup()
{
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestBackup::proposedNames_data()
{
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("name");
    // Month, day, hour, minute and second are padded to two digits: 14:07:09 becomes 14时07分09秒,
    // without the colons that Windows does not allow in file names.
    QTest::newRow("routine") << int(BackupPurpose::Routine) << QDateTime(QDate(2024, 3, 15), QTime(14, 7, 9))
                             << QStringLiteral("tarv_Ver1.0日常备份_2024年03月15日 14时07分09秒.bak");
    QTest::newRow("before restore, morning") << int(BackupPurpose::BeforeRestore)
                                             << QDateTime(QDate(2025, 1, 2), QTime(8, 0, 5))
                                             << QStringLiteral("tarv_Ver1.0还原数据前备份_2025年01月02日 08时00分05秒.bak");
}

void TestBackup::proposedNames()
{
    QFETCH(int, purpose);
    QFETCH(QDateTime, at);
    QFETCH(QString, name);
    QCOMPARE(ProposedBackupName(BackupPurpose(purpose), at), name);
}

void TestBackup::backupFolderCreated()
{
    const QString folder = m_home->filePath(QStringLiteral("Backup"));
    QCOMPARE(BackupFolderPath(), folder);
    // Asking for the path must not create the folder.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(EnsureBackupFolder());
    QVERIFY(QFileInfo(folder).isDir());
    // The second call finds the folder already there and must still succeed.
    QVERIFY(EnsureBackupFolder());
}

void TestBackup::backupAndRestore()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    const QString file = m_home->filePath(QStringLiteral("one.bak"));
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    // Only its owner reads a backup: it holds the accounts.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // Hidden files are listed too, so a temporary file left behind by the backup would show.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("one.bak")});

    QVERIFY2(addInstrument(t.db(), 2, &error), qPrintable(error));
    // Changes both rows, so the restore has to bring back an old value and not only drop the new
    // row.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiMingCheng = 'changed'")));
    QCOMPARE(instruments(t.db()), 2);

    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    // Only one row is left, so the query needs no WHERE to pick it.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiMingCheng FROM D_YiQiSheBei")).toString(),
             QStringLiteral("全站仪"));
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    // The restored database takes new rows as before.
    QVERIFY2(addInstrument(t.db(), 3, &error), qPrintable(error));
}

void TestBackup::existingTargetUntouched()
{
    TARVEX_OPEN_TEST_DB(t);
    const QString file = m_home->filePath(QStringLiteral("taken.bak"));
    QVERIFY(writeFile(file, "someone else's file"));
    QString error;
    QVERIFY(!BackupDatabase(t.connectionName(), file, &error));
    // The message must say that the file exists, which rules out a failure for some other reason.
    QVERIFY2(error.contains(QStringLiteral("已存在")), qPrintable(error));
    QCOMPARE(fileBytes(file), QByteArray("someone else's file"));
    // Nothing is left beside it either.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("taken.bak")});
}

void TestBackup::restoreRefusesForeignFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << QStringLiteral("text");
    QTest::newRow("empty file") << QStringLiteral("empty");
    QTest::newRow("another program's SQLite database") << QStringLiteral("foreign");
    QTest::newRow("missing file") << QStringLiteral("missing");
    QTest::newRow("backup of the other engine") << QStringLiteral("other engine");
}

void TestBackup::restoreRefusesForeignFiles()
{
    QFETCH(QString, kind);
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    const QString file = m_home->filePath(QStringLiteral("chosen.bak"));
    // The text starts with PGDMP, the mark of a pg_dump archive, and also mentions SQLite's
    // header, so a check of the first five bytes alone would let it through.
    if (kind == QLatin1String("text"))
        QVERIFY(writeFile(file, "PGDMP is not enough; SQLite format 3 neither\n"));
    else if (kind == QLatin1String("empty"))
        QVERIFY(writeFile(file, {}));
    else if (kind == QLatin1String("foreign"))
        QVERIFY(writeForeignSqlite(file));
    else if (kind == QLatin1String("other engine")) {
        if (TestEngine() == Engine::SQLite) {
            // The right opening mark with 2000 meaningless bytes after it, enough to look like the
            // other engine's archive.
            QVERIFY(writeFile(file, QByteArray("PGDMP") + QByteArray(2000, '\1')));
        } else {
            // A SQLite database of this program given to a server.
            ConnectionParams p;
            p.sqlitePath = file;
            QVERIFY2(OpenDatabase(p, QStringLiteral("sqlite_backup"), &error, true), qPrintable(error));
            QVERIFY2(CreateSchema(QSqlDatabase::database(QStringLiteral("sqlite_backup"), false), &error),
                     qPrintable(error));
            // Closed so that the file is complete and free before it is offered as a backup.
            CloseDatabase(QStringLiteral("sqlite_backup"));
        }
    }
    // Stays empty for the missing file, whose bytes are not compared at the end.
    const QByteArray before = QFileInfo::exists(file) ? fileBytes(file) : QByteArray();

    // Refused means that the file itself was turned down; a good backup that could not be put in
    // place gives Failed, as in sqliteRestoreWaitsForOtherWriters().
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Refused);
    QVERIFY(!error.isEmpty());
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    if (QFileInfo::exists(file))
        QCOMPARE(fileBytes(file), before);
}

void TestBackup::backupWhileAnotherConnectionWrites()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    QVERIFY2(t.openSecondConnection(QStringLiteral("writer"), &error), qPrintable(error));
    const QString file = m_home->filePath(QStringLiteral("during.bak"));
    {
        // The handle and tx end with this block, before the connection is closed by name.
        QSqlDatabase writer = QSqlDatabase::database(QStringLiteral("writer"), false);
        // The other user is half-way through a change of two rows when the backup runs.
        Transaction tx(writer);
        QVERIFY(tx.isActive());
        QVERIFY2(addInstrument(writer, 2, &error), qPrintable(error));
        QVERIFY(ExecOk(writer, QStringLiteral("UPDATE D_YiQiSheBei SET JianDingZhouQi = 6 WHERE BianHao = 1")));
        // Runs while tx is still open. The commit comes later on this same thread, so a backup
        // that waited for the writer would wait in vain.
        QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
        QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    }
    CloseDatabase(QStringLiteral("writer"));
    // The live database has the committed change; only the backup lacks it.
    QCOMPARE(instruments(t.db()), 2);

    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    // The backup holds the state before the change, none of it half.
    QCOMPARE(instruments(t.db()), 1);
    // 12 is the value from addInstrument(), not the 6 of the transaction that was open.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianDingZhouQi FROM D_YiQiSheBei WHERE BianHao = 1")).toInt(), 12);
}

void TestBackup::olderBackupUpgradedWhenRestored()
{
    QString error;
    const QString file = m_home->filePath(QStringLiteral("old.bak"));
    {
        // A database of an earlier build: no version record, a view missing.
        TARVEX_OPEN_TEST_DB(old, true, QStringLiteral("old"));
        QVERIFY2(addInstrument(old.db(), 7, &error), qPrintable(error));
        QVERIFY(QSqlQuery(old.db()).exec(QStringLiteral("DROP VIEW v_JieYongJiLv")));
        QVERIFY(QSqlQuery(old.db()).exec(QStringLiteral("DROP TABLE Sys_SchemaVersion")));
        // Without Sys_SchemaVersion the version counts as 1, so the restore below has something to
        // upgrade.
        QCOMPARE(DatabaseSchemaVersion(old.db()), 1);
        QVERIFY2(BackupDatabase(old.connectionName(), file, &error), qPrintable(error));
    }
    // A second database that never had instrument 7, so the row read below can come only from the
    // backup.
    TARVEX_OPEN_TEST_DB(t);
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei")).toString(),
             QStringLiteral("YQ-7"));
    // Validity is tested and not the count: 0 rows are fine, but a missing view would make the
    // query fail.
    QVERIFY2(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM v_JieYongJiLv"), {}, &error).isValid(),
             qPrintable(error));
}

void TestBackup::sqliteRestoreWaitsForOtherWriters()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a SQLite file's journal");
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    const QString file = m_home->filePath(QStringLiteral("good.bak"));
    // Holds no instrument, so a restore that went through would bring the count at the end to 0
    // instead of 1.
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    // Another program's unfinished write leaves a journal beside the file.
    const QString journal = t.params().sqlitePath + QStringLiteral("-journal");
    QVERIFY(writeFile(journal, {}));
    // The rows of the write-ahead log moved into the file, so that its bytes tell.
    QVERIFY(ExecOk(t.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    const QByteArray before = fileBytes(t.params().sqlitePath);
    // Failed and not Refused: the backup is good, but the live file may not be replaced while the
    // journal lies beside it.
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("其他程序")), qPrintable(error));
    QFile::remove(journal);
    QCOMPARE(fileBytes(t.params().sqlitePath), before);
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

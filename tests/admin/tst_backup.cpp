/*
 * Runs backups and restores end to end on whichever engine TestEngine() names, SQLite or
 * PostgreSQL, and checks what a restore accepts, refuses and leaves alone. Most tests fill a test
 * database with numbered instruments, write a .bak file, alter the database or the file, restore,
 * and then compare row counts, schema version and error text. init() gives each run an empty
 * folder through TARVEX_HOME, and cleanup() takes it away again. The archive test alone works on
 * plain text: it feeds listings to CheckArchiveContents() and opens no database.
 */
#include "TestDatabase.h"
#include "TestRows.h"

#include "foundation/database/BackupContents.h"
#include "foundation/database/DatabaseBackup.h"
#include "foundation/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

using tarvex::test::addInstrument;

namespace {
// The row count is the quick sign of which state a database is in: tests add a row after a backup,
// so a restore shows as a step back from 2 to 1. An invalid result becomes 0 through toInt().
int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

// A file that cannot be opened yields a marker text instead of an empty array, so a vanished file
// cannot pass for an empty one in a comparison.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Creates the file or replaces what it held. The result is true only if write() took every byte;
// the file is closed when f goes out of scope.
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
        // The handle lives in its own block because removeDatabase() needs every QSqlDatabase and
        // QSqlQuery of the connection gone first; otherwise Qt warns that it is still in use. For
        // the same reason ok is declared outside.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        ok = db.open() && QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    return ok;
}
} // namespace

// Qt Test calls init() and cleanup() around each test and around each row of a data-driven one, so
// no case sees the files of the one before.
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
    void restoreRefusesTamperedBackups_data();
    void restoreRefusesTamperedBackups();
    void truncatedBackupChangesNothing();
    void archiveContents_data();
    void archiveContents();
    void backupWhileAnotherConnectionWrites();
    void olderBackupUpgradedWhenRestored();
    void sqliteRestoreWaitsForOtherWriters();

private:
    // Destroying the object deletes the folder with its contents, so files written under it need
    // no removal of their own.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestBackup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // The variable belongs to the whole process and must be set before the code under test asks
    // for a folder; backupFolderCreated() shows that BackupFolderPath() follows it.
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestBackup::cleanup()
{
    // The variable goes first, so that it never names a folder that has already been deleted.
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestBackup::proposedNames_data()
{
    // The enum travels as an int and is cast back to BackupPurpose in proposedNames().
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("name");
    // Every part below the year is padded to two digits: month 3, minute 7 and second 9 come out
    // as 03, 07 and 09, and 14 hours stay 14.
    QTest::newRow("routine") << int(BackupPurpose::Routine) << QDateTime(QDate(2024, 3, 15), QTime(14, 7, 9))
                             << QStringLiteral("tarv_Ver1.0日常备份_2024年03月15日 14时07分09秒.bak");
    // Covers the other purpose's wording and a one-digit hour: 8:00:05 becomes 08, 00 and 05.
    QTest::newRow("before restore, morning")
        << int(BackupPurpose::BeforeRestore) << QDateTime(QDate(2025, 1, 2), QTime(8, 0, 5))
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
    // Asking for the path must not create the folder; the next check relies on that.
    QCOMPARE(BackupFolderPath(), folder);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(EnsureBackupFolder());
    QVERIFY(QFileInfo(folder).isDir());
    // A second call finds the folder already there, and that counts as success too, so callers
    // need not test for it first.
    QVERIFY(EnsureBackupFolder());
}

void TestBackup::backupAndRestore()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    // Instrument 1 goes in before the backup and instrument 2 after it, so the count tells the
    // saved state from the later one.
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    const QString file = m_home->filePath(QStringLiteral("one.bak"));
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    // Only its owner reads a backup: it holds the accounts.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // Hidden files are listed as well, so a work file left behind under a dotted name would also
    // fail this. The list must hold exactly the one backup.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("one.bak")});

    QVERIFY2(addInstrument(t.db(), 2, &error), qPrintable(error));
    // Changes the row that is in the backup as well. Together with the added row this shows that a
    // restore replaces the contents: a merge could bring the count or the old name back, but not
    // both.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiMingCheng = 'changed'")));
    QCOMPARE(instruments(t.db()), 2);

    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    // The restore works on a connection by name, and that connection must be usable again
    // afterwards without the caller reopening it.
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    // One row is left, so the single value is that of instrument 1: the name addInstrument() gave
    // it, not 'changed'.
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
    // Known bytes occupy the target, so that any write to it, even a truncation, shows in the
    // comparison below.
    QVERIFY(writeFile(file, "someone else's file"));
    QString error;
    QVERIFY(!BackupDatabase(t.connectionName(), file, &error));
    // The message must speak of an existing file; a backup that failed for another reason would
    // otherwise pass this test too.
    QVERIFY2(error.contains(QStringLiteral("已存在")), qPrintable(error));
    QCOMPARE(fileBytes(file), QByteArray("someone else's file"));
    // Nothing is left beside it either.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("taken.bak")});
}

void TestBackup::restoreRefusesForeignFiles_data()
{
    // Each kind is a keyword that the test turns into a file. "missing" has no branch there, so
    // nothing is created for it.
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
    // The text begins with PGDMP, the signature of a pg_dump archive, and also contains the words
    // of SQLite's header. A check of the first five bytes alone would take it for a backup.
    if (kind == QLatin1String("text"))
        QVERIFY(writeFile(file, "PGDMP is not enough; SQLite format 3 neither\n"));
    else if (kind == QLatin1String("empty"))
        QVERIFY(writeFile(file, {}));
    else if (kind == QLatin1String("foreign"))
        QVERIFY(writeForeignSqlite(file));
    else if (kind == QLatin1String("other engine")) {
        if (TestEngine() == Engine::SQLite) {
            // The signature followed by 2000 bytes of value 1 is no readable archive, yet it is
            // enough for the file to be named as a PostgreSQL backup in the message.
            QVERIFY(writeFile(file, QByteArray("PGDMP") + QByteArray(2000, '\1')));
        } else {
            // A SQLite database of this program given to a server.
            ConnectionParams p;
            p.sqlitePath = file;
            QVERIFY2(OpenDatabase(p, QStringLiteral("sqlite_backup"), &error, true), qPrintable(error));
            QVERIFY2(CreateSchema(QSqlDatabase::database(QStringLiteral("sqlite_backup"), false), &error),
                     qPrintable(error));
            // The connection has to be closed before the bytes are read below, so that the file is
            // complete and no longer changes under the comparison.
            CloseDatabase(QStringLiteral("sqlite_backup"));
        }
    }
    // The "missing" row has no bytes to remember; the closing comparison is skipped for it by the
    // same test for existence.
    const QByteArray before = QFileInfo::exists(file) ? fileBytes(file) : QByteArray();

    // Refused is the verdict on the chosen file. sqliteRestoreWaitsForOtherWriters() expects
    // Failed, where the file is good but the database cannot be replaced.
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Refused);
    QVERIFY(!error.isEmpty());
    // A backup of ours for the other engine is named for what it is.
    if (kind == QLatin1String("other engine"))
        QVERIFY2(error.contains(TestEngine() == Engine::SQLite ? QStringLiteral("是 PostgreSQL 服务器数据库的备份")
                                                               : QStringLiteral("是 SQLite 数据库文件的备份")),
                 qPrintable(error));
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    // The chosen file belongs to the user: a restore may read it but has to leave its bytes alone,
    // even when it turns it down.
    if (QFileInfo::exists(file))
        QCOMPARE(fileBytes(file), before);
}

void TestBackup::restoreRefusesTamperedBackups_data()
{
    // The statements that alter the source come in one list per engine, because the dialects
    // differ; "says" is the part of the message that names this particular fault.
    QTest::addColumn<QStringList>("sqlite");
    QTest::addColumn<QStringList>("pg");
    QTest::addColumn<QString>("says");
    // Every table of ours dropped but these two: it has accounts and instruments only.
    QStringList drops;
    // CASCADE lets PostgreSQL drop the views and constraints that depend on a table along with it.
    // SQLite has no such clause, so it is cut from a copy below and the views are dropped by name
    // instead.
    for (const TableDef& t : schemaTables())
        if (qstrcmp(t.name, "Sys_Users") != 0 && qstrcmp(t.name, "D_YiQiSheBei") != 0)
            drops << QStringLiteral("DROP TABLE %1 CASCADE").arg(QLatin1String(t.name));
    QStringList sqliteDrops = drops;
    sqliteDrops.replaceInStrings(QStringLiteral(" CASCADE"), QString());
    QStringList views;
    // Prepending reverses the order: for views A and B the list reads DROP B, DROP A, so a view
    // built on an earlier one goes first.
    for (const QString& v : ViewNames())
        views.prepend(QStringLiteral("DROP VIEW ") + v);
    QTest::newRow("only accounts and instruments") << views + sqliteDrops << drops << QStringLiteral("缺少");
    // An SQLite trigger carries its own body, while PostgreSQL needs the function to exist before
    // the trigger that calls it. Both are called audit, so one expected word serves both engines.
    QTest::newRow("a function and a trigger added")
        << QStringList{QStringLiteral("CREATE TRIGGER audit AFTER INSERT ON D_YiQiSheBei BEGIN DELETE FROM Sys_Users; "
                                      "END")}
        << QStringList{QStringLiteral("CREATE FUNCTION audit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "COPY Sys_Users TO PROGRAM 'cat > /dev/null'; RETURN NEW; END $$"),
                       QStringLiteral("CREATE TRIGGER audit AFTER INSERT ON D_YiQiSheBei FOR EACH ROW EXECUTE "
                                      "FUNCTION audit()")}
        << QStringLiteral("audit");
    QTest::newRow("a table of someone else's")
        << QStringList{QStringLiteral("CREATE TABLE notes (id INTEGER)")}
        << QStringList{QStringLiteral("CREATE TABLE notes (id INTEGER)")} << QStringLiteral("notes");
    // The name begins with v_ like the program's own v_JieYongJiLv, so the prefix alone must not
    // get a view accepted.
    QTest::newRow("a view of someone else's")
        << QStringList{QStringLiteral("CREATE VIEW v_accounts AS SELECT * FROM Sys_Users")}
        << QStringList{QStringLiteral("CREATE VIEW v_accounts AS SELECT * FROM Sys_Users")}
        << QStringLiteral("v_accounts");
    // These pass the table of contents: the loaded rows are checked before the commit.
    QTest::newRow("no accounts") << QStringList{QStringLiteral("DELETE FROM Sys_Users")}
                                 << QStringList{QStringLiteral("DELETE FROM Sys_Users")}
                                 << QStringLiteral("没有用户账号");
    // The version found in the backup has to appear in the message, hence the expected text 99.
    QTest::newRow("a newer schema version")
        << QStringList{QStringLiteral("UPDATE Sys_SchemaVersion SET Version = 99")}
        << QStringList{QStringLiteral("UPDATE Sys_SchemaVersion SET Version = 99")} << QStringLiteral("99");
}

void TestBackup::restoreRefusesTamperedBackups()
{
    QFETCH(QStringList, sqlite);
    QFETCH(QStringList, pg);
    QFETCH(QString, says);
    QString error;
    const QString file = m_home->filePath(QStringLiteral("tampered.bak"));
    {
        // The source has a block of its own, so that only the file carries its contents on to the
        // database opened below.
        TARVEX_OPEN_TEST_DB(source, true, QStringLiteral("source"));
        QVERIFY2(addInstrument(source.db(), 9, &error), qPrintable(error));
        // The statements run in list order, which matters where a later one needs an earlier one,
        // as the trigger needs its function.
        for (const QString& sql : TestEngine() == Engine::SQLite ? sqlite : pg) {
            QSqlQuery q(source.db());
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral("\n") + sql));
        }
        // Making the backup must succeed even for the altered source: the contents are judged when
        // restoring, not when saving.
        QVERIFY2(BackupDatabase(source.connectionName(), file, &error), qPrintable(error));
    }
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    const int accounts = ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt();
    // With no accounts in the target to begin with, the equal count at the end would prove nothing
    // for the "no accounts" row.
    QVERIFY(accounts > 0);

    const RestoreOutcome outcome = RestoreDatabase(t.connectionName(), file, &error);
    QVERIFY2(outcome == RestoreOutcome::Refused, qPrintable(error));
    // Two parts are required: the general refusal and the word of this row, so that a refusal for
    // some other reason does not pass.
    QVERIFY2(error.contains(QStringLiteral("不是本程序的数据库备份")) && error.contains(says), qPrintable(error));
    // Nothing changed, and nothing of the backup came in.
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt(), accounts);
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QVERIFY(!t.db().tables(QSql::AllTables).contains(QStringLiteral("notes"), Qt::CaseInsensitive));
    QVERIFY(!t.db().tables(QSql::Views).contains(QStringLiteral("v_accounts"), Qt::CaseInsensitive));
    // The catalogues differ: the function would show in PostgreSQL's pg_proc, the trigger in
    // SQLite's sqlite_master. Either must hold nothing called audit.
    if (TestEngine() == Engine::PostgreSQL)
        QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM pg_proc WHERE proname = 'audit'")).toInt(),
                 0);
    else
        QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'audit'")).toInt(),
                 0);
}

// A backup cut off half-way (a full disk, a copy broken off): its contents read
// well, its rows do not. The restore stops with the database as it was.
void TestBackup::truncatedBackupChangesNothing()
{
    QString error;
    const QString file = m_home->filePath(QStringLiteral("cut.bak"));
    {
        TARVEX_OPEN_TEST_DB(source, true, QStringLiteral("source"));
        QVERIFY2(addInstrument(source.db(), 9, &error), qPrintable(error));
        // Four scans of 1 << 20 = 1,048,576 bytes make 4 MiB of content, so most of the data lies
        // in rows rather than in table definitions.
        const QByteArray scan(1 << 20, 's');
        for (int id = 1; id <= 4; ++id)
            QVERIFY(ExecOk(source.db(),
                           QStringLiteral("INSERT INTO JianDingRiQi_File (FileID, CatalogID, FileName, FileContent) "
                                          "VALUES (:id, 1, 'scan', :content)"),
                           {{QStringLiteral(":id"), id}, {QStringLiteral(":content"), scan}}));
        QVERIFY2(BackupDatabase(source.connectionName(), file, &error), qPrintable(error));
    }
    QFile cut(file);
    // Keeps the front half: the start of the file, with its signature, stays intact.
    QVERIFY(cut.resize(cut.size() / 2));
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));

    // Refused and Failed both count, as the damage may be noticed while the file is examined or
    // only while its rows are loaded.
    QVERIFY(RestoreDatabase(t.connectionName(), file, &error) != RestoreOutcome::Restored);
    QVERIFY(!error.isEmpty());
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
    // The source held four scans and the target none, so even one row here would mean that part of
    // the backup had stayed.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM JianDingRiQi_File")).toInt(), 0);
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    const QString dataFolder = QFileInfo(t.params().sqlitePath).absolutePath();
    // Work files with .part in their name must be gone both from the backup's folder and from that
    // of the database file, after a failure as well.
    for (const QString& folder : {m_home->path(), dataFolder})
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden), QStringList());
}

// The table of contents as `pg_restore --list` prints it, read without a server.
void TestBackup::archiveContents_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("restored"); // the extra entry goes to pg_restore
    QTest::newRow("ours only") << QString() << true << false;
    // After the entry's number come two catalogue numbers, then kind, schema, name and owner. A
    // trigger's name is two words, its table and its own name: here d_yiqishebei and
    // due_d_yiqishebei_own.
    QTest::newRow("our due-date trigger")
        << "9; 2620 1 TRIGGER public d_yiqishebei due_d_yiqishebei_own postgres" << true << true;
    QTest::newRow("our index") << "9; 1259 1 INDEX public ux_sys_users_userzhanghao postgres" << true << true;
    // Accepted but not restored: the grant does not spoil the backup, it is merely left out of the
    // list handed to pg_restore.
    QTest::newRow("a grant of the old server") << "9; 0 0 ACL public TABLE d_yiqishebei postgres" << true << false;
    QTest::newRow("a function of someone else's") << "9; 1255 1 FUNCTION public evil() postgres" << false << false;
    QTest::newRow("a trigger on our table") << "9; 2620 1 TRIGGER public d_yiqishebei evil postgres" << false << false;
    // Table and trigger name are each known on their own; only the pair is wrong, so the two must
    // be checked together.
    QTest::newRow("our trigger's name on another table")
        << "9; 2620 1 TRIGGER public sys_users due_d_yiqishebei_own postgres" << false << false;
    QTest::newRow("an extension") << "9; 3079 1 EXTENSION - adminpack " << false << false;
    QTest::newRow("a schema") << "9; 2615 1 SCHEMA - evil postgres" << false << false;
    QTest::newRow("a rule") << "9; 2618 1 RULE public sys_users keep postgres" << false << false;
    QTest::newRow("our table in another schema") << "9; 1259 1 TABLE evil sys_users postgres" << false << false;
    // PostgreSQL folds unquoted names to lower case, so Sys_Users in capitals is a different table
    // from sys_users and has to be refused.
    QTest::newRow("a table named like ours in capitals")
        << "9; 1259 1 TABLE public Sys_Users postgres" << false << false;
    QTest::newRow("an index of someone else's") << "9; 1259 1 INDEX public evil_idx postgres" << false << false;
    // A line that cannot be read as an entry refuses the whole archive; it is not skipped.
    QTest::newRow("a line that is no entry") << "COPY x TO PROGRAM 'sh'" << false << false;
}

void TestBackup::archiveContents()
{
    QFETCH(QString, extra);
    QFETCH(bool, accepted);
    QFETCH(bool, restored);
    QByteArray list = ";\n; Archive created at 2027-01-04 17:41:06 UTC\n;\n";
    // Each table takes two numbers: the first gets 101 and 102, the second 103 and 104. The extra
    // entry uses 9 and so collides with none of them.
    int id = 100;
    for (const TableDef& t : schemaTables()) {
        const QByteArray name = QByteArray(t.name).toLower();
        list += QByteArray::number(++id) + "; 1259 1 TABLE public " + name + " postgres\n";
        list += QByteArray::number(++id) + "; 0 1 TABLE DATA public " + name + " postgres\n";
    }
    if (!extra.isEmpty())
        list += extra.toUtf8() + '\n';
    QByteArray useList;
    QString why;
    QCOMPARE(CheckArchiveContents(list, &useList, &why), accepted);
    // The reason is filled in exactly when the archive is refused, so callers may show it without
    // a further test.
    QCOMPARE(why.isEmpty(), accepted);
    if (!accepted)
        return;
    // One definition and one data entry per table, plus the extra one if it is restored: three
    // tables would give 6 lines, or 7.
    QCOMPARE(useList.count('\n'), qsizetype(2 * schemaTables().size()) + (restored ? 1 : 0));
    QVERIFY(!useList.contains(';' + QByteArray(" Archive")));

    // Every table of ours must be there (a database of before the versions lacks only the version table).
    QByteArray withoutUsers;
    // Drops just the data entry of sys_users. Its definition stays, since that line has no "TABLE
    // DATA", so a table without its rows already counts as incomplete.
    for (const QByteArray& line : list.split('\n'))
        if (!line.endsWith("TABLE DATA public sys_users postgres"))
            withoutUsers += line + '\n';
    QVERIFY(!CheckArchiveContents(withoutUsers, &useList, &why));
    QVERIFY2(why.contains(QStringLiteral("sys_users")), qPrintable(why));
}

void TestBackup::backupWhileAnotherConnectionWrites()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    QVERIFY2(t.openSecondConnection(QStringLiteral("writer"), &error), qPrintable(error));
    const QString file = m_home->filePath(QStringLiteral("during.bak"));
    {
        // The block ends the handle and the transaction before CloseDatabase() removes the
        // connection they belong to. Passing false fetches the connection without opening it.
        QSqlDatabase writer = QSqlDatabase::database(QStringLiteral("writer"), false);
        // The other user is half-way through a change of two rows when the backup runs.
        Transaction tx(writer);
        QVERIFY(tx.isActive());
        QVERIFY2(addInstrument(writer, 2, &error), qPrintable(error));
        QVERIFY(ExecOk(writer, QStringLiteral("UPDATE D_YiQiSheBei SET JianDingZhouQi = 6 WHERE BianHao = 1")));
        // The backup runs between the writer's changes and its commit, so it must neither wait for
        // the writer nor see rows that are not committed yet.
        QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
        QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    }
    CloseDatabase(QStringLiteral("writer"));
    // The writer's commit went through although a backup ran meanwhile: its second instrument has
    // arrived.
    QCOMPARE(instruments(t.db()), 2);

    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    // The backup holds the state before the change, none of it half.
    QCOMPARE(instruments(t.db()), 1);
    // The writer set the period to 6 in the same transaction, so 12 shows that the backup holds
    // the value from before it.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianDingZhouQi FROM D_YiQiSheBei WHERE BianHao = 1")).toInt(),
             12);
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
        // A database with tables but no version record counts as version 1. One without the
        // program's tables counts as 0, as the connection dialog tests show.
        QCOMPARE(DatabaseSchemaVersion(old.db()), 1);
        QVERIFY2(BackupDatabase(old.connectionName(), file, &error), qPrintable(error));
    }
    TARVEX_OPEN_TEST_DB(t);
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Restored);
    // The version record was dropped before the backup, so it can only have come back through an
    // upgrade during the restore.
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    // Number 7 exists in the old database only, so YQ-7 proves that its rows came across.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei")).toString(),
             QStringLiteral("YQ-7"));
    // Counting fails if the view is missing. An empty view still gives a valid 0, so validity is
    // tested and not the number.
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
    // The backup is made before the instrument is added: had the restore gone through, the count
    // at the end would be 0 instead of 1.
    QVERIFY2(BackupDatabase(t.connectionName(), file, &error), qPrintable(error));
    QVERIFY2(addInstrument(t.db(), 1, &error), qPrintable(error));
    // Another program's unfinished write leaves a journal beside the file.
    const QString journal = t.params().sqlitePath + QStringLiteral("-journal");
    // An empty file at this path is enough: its presence beside the database makes the restore
    // give up.
    QVERIFY(writeFile(journal, {}));
    // The rows of the write-ahead log moved into the file, so that its bytes tell.
    QVERIFY(ExecOk(t.db(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    // Taken after the checkpoint; before it, the new instrument might still sit in the log and be
    // absent from these bytes.
    const QByteArray before = fileBytes(t.params().sqlitePath);
    // Failed, not Refused: the backup is good, but the database must not be replaced while another
    // program may be writing to it.
    QCOMPARE(RestoreDatabase(t.connectionName(), file, &error), RestoreOutcome::Failed);
    QVERIFY2(error.contains(QStringLiteral("其他程序")), qPrintable(error));
    QFile::remove(journal);
    QCOMPARE(fileBytes(t.params().sqlitePath), before);
    QVERIFY(t.db().isOpen());
    QCOMPARE(instruments(t.db()), 1);
}

// The test class is declared in a .cpp file, so its moc output has to be included by hand after
// it.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

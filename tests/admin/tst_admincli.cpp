/*
 * Tests the backup and restore commands of the command line against a test database and a
 * temporary TARVEX_HOME. Each test passes arguments to runCli() and checks the return code, the
 * files in the home folder and the number of rows in D_YiQiSheBei. That row count tells which
 * state of the database is present, so tests add a row to make two states differ.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "cli/Cli.h"
#include "foundation/schema/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::CliDatabaseArgs;
using tarvex::test::TestEngine;

namespace {
using test::CliResult;

CliResult runCli(const QStringList& args)
{
    return test::RunCliCommand(args);
}

int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

// The caller chooses the id, so a test can add rows 1 and 2 and later tell the two states apart by
// their count.
bool addInstrument(const QSqlDatabase& db, int id)
{
    return ExecOk(db, QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiMingCheng) VALUES (:id, '水准仪')"),
                  {{QStringLiteral(":id"), id}});
}

// A file that cannot be opened gives an empty array, so a comparison with the expected content
// fails if the file has vanished.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestAdminCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backupAndRestore();
    void refusals_data();
    void refusals();
    void backupWithoutOutGoesToBackupFolder();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

// Runs before every test function and every data row, so each starts with an empty home folder and
// cannot count files of another.
void TestAdminCli::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestAdminCli::cleanup()
{
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

// Goes through three states: the backup holds one instrument, the database then gets a second, and
// the restore brings the count back to 1. Restoring the safety copy afterwards must give 2 again.
void TestAdminCli::backupAndRestore()
{
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1));
    const QString file = m_home->filePath(QStringLiteral("nightly.bak"));
    CliResult r = runCli(QStringList{QStringLiteral("backup"), QStringLiteral("--out"), file} + CliDatabaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(file));
    QVERIFY(addInstrument(t.db(), 2));

    // Everyone out of the program, as a restore asks: a SQLite file in WAL mode is
    // not replaced while another program has it open.
    CloseDatabase(t.connectionName());
    r = runCli(QStringList{QStringLiteral("restore"), file, QStringLiteral("--yes")} + CliDatabaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // The connection of the test sees the restored rows (PostgreSQL) or must reopen the replaced file (SQLite).
    QVERIFY(OpenDatabase(t.params(), t.connectionName(), nullptr));
    QCOMPARE(instruments(t.db()), 1);
    // The safety copy holds both instruments.
    const QStringList safety = QDir(m_home->filePath(QStringLiteral("Backup"))).entryList(QDir::Files);
    // Exactly one file is expected: the backup above went to nightly.bak in the home folder
    // itself, so what lies in Backup was put there by the restore.
    QCOMPARE(safety.size(), 1);
    QVERIFY2(safety.first().startsWith(QStringLiteral("tarv_Ver1.0还原数据前备份_")), qPrintable(safety.first()));
    // The same closing and reopening is needed for the second restore. The name of the safety copy
    // was read beforehand, so further files in the folder cannot change which one is used.
    CloseDatabase(t.connectionName());
    r = runCli(QStringList{QStringLiteral("restore"), m_home->filePath(QStringLiteral("Backup/") + safety.first()),
                           QStringLiteral("--yes")} +
               CliDatabaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(OpenDatabase(t.params(), t.connectionName(), nullptr));
    QCOMPARE(instruments(t.db()), 2);
}

void TestAdminCli::refusals_data()
{
    QTest::addColumn<QStringList>("args"); // FILE stands for an existing file, NEW for a free name
    QTest::addColumn<int>("rc");
    // Code 2 stands for arguments that are refused as such, code 1 for well-formed commands that
    // cannot be carried out. A restore of NEW shows both: without --yes it gives 2, with it 1,
    // because the file is missing.
    QTest::newRow("backup over an existing file") << QStringList{"backup", "--out", "FILE"} << 1;
    // An empty name is an error and does not fall back to the backup folder, as leaving out --out
    // does.
    QTest::newRow("backup with an empty name") << QStringList{"backup", "--out", ""} << 2;
    QTest::newRow("restore without --yes") << QStringList{"restore", "NEW"} << 2;
    QTest::newRow("restore without a file") << QStringList{"restore", "--yes"} << 2;
    QTest::newRow("restore of two files") << QStringList{"restore", "FILE", "NEW", "--yes"} << 2;
    QTest::newRow("restore of a file that is no backup") << QStringList{"restore", "FILE", "--yes"} << 1;
    QTest::newRow("restore of a missing file") << QStringList{"restore", "NEW", "--yes"} << 1;
}

void TestAdminCli::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1));
    const QString existing = m_home->filePath(QStringLiteral("kept.bak"));
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a backup");
    }
    // The data function runs before init() has made the home folder, so its rows hold placeholders
    // that become real paths here.
    for (QString& a : args) {
        if (a == QLatin1String("FILE"))
            a = existing;
        else if (a == QLatin1String("NEW"))
            a = m_home->filePath(QStringLiteral("new.bak"));
    }
    const CliResult r = runCli(args + CliDatabaseArgs(t));
    QCOMPARE(r.rc, rc);
    // A refusal must also say something on the error output, not just return a code.
    QVERIFY(!r.err.isEmpty());
    // Nothing changed: the file, the database, and no safety copy was taken.
    QCOMPARE(fileBytes(existing), QByteArray("not a backup"));
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("new.bak"))));
    // The connection is opened again before counting, so the check reads the database as the
    // command left it.
    QVERIFY(OpenDatabase(t.params(), t.connectionName(), nullptr));
    QCOMPARE(instruments(t.db()), 1);
    QVERIFY(QDir(m_home->filePath(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
}

void TestAdminCli::backupWithoutOutGoesToBackupFolder()
{
    TARVEX_OPEN_TEST_DB(t);
    // Makes sure that the folder found below was created by the command and was not there before.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("Backup"))));
    const CliResult r = runCli(QStringList{QStringLiteral("backup")} + CliDatabaseArgs(t));
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QStringList files = QDir(m_home->filePath(QStringLiteral("Backup"))).entryList(QDir::Files);
    // A single file whose name has the routine prefix shows that the command chose both folder and
    // name itself.
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith(QStringLiteral("tarv_Ver1.0日常备份_")) && files.first().endsWith(".bak"),
             qPrintable(files.first()));
}

QTEST_MAIN(TestAdminCli)
#include "tst_admincli.moc"

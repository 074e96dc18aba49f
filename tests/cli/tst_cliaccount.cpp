/*
 * Runs the import, backup and restore commands of the command line program against a seeded
 * database and checks who may run them. A table of rows gives the command, the rights and state of
 * the account "clerk", the login options and the expected refusal; one test body seeds the data,
 * runs the command and then takes either the allowed or the refused path. The rows share one
 * temporary home directory, set up before the first and removed after the last, so files left by
 * one row are visible to later ones.
 */
#include "CliRun.h"
#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Rights.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/Privileges.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tarvex;
using tarvex::test::TestEngine;

// The rights column passes this type through QTest's data table, which stores values by metatype.
Q_DECLARE_METATYPE(QList<int>)

namespace {

int count(const QSqlDatabase& db, const QString& table)
{
    // A table name cannot be a bound parameter, so it goes into the SQL text; pass only literal
    // names.
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace

// The commands of tarvex-cli that write, run as a user of the program.
class TestCliAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void writingCommandsAskTheAccount_data();
    void writingCommandsAskTheAccount();

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestCliAccount::initTestCase()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestCliAccount::cleanupTestCase()
{
    // Unset first, so the variable does not outlive the directory that the reset deletes.
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestCliAccount::writingCommandsAskTheAccount_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("rights"); // of the account "clerk", password "pw"
    QTest::addColumn<int>("state");         // UserState of "clerk"
    QTest::addColumn<QStringList>("login"); // --account ... ; empty: none
    QTest::addColumn<QString>("password");  // given on stdin
    QTest::addColumn<QString>("refusal");   // empty: the command runs

    const QList<int> ledger{Right::InstrumentLedger, Right::LedgerEdit};
    const QStringList clerk{"--account", "clerk", "--password-stdin"};
    const QString noRight = NoRightMessage();
    QTest::newRow("import, no account") << "import" << QList<int>{} << 0 << QStringList{} << ""
                                        << "";
    QTest::newRow("import, the ledger's rights") << "import" << ledger << 0 << clerk << "pw"
                                                 << "";
    // One of the two ledger rights is not enough: without LedgerEdit the import is refused.
    QTest::newRow("import, the ledger without editing")
        << "import" << QList<int>{Right::InstrumentLedger} << 0 << clerk << "pw" << noRight;
    QTest::newRow("import, wrong password") << "import" << ledger << 0 << clerk << "nein"
                                            << "密码错误！";
    // Without --password-stdin the account has no password to offer, and the refusal is the one
    // for a wrong password.
    QTest::newRow("import, no password given") << "import" << ledger << 0 << QStringList{"--account", "clerk"} << ""
                                               << "密码错误！";
    QTest::newRow("import, unknown account") << "import" << ledger << 0 << QStringList{"--account", "nobody"} << ""
                                             << "用户名错误！";
    QTest::newRow("import, suspended") << "import" << ledger << 2 << clerk << "pw"
                                       << "该用户暂停使用";
    QTest::newRow("backup, its right") << "backup" << QList<int>{Right::Backup} << 0 << clerk << "pw"
                                       << "";
    // Backup and restore rights do not stand in for each other; this row and the next try both
    // directions.
    QTest::newRow("backup, restore's right only")
        << "backup" << QList<int>{Right::Restore} << 0 << clerk << "pw" << noRight;
    QTest::newRow("restore, backup's right only")
        << "restore" << QList<int>{Right::Backup} << 0 << clerk << "pw" << noRight;
    QTest::newRow("restore, wrong password") << "restore" << QList<int>{Right::Restore} << 0 << clerk << "x"
                                             << "密码错误！";
}

// Refused before anything is read or written; allowed, the command runs as
// before, and an import stamps the account that logged in.
void TestCliAccount::writingCommandsAskTheAccount()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, rights);
    QFETCH(int, state);
    QFETCH(QStringList, login);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    // The fixed keys 7, 900 and 1 are inserted anew for each row, so the database must start
    // without them.
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserPass, UserState) "
                       "VALUES (7, 'clerk', :p, :s)"),
        {{QStringLiteral(":p"), EncodePassword(QStringLiteral("pw"), QString())}, {QStringLiteral(":s"), state}}));
    QVERIFY(test::GrantRights(t.db(), QStringLiteral("clerk"), rights));
    // This one instrument is the baseline: a refused command must leave the count at 1, an import
    // must raise it.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng) "
                                          "VALUES (900, 'KEEP-1', 'n')")));

    QStringList args{command};
    QString backupFile;
    if (command == QLatin1String("import")) {
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
        args << QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls") << QStringLiteral("--category")
             << QStringLiteral("1");
    } else if (command == QLatin1String("backup")) {
        // The row's tag keeps file names apart in the shared home, so a backup from an allowed row
        // cannot fail the check of a refused one.
        backupFile = m_home->filePath(QStringLiteral("b-%1.bak").arg(QTest::currentDataTag()));
        args << QStringLiteral("--out") << backupFile;
    } else {
        // The backup named here is never created, so the expected refusal must come before the
        // missing file is reported.
        args << m_home->filePath(QStringLiteral("no-such.bak")) << QStringLiteral("--yes");
    }
    const test::CliResult r =
        test::RunCliCommand(args + login + test::CliDatabaseArgs(t), password + QLatin1Char('\n'));

    const int instruments = count(t.db(), QStringLiteral("D_YiQiSheBei"));
    if (refusal.isEmpty()) {
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        if (command == QLatin1String("import")) {
            QVERIFY(instruments > 1);
            // Leaves out the seeded instrument, which was inserted without a LuRuYuan.
            const QString stamped =
                ScalarValue(t.db(), QStringLiteral("SELECT MIN(LuRuYuan) FROM D_YiQiSheBei WHERE BianHao <> 900"))
                    .toString();
            if (!login.isEmpty())
                QCOMPARE(stamped, QStringLiteral("clerk"));
        } else {
            // Only backup rows get here, since both restore rows expect a refusal.
            QVERIFY(QFileInfo::exists(backupFile));
        }
        return;
    }
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("--account")), qPrintable(r.err));
    QCOMPARE(instruments, 1);
    if (!backupFile.isEmpty())
        QVERIFY(!QFileInfo::exists(backupFile));
    // Also true when the folder does not exist.
    QVERIFY(QDir(m_home->filePath(QStringLiteral("Backup"))).isEmpty());
}

QTEST_MAIN(TestCliAccount)
#include "tst_cliaccount.moc"

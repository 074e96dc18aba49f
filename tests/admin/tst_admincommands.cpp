/*
 * Tests RunBackup() and RunRestore() with the dialogs replaced by DialogHook. A test queues the
 * answers and file names in the order the command will ask for them, runs the command and then
 * looks at the dialogs recorded, the files and the row count. The commands work on the main
 * connection, so the test database is opened under that name. Queue and record are shared by the
 * whole program and are reset around each test.
 */
#include "TestDatabase.h"

#include "access/Session.h"
#include "foundation/database/DatabaseBackup.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/ui/BackupRestore.h"
#include "shell/ui/TForm_Main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

namespace {
int instruments()
{
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

bool addInstrument(int id)
{
    return ExecOk(MainDatabase(),
                  QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiMingCheng) VALUES (:id, '经纬仪')"),
                  {{QStringLiteral(":id"), id}});
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares just the beginning of the text, since a message may go on with details that differ from
// run to run.
bool wasShown(DialogKind kind, const QString& start)
{
    for (const ShownDialog& d : DialogHook::shown())
        if (d.kind == kind && d.text.startsWith(start))
            return true;
    return false;
}
} // namespace

// "备份数据" and "还原数据" as the main window runs them, on the main connection.
class TestAdminCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backup_data();
    void backup();
    void restorePaths_data();
    void restorePaths();
    void restoreEndsProgramWithoutQuestion();

private:
    // Holds the folder TARVEX_HOME points to; replacing or resetting it deletes the folder with
    // its files.
    std::unique_ptr<QTemporaryDir> m_home;
    QString backupFolder() const { return m_home->filePath(QStringLiteral("Backup")); }
};

void TestAdminCommands::initTestCase()
{
    // Set once for the whole class, so that no dialog waits for a user during the run.
    DialogHook::setQuiet(true);
}

void TestAdminCommands::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
    // Forgets what an earlier test left behind: an unused file name would otherwise answer the
    // wrong dialog.
    DialogHook::reset();
}

void TestAdminCommands::cleanup()
{
    DialogHook::reset();
    // The variable is removed before the folder, so it does not point to a deleted path.
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestAdminCommands::backup_data()
{
    QTest::addColumn<QString>("answer"); // CANCEL, EXISTING or a new file name
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled") << "CANCEL" << false << QString();
    // The existing file has to be refused even though it was chosen in the dialog, and its content
    // is checked after every row.
    QTest::newRow("existing file refused and kept") << "EXISTING" << false << QStringLiteral("备份数据库失败！");
    QTest::newRow("new file") << "nightly.bak" << true << QStringLiteral("成功备份数据库！");
}

void TestAdminCommands::backup()
{
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QFETCH(QString, message);
    // The test database takes the name of the main connection, because RunBackup() is given no
    // connection and uses the main one.
    TARVEX_OPEN_TEST_DB(t, true, QString::fromLatin1(MainConnectionName));
    QVERIFY(addInstrument(1));
    const QString existing = m_home->filePath(QStringLiteral("existing.bak"));
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // An empty path stands for a cancelled file dialog; other answers become a path in the home
    // folder.
    const QString path = answer == QLatin1String("CANCEL")     ? QString()
                         : answer == QLatin1String("EXISTING") ? existing
                                                               : m_home->filePath(answer);
    DialogHook::setNextFileName(path);
    QCOMPARE(RunBackup(nullptr), written);
    // The folder is made at first use and proposed with the routine name.
    QVERIFY(QFileInfo(backupFolder()).isDir());
    // The file dialog must come first, before any message, and is recorded in every row, even in
    // the cancelled one.
    const ShownDialog& save = DialogHook::shown().first();
    QCOMPARE(save.kind, DialogKind::SaveFile);
    QVERIFY2(save.text.startsWith(QDir(backupFolder()).filePath(QStringLiteral("tarv_Ver1.0日常备份_"))),
             qPrintable(save.text));
    QCOMPARE(save.filter, QStringLiteral("*.bak"));
    // A row without a message is the cancelled one: the file dialog must then be the single dialog
    // shown, with no error after it.
    if (!message.isEmpty())
        QVERIFY2(wasShown(written ? DialogKind::Information : DialogKind::Error, message),
                 qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    else
        QCOMPARE(DialogHook::shown().size(), 1);
    QCOMPARE(fileBytes(existing), QByteArray("keep me"));
    // The message of success is not trusted alone; the written file must also be accepted as a
    // backup of this database.
    if (written)
        QCOMPARE(CheckBackupFile(t.params(), path, nullptr), true);
    QVERIFY(MainDatabase().isOpen());
}

void TestAdminCommands::restorePaths_data()
{
    // Each path stops somewhere; the database and its connection stay as they were.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("safetyName"); // empty: cancelled
    QTest::addColumn<QString>("chosen");     // empty: cancelled; FOREIGN: a file that is no backup
    QTest::addColumn<bool>("safetyKept");
    QTest::addColumn<QString>("error");
    // The rows follow the order of the restore: the question, the safety copy, then the choice of
    // the backup. Each row stops one step later or in another way, so safetyKept becomes true once
    // the second step has succeeded.
    QTest::newRow("question answered No") << false << QString() << QString() << false << QString();
    QTest::newRow("safety copy cancelled") << true << QString() << QString() << false << QString();
    QTest::newRow("safety copy over an existing file")
        << true << "EXISTING" << QString() << false << QStringLiteral("备份数据库失败！");
    // An empty choice after a written safety copy: the restore ends without an error and the copy
    // stays on disk.
    QTest::newRow("backup choice cancelled") << true << "safety.bak" << QString() << true << QString();
    QTest::newRow("file that is no backup") << true << "safety.bak"
                                            << "FOREIGN" << true << QStringLiteral("还原数据库失败！");
}

void TestAdminCommands::restorePaths()
{
    QFETCH(bool, confirm);
    QFETCH(QString, safetyName);
    QFETCH(QString, chosen);
    QFETCH(bool, safetyKept);
    QFETCH(QString, error);
    TARVEX_OPEN_TEST_DB(t, true, QString::fromLatin1(MainConnectionName));
    QVERIFY(addInstrument(1));
    const QString existing = m_home->filePath(QStringLiteral("existing.bak"));
    const QString foreign = m_home->filePath(QStringLiteral("foreign.bak"));
    // Both files hold the same invalid content, but serve different steps: one blocks the safety
    // copy, the other is offered as the backup.
    for (const QString& f : {existing, foreign}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    TForm_Main main;
    main.setAutoLogin(false);
    DialogHook::setNextAnswer(confirm);
    const QString safety = safetyName == QLatin1String("EXISTING") ? existing
                           : safetyName.isEmpty()                  ? QString()
                                                                   : m_home->filePath(safetyName);
    // File names are queued just for the dialogs this row will reach. With the question answered
    // No there are none; with "safety.bak" and FOREIGN there are two, the safety path and then
    // foreign.bak.
    if (confirm)
        DialogHook::setNextFileName(safety);
    if (!safety.isEmpty() && safety != existing)
        DialogHook::setNextFileName(chosen == QLatin1String("FOREIGN") ? foreign : chosen);

    QVERIFY(!RunRestore(main));
    // An empty queue proves that the restore asked for every name that was prepared and did not
    // stop too early.
    QCOMPARE(DialogHook::pendingFileNames(), 0);
    // The condition covers the whole "or": without a safety path, or with the existing file, the
    // left side is false. Otherwise it tells whether the copy is on disk.
    QCOMPARE(safety.isEmpty() || safety == existing ? false : QFileInfo::exists(safety), safetyKept);
    if (!error.isEmpty())
        QVERIFY2(wasShown(DialogKind::Error, error), qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(fileBytes(existing), QByteArray("not a database"));
    QVERIFY(MainDatabase().isOpen());
    // The one row added at the start is still there, so stopping on the way did not replace the
    // database.
    QCOMPARE(instruments(), 1);
    QVERIFY(!wasShown(DialogKind::Information, QStringLiteral("成功还原数据库")));
}

void TestAdminCommands::restoreEndsProgramWithoutQuestion()
{
    TARVEX_OPEN_TEST_DB(t, true, QString::fromLatin1(MainConnectionName));
    QVERIFY(addInstrument(1));
    const QString backup = m_home->filePath(QStringLiteral("one.bak"));
    QString error;
    QVERIFY2(BackupDatabase(QString::fromLatin1(MainConnectionName), backup, &error), qPrintable(error));
    // Added after the backup, so the database now has two rows and the backup one; the count of 1
    // at the end can only come from the restore.
    QVERIFY(addInstrument(2));

    TForm_Main main;
    main.setAutoLogin(false);
    main.show();
    // Switched on so that the test means something: the restore has to end the program without the
    // exit question even when the user normally gets it.
    CurrentSession().ConfirmExit = true;
    DialogHook::setNextAnswer(true);
    // The order matters: the first name answers the safety copy, the second the choice of the
    // backup. Swapped, the safety copy would meet the existing one.bak and be refused.
    DialogHook::setNextFileName(m_home->filePath(QStringLiteral("safety.bak")));
    DialogHook::setNextFileName(backup);
    QVERIFY(RunRestore(main));
    QVERIFY(wasShown(DialogKind::Information, QStringLiteral("成功还原数据库,请退出重新登录系统！")));
    // Three signs of the forced end are checked together: no question was recorded, the setting is
    // off, and the main window is hidden.
    QVERIFY(!wasShown(DialogKind::ConfirmBox, QStringLiteral("确认退出系统？")));
    QVERIFY(!CurrentSession().ConfirmExit);
    QVERIFY(!main.isVisible());
    // The main connection must be usable again after the restore, since the count below reads
    // through it.
    QVERIFY(MainDatabase().isOpen());
    QCOMPARE(instruments(), 1);
    // The safety copy holds the database as it was before.
    QVERIFY(QFileInfo::exists(m_home->filePath(QStringLiteral("safety.bak"))));
}

QTEST_MAIN(TestAdminCommands)
#include "tst_admincommands.moc"

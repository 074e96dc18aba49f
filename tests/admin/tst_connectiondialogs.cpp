/*
 * Drives the connection parameter dialog, the server wizard and the start-up loop without anyone
 * at the screen, on SQLite or PostgreSQL. A test writes ConfigParam.ini into a temporary home
 * folder, builds the form, sets its fields by object name and calls confirm() or next() directly.
 * DialogHook supplies the answers to questions and keeps the texts shown, and the test then
 * compares those, the bytes of the file, Settings() and the main connection. The file has to be
 * written before the form is built, as the form fills its fields from it.
 */
#include "TestDatabase.h"

#include "foundation/base/Cipher.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/ServerSetup.h"
#include "foundation/schema/Schema.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reminders/ReminderQueries.h"
#include "shell/ui/Startup.h"
#include "shell/ui/TConfigParam_Form.h"
#include "shell/ui/TSys_Config_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
// Test databases opened under this name are the ones the program takes for its main database,
// which is how a test puts a form into a connected state.
const QString kMain = QString::fromLatin1(MainConnectionName);

// Joins host and port as the server field and ServerName hold them: db and 5433 give db:5433.
QString serverOf(const ConnectionParams& p)
{
    return p.host + QLatin1Char(':') + QString::number(p.port);
}

// ConfigParam.ini naming the database of params.
QString configFor(const ConnectionParams& p, const QString& extra = {})
{
    // Both values go in with a single arg() call, so a path that happens to contain %2 is not
    // itself taken for a placeholder. The extra text is appended as it stands and brings its own
    // section header and line ends.
    if (p.engine == Engine::SQLite)
        return QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nDatabasePath=%1\r\n%2").arg(p.sqlitePath, extra);
    // DatabaseType 1 stands for the server and 0 for the file. The password is written enciphered
    // with configurationKey(), which is the form the program reads it in.
    return QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nServerName=%1\r\nDatabaseName=%2\r\nUserName=%3\r\n"
                          "PassWord=%4\r\n%5")
        .arg(serverOf(p), p.database, p.user, EncipherText(QString(), configurationKey()), extra);
}

// Finds a child by its object name, which must match the name given in the form. With a wrong name
// or type findChild() returns null, and the tests use the result directly.
template <class T> T* field(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

// A record window that may refuse to close, as one with unsaved changes whose user cancels.
class RecordWindowStub : public TBase_Form
{
    Q_OBJECT
public:
    // The answer given when the window is asked to close. It is read at that moment, so a test may
    // change it until it calls confirm().
    bool allowClose = true;

protected:
    bool canClose() override { return allowClose; }
};
} // namespace

// Settings(), the main connection and DialogHook are shared by the whole process, so init() and
// cleanup() reset what a test leaves in them or close it.
class TestConnectionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parameterDialogRequiredFields_data();
    void parameterDialogRequiredFields();
    void parameterDialogKeepsOldSettingsWhenNewFail_data();
    void parameterDialogKeepsOldSettingsWhenNewFail();
    void parameterDialogStoresAndMoves();
    void parameterDialogOnBuiltInFile_data();
    void parameterDialogOnBuiltInFile();
    void parameterDialogReminderHorizon_data();
    void parameterDialogReminderHorizon();
    void wizardPrefill_data();
    void wizardPrefill();
    void wizardRefusesSystemDatabases_data();
    void wizardRefusesSystemDatabases();
    void wizardLoginRefused();
    void wizardCreatesMissingDatabase();
    void startupRunsWizardUntilConnected();

private:
    void writeConfig(const QString& text);
    QByteArray configBytes() const;
    // Depends on m_home, so it may be used only between init() and cleanup().
    QString configPath() const { return m_home->filePath(QStringLiteral("ConfigParam.ini")); }
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestConnectionDialogs::initTestCase()
{
    // Nobody is there to click a message box away; in quiet mode the texts are recorded for the
    // tests to read.
    DialogHook::setQuiet(true);
}

void TestConnectionDialogs::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
    // Clears the texts and prepared answers of the previous row, so that lastText() and
    // shownTexts() speak of this one only.
    DialogHook::reset();
}

void TestConnectionDialogs::cleanup()
{
    // Tests may leave the main connection open. It is closed before the folder goes, so that the
    // next test starts without a connection and no open file stands in the way of the deletion.
    CloseDatabase(kMain);
    DialogHook::reset();
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

// Replaces the whole file and writes the text unchanged as UTF-8, so the caller decides on the
// line ends. The comparisons of stored text depend on those.
void TestConnectionDialogs::writeConfig(const QString& text)
{
    QFile f(configPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A missing file gives a marker and not an empty array, so "no file" and "empty file" stay
// distinguishable.
QByteArray TestConnectionDialogs::configBytes() const
{
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void TestConnectionDialogs::parameterDialogRequiredFields_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("message");
    // Each row leaves one required field empty or blank and fills in those checked before it, so
    // that exactly one message is due. Three blanks count as no path at all.
    QTest::newRow("path of blanks") << "[DataBaseConnect]\nDatabaseType=0\nDatabasePath=   \n"
                                    << QStringLiteral("数据库路径不能为空，请重新选择！");
    QTest::newRow("server missing") << "[DataBaseConnect]\nDatabaseType=1\nDatabaseName=t\nUserName=u\n"
                                    << QStringLiteral("服务器名不能为空，请重新选择！");
    QTest::newRow("database missing") << "[DataBaseConnect]\nDatabaseType=1\nServerName=s\nUserName=u\n"
                                      << QStringLiteral("数据库名不能为空，请重新输入！");
    // A single blank as the login is treated like a missing one.
    QTest::newRow("login of blanks") << "[DataBaseConnect]\nDatabaseType=1\nServerName=s\nDatabaseName=t\nUserName= \n"
                                     << QStringLiteral("用户帐号不能为空，请重新输入！");
}

void TestConnectionDialogs::parameterDialogRequiredFields()
{
    QFETCH(QString, config);
    QFETCH(QString, message);
    writeConfig(config);
    const QByteArray before = configBytes();
    TConfigParam_Form form;
    // The kind of database is fixed by the configuration; the dialog shows it but does not let it
    // be changed.
    QCOMPARE(field<QComboBox>(&form, "DatabaseType")->isEnabled(), false);
    form.confirm();
    QCOMPARE(DialogHook::lastText(), message);
    // The form is never run with exec(), so its result stays at the initial Rejected unless
    // confirm() accepts it.
    QVERIFY(form.result() != QDialog::Accepted);
    QCOMPARE(configBytes(), before);
}

void TestConnectionDialogs::parameterDialogKeepsOldSettingsWhenNewFail_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("database that does not exist") << "missing";
    QTest::newRow("database without this program's tables") << "foreign";
}

void TestConnectionDialogs::parameterDialogKeepsOldSettingsWhenNewFail()
{
    QFETCH(QString, change);
    TARVEX_OPEN_TEST_DB(t, true, kMain);
    // Opened without the program's tables, it plays the database of someone else that can be
    // connected to but not used.
    TARVEX_OPEN_TEST_DB(empty, false, QStringLiteral("empty"));
    writeConfig(configFor(t.params(), QStringLiteral("[system]\r\nWakeDays=5\r\n")));
    const QByteArray before = configBytes();
    QString error;
    QVERIFY2(ReadConnectionSettings(&error), qPrintable(error));
    // A copy, so that it keeps the old values whatever confirm() does to the shared settings.
    const RuntimeSettings settingsBefore = Settings();

    TConfigParam_Form form;
    const bool file = TestEngine() == Engine::SQLite;
    QString target;
    // The target depends on row and engine: a path or name that does not exist, or else the
    // database without tables.
    if (change == QLatin1String("missing"))
        target = file ? m_home->filePath(QStringLiteral("nowhere.db")) : QStringLiteral("tarvex_no_such_db");
    else
        target = file ? empty.params().sqlitePath : empty.params().database;
    if (file)
        field<QLineEdit>(&form, "DatabasePath")->setText(target);
    else
        field<QComboBox>(&form, "DatabaseName")->setEditText(target);
    // A second change, from 5 to 9, that would be valid by itself: when the connection fails, it
    // must not be stored either.
    field<QSpinBox>(&form, "WakeDays")->setValue(9);
    form.confirm();

    // Only the beginning is compared, because the reason for the failure follows it and differs by
    // engine.
    QVERIFY2(
        DialogHook::lastText().startsWith(QStringLiteral("连接新配置的数据库失败，原来的配置和数据库连接保持不变！")),
        qPrintable(DialogHook::lastText()));
    QVERIFY(form.result() != QDialog::Accepted);
    QCOMPARE(configBytes(), before);
    QCOMPARE(Settings().ConnectionString, settingsBefore.ConnectionString);
    QVERIFY(MainDatabase().isOpen());
    ConnectionParams now;
    // Asks the connection itself which database it has open; being open alone would not show that
    // it still is the old one. Both fields are compared, so the check serves either engine.
    QVERIFY(ConnectionParamsOf(kMain, &now));
    QCOMPARE(now.sqlitePath, t.params().sqlitePath);
    QCOMPARE(now.database, t.params().database);
    // Nothing was made where the settings pointed.
    if (file && change == QLatin1String("missing"))
        QVERIFY(!QFileInfo::exists(target));
    // Still 0: trying the connection must not have created the program's tables in a database that
    // is not its own.
    QCOMPARE(DatabaseSchemaVersion(empty.db()), 0);
}

void TestConnectionDialogs::parameterDialogStoresAndMoves()
{
    TARVEX_OPEN_TEST_DB(t, true, kMain);
    TARVEX_OPEN_TEST_DB(other, true, QStringLiteral("other"));
    // This name exists in the second database only. Reading it through the main connection at the
    // end proves that the connection has moved.
    QVERIFY(
        ExecOk(other.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiMingCheng) VALUES (1, '其他')")));
    // AutoStartService is written on every save, even when it was never stored; the other keys only when changed.
    writeConfig(configFor(t.params(), QStringLiteral("[system]\r\nwakenums=1\r\n")));
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));

    TConfigParam_Form form;
    // No AutoStartService is in the file, and its absence counts as off.
    QVERIFY(!field<QCheckBox>(&form, "RzCB_AutoStartService")->isChecked());
    QVERIFY(!field<QCheckBox>(&form, "RzCB_AutoStartService")->isVisible());
    if (TestEngine() == Engine::SQLite)
        field<QLineEdit>(&form, "DatabasePath")->setText(other.params().sqlitePath);
    else
        field<QComboBox>(&form, "DatabaseName")->setEditText(other.params().database);
    field<QSpinBox>(&form, "WakeDays")->setValue(12);
    form.confirm();

    QCOMPARE(DialogHook::lastText(), QStringLiteral("成功配置参数！"));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const QString text = QString::fromUtf8(configBytes());
    QVERIFY2(text.contains(QStringLiteral("AutoStartService=OFF\r\n")), qPrintable(text));
    // The key keeps its lower-case spelling: a line whose value did not change is left as it was,
    // not rewritten.
    QVERIFY2(text.contains(QStringLiteral("wakenums=1\r\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("WakeDays=12")), qPrintable(text));
    QVERIFY(text.contains(TestEngine() == Engine::SQLite ? other.params().sqlitePath : other.params().database));
    // The new values apply at once, without another start of the program.
    QCOMPARE(Settings().InstrumentWakeDays, 12);
    QVERIFY(!Settings().AutoStartService);
    QCOMPARE(ScalarValue(MainDatabase(), QStringLiteral("SELECT SheBeiMingCheng FROM D_YiQiSheBei")).toString(),
             QStringLiteral("其他"));
}

void TestConnectionDialogs::parameterDialogOnBuiltInFile_data()
{
    QTest::addColumn<bool>("agree");        // the answer to closing the open windows
    QTest::addColumn<bool>("windowCloses"); // the second window's own answer
    QTest::addColumn<bool>("stored");
    QTest::newRow("closing the windows agreed") << true << true << true;
    // The second window would close here, but nobody asks it to: after a "no" both windows stay
    // open.
    QTest::newRow("closing the windows declined") << false << true << false;
    QTest::newRow("a window stays open") << true << false << false;
}

void TestConnectionDialogs::parameterDialogOnBuiltInFile()
{
    QFETCH(bool, agree);
    QFETCH(bool, windowCloses);
    QFETCH(bool, stored);
    // No configuration file: the program made and uses its built-in file, whatever the engine under test.
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    // The dialog shows the path with the platform's own separators, so the expected text is
    // converted the same way.
    const QString inUse = QDir::toNativeSeparators(DefaultDatabasePath());
    QVERIFY(QFileInfo::exists(DefaultDatabasePath()));
    QMdiArea windows;
    windows.resize(800, 600);
    windows.show();
    auto* first = new RecordWindowStub;
    auto* second = new RecordWindowStub;
    AddChildWindow(&windows, first);
    AddChildWindow(&windows, second);

    // The form is given the area so that it can ask for the open windows to be closed before the
    // database is changed.
    TConfigParam_Form form(nullptr, &windows);
    // Opening it closes nothing and asks nothing.
    QCOMPARE(windows.subWindowList().size(), 2);
    QVERIFY(DialogHook::shown().isEmpty());
    // Type 0 is the file, the same number configFor() writes for SQLite.
    QCOMPARE(form.databaseType(), 0);
    QCOMPARE(field<QLineEdit>(&form, "DatabasePath")->text(), inUse);
    QCOMPARE(field<QLineEdit>(&form, "UserName")->text(), QStringLiteral("Admin"));
    QVERIFY(!field<QLineEdit>(&form, "UserName")->isEnabled());

    second->allowClose = windowCloses;
    // Prepares the reply to the one question confirm() asks, whether all open windows may be
    // closed.
    DialogHook::setNextAnswer(agree);
    form.confirm();
    // value(0) yields an empty text when nothing was shown, so the check fails with its message
    // instead of reading past the end of the list.
    QVERIFY2(DialogHook::shownTexts().value(0).contains(QStringLiteral("关闭所有打开的窗口")),
             qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(form.result() == QDialog::Accepted, stored);
    // Working on the built-in file needs no configuration, so one appears only once the settings
    // have been stored.
    QCOMPARE(QFileInfo::exists(configPath()), stored);
    QVERIFY(MainDatabase().isOpen());
    QApplication::processEvents();
    QList<QMdiSubWindow*> open;
    // A closed window may still be in the list while it waits to be deleted, so only visible ones
    // are counted, after the pending events have run.
    for (QMdiSubWindow* sub : windows.subWindowList())
        if (sub->isVisible())
            open << sub;
    // A "no" leaves 2 windows. A "yes" leaves 0, or 1 if the second window refuses: the first has
    // closed by then, although nothing is stored.
    QCOMPARE(open.size(), !agree ? 2 : (windowCloses ? 0 : 1));
    if (!stored)
        return;
    QCOMPARE(DialogHook::lastText(), QStringLiteral("成功配置参数！"));
    const QString text = QString::fromUtf8(configBytes());
    QVERIFY2(text.contains(QStringLiteral("DatabaseType=0\r\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("DatabasePath=") + inUse + QStringLiteral("\r\n")), qPrintable(text));
    ConnectionParams now;
    QVERIFY(ConnectionParamsOf(kMain, &now));
    QCOMPARE(QDir::toNativeSeparators(now.sqlitePath), inUse);
}

void TestConnectionDialogs::parameterDialogReminderHorizon_data()
{
    QTest::addColumn<QVariant>("inDatabase"); // S_WakenConfig's days; invalid: no row
    QTest::addColumn<int>("typed");           // -1: left as shown
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("after");
    // The file written by the test says 1 and the database 45; the dialog shows 45, so the
    // database wins.
    QTest::newRow("as 提醒配置 holds it, not the file's") << QVariant(45) << -1 << 45 << 45;
    QTest::newRow("typed here: what 提醒配置 then shows") << QVariant(45) << 60 << 45 << 60;
    QTest::newRow("no row: the reminders' default") << QVariant() << -1 << kDefaultWakeDays << kDefaultWakeDays;
    // Without a row the default is shown, and typing 7 creates the row.
    QTest::newRow("no row, typed") << QVariant() << 7 << kDefaultWakeDays << 7;
}

void TestConnectionDialogs::parameterDialogReminderHorizon()
{
    QFETCH(QVariant, inDatabase);
    QFETCH(int, typed);
    QFETCH(int, shown);
    QFETCH(int, after);
    TARVEX_OPEN_TEST_DB(t, true, kMain);
    const QString table = ReminderWindowOf(ReminderWindowKind::Instruments).wakeTable;
    // Clears whatever row the new schema may have brought, so that "no row" really means none.
    QVERIFY(ExecOk(t.db(), QStringLiteral("DELETE FROM ") + table));
    if (inDatabase.isValid())
        QVERIFY(SaveWakeDays(t.db(), table, inDatabase.toInt()));
    writeConfig(configFor(t.params(), QStringLiteral("[system]\r\nWakeDays=1\r\n")));
    QString error;
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));

    TConfigParam_Form form;
    auto* days = field<QSpinBox>(&form, "WakeDays");
    // isVisibleTo() tells whether the field would show if the form did. The form is never shown
    // here, so isVisible() would be false in any case.
    QVERIFY(days->isVisibleTo(&form));
    QCOMPARE(days->value(), shown);
    if (typed >= 0)
        days->setValue(typed);
    form.confirm();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("成功配置参数！"));
    // Confirming the default without typing creates no row: the result stays an empty optional,
    // and the reminders go on using their own default.
    QCOMPARE(ReadWakeDays(MainDatabase(), table),
             inDatabase.isValid() || typed >= 0 ? std::optional<int>(after) : std::optional<int>());
    QCOMPARE(Settings().InstrumentWakeDays, after);
    // The file keeps its key, with the same number.
    const QString text = QString::fromUtf8(configBytes());
    // The 1 in the file is replaced even if nothing was typed: with 45 in the database, the line
    // becomes WakeDays=45.
    QVERIFY2(text.contains(QStringLiteral("WakeDays=%1\r\n").arg(typed >= 0 ? typed : shown)), qPrintable(text));
}

void TestConnectionDialogs::wizardPrefill_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QStringList>("fields"); // server, database, login, password
    QTest::newRow("no configuration file") << QString() << QStringList{"", "", "", ""};
    // A blank type makes the wizard propose its standard values, and the server name "old" from
    // the same file is ignored. With no file at all, the row above, the fields stay empty.
    QTest::newRow("blank DatabaseType") << "[DataBaseConnect]\nDatabaseType= \nServerName=old\n"
                                        << QStringList{"localhost", "tarvex", "postgres", ""};
    // The password is stored enciphered and shown in its field deciphered, so the wizard has to
    // use the same key.
    QTest::newRow("configured server")
        << QStringLiteral("[DataBaseConnect]\nDatabaseType=1\nServerName=db:5433\nDatabaseName=lab\nUserName=u\n"
                          "PassWord=%1\n")
               .arg(EncipherText(QStringLiteral("secret"), configurationKey()))
        << QStringList{"db:5433", "lab", "u", "secret"};
}

void TestConnectionDialogs::wizardPrefill()
{
    QFETCH(QString, config);
    QFETCH(QStringList, fields);
    if (!config.isEmpty())
        writeConfig(config);
    TSys_Config_Form wizard;
    // A new wizard starts on the login page; the database page has index 1.
    QCOMPARE(wizard.currentPage(), 0);
    QCOMPARE(field<QComboBox>(&wizard, "RzCB_Server")->currentText(), fields[0]);
    QCOMPARE(field<QComboBox>(&wizard, "RzCB_Database")->currentText(), fields[1]);
    QCOMPARE(field<QLineEdit>(&wizard, "RzEd_UserName")->text(), fields[2]);
    QCOMPARE(field<QLineEdit>(&wizard, "RzEdi_PassWord")->text(), fields[3]);
}

void TestConnectionDialogs::wizardRefusesSystemDatabases_data()
{
    QTest::addColumn<QString>("typed");
    // Case and surrounding blanks make no difference to the comparison with the system names. The
    // message shows the text trimmed but in the spelling typed: Tempdb.
    QTest::newRow("Tempdb with blanks") << " Tempdb ";
    QTest::newRow("POSTGRES") << "POSTGRES";
    QTest::newRow("template1") << "template1";
}

void TestConnectionDialogs::wizardRefusesSystemDatabases()
{
    QFETCH(QString, typed);
    TSys_Config_Form wizard;
    field<QComboBox>(&wizard, "RzCB_Server")->setEditText(QStringLiteral("localhost"));
    field<QLineEdit>(&wizard, "RzEd_UserName")->setText(QStringLiteral("postgres"));
    field<QComboBox>(&wizard, "RzCB_Database")->setEditText(typed);
    wizard.confirm();
    // The whole list is compared, so the refusal is the only thing shown: no failed login and no
    // offer to create the database comes with it.
    QCOMPARE(DialogHook::shownTexts(), QStringList{typed.trimmed() + QStringLiteral("是系统数据库,请重新输入！")});
    QVERIFY(!QFileInfo::exists(configPath()));
}

void TestConnectionDialogs::wizardLoginRefused()
{
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("needs the PostgreSQL server");
    ConnectionParams admin;
    QString error;
    QVERIFY2(test::PgAdminParams(&admin, &error), qPrintable(error));
    TSys_Config_Form wizard;
    field<QComboBox>(&wizard, "RzCB_Server")->setEditText(serverOf(admin));
    field<QLineEdit>(&wizard, "RzEd_UserName")->setText(QStringLiteral("no_such_role"));
    wizard.next();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("PostgreSQL用户 no_such_role 登录数据库失败！"));
    // After a failed login the wizard stays on its first page, and the same form can be corrected
    // and tried again, as the next lines do.
    QCOMPARE(wizard.currentPage(), 0);

    field<QLineEdit>(&wizard, "RzEd_UserName")->setText(admin.user);
    wizard.next();
    QCOMPARE(wizard.currentPage(), 1);
    // The server's databases, templates left out.
    auto* databases = field<QComboBox>(&wizard, "RzCB_Database");
    // postgres is offered in the list although confirm() refuses it as the program's database.
    QVERIFY(databases->findText(QStringLiteral("postgres")) >= 0);
    QCOMPARE(databases->findText(QStringLiteral("template0")), -1);
    QCOMPARE(databases->findText(QStringLiteral("template1")), -1);
}

void TestConnectionDialogs::wizardCreatesMissingDatabase()
{
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("needs the PostgreSQL server");
    ConnectionParams admin;
    QString error;
    QVERIFY2(test::PgAdminParams(&admin, &error), qPrintable(error));
    // The process number keeps runs on the same server apart. The capitals are deliberate material
    // for the test: PostgreSQL would fold the name to lower case unless it is quoted throughout.
    const QString name = QStringLiteral("Tarvex_Wizard_%1").arg(QCoreApplication::applicationPid());
    const QString password = EncipherText(QString(), configurationKey());
    // Lower-case key names show which lines were rewritten: an unchanged value keeps its line.
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=0\r\nservername=%1\r\ndatabasename=old\r\n"
                               "username=%2\r\npassword=%3\r\n[system]\r\nWakeDays=7\r\n")
                    .arg(serverOf(admin), admin.user, password));

    TSys_Config_Form wizard;
    field<QComboBox>(&wizard, "RzCB_Server")->setEditText(serverOf(admin));
    field<QLineEdit>(&wizard, "RzEd_UserName")->setText(admin.user);
    field<QLineEdit>(&wizard, "RzEdi_PassWord")->clear();
    // The blanks around the name must be trimmed, or the database would be created under a
    // different name.
    field<QComboBox>(&wizard, "RzCB_Database")->setEditText(QStringLiteral(" ") + name + QStringLiteral(" "));

    DialogHook::setNextAnswer(false);
    wizard.confirm();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("指定的数据库不存在，是否创建一个新的数据库？"));
    // The function answers with a number, 0 for absent and 1 for present. After a "no" nothing may
    // have been created.
    QCOMPARE(ServerDatabaseExists(admin, name, &error), 0);
    QVERIFY(wizard.result() != QDialog::Accepted);

    // The same wizard is confirmed again, this time with a "yes", so a declined offer must not
    // leave it unusable.
    DialogHook::setNextAnswer(true);
    wizard.confirm();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("成功配置数据库登录参数！"));
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(ServerDatabaseExists(admin, name, &error), 1);
    const QString text = QString::fromUtf8(configBytes());
    // The complete file is compared: the type goes from 0 to 1 and "old" becomes the new name,
    // while the other lines and the [system] section stay exactly as written.
    QCOMPARE(text, QStringLiteral("[DataBaseConnect]\r\nDatabaseType=1\r\nservername=%1\r\ndatabasename=%2\r\n"
                                  "username=%3\r\npassword=%4\r\n[system]\r\nWakeDays=7\r\n")
                       .arg(serverOf(admin), name, admin.user, password));
    QCOMPARE(Settings().DatabaseType, 1);

    // The new database holds the program's tables and opens as the main database.
    QVERIFY2(ConnectMainDatabase(&error), qPrintable(error));
    QCOMPARE(DatabaseSchemaVersion(MainDatabase()), CurrentSchemaVersion);
    QCOMPARE(
        ScalarValue(MainDatabase(), QStringLiteral("SELECT UserZhangHao FROM Sys_Users WHERE UserID = 1")).toString(),
        QStringLiteral("Admin"));
    // The program's own connection goes first; the new database is then dropped through a
    // connection to another one, since PostgreSQL does not drop the database a session is using.
    // FORCE ends any sessions still left on it.
    CloseDatabase(kMain);
    OpenDatabase(admin, QStringLiteral("drop"), &error);
    QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("drop"), false))
                .exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name)));
    CloseDatabase(QStringLiteral("drop"));
}

void TestConnectionDialogs::startupRunsWizardUntilConnected()
{
    TARVEX_OPEN_TEST_DB(t, true, QStringLiteral("target"));
    // The blank type makes the first attempt to connect fail, which is what calls the wizard.
    writeConfig(QStringLiteral("[DataBaseConnect]\r\nDatabaseType=\r\n"));
    int runs = 0;
    // The function passed in stands for the wizard. Returning false means that the user gave up,
    // so StartupConnect() stops after this one run.
    QVERIFY(!StartupConnect([&] {
        ++runs;
        return false;
    }));
    QCOMPARE(runs, 1);
    QCOMPARE(DialogHook::shownTexts().first(), QStringLiteral("无法连接数据库！"));

    runs = 0;
    // Returning true means "try again", not "connected": the first run changes nothing, the next
    // attempt fails and the wizard is called a second time. Only then does the file name a usable
    // database, so runs ends at 2.
    QVERIFY(StartupConnect([&] {
        // The first run leaves the settings as they were; the second one mends them.
        if (++runs == 2)
            writeConfig(configFor(t.params()));
        return true;
    }));
    QCOMPARE(runs, 2);
    QVERIFY(MainDatabase().isOpen());
}

// Both classes with Q_OBJECT, the test and RecordWindowStub, are declared in a .cpp file, so their
// moc output is included by hand below.
QTEST_MAIN(TestConnectionDialogs)
#include "tst_connectiondialogs.moc"

/*
 * Tests the validity reminders for certificates and standards at each place a user meets them: the
 * check made at login, the reminder windows, the command line and the main window after login.
 * Each test puts records with a date relative to today into the register and a WakeDays row, or
 * none, into the settings table, then compares what is found. The standard flag picks the register
 * through windowOf, so both run through the same code. The last test adds an instrument and
 * follows the path from login to the reminder windows and on to the certificate register.
 */
#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "certificates/ui/CertificateCommands.h"
#include "certificates/ui/TTaiZhang_ZhengShuManage_Form.h"
#include "cli/RemindersCommand.h"
#include "reminders/ui/ReminderCommands.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "reminders/ReminderChecks.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_BiaoZhunWakenCheck_Form.h"
#include "reminders/ui/TSys_ZhengShuWakenCheck_Form.h"

#include <QTabWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

const QString mainName = QString::fromLatin1(MainConnectionName);

QSqlDatabase db()
{
    return MainDatabase();
}

const ReminderWindowDef& windowOf(bool standard)
{
    return ReminderWindowOf(standard ? ReminderWindowKind::Standards : ReminderWindowKind::Certificates);
}

// One certificate or standard valid until today + days (no date: null).
void addValidUntil(bool standard, const QVariant& days)
{
    // Days count from today at midnight, so 0 is today and -3 is three days ago. A null value
    // stores a null date.
    const QVariant until = days.isNull()
                               ? QVariant()
                               : ToDbValue(db(), QDateTime(QDate::currentDate().addDays(days.toInt()), QTime(0, 0)));
    // The record always gets ID 1, which the last test expects to see as the current key of the
    // opened register.
    const QString sql =
        standard ? QStringLiteral("INSERT INTO D_BiaoZhunInfo (BiaoZhunID, CatalogID, BiaoZhunBianHao, BiaoZhunName, "
                                  "YouXiaoRiQi) VALUES (1, 0, 'GB 1', 'n', :d)")
                 : QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID, ZhengShuBianHao, ZhengShuName, "
                                  "YouXiaoRiQi) VALUES (1, 0, 'ZS 1', 'n', :d)");
    // A failed QVERIFY in a helper marks the test as failed but returns only from the helper; the
    // calling test goes on.
    QVERIFY(ExecOk(db(), sql, {{QStringLiteral(":d"), until}}));
}

// Leaves the settings table with exactly one row holding days, or with no row at all when days is
// null. The delete comes first so that a row already there cannot take part.
void setWakeRow(const QString& table, const QVariant& days)
{
    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM %1").arg(table)));
    if (!days.isNull())
        QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO %1 (ID, WakeDays) VALUES (1, :d)").arg(table),
                       {{QStringLiteral(":d"), days}}));
}

} // namespace

// The login-time checks of the certificate and standard reminders and their windows.
class TestValidityReminders : public QObject
{
    Q_OBJECT

    TestDatabase* m_shared = nullptr;

private slots:
    void init();
    void loginCheck_data();
    void loginCheck();
    void windowTabs_data();
    void windowTabs();
    void cliLists_data();
    void cliLists();
    void loginOpensEachWindowInOrder();
};

void TestValidityReminders::init()
{
    TARVEX_SHARED_TEST_DB(shared, mainName);
    // Kept so that cliLists can pass this same database to the command as arguments.
    m_shared = &shared;
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

// WakeDays 30 / 0 / no row against today, yesterday and today + 31.
void TestValidityReminders::loginCheck_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QVariant>("wakeDays");
    QTest::addColumn<QVariant>("validIn");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("horizon");
    struct Case
    {
        const char* name;
        QVariant wakeDays, validIn;
        bool found;
        int horizon;
    };
    // An invalid QVariant stands for no settings row in wakeDays and for no date in validIn.
    const QVariant none;
    // With 30 days the range runs from today to today + 30, both included, so yesterday and today
    // + 31 fall outside. With 0 days the meaning turns round: a date already past is found and
    // today is not. Without a row the check acts as with 30. The last value is the number of days
    // the check must leave in the settings.
    const QList<Case> cases = {
        {"30 days, valid until today", 30, 0, true, 30},
        {"30 days, valid until yesterday", 30, -1, false, 30},
        {"30 days, valid until today + 30", 30, 30, true, 30},
        {"30 days, valid until today + 31", 30, 31, false, 30},
        {"30 days, no valid-until date", 30, none, false, 30},
        {"0 days, valid until yesterday", 0, -1, true, 0},
        {"0 days, valid until today", 0, 0, false, 0},
        {"no settings row: 30 days, today + 30", none, 30, true, 30},
        {"no settings row: 30 days, today + 31", none, 31, false, 30},
    };
    // Nine cases for two registers give 18 rows, named for example "standard: 0 days, valid until
    // today".
    for (bool standard : {false, true})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", standard ? "standard" : "certificate", c.name)
                << standard << c.wakeDays << c.validIn << c.found << c.horizon;
}

void TestValidityReminders::loginCheck()
{
    QFETCH(bool, standard);
    QFETCH(QVariant, wakeDays);
    QFETCH(QVariant, validIn);
    QFETCH(bool, found);
    QFETCH(int, horizon);
    const ReminderWindowDef& def = windowOf(standard);
    setWakeRow(def.wakeTable, wakeDays);
    addValidUntil(standard, validIn);
    // The other register holds a record valid until today: it must not count.
    addValidUntil(!standard, 0);
    // With 30 days set, the other register's record would be found if the check read the wrong
    // table, so the cases expecting false would fail.
    setWakeRow(windowOf(!standard).wakeTable, 30);

    // No case expects -7, so the comparison with horizon shows that the check itself wrote the
    // setting. def holds a pointer to member, which lets one line reach either register's field.
    Settings().*def.wakeDaysSetting = -7;
    QString error;
    QCOMPARE(ReminderCheck(db(), standard ? ReminderWindowKind::Standards : ReminderWindowKind::Certificates, &error),
             found);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(Settings().*def.wakeDaysSetting, horizon);
    // Starts as true so that the check has to clear it; an untouched flag would fail the test.
    bool failed = true;
    // The same question through the functions that take no database must give the same answer.
    QCOMPARE(standard ? StandardReminderCheck(&failed) : CertificateReminderCheck(&failed), found);
    QVERIFY(!failed);
}

void TestValidityReminders::windowTabs_data()
{
    QTest::addColumn<bool>("standard");
    QTest::newRow("certificates") << false;
    QTest::newRow("standards") << true;
}

// The window reads its own settings: without a row its first tab uses 0 days.
void TestValidityReminders::windowTabs()
{
    QFETCH(bool, standard);
    const ReminderWindowDef& def = windowOf(standard);
    // An empty settings table is where the two readers differ: the login check falls back to 30
    // days, the window to 0. The record that ran out three days ago is listed under 0 days, hence
    // the one row expected below.
    setWakeRow(def.wakeTable, QVariant());
    addValidUntil(standard, -3);
    std::unique_ptr<TSys_WakenCheck_Form> w;
    if (standard)
        w = std::make_unique<TSys_BiaoZhunWakenCheck_Form>();
    else
        w = std::make_unique<TSys_ZhengShuWakenCheck_Form>();
    QCOMPARE(w->objectName(), def.windowClass);
    QCOMPARE(w->windowTitle(), def.caption);
    ReminderPage* page = w->shownPage();
    QVERIFY(page);
    QCOMPARE(page->shownDays(), 0);
    QCOMPARE(page->rowCount(), 1);
    QCOMPARE(w->pages()->tabText(0), ReminderListOf(def.pages.first()).pageCaption);
}

void TestValidityReminders::cliLists_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QStringList>("lines"); // lines the output must hold
    // The certificate that is due must not count here: without --lists only instruments are looked
    // at, and there are none.
    QTest::newRow("instruments by default") << QStringList{} << int(RemindersNothingDue) << QStringList{};
    // No settings row means 30 days, so the certificate valid until today is due. It is not
    // expired yet, so the second list stays empty.
    QTest::newRow("certificates") << QStringList{"--lists", "certificates"} << int(RemindersSomethingDue)
                                  << QStringList{"证书提醒 - 未来30天内到期证书: 1 条记录",
                                                 "证书提醒 - 过期证书: 0 条记录"};
    // 12 comes from the standards' own settings row. There is no standard, and the due certificate
    // must not change the exit status.
    QTest::newRow("standards only") << QStringList{"--lists", "standards"} << int(RemindersNothingDue)
                                    << QStringList{"标准提醒 - 未来12天内到期标准: 0 条记录"};
    // --days 0 replaces the stored days. A certificate valid until today is not yet past, so
    // nothing is due, as in the login check with 0 days.
    QTest::newRow("all, --days 0") << QStringList{"--lists", "all", "--days", "0"} << int(RemindersNothingDue)
                                   << QStringList{"证书提醒 - 未来0天内到期证书: 0 条记录"};
    // Certificates and standards share one header of nine columns. In the expected row the date
    // sits in the sixth, DueDate, and the empty values keep their commas.
    QTest::newRow("csv of certificates and standards")
        << QStringList{"--lists", "standards,certificates", "--format", "csv"} << int(RemindersSomethingDue)
        << QStringList{"Number,list,Name,BeiAnHao,FaZhengDanWei,DueDate,FaZhengRiQi,HuanZhengRiQi,BeiZhu",
                       QStringLiteral("ZS 1,certificate-due,n,,,%1,,,")
                           .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))};
    // Here "all" brings in the instruments, which cannot be put in one CSV output with the other
    // two.
    QTest::newRow("csv mixing instruments")
        << QStringList{"--lists", "all", "--format", "csv"} << int(RemindersBadArguments) << QStringList{};
    QTest::newRow("unknown list") << QStringList{"--lists", "tools"} << int(RemindersBadArguments) << QStringList{};
}

// tarvex-cli reminders --lists: each family with its own settings, the exit status rule kept.
void TestValidityReminders::cliLists()
{
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QStringList, lines);
    addValidUntil(false, 0);
    setWakeRow(QStringLiteral("S_ZhengShuWakenConfig"), QVariant());
    setWakeRow(QStringLiteral("S_BiaoZhunWakenConfig"), 12);
    // The first element takes the place of the program name; the arguments of the test row follow
    // the database options.
    QStringList all = {QStringLiteral("tarvex-cli reminders")};
    if (TestEngine() == Engine::SQLite) {
        all << QStringLiteral("--sqlite") << m_shared->params().sqlitePath;
    } else {
        const ConnectionParams& p = m_shared->params();
        all << QStringLiteral("--pg")
            << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user);
    }
    QString out;
    QString err;
    {
        QTextStream o(&out);
        QTextStream e(&err);
        QCOMPARE(RunRemindersCommand(all + args, o, e), rc);
    }
    // The rows for bad arguments list no output lines, so the exit status and some error text are
    // all that is compared.
    if (rc == RemindersBadArguments) {
        QVERIFY(!err.isEmpty());
        return;
    }
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // Whole lines are compared, not parts of them, so an expected "1 条记录" cannot be satisfied by a
    // line ending in "11 条记录".
    const QStringList shown = out.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(shown.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + out));
}

// An instrument, a certificate and a standard due: three windows, in the order of
// the checks; a double click on the certificate opens its register on it.
void TestValidityReminders::loginOpensEachWindowInOrder()
{
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, "
                                        "JianDingZhouQi, CatalogID) VALUES (1, 'YQ-1', 'n', 0, 0)")));
    // The instrument is due through this row: a calibration dated two days ahead with a cycle of 0
    // falls within the 30 days set below.
    QVERIFY(ExecOk(db(),
                   QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei) "
                                  "VALUES (1, :d, 'x')"),
                   {{QStringLiteral(":d"), ToDbValue(db(), QDateTime(QDate::currentDate().addDays(2), QTime(9, 0)))}}));
    addValidUntil(false, 5);
    addValidUntil(true, 5);
    for (const char* table : {"S_WakenConfig", "S_ZhengShuWakenConfig", "S_BiaoZhunWakenConfig"})
        setWakeRow(QString::fromLatin1(table), 30);

    QVERIFY(test::GrantEveryRight(db()));
    TForm_Main main;
    RegisterReminderCommands(main);
    RegisterCertificateCommands(main);
    int logins = 0;
    // Takes the place of the login dialog: it fills the session as a successful login would and
    // returns true, so the main window goes on to its checks without a user.
    main.setLoginRunner([&](QWidget*) {
        ++logins;
        CurrentSession().CurrentAccount = QStringLiteral("Admin");
        CurrentSession().LoggedIn = true;
        CurrentSession().ConfirmExit = false;
        return true;
    });
    main.show();
    // The login and the windows that follow come from the event loop, so both are polled for
    // instead of compared at once.
    QTRY_COMPARE(logins, 1);
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 3);
    QStringList opened;
    // Creation order is what shows the order in which the checks opened their windows.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        opened << sub->widget()->objectName();
    QCOMPARE(opened,
             (QStringList{"TSys_WakenCheck_Form", "TSys_ZhengShuWakenCheck_Form", "TSys_BiaoZhunWakenCheck_Form"}));

    // Index 1 is the certificate window, as the comparison above has just shown; the cast below
    // relies on it.
    auto* certificates = main.mdiArea()->subWindowList(QMdiArea::CreationOrder)[1]->widget();
    auto* page = static_cast<TSys_WakenCheck_Form*>(certificates)->shownPage();
    // The signal is emitted directly in place of a double click on the row with key 1.
    emit page->ledgerRequested(1, 0);
    TTaiZhang_ZhengShuManage_Form* form = nullptr;
    // The windows are listed again because the register has opened as a further one. The cast is
    // made only on the window whose object name matches.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub->widget()->objectName() == QLatin1String("TTaiZhang_ZhengShuManage_Form"))
            form = static_cast<TTaiZhang_ZhengShuManage_Form*>(sub->widget());
    QVERIFY(form);
    QCOMPARE(form->currentKey(), 1);
    QCOMPARE(form->request().BianHao.toInt(), 1);
}

QTEST_MAIN(TestValidityReminders)
#include "tst_validityreminders.moc"

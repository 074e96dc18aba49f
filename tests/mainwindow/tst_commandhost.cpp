/*
 * Drives the main window through its CommandHost side and checks what comes out at the far end:
 * the request an opener receives, the window it opens, and the checks that follow a startup login.
 * init() gives a test its own database on the main connection and a blank session. The test then
 * seeds the rows it needs and logs in before it asks for a command, because the result depends on
 * both. Recording lambdas registered as openers or login checks note how they were called, while
 * other tests register the program's own openers and look at the windows in the MDI area.
 */
#include "MainWindowFixtures.h"
#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "app/CommandOpeners.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/CommandHost.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <memory>

using namespace tarvex;
using namespace main_fixture;

namespace {

// The caption is the key of a command: registering, running and looking up its action go by this
// text, so it must match the command table to the letter.
const QString kLedger = QStringLiteral("仪器设备台帐");

// Fills in the session directly, with no password and no login dialog. It says who is logged in,
// not what the account may do: the rights are read from the database, where seed() puts them.
void logInAsAdmin()
{
    Session& s = CurrentSession();
    s.CurrentAccount = QStringLiteral("Admin");
    s.LoggedIn = true;
}

// Categories 1 { 2 } and 3; instruments 1 (in 2), 2 (in 1), 3 (in 3) and 4 (at the root).
// Instrument 3 is calibrated every 0 months, so its next calibration falls on
// its last one's date; `dueInDays` sets that date (no record when null).
void seed(const QVariant& dueInDays = QVariant())
{
    // A ParentID of 0 puts a category at the top of the tree. The names are UTF-8 literals and so
    // go through fromUtf8(), while the instrument codes below are plain ASCII and need only
    // fromLatin1().
    const struct
    {
        int id, parent;
        const char* name;
    } categories[] = {{1, 0, "测绘仪器"}, {2, 1, "全站仪"}, {3, 0, "量具"}};
    for (const auto& c : categories)
        run(QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (:i, :p, :n, 0)"),
            {{QStringLiteral(":i"), c.id},
             {QStringLiteral(":p"), c.parent},
             {QStringLiteral(":n"), QString::fromUtf8(c.name)}});
    // Instruments 1 and 2 sit in categories 2 and 1, so a mix-up of BianHao and CatalogID shows
    // with them; with instrument 3 in category 3 it would not.
    const struct
    {
        int bianHao, catalog, period;
        const char* code;
    } instruments[] = {{1, 2, 12, "YQ-01"}, {2, 1, 12, "YQ-02"}, {3, 3, 0, "YQ-03"}, {4, 0, 12, "YQ-04"}};
    for (const auto& i : instruments)
        run(QStringLiteral(
                "INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID, JianDingZhouQi) "
                "VALUES (:b, :c, :n, :cat, :p)"),
            {{QStringLiteral(":b"), i.bianHao},
             {QStringLiteral(":c"), QString::fromLatin1(i.code)},
             {QStringLiteral(":n"), QStringLiteral("仪器 ") + QString::fromLatin1(i.code)},
             {QStringLiteral(":cat"), i.catalog},
             {QStringLiteral(":p"), i.period}});
    // Only instrument 3 can get a calibration record. The other instruments have no date to count
    // from, so a reminder list built on this data has one row at most.
    if (!dueInDays.isNull())
        run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (3, :d)"),
            {{QStringLiteral(":d"), QDateTime(QDate::currentDate().addDays(dueInDays.toInt()), QTime(9, 30))}});
    // Role 1 is the Admin account. It needs stored rights as well, since a command gated by a
    // right makes no exception for Admin.
    for (int right : {int(Right::Ledgers), int(Right::InstrumentLedger), int(Right::InstrumentReminders)})
        run(QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (1, :r)"),
            {{QStringLiteral(":r"), right}});
}

// The list the reminder window shows: its visible grid.
DataGrid* shownList(QWidget* window)
{
    // findChildren() also returns the grids of pages that are not on top. isVisible() is true only
    // when the parents are shown too, so the main window must be shown before this is called;
    // otherwise the result is null.
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (grid->isVisible())
            return grid;
    return nullptr;
}

} // namespace

// The main window as the host of the subsystems' commands.
class TestCommandHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestReachesOpener_data();
    void requestReachesOpener();
    void hostOfWindowInside();
    void ledgerCommandOpensOnRequest_data();
    void ledgerCommandOpensOnRequest();
    void reminderOpensLedgerThroughCommand();
    void loginChecksRunAfterStartupLogin_data();
    void loginChecksRunAfterStartupLogin();
    void reminderCheckOpensWindowAtLogin_data();
    void reminderCheckOpensWindowAtLogin();

private:
    std::unique_ptr<test::TestDatabase> m_db;
};

void TestCommandHost::initTestCase()
{
    // The tests close one main window after another. By default the application would take the
    // last closed window as a signal to quit, which could end the event loop a later test waits
    // in.
    QApplication::setQuitOnLastWindowClosed(false);
    DialogHook::setQuiet(true);
}

// The dialog hook and the session are global, so both are put back before each data row. The
// database opens under the main connection's name, so code that calls MainDatabase() finds the
// rows of this test.
void TestCommandHost::init()
{
    DialogHook::reset();
    CurrentSession() = Session{};
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
}

void TestCommandHost::cleanup()
{
    // An answer still queued means that a dialog the test counted on never asked. A failure here
    // returns before the lines below, and init() blanks the session again for the next test.
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    m_db.reset();
    CurrentSession() = Session{};
}

void TestCommandHost::requestReachesOpener_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QVariant>("bianHao");
    QTest::addColumn<int>("catalog");

    // The first three ways pass no request, so the opener must get the values for "no record":
    // BianHao -1 and CatalogID 0. The last row sends 7 and 3; no instrument 7 is seeded, which
    // does not matter because the opener only records.
    QTest::newRow("menu") << "menu" << QVariant(-1) << 0;
    QTest::newRow("toolbar") << "toolbar" << QVariant(-1) << 0;
    QTest::newRow("run") << "run" << QVariant(-1) << 0;
    QTest::newRow("run on a record") << "request" << QVariant(7) << 3;
}

void TestCommandHost::requestReachesOpener()
{
    QFETCH(QString, how);
    QFETCH(QVariant, bianHao);
    QFETCH(int, catalog);

    seed();
    TForm_Main main;
    main.setAutoLogin(false);
    CommandHost& host = main;
    QList<TParaPack> got;
    CommandHost* calledOn = nullptr;
    QVERIFY(host.registerCommand(kLedger, [&](CommandHost& h, const TParaPack& request) {
        calledOn = &h;
        got << request;
    }));
    logInAsAdmin();
    // trigger() does nothing on a disabled action, so the actions must follow the new login before
    // the menu and toolbar rows use them. runCommand() does not go through the action.
    main.ApplyCommandGating();

    if (how == QLatin1String("menu")) {
        main.commandAction(kLedger)->trigger();
    } else if (how == QLatin1String("toolbar")) {
        // The button's text is shorter than the command's caption, so it is found by its position:
        // the ledger must stay first on the toolbar.
        const QList<QAction*> tools = main.findChild<QToolBar*>(QStringLiteral("ToolBar_Main"))->actions();
        tools.first()->trigger(); // "仪器台帐"
    } else if (how == QLatin1String("run")) {
        QVERIFY(host.runCommand(kLedger));
    } else {
        QVERIFY(host.runCommand(kLedger, TParaPack{bianHao, catalog}));
    }
    // Exactly one call: this catches a request that got lost as well as one delivered twice.
    QCOMPARE(got.size(), 1);
    QCOMPARE(calledOn, &host);
    QCOMPARE(got[0].BianHao, bianHao);
    QCOMPARE(got[0].CatalogID, catalog);

    // A command without an opener runs nothing.
    QVERIFY(!host.runCommand(QStringLiteral("证书管理"), TParaPack{1, 1}));
    QVERIFY(!host.runCommand(QStringLiteral("没有这个命令")));
}

void TestCommandHost::hostOfWindowInside()
{
    TForm_Main main;
    main.setAutoLogin(false);
    // A bare QWidget as the ledger's window lets the command open something inside the MDI area
    // without any ledger data.
    main.registerChildWindow<QWidget>(kLedger);
    QVERIFY(test::LogInWithEveryRight());
    main.show();
    QVERIFY(main.runCommand(kLedger));
    QWidget* inside = main.mdiArea()->subWindowList().value(0)->widget();
    // A window inside the area finds its host this way when it wants another command run. A widget
    // outside any host, and a null pointer, give null instead.
    QCOMPARE(CommandHost::of(inside), static_cast<CommandHost*>(&main));
    QWidget alone;
    QCOMPARE(CommandHost::of(&alone), nullptr);
    QCOMPARE(CommandHost::of(nullptr), nullptr);
}

void TestCommandHost::ledgerCommandOpensOnRequest_data()
{
    QTest::addColumn<int>("bianHao"); // -1: none
    QTest::addColumn<int>("catalog");

    QTest::newRow("from the menu") << -1 << 0;
    QTest::newRow("instrument in a top category") << 3 << 3;
    QTest::newRow("instrument in a sub-category") << 1 << 2;
}

void TestCommandHost::ledgerCommandOpensOnRequest()
{
    QFETCH(int, bianHao);
    QFETCH(int, catalog);

    seed();
    logInAsAdmin();
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(1280, 800);
    main.show();
    QVERIFY(main.runCommand(kLedger, TParaPack{bianHao, catalog}));
    TForm_EquipmentCurtain* ledger = childWindow<TForm_EquipmentCurtain>(main);
    QVERIFY(ledger);
    QCOMPARE(ledger->request().BianHao.toInt(), bianHao);
    // Without a record the ledger starts at the root of its tree. With one, both the tree and the
    // grid must move: the request (1, 2) ends on category 2, although that is nested under
    // category 1, and on the row with key 1.
    if (bianHao < 0) {
        QVERIFY(ledger->tree()->isRoot(ledger->tree()->currentItem()));
    } else {
        QCOMPARE(ledger->tree()->selectedID(), catalog);
        QCOMPARE(ledger->recordSet()->currentKey().toInt(), bianHao);
    }
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    main.mdiArea()->closeAllSubWindows();
}

void TestCommandHost::reminderOpensLedgerThroughCommand()
{
    // Two days ahead makes instrument 3 due, and it is the one row expected in the list below.
    seed(2);
    logInAsAdmin();
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(1280, 800);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器提醒")));
    auto* reminders = childWindow<TSys_WakenCheck_Form>(main);
    QVERIFY(reminders);
    DataGrid* list = shownList(reminders);
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 1);
    // A real double click begins with a single click, so both are sent. visualRect() gives
    // viewport coordinates, hence the events go to the viewport and not to the grid itself.
    const auto doubleClickFirstRow = [list] {
        const QPoint cell = list->visualRect(list->model()->index(0, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
    };

    // The ledger's own command opens it on the instrument.
    doubleClickFirstRow();
    TForm_EquipmentCurtain* ledger = childWindow<TForm_EquipmentCurtain>(main);
    QVERIFY(ledger);
    QCOMPARE(ledger->request().BianHao.toInt(), 3);
    QCOMPARE(ledger->tree()->selectedID(), 3);
    QCOMPARE(ledger->recordSet()->currentKey().toInt(), 3);

    // Whatever the command does now is what the reminder window asks for.
    QList<TParaPack> got;
    // Registering the caption again replaces the ledger's opener. The reminder window passes only
    // if it asks the host at the click and keeps no opener of its own.
    main.registerCommand(kLedger, [&](CommandHost&, const TParaPack& request) { got << request; });
    // The ledger opened by the first double click is now the active window, so the reminders are
    // brought back before they are clicked again.
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(reminders->parentWidget()));
    doubleClickFirstRow();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].BianHao.toInt(), 3);
    QCOMPARE(got[0].CatalogID, 3);
    main.mdiArea()->closeAllSubWindows();
}

void TestCommandHost::loginChecksRunAfterStartupLogin_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("logged in") << true;
    QTest::newRow("cancelled") << false;
}

void TestCommandHost::loginChecksRunAfterStartupLogin()
{
    QFETCH(bool, succeeds);

    TForm_Main main;
    CommandHost& host = main;
    QStringList ran;
    host.registerLoginCheck([&](CommandHost& h) {
        // The commands already follow the account that logged in.
        ran << (&h == &host && main.commandAction(QStringLiteral("用户管理"))->isEnabled() ? "first" : "too early");
    });
    host.registerLoginCheck([&](CommandHost&) { ran << QStringLiteral("second"); });
    int logins = 0;
    // Automatic login stays on in this test, so showing the window starts it, and this runner
    // takes the place of the login dialog. Its return value decides whether the checks run.
    main.setLoginRunner([&](QWidget*) {
        ++logins;
        if (succeeds)
            logInAsAdmin();
        return succeeds;
    });
    main.show();
    QTRY_COMPARE(logins, 1);
    // The order counts as well: the checks run as they were registered, and a cancelled login runs
    // none.
    QCOMPARE(ran, succeeds ? (QStringList{"first", "second"}) : QStringList());
    if (succeeds) {
        // A later "重新登录" checks nothing.
        QVERIFY(main.relogin());
        QCOMPARE(ran.size(), 2);
        CurrentSession().ConfirmExit = false;
    }
}

void TestCommandHost::reminderCheckOpensWindowAtLogin_data()
{
    QTest::addColumn<QVariant>("dueInDays"); // null: no calibration record
    QTest::addColumn<bool>("opens");

    // The reminder's lead time in the test database lies between these two: 2 days ahead is within
    // it, 40 days is not.
    QTest::newRow("due in 2 days") << QVariant(2) << true;
    QTest::newRow("due in 40 days") << QVariant(40) << false;
    QTest::newRow("nothing recorded") << QVariant() << false;
}

void TestCommandHost::reminderCheckOpensWindowAtLogin()
{
    QFETCH(QVariant, dueInDays);
    QFETCH(bool, opens);

    seed(dueInDays);
    TForm_Main main;
    // Besides the openers this brings in the login check that opens the reminder window; the test
    // registers no check itself.
    RegisterCommandOpeners(main);
    main.setLoginRunner([](QWidget*) {
        logInAsAdmin();
        return true;
    });
    main.resize(1280, 800);
    main.show();
    QTRY_VERIFY(CurrentSession().LoggedIn);
    QTRY_COMPARE(childWindow<TSys_WakenCheck_Form>(main) != nullptr, opens);
    QCOMPARE(main.mdiArea()->subWindowList().size(), opens ? 1 : 0);
    CurrentSession().ConfirmExit = false;
    main.mdiArea()->closeAllSubWindows();
}

QTEST_MAIN(TestCommandHost)
#include "tst_commandhost.moc"

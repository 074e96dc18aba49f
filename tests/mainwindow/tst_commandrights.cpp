/*
 * Checks that the right to a window is asked when the window is about to open, whether the request
 * comes from a command, from another window or from the reminder checks after login. A test logs
 * an account in with a chosen set of rights, registers the program's own openers and compares the
 * open windows and the recorded dialogs with what those rights allow. A refused command opens
 * nothing and shows the no-right message, while a refused login reminder says nothing. The
 * database must hold the account and its rights before a command is run, because the answer is
 * read from there.
 */
#include "MainWindowFixtures.h"
#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Rights.h"
#include "access/Session.h"
#include "app/CommandOpeners.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "ledger/ui/TYiQiSheBei_Query_Form.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "shell/CommandTable.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

using namespace tarvex;
using namespace main_fixture;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// Not Admin, so the commands that are open to that account by its name stay closed here, and the
// granted rights alone decide about the rest.
const QString kWalker = QStringLiteral("walker");
const QString kLedger = QStringLiteral("仪器设备台帐");

// Logs in as `account` holding exactly `rights`; "walker" is made for the test.
void logInWith(const QString& account, const QList<int>& rights)
{
    // Admin is in the database already, but walker must exist before rights can be granted to it
    // by name. ChangPass forbids the password change when true, so false leaves it allowed. The
    // key 50 is used again by rightTakenAwayAfterLogin().
    if (account == kWalker)
        run(QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserPass, UserState, ChangPass) "
                           "VALUES (50, 'walker', '', 0, :c)"),
            {{QStringLiteral(":c"), false}});
    QVERIFY(test::GrantRights(db(), account, rights));
    Session& s = CurrentSession();
    s.CurrentAccount = account;
    s.LoggedIn = true;
}

// What the command table lets the account run: the commands that need more than a login.
bool expectedToRun(const CommandDef& def, const QString& account, const QList<int>& rights)
{
    // Works the answer out from the gate without calling IsPermitted(), so the two can disagree.
    // For Admin with no rights, a Right gate gives false but RightOrAdmin and AdminAccount give
    // true; for walker with the matching right, Right and RightOrAdmin give true and AdminAccount
    // gives false.
    switch (def.gate) {
    case CommandGate::Always:
        return true;
    case CommandGate::Right:
        return rights.contains(def.right);
    case CommandGate::RightOrAdmin:
        return account == QLatin1String("Admin") || rights.contains(def.right);
    case CommandGate::AdminAccount:
        return account == QLatin1String("Admin");
    case CommandGate::ChangePassword:
        return true; // both accounts may change their password
    }
    // Reached only by a gate without a case above. A new kind of gate is thus expected to refuse
    // until its case is added.
    return false;
}

// An instrument due in two days, a certificate and a standard expiring in five.
void seedDue()
{
    // A JianDingZhouQi of 0 months makes the next calibration fall on the date of the last one, so
    // the record below, two days from now, is also the due date.
    run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi, CatalogID) "
                       "VALUES (1, 'YQ-1', 'n', 0, 0)"));
    run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei) VALUES (1, :d, 'x')"),
        {{QStringLiteral(":d"), ToDbValue(db(), QDateTime(QDate::currentDate().addDays(2), QTime(9, 0)))}});
    const QVariant until = ToDbValue(db(), QDateTime(QDate::currentDate().addDays(5), QTime(0, 0)));
    run(QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID, ZhengShuBianHao, ZhengShuName, YouXiaoRiQi) "
                       "VALUES (1, 0, 'ZS 1', 'n', :d)"),
        {{QStringLiteral(":d"), until}});
    run(QStringLiteral("INSERT INTO D_BiaoZhunInfo (BiaoZhunID, CatalogID, BiaoZhunBianHao, BiaoZhunName, YouXiaoRiQi) "
                       "VALUES (1, 0, 'GB 1', 'n', :d)"),
        {{QStringLiteral(":d"), until}});
    // The three reminders have a table each for their lead time. Whatever rows are there give way
    // to a single one of 30 days, which covers both the 2 and the 5 days used above. A table name
    // cannot be bound as a parameter, so it is put into the text from this fixed list.
    for (const char* table : {"S_WakenConfig", "S_ZhengShuWakenConfig", "S_BiaoZhunWakenConfig"}) {
        run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        run(QStringLiteral("INSERT INTO %1 (ID, WakeDays) VALUES (1, 30)").arg(QLatin1String(table)));
    }
}

QStringList openWindows(TForm_Main& main)
{
    QStringList names;
    // In creation order a window that asks for another comes before the one it opened, whichever
    // of them is active, so the result can be compared with a fixed list.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        names << sub->widget()->objectName();
    return names;
}

} // namespace

// Whatever way a window is asked for, it opens only for an account that may open it.
class TestCommandRights : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyCommandAsksTheRights_data();
    void everyCommandAsksTheRights();
    void windowsOpenedByWindows_data();
    void windowsOpenedByWindows();
    void loginRemindersFollowTheRights_data();
    void loginRemindersFollowTheRights();
    void rightTakenAwayAfterLogin();

private:
    // Not deleted here: init() fetches the shared database and cleanup() merely lets go of the
    // pointer.
    test::TestDatabase* m_db = nullptr;
};

void TestCommandRights::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    DialogHook::setQuiet(true);
}

// The tests insert fixed keys, such as walker's 50, once per data row. They therefore need
// SharedTestDatabase() to hand back a database without the rows of the previous run.
void TestCommandRights::init()
{
    DialogHook::reset();
    CurrentSession() = Session{};
    QString error;
    m_db = test::SharedTestDatabase(&error, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db, qPrintable(error));
}

// A failed check returns from a test at once and can leave a modal handler behind that refers to
// that test's local variables. Resetting the hook here drops it before another dialog could call
// it.
void TestCommandRights::cleanup()
{
    DialogHook::reset();
    CurrentSession() = Session{};
    m_db = nullptr;
}

void TestCommandRights::everyCommandAsksTheRights_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QList<int>>("rights");

    // The two rows without rights differ only in the account, which separates the gates that look
    // at the name from those that look at rights.
    QTest::newRow("no right") << kWalker << QList<int>{};
    QTest::newRow("Admin without rights") << QStringLiteral("Admin") << QList<int>{};
    // With one right held at a time, a command that asks for the wrong right gives itself away
    // twice: it is refused in its own right's row and opens in the other's.
    for (const PrivilegeDef& p : PrivilegeTree())
        QTest::addRow("only %d", p.id) << kWalker << QList<int>{p.id};
}

// Every command of the table as the program registers it, run through the host
// as a menu entry, the toolbar or another window would run it.
void TestCommandRights::everyCommandAsksTheRights()
{
    QFETCH(QString, account);
    QFETCH(QList<int>, rights);

    logInWith(account, rights);
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(1280, 800);
    main.show();
    for (const CommandDef& def : CommandTable()) {
        // A menu only holds other entries, and an Always command asks for nothing, so neither has
        // a refusal to check.
        if (def.isMenu || def.gate == CommandGate::Always)
            continue;
        const bool expected = expectedToRun(def, account, rights);
        // Clears the texts and any handler left from the previous command, so that what is
        // recorded below belongs to this one alone.
        DialogHook::reset();
        bool modalShown = false;
        // A modal dialog would hold up the loop until somebody closed it. The handler rejects it
        // at once and notes that it appeared, which counts as the command having opened something.
        DialogHook::setNextModal([&](QDialog* dialog) {
            modalShown = true;
            dialog->reject();
        });
        const qsizetype windowsBefore = main.mdiArea()->subWindowList().size();
        const bool ran = main.runCommand(def.caption);
        const char* name = qPrintable(def.caption);
        QVERIFY2(ran == expected, name);
        if (expected) {
            // Something showed: a window, a dialog or a question.
            QVERIFY2(main.mdiArea()->subWindowList().size() > windowsBefore || modalShown ||
                         !DialogHook::shown().isEmpty(),
                     name);
            QVERIFY2(!DialogHook::shownTexts().contains(NoRightMessage()), name);
        } else {
            QVERIFY2(!modalShown, name);
            QCOMPARE(main.mdiArea()->subWindowList().size(), windowsBefore);
            // The whole list is compared, so the refusal must be told once and nothing else may be
            // said beside it.
            QCOMPARE(DialogHook::shownTexts(), QStringList{NoRightMessage()});
            QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
        }
        // Starts the next command with an empty area. A window left open might be brought to the
        // front instead of opened anew, and the count would then not grow.
        main.mdiArea()->closeAllSubWindows();
    }
    DialogHook::reset();
}

void TestCommandRights::windowsOpenedByWindows_data()
{
    QTest::addColumn<QString>("from"); // the command of the window that asks
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QString>("opened"); // the window that opens; empty: none

    // Windows are told apart by their objectName, which is what openWindows() collects.
    const QString ledger = QStringLiteral("TForm_EquipmentCurtain");
    // The rows come in pairs. The first holds only the right of the window that asks, which must
    // open while its request is refused; the second adds the right of the window asked for.
    QTest::newRow("reminder, no ledger right") << "仪器提醒" << QList<int>{Right::InstrumentReminders} << "";
    QTest::newRow("reminder with the ledger right")
        << "仪器提醒" << QList<int>{Right::InstrumentReminders, Right::InstrumentLedger} << ledger;
    QTest::newRow("certificate reminder, no register right")
        << "证书提醒" << QList<int>{Right::CertificateReminders} << "";
    QTest::newRow("certificate reminder with the register right")
        << "证书提醒" << QList<int>{Right::CertificateReminders, Right::CertificateRegister}
        << "TTaiZhang_ZhengShuManage_Form";
    QTest::newRow("standard reminder, no register right") << "标准提醒" << QList<int>{Right::StandardReminders} << "";
    QTest::newRow("standard reminder with the register right")
        << "标准提醒" << QList<int>{Right::StandardReminders, Right::StandardRegister}
        << "TTaiZhang_BiaoZhunManage_Form";
    QTest::newRow("query, no ledger right") << "仪器设备查询" << QList<int>{Right::InstrumentQuery} << "";
    QTest::newRow("query with the ledger right")
        << "仪器设备查询" << QList<int>{Right::InstrumentQuery, Right::InstrumentLedger} << ledger;
    // The last pair turns the direction round: here the ledger asks for the query window.
    QTest::newRow("ledger, no query right") << "仪器设备台帐" << QList<int>{Right::InstrumentLedger} << "";
    QTest::newRow("ledger with the query right")
        << "仪器设备台帐" << QList<int>{Right::InstrumentLedger, Right::InstrumentQuery} << "TYiQiSheBei_Query_Form";
}

// A window that opens another one (a double click on a reminder or a query row,
// the ledger's query button) asks the other window's rights.
void TestCommandRights::windowsOpenedByWindows()
{
    QFETCH(QString, from);
    QFETCH(QList<int>, rights);
    QFETCH(QString, opened);

    seedDue();
    logInWith(kWalker, rights);
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(1280, 800);
    main.show();
    QVERIFY(main.runCommand(from));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QWidget* source = main.mdiArea()->subWindowList().first()->widget();
    // Messages shown while the first window opened are dropped, so a no-right message found later
    // can only come from the request made below.
    DialogHook::clearShown();

    // The certificate and standard reminder windows have to pass this cast as well, or their rows
    // would end in the QFAIL.
    if (auto* reminders = qobject_cast<TSys_WakenCheck_Form*>(source)) {
        // Sends what a double click on a due row sends, without needing the grid: record 1 in
        // category 0, as seedDue() stores them.
        emit reminders->shownPage()->ledgerRequested(1, 0);
    } else if (auto* query = qobject_cast<TYiQiSheBei_Query_Form*>(source)) {
        query->openLedger(0);
    } else if (auto* ledger = qobject_cast<TForm_EquipmentCurtain*>(source)) {
        ledger->openQuery();
    } else {
        QFAIL("no way to ask for another window");
    }
    // The window that asks stays open even when its request is refused, so it is expected in both
    // cases, and the opened one follows it.
    QStringList expected{source->objectName()};
    if (!opened.isEmpty())
        expected << opened;
    QCOMPARE(openWindows(main), expected);
    // Works in both directions: the message must appear when nothing opens and must be absent when
    // the window does open.
    QCOMPARE(DialogHook::shownTexts().contains(NoRightMessage()), opened.isEmpty());
    DialogHook::reset();
    main.mdiArea()->closeAllSubWindows();
}

void TestCommandRights::loginRemindersFollowTheRights_data()
{
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("no right") << QList<int>{} << QStringList{};
    // The right to a register does not bring its reminder along: everything seeded is due, yet no
    // window is expected.
    QTest::newRow("registers without their reminders")
        << QList<int>{Right::InstrumentLedger, Right::CertificateRegister, Right::StandardRegister} << QStringList{};
    QTest::newRow("the instruments' only")
        << QList<int>{Right::InstrumentReminders} << QStringList{"TSys_WakenCheck_Form"};
    // The lists are in the order in which the login checks open the windows: instruments,
    // certificates, standards. Changing the order of registration would change them.
    QTest::newRow("certificates' and standards'")
        << QList<int>{Right::CertificateReminders, Right::StandardReminders}
        << QStringList{"TSys_ZhengShuWakenCheck_Form", "TSys_BiaoZhunWakenCheck_Form"};
    QTest::newRow("all three") << QList<int>{Right::InstrumentReminders, Right::CertificateReminders,
                                             Right::StandardReminders}
                               << QStringList{"TSys_WakenCheck_Form", "TSys_ZhengShuWakenCheck_Form",
                                              "TSys_BiaoZhunWakenCheck_Form"};
}

// After the login each reminder window opens only for an account that may open
// it, silently skipped for the others.
void TestCommandRights::loginRemindersFollowTheRights()
{
    QFETCH(QList<int>, rights);
    QFETCH(QStringList, opened);

    seedDue();
    TForm_Main main;
    RegisterCommandOpeners(main);
    bool loggedIn = false;
    // The rights are written inside the runner, before it reports success, so the checks that
    // follow the login already find them in the database.
    main.setLoginRunner([&](QWidget*) {
        logInWith(kWalker, rights);
        loggedIn = true;
        return true;
    });
    main.resize(1280, 800);
    main.show();
    QTRY_VERIFY(loggedIn);
    QTRY_COMPARE(openWindows(main), opened);
    QVERIFY(!DialogHook::shownTexts().contains(NoRightMessage()));
    CurrentSession().ConfirmExit = false;
    main.mdiArea()->closeAllSubWindows();
}

// A right taken away while the user is logged in holds at the next opening,
// though the menu entry was enabled at login.
void TestCommandRights::rightTakenAwayAfterLogin()
{
    logInWith(kWalker, {Right::Ledgers, Right::InstrumentLedger});
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    // Enables the entry from the rights held at this moment. Without it the action might be
    // disabled, and trigger() would then do nothing.
    main.ApplyCommandGating();
    main.show();
    QAction* action = main.commandAction(kLedger);
    QVERIFY(action->isEnabled());
    // Takes all of walker's rights directly in the database. The gating is not applied again, so
    // the entry stays enabled and the click gets through; the refusal has to come from a right
    // read afresh at the opening.
    run(QStringLiteral("DELETE FROM Staff_Privilege WHERE PARTY_ROLE_ID = 50"));
    action->trigger();
    QVERIFY(!childWindow<TForm_EquipmentCurtain>(main));
    QCOMPARE(DialogHook::lastText(), NoRightMessage());
}

QTEST_MAIN(TestCommandRights)
#include "tst_commandrights.moc"

/*
 * Exercises the main window and the interface configuration dialog through their real widgets,
 * found by object name or caption, against a shared test database. Before each test or data row,
 * init() resets the dialog hook and the session and fetches the database; cleanup() then fails the
 * test if a queued dialog answer or file name was not used. A typical test writes rights or
 * interface texts to the tables, fills in the session, applies gating or configuration, and reads
 * the result back from actions, labels, child windows or the tables. Login and modal dialogs are
 * replaced by callbacks, so nothing waits for a person.
 */
#include "TestDatabase.h"
#include "foundation/base/Privileges.h"

#include "access/Session.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "shell/CommandTable.h"
#include "shell/UiConfigStore.h"
#include "shell/ui/MainBackdrop.h"
#include "shell/ui/TForm_Main.h"
#include "shell/ui/TSys_UIConfigure_Form.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using namespace tarvex;

namespace {

// Child window whose consent to closing a test can switch off. It needs a class of its own, with
// Q_OBJECT, because openChildWindowReuses() tells it from QueryStub by qobject_cast.
class LedgerStub : public TBase_Form
{
    Q_OBJECT
public:
    using TBase_Form::TBase_Form;
    bool allowClose = true;

protected:
    // With allowClose false the window refuses to close; childRefusingKeepsMainOpen() relies on
    // this refusal reaching the main window.
    bool canClose() override { return allowClose; }
};

// Plain child window without behaviour of its own. It serves as the second type next to
// LedgerStub, and as filler in ThreeWindows, where just the captions matter.
class QueryStub : public TBase_Form
{
    Q_OBJECT
public:
    using TBase_Form::TBase_Form;
};

// Asks for the connection on each call instead of keeping a copy, as init() requests the shared
// database anew for every test. Usable from init() onwards, not before.
QSqlDatabase db()
{
    return MainDatabase();
}

// Adds an active-session candidate with an empty password; the same id goes into Sys_Users and,
// once per right, into Staff_Privilege. Id 1 is taken by Admin, so callers start at 2. A failed
// QVERIFY2 returns from this helper alone: the test is marked failed, but its caller runs on.
void addUser(int id, const QString& account, const QList<int>& rights, bool changPass = false)
{
    QString error;
    QVERIFY2(ExecOk(db(),
                    QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserPass, UserState, ChangPass) "
                                   "VALUES (:id, :account, '', 0, :changPass)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":account"), account},
                     {QStringLiteral(":changPass"), changPass}},
                    &error),
             qPrintable(error));
    // One row per right. An empty list leaves a user who exists but has been granted nothing.
    for (int right : rights)
        QVERIFY2(ExecOk(db(),
                        QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (:u, :r)"),
                        {{QStringLiteral(":u"), id}, {QStringLiteral(":r"), right}}, &error),
                 qPrintable(error));
}

// Grants rights to the account Admin (UserID 1 in a new database).
void grantAdmin(const QList<int>& rights)
{
    // Each right becomes its own row under the fixed id 1. The first failing insert leaves the
    // function, so the rights after it are not granted.
    for (int right : rights)
        QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (1, :r)"),
                       {{QStringLiteral(":r"), right}}));
}

// Fills the session directly, without a password or a login window. It does not refresh the main
// window: unless a login runner calls it, the test must call ApplyCommandGating() itself.
// ConfirmExit is set too, so closing the window afterwards raises the exit question.
void logIn(const QString& account)
{
    Session& s = CurrentSession();
    s.CurrentAccount = account;
    s.LoggedIn = true;
    s.ConfirmExit = true;
}

// Every command gets a do-nothing action, so that only the rights decide.
void makeAllAvailable(TForm_Main& main)
{
    // Entries marked isMenu are skipped, since a menu has nothing to run. Without a registered
    // action a command stays disabled whatever the rights are, which
    // commandWithoutWindowStaysDisabled() shows.
    for (const CommandDef& def : CommandTable())
        if (!def.isMenu)
            main.registerCommand(def.caption, [](CommandHost&, const TParaPack&) {});
}

// Searches all descendants of the window, so submenus are found as well as the menus on the bar.
// The first title that matches wins, and null means there is none.
QMenu* menuTitled(TForm_Main& main, const QString& title)
{
    const QList<QMenu*> menus = main.findChildren<QMenu*>();
    for (QMenu* menu : menus)
        if (menu->title() == title)
            return menu;
    return nullptr;
}

// Looks on the toolbar alone, where captions can be shorter than the command's: 仪器台帐 on the bar
// goes with the command 仪器设备台帐. Separators are passed over because their text is empty too and
// would match the button without a caption.
QAction* toolAction(TForm_Main& main, const QString& caption)
{
    const QList<QAction*> actions = main.findChild<QToolBar*>(QStringLiteral("ToolBar_Main"))->actions();
    for (QAction* action : actions)
        if (!action->isSeparator() && action->text() == caption)
            return action;
    return nullptr;
}

// "menu:业务台帐", "tool:仪器台帐" or a command's caption.
bool isEnabled(TForm_Main& main, const QString& key)
{
    // Both prefixes are five characters long, hence mid(5): "menu:证书管理" becomes 证书管理. The prefix
    // is needed because 证书管理 is the title of a menu and also the caption of a command inside it.
    if (key.startsWith(QLatin1String("menu:"))) {
        QMenu* menu = menuTitled(main, key.mid(5));
        if (!menu)
            qFatal("no menu %s", qPrintable(key));
        return menu->menuAction()->isEnabled();
    }
    QAction* action = key.startsWith(QLatin1String("tool:")) ? toolAction(main, key.mid(5)) : main.commandAction(key);
    // qFatal ends the whole run. Returning false instead would let a mistyped key in a "disabled"
    // list pass as correct.
    if (!action)
        qFatal("no command %s", qPrintable(key));
    return action->isEnabled();
}

// Flattens a menu or toolbar into strings that can be compared in one go: "-" for a separator, ">"
// before the title of a submenu, otherwise the bare text. A menu with 人员管理, a separator and the
// submenu 其他基础数据 gives "人员管理", "-", ">其他基础数据".
QStringList captionsOf(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* action : actions) {
        // Checked first, because a separator would otherwise come out as an empty string and look
        // like the toolbar's button without text.
        if (action->isSeparator())
            out << QStringLiteral("-");
        else if (action->menu())
            out << QLatin1Char('>') + action->text();
        else
            out << action->text();
    }
    return out;
}

// Reads a status bar panel by number, 0 to 4 in these tests; 1 shows the user and 4 the clock. The
// label is used unchecked, so the number must belong to an existing panel.
QString panelText(TForm_Main& main, int panel)
{
    return main.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel))->text();
}

// The UPDATE has no WHERE clause: it changes every row and, on an empty table, none, still without
// an error. Tests that delete the row therefore must not count on this helper to bring it back. An
// empty picture is bound as a typed null, so the column holds NULL and not a blob of length zero.
void setUiRow(const QString& company, const QString& soft, const QByteArray& picture)
{
    QString error;
    QVERIFY2(ExecOk(db(),
                    QStringLiteral("UPDATE S_UIConfigure SET CompanyName = :c, SoftName = :s, BackgroundPicture = :p"),
                    {{QStringLiteral(":c"), company},
                     {QStringLiteral(":s"), soft},
                     {QStringLiteral(":p"),
                      picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture)}},
                    &error),
             qPrintable(error));
}

// ID → CompanyName of every S_UIConfigure row.
QMap<int, QString> uiRows()
{
    // The map sorts by ID, so the order in which the query returns the rows does not affect
    // comparisons. A NULL name reads as an empty string.
    QMap<int, QString> rows;
    QSqlQuery q = Exec(db(), QStringLiteral("SELECT ID, CompanyName FROM S_UIConfigure"));
    while (q.next())
        rows.insert(q.value(0).toInt(), q.value(1).toString());
    return rows;
}

// A QImage made from a size and a format holds undefined pixels until it is filled, so fill() is
// what makes the result the same on every run.
QImage filledImage(int w, int h, QImage::Format format, const QColor& colour)
{
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// Runs inspect on the modal dialog that call opens.
void onModal(const std::function<void(QWidget*)>& inspect, const std::function<void()>& call)
{
    // The hook must be set before call(), because the dialog opens inside it. The flag turns a
    // dialog that never appeared into a failure; otherwise the checks in inspect would be skipped
    // without notice. The callers' inspect ends by clicking a button that closes the dialog.
    bool seen = false;
    DialogHook::setNextModal([&](QDialog* modal) {
        seen = true;
        inspect(modal);
    });
    call();
    QVERIFY(seen);
}

// Three record windows, opened in this order; the last is active.
struct ThreeWindows
{
    TForm_Main main;
    // Sub-windows in the order of opening; the tests address them by index, and subs[2] is the
    // active one at first. Once a window has been closed, its entry here should no longer be used.
    QList<QMdiSubWindow*> subs;
    QMenu* menu = nullptr;

    ThreeWindows()
    {
        // Has to come before show(), since showing the window is what starts the login.
        main.setAutoLogin(false);
        main.resize(1000, 700);
        main.show();
        for (const QString& title :
             {QStringLiteral("仪器设备台帐"), QStringLiteral("仪器设备查询"), QStringLiteral("仪器设备出入库登记表")}) {
            auto* form = new QueryStub;
            form->setWindowTitle(title);
            subs << AddChildWindow(main.mdiArea(), form);
        }
        // Null if the window has no menu of that name; listed() and entry() use it unchecked, so
        // windowMenuFollowsWindows() verifies it first.
        menu = main.findChild<QMenu*>(QStringLiteral("Menu_ChuangKou"));
    }

    // The window entries as the menu shows them when opened, "*" before the checked one.
    QStringList listed()
    {
        // Sends the signal Qt sends before a menu opens, so the entries are brought up to date
        // without a popup that would have to be closed again.
        emit menu->aboutToShow();
        QStringList out;
        for (QAction* action : menu->actions())
            if (action->objectName().startsWith(QLatin1String("Act_Window")))
                out << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
        return out;
    }

    // Finds an entry by its full text, number and mnemonic included, such as "&1 仪器设备台帐". It does
    // not refresh the menu: call listed() first if windows were opened, closed or renamed since.
    QAction* entry(const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data supplies the rows
// for the slot of the same name, and init() and cleanup() run around each row, so rows do not
// share a session. initTestCase() runs once, ahead of them all.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuLayout_data();
    void menuLayout();
    void toolBarLayout();
    void commandsWithoutAction();

    void gating_data();
    void gating();
    void commandWithoutWindowStaysDisabled();
    void reloginKeepsChildWindows();
    void openChildWindowReuses();
    void windowMenuFollowsWindows();
    void windowMenuCommands_data();
    void windowMenuCommands();

    void startupLogin_data();
    void startupLogin();
    void noLoginWhenSwitchedOff();
    void closing_data();
    void closing();
    void childRefusingKeepsMainOpen();

    void clockText_data();
    void clockText();
    void clockRuns();
    void titleLayout_data();
    void titleLayout();
    void aboutBox();

    void applyInterfaceConfiguration_data();
    void applyInterfaceConfiguration();
    void configCancelLeavesTable_data();
    void configCancelLeavesTable();
    void configOnEmptyTable_data();
    void configOnEmptyTable();
    void configChangesOnlyFirstRow();
    void configTextLimits_data();
    void configTextLimits();
    void configPicture_data();
    void configPicture();
    void configCommandUpdatesWindow();

private:
    // Set by init() and cleared by cleanup() without being deleted, as the object does not belong
    // to this class.
    test::TestDatabase* m_db = nullptr; // the executable's shared database
    // Holds the picture files configPicture() writes. The folder is removed along with the test
    // object.
    QTemporaryDir m_files;
};

void TestMainWindow::initTestCase()
{
    // The tests close main windows all the time. Left at its default, closing the last one would
    // ask the application to quit and could cut short the event loops of later waits.
    QApplication::setQuitOnLastWindowClosed(false);
    DialogHook::setQuiet(true);
    QVERIFY(m_files.isValid());
}

// Starts each test from a known state: no queued dialog answers, nobody logged in. The resets come
// before the database is fetched, so they hold even if that fails.
void TestMainWindow::init()
{
    DialogHook::reset();
    CurrentSession() = Session{};
    QString dbError;
    // Requested under the name of the main connection, so that the code under test and db() work
    // on the same data. The tests count on not seeing rows of an earlier one: gating() inserts
    // UserID 2 again for most of its rows.
    m_db = test::SharedTestDatabase(&dbError, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db, qPrintable(dbError));
}

// An answer or file name still waiting means that an expected dialog was never asked for, so the
// test fails here even if its own checks passed. A failed comparison leaves the function at once;
// the session is then reset by the next init().
void TestMainWindow::cleanup()
{
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(DialogHook::pendingFileNames(), 0);
    m_db = nullptr;
    CurrentSession() = Session{};
}

// Expected entries in the notation of captionsOf(). Order and separators count, so moving a
// command within its menu means changing its row here.
void TestMainWindow::menuLayout_data()
{
    QTest::addColumn<QString>("menu"); // objectName; empty: the menu bar
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("menu bar") << QString()
                              << QStringList{"登录", "基础信息", "业务台帐", "综合查询", "系统管理", "窗口", "帮助"};
    QTest::newRow("登录") << "Menu_DengLu" << QStringList{"重新登录", "更改密码", "-", "退出系统"};
    QTest::newRow("基础信息") << "Menu_JiChuXinXi"
                              << QStringList{"仪器名称", "仪器状态", "仪器等级", "仪器品牌",     "仪器精度",
                                             "-",        "管理部门", "使用部门", "检定单位",     "生产厂家",
                                             "-",        "人员管理", "-",        ">其他基础数据"};
    QTest::newRow("其他基础数据") << "Menu_QiTaJiChuShuJu"
                                  << QStringList{"仪器类别", "存放位置", "销售单位", "使用位置",
                                                 "-",        "工具状态", "工具名称"};
    QTest::newRow("业务台帐") << "Menu_YeWuTaiZhang"
                              << QStringList{
                                     "仪器设备台帐", "出入库登记表", "文件管理", "-", "仪器提醒", "-", "仪器借用", "-",
                                     ">证书管理",    ">标准管理",    ">工具夹具"};
    QTest::newRow("证书管理") << "Menu_ZhengShuGuanLi" << QStringList{"证书管理", "证书提醒"};
    QTest::newRow("标准管理") << "Menu_BiaoZhunGuanLi" << QStringList{"标准管理", "标准提醒"};
    QTest::newRow("工具夹具") << "Menu_GongJuJiaJu" << QStringList{"工具台帐", "夹具台帐", "-", "工具查询", "夹具查询"};
    QTest::newRow("综合查询") << "Menu_ZongHeChaXun"
                              << QStringList{"仪器设备查询",
                                             "检定费用汇总表",
                                             "维修费用汇总表",
                                             "-",
                                             "检定记录汇总台账",
                                             "使用记录汇总台帐",
                                             "维修记录汇总台帐",
                                             "保养记录汇总台帐",
                                             "-",
                                             "固定资产折旧台帐",
                                             "-",
                                             "使用费用汇总表"};
    QTest::newRow("系统管理") << "Menu_XiTongGuanLi" << QStringList{"用户管理", "-",        "备份数据", "还原数据",
                                                                    "-",        "界面配置", "提醒配置", "配置参数"};
    QTest::newRow("帮助") << "Menu_BangZhu" << QStringList{"版本信息"};
    // The text behind the tab is what a menu shows in its shortcut column. With no window open,
    // nothing follows the last separator.
    QTest::newRow("窗口, nothing open")
        << "Menu_ChuangKou"
        << QStringList{"层叠", "平铺", "-", "下一个窗口\tCtrl+Tab", "上一个窗口\tCtrl+Shift+Tab", "-"};
}

void TestMainWindow::menuLayout()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);

    // Not shown, so no login starts; the menus exist as soon as the window is constructed.
    TForm_Main main;
    // The bar is compared by plain text. captionsOf() would put ">" before the titles, since every
    // entry there is a menu.
    if (menu.isEmpty()) {
        QStringList titles;
        for (QAction* action : main.menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, entries);
    } else {
        QCOMPARE(captionsOf(main.findChild<QMenu*>(menu)->actions()), entries);
    }
}

void TestMainWindow::toolBarLayout()
{
    TForm_Main main;
    auto* bar = main.findChild<QToolBar*>(QStringLiteral("ToolBar_Main"));
    QVERIFY(bar);
    // The final empty string is a real button without a caption, not a separator, which would
    // appear as "-".
    QCOMPARE(captionsOf(bar->actions()),
             (QStringList{"仪器台帐", "仪器查询", "-", "出入库登记", "-", "文件管理", "-", "仪器提醒", ""}));
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && !action->text().isEmpty())
            QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));

    // The empty button stays disabled even for a user who may do everything else.
    logIn(QStringLiteral("Admin"));
    // Grants rights for the commands on the bar, so that missing rights cannot be the reason why
    // the last button is disabled. The check of 仪器提醒 below proves that the grants and the gating
    // took effect.
    grantAdmin({2, 201, 204, 205, 206, 3, 301});
    makeAllAvailable(main);
    main.ApplyCommandGating();
    QAction* empty = bar->actions().last();
    QVERIFY(!empty->isEnabled());
    QVERIFY(toolAction(main, QStringLiteral("仪器提醒"))->isEnabled());
}

// Some commands are in the command table but have no place in a menu or on the toolbar. They can
// still be looked up by caption, and must stay disabled even for Admin.
void TestMainWindow::commandsWithoutAction()
{
    TForm_Main main;
    logIn(QStringLiteral("Admin"));
    main.ApplyCommandGating();
    for (const QString& caption : {QStringLiteral("用户组管理"), QStringLiteral("文件查询")}) {
        QAction* action = main.commandAction(caption);
        QVERIFY(action);
        QVERIFY(!action->isEnabled());
        QVERIFY(action->associatedObjects().isEmpty()); // on no bar
    }
}

// Each row gives an account, its rights and the keys, as isEnabled() reads them, that must be on
// or off afterwards. The lists are samples: a command in neither list is not checked.
void TestMainWindow::gating_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<bool>("changPass"); // the user may not change the password
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");

    // A command and the menu holding it are judged separately. With 201 but not 2 the ledger is
    // enabled, and so is its toolbar button, while the menu 业务台帐 is not.
    QTest::newRow("201 without 2") << "zhang" << QList<int>{201} << false
                                   << QStringList{"仪器设备台帐", "tool:仪器台帐", "menu:登录",
                                                  "重新登录",     "更改密码",      "menu:帮助"}
                                   << QStringList{"menu:业务台帐", "出入库登记表",  "tool:出入库登记", "tool:仪器查询",
                                                  "menu:基础信息", "menu:系统管理", "用户管理",        "界面配置"};
    QTest::newRow("groups and commands") << "li" << QList<int>{1, 101, 110, 3, 301, 308} << false
                                         << QStringList{"menu:基础信息",    "仪器名称",          "人员管理",
                                                        "menu:综合查询",    "仪器设备查询",      "tool:仪器查询",
                                                        "固定资产折旧台帐", "menu:其他基础数据", "仪器类别"}
                                         << QStringList{"仪器状态", "生产厂家", "检定费用汇总表", "menu:业务台帐",
                                                        "tool:仪器台帐"};
    // The exact account name Admin opens 系统管理 and 用户管理 with no rights stored at all. It is no pass
    // for everything: backup, restore and 界面配置 still need their grants.
    QTest::newRow("Admin without rights")
        << "Admin" << QList<int>{} << false << QStringList{"menu:系统管理", "用户管理", "提醒配置", "更改密码"}
        << QStringList{"备份数据", "还原数据", "界面配置", "menu:基础信息"};
    // The name is compared with case, so "admin" is an ordinary user. Right 4 opens the menu 系统管理
    // for it, yet 用户管理 stays closed.
    QTest::newRow("admin in lower case with 4")
        << "admin" << QList<int>{4, 403, 404} << false << QStringList{"menu:系统管理", "界面配置", "备份数据"}
        << QStringList{"用户管理", "还原数据"};
    // The counterpart to the row above: 403 alone enables 界面配置, though its menu is disabled
    // without 4.
    QTest::newRow("admin in lower case without 4")
        << "admin" << QList<int>{403} << false << QStringList{"界面配置"} << QStringList{"menu:系统管理", "用户管理"};
    // The flag has a negative sense: true in ChangPass takes 更改密码 away, while the commands that
    // need no right remain.
    QTest::newRow("may not change password")
        << "wang" << QList<int>{} << true << QStringList{"重新登录", "退出系统", "版本信息"} << QStringList{"更改密码"};
    // Nested menus are judged separately as well: 标准提醒 is enabled while the submenu 标准管理 that
    // holds it is not.
    QTest::newRow("certificate submenu") << "zhao" << QList<int>{2, 5, 501, 602} << false
                                         << QStringList{"menu:业务台帐", "menu:证书管理", "证书管理",
                                                        "标准提醒",      "仪器借用",      "menu:工具夹具"}
                                         << QStringList{"证书提醒", "menu:标准管理", "仪器设备台帐", "tool:仪器台帐"};
    // With no account, 登录 and 帮助 stay usable, so a user can still log in, quit or read the
    // version. 更改密码 goes, as there is no account to change.
    QTest::newRow("nobody logged in") << "" << QList<int>{} << false
                                      << QStringList{"menu:登录", "重新登录", "退出系统", "menu:帮助", "版本信息"}
                                      << QStringList{"更改密码", "menu:基础信息", "menu:系统管理", "用户管理"};
}

void TestMainWindow::gating()
{
    QFETCH(QString, account);
    QFETCH(QList<int>, rights);
    QFETCH(bool, changPass);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    // Admin is already in a new database and just receives rights; other names are inserted as
    // UserID 2. The comparison respects case, so "admin" becomes a second account next to Admin.
    // An empty name inserts nobody.
    if (account == QLatin1String("Admin"))
        grantAdmin(rights);
    else if (!account.isEmpty())
        addUser(2, account, rights, changPass);
    TForm_Main main;
    makeAllAvailable(main);
    // For an empty account the session stays as init() left it, which is the state before any
    // login.
    if (!account.isEmpty())
        logIn(account);
    main.ApplyCommandGating();
    for (const QString& key : enabled)
        QVERIFY2(isEnabled(main, key), qPrintable(key));
    for (const QString& key : disabled)
        QVERIFY2(!isEnabled(main, key), qPrintable(key));
}

void TestMainWindow::commandWithoutWindowStaysDisabled()
{
    addUser(2, QStringLiteral("zhang"), {2, 201});
    TForm_Main main;
    // An empty handler counts as no action: the command is known but cannot run, so having rights
    // 2 and 201 is not enough to enable it.
    main.registerCommand(QStringLiteral("仪器设备台帐"), {});
    logIn(QStringLiteral("zhang"));
    main.ApplyCommandGating();
    QAction* ledger = main.commandAction(QStringLiteral("仪器设备台帐"));
    QVERIFY(!ledger->isEnabled());
    QVERIFY(!toolAction(main, QStringLiteral("仪器台帐"))->isEnabled());

    // Once its window exists the command follows the rights without another gating.
    QVERIFY(main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐")));
    QVERIFY(ledger->isEnabled());
    QVERIFY(toolAction(main, QStringLiteral("仪器台帐"))->isEnabled());
    // Registration reports false for a caption that is not in the command table, so a misspelt
    // caption can be noticed by the caller.
    QVERIFY(!main.registerCommand(QStringLiteral("没有这个命令"), [](CommandHost&, const TParaPack&) {}));
}

void TestMainWindow::reloginKeepsChildWindows()
{
    addUser(2, QStringLiteral("zhang"), {2, 201});
    addUser(3, QStringLiteral("li"), {2, 204});
    TForm_Main main;
    main.setAutoLogin(false);
    main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐"));
    QString next;
    bool succeed = true;
    // Replaces the login dialog: it fills the session and reports whether the login succeeded.
    // Both variables are captured by reference, so each 重新登录 uses the values set just before it.
    main.setLoginRunner([&](QWidget*) {
        if (succeed)
            logIn(next);
        return succeed;
    });
    main.show();

    next = QStringLiteral("zhang");
    // The test does not call ApplyCommandGating(); relogging has to refresh panel and commands by
    // itself, or the toolbar click two lines on would open nothing.
    main.commandAction(QStringLiteral("重新登录"))->trigger();
    QCOMPARE(panelText(main, 1), QStringLiteral("用户名：zhang"));
    toolAction(main, QStringLiteral("仪器台帐"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);

    next = QStringLiteral("li");
    main.commandAction(QStringLiteral("重新登录"))->trigger();
    QCOMPARE(panelText(main, 1), QStringLiteral("用户名：li"));
    // li has 204 but not 201, so the ledger can no longer be opened. The window zhang opened is
    // nevertheless kept, and stays visible.
    QVERIFY(!isEnabled(main, QStringLiteral("仪器设备台帐")));
    QVERIFY(!isEnabled(main, QStringLiteral("tool:仪器台帐")));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(main.mdiArea()->subWindowList().first()->isVisible());

    // A failed re-login changes nothing.
    succeed = false;
    // The runner returns false without touching the session, so panel and account must both still
    // say li.
    QVERIFY(!main.relogin());
    QCOMPARE(panelText(main, 1), QStringLiteral("用户名：li"));
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("li"));
}

void TestMainWindow::openChildWindowReuses()
{
    grantAdmin({2, 201, 3, 301});
    TForm_Main main;
    main.setAutoLogin(false);
    main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐"));
    main.registerChildWindow<QueryStub>(QStringLiteral("仪器设备查询"));
    logIn(QStringLiteral("Admin"));
    main.ApplyCommandGating();
    main.show();

    main.commandAction(QStringLiteral("仪器设备台帐"))->trigger();
    QMdiSubWindow* ledger = main.mdiArea()->activeSubWindow();
    // The class of the inner widget shows which registration was used; counting windows alone
    // would not tell the two commands apart.
    QVERIFY(ledger && qobject_cast<LedgerStub*>(ledger->widget()));
    main.commandAction(QStringLiteral("仪器设备查询"))->trigger();
    QVERIFY(qobject_cast<QueryStub*>(main.mdiArea()->activeSubWindow()->widget()));
    // Minimised and behind the query window, the ledger must be both restored and activated by the
    // next call, not merely found.
    ledger->showMinimized();

    // Again, from the toolbar: the same window, restored and in front.
    toolAction(main, QStringLiteral("仪器台帐"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main.mdiArea()->activeSubWindow(), ledger);
    QVERIFY(!ledger->isMinimized());
    // Once more with the window already in front, where nothing may change.
    main.commandAction(QStringLiteral("仪器设备台帐"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);

    // Closed, it is made anew the next time.
    ledger->close();
    // Closing may finish after close() returns, so the count is retried while events run. From
    // here on the old pointer must not be used, and the last check therefore compares counts: the
    // query window plus a new ledger makes 2.
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 1);
    main.commandAction(QStringLiteral("仪器设备台帐"))->trigger();
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
}

void TestMainWindow::windowMenuFollowsWindows()
{
    ThreeWindows w;
    QVERIFY(w.menu);
    QVERIFY(w.menu->menuAction()->isEnabled());
    // Entries are numbered from 1 in the order of opening, with "&" making the digit the access
    // key. The window opened last is active and so carries the check mark.
    QCOMPARE(w.listed(), (QStringList{"&1 仪器设备台帐", "&2 仪器设备查询", "*&3 仪器设备出入库登记表"}));

    // Chosen from the menu, a window comes forward, even from minimised.
    w.subs[0]->showMinimized();
    w.entry(QStringLiteral("&1 仪器设备台帐"))->trigger();
    QCOMPARE(w.main.mdiArea()->activeSubWindow(), w.subs[0]);
    QVERIFY(!w.subs[0]->isMinimized());
    QCOMPARE(w.listed(), (QStringList{"*&1 仪器设备台帐", "&2 仪器设备查询", "&3 仪器设备出入库登记表"}));

    // A closed window leaves the list; a new caption shows at once.
    w.subs[1]->close();
    QTRY_COMPARE(w.main.mdiArea()->subWindowList().size(), 2);
    w.subs[2]->widget()->setWindowTitle(QStringLiteral("仪器设备借用归还登记表"));
    // Numbers follow the remaining windows, not the original ones: after the second window is
    // closed, the third moves from "&3" to "&2". Closing a window in the background leaves the
    // first one checked.
    QCOMPARE(w.listed(), (QStringList{"*&1 仪器设备台帐", "&2 仪器设备借用归还登记表"}));

    // Nothing open: nothing to arrange or switch to.
    w.main.mdiArea()->closeAllSubWindows();
    QTRY_VERIFY(w.main.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(w.listed(), QStringList());
    // Looked up by object name, as the visible texts carry shortcuts. Opening the empty menu
    // through listed() is what comes before this check, so keep that order.
    for (const char* name : {"Act_CengDie", "Act_PingPu", "Act_XiaYiGeChuangKou", "Act_ShangYiGeChuangKou"})
        QVERIFY2(!w.main.findChild<QAction*>(QString::fromLatin1(name))->isEnabled(), name);
}

void TestMainWindow::windowMenuCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("active"); // index of the window active afterwards; -1: another than before
    QTest::addColumn<bool>("overlapping");
    // Opened maximised, the windows cover each other; arranged, they are all seen.
    QTest::newRow("层叠") << "Act_CengDie" << 2 << true;
    QTest::newRow("平铺") << "Act_PingPu" << 2 << false;
    // The third window, index 2, is active at the start. One step forward wraps round to index 0,
    // and one step back leads to index 1.
    QTest::newRow("下一个窗口 wraps to the first") << "Act_XiaYiGeChuangKou" << 0 << true;
    QTest::newRow("上一个窗口") << "Act_ShangYiGeChuangKou" << 1 << true;
    // The keys the menu shows switch too (the area's own: to the window used last).
    QTest::newRow("Ctrl+Tab") << "key:Ctrl+Tab" << -1 << true;
    QTest::newRow("Ctrl+Shift+Tab") << "key:Ctrl+Shift+Tab" << -1 << true;
}

void TestMainWindow::windowMenuCommands()
{
    QFETCH(QString, command);
    QFETCH(int, active);
    QFETCH(bool, overlapping);

    ThreeWindows w;
    // Arranging has to undo the maximised state first, so starting from it makes the checks on
    // size and position below meaningful.
    for (QMdiSubWindow* sub : w.subs)
        sub->showMaximized();
    const bool arranges = command == QLatin1String("Act_CengDie") || command == QLatin1String("Act_PingPu");
    if (command.startsWith(QLatin1String("key:"))) {
        // As a keyboard sends them: Shift+Tab arrives as Backtab.
        const bool back = command.contains(QLatin1String("Shift"));
        // Keyboard switching depends on focus, so the window has to be active before the keys are
        // sent, and the test stops here if it does not become so.
        QApplication::setActiveWindow(&w.main);
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        QWidget* target = w.main.mdiArea()->activeSubWindow()->widget();
        QTest::keyPress(target, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        // QMdiArea marks the next window while Control is held and activates it on release.
        // Without this event the active window would not change.
        QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
        QApplication::processEvents();
        QVERIFY(w.main.mdiArea()->activeSubWindow() != w.subs[2]);
        // The menu follows: the one checked entry is the window now in front.
        const QStringList checked = w.listed().filter(QStringLiteral("*"));
        QCOMPARE(checked.size(), 1);
        QVERIFY(checked[0].endsWith(w.main.mdiArea()->activeSubWindow()->windowTitle()));
        // Leaves before the index check, because the keyboard rows carry -1, which is no valid
        // index into subs.
        return;
    } else {
        QAction* action = w.main.findChild<QAction*>(command);
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }
    QApplication::processEvents();

    // Arranging must not change which window is active, so 层叠 and 平铺 expect index 2 as well.
    QCOMPARE(w.main.mdiArea()->activeSubWindow(), w.subs[active]);
    if (!arranges)
        return;
    const QRect area = w.main.mdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : w.subs) {
        QVERIFY(!sub->isMaximized());
        QVERIFY(area.contains(sub->geometry()));
    }
    // Comparing the first two windows is enough to tell the layouts apart: cascaded ones overlap,
    // tiled ones do not.
    QCOMPARE(w.subs[0]->geometry().intersects(w.subs[1]->geometry()), overlapping);
    // Cascaded, every caption bar stays in sight.
    if (overlapping)
        QVERIFY(w.subs[0]->geometry().top() < w.subs[1]->geometry().top());
}

void TestMainWindow::startupLogin_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("logged in") << true;
    QTest::newRow("cancelled") << false;
}

// Showing the window starts the login by itself. Success applies the rights and the user panel;
// cancelling closes the window without an exit question.
void TestMainWindow::startupLogin()
{
    QFETCH(bool, succeeds);

    TForm_Main main;
    makeAllAvailable(main);
    int calls = 0;
    // The runner returns bool, but QVERIFY leaves its function with a bare return, so the check
    // sits in a small lambda of its own that returns nothing.
    main.setLoginRunner([&](QWidget* parent) {
        ++calls;
        // The login runs over the window already shown.
        [&] { QVERIFY(parent == &main && main.isVisible()); }();
        if (succeeds)
            logIn(QStringLiteral("Admin"));
        return succeeds;
    });
    QVERIFY(!main.commandAction(QStringLiteral("用户管理"))->isEnabled());
    main.show();
    // The login need not have run by the time show() returns, hence the retry.
    QTRY_COMPARE(calls, 1);
    if (succeeds) {
        QVERIFY(main.isVisible());
        QCOMPARE(panelText(main, 1), QStringLiteral("用户名：Admin"));
        QVERIFY(main.commandAction(QStringLiteral("用户管理"))->isEnabled());
    } else {
        QTRY_VERIFY(!main.isVisible());
        // ConfirmExit is still off after a cancelled login, which is why the window could close
        // without asking.
        QVERIFY(!CurrentSession().ConfirmExit);
    }
    QVERIFY(DialogHook::shown().isEmpty());
    // Showing the window again does not log in again.
    main.hide();
    main.show();
    // Gives a mistaken second login the time to start, as an immediate check would pass before the
    // event loop had run.
    QTest::qWait(20);
    QCOMPARE(calls, 1);
}

void TestMainWindow::noLoginWhenSwitchedOff()
{
    TForm_Main main;
    main.setAutoLogin(false);
    int calls = 0;
    // The comma operator counts the call and then returns true, the value of a successful login.
    main.setLoginRunner([&](QWidget*) { return ++calls, true; });
    main.show();
    QTest::qWait(20);
    QCOMPARE(calls, 0);
    QVERIFY(main.isVisible());
}

void TestMainWindow::closing_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("answer");     // queued for the question; NoButton: none
    QTest::addColumn<bool>("byCommand"); // "退出系统" instead of the close box
    QTest::addColumn<bool>("closes");

    QTest::newRow("before login") << false << int(QMessageBox::NoButton) << false << true;
    QTest::newRow("after login, OK") << true << int(QMessageBox::Ok) << false << true;
    QTest::newRow("after login, cancel") << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("退出系统, OK") << true << int(QMessageBox::Ok) << true << true;
    QTest::newRow("退出系统, cancel") << true << int(QMessageBox::Cancel) << true << false;
}

// After login both ways of leaving, the close box and 退出系统, must ask the same question once and
// obey the answer. Before login there is nothing to confirm.
void TestMainWindow::closing()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, answer);
    QFETCH(bool, byCommand);
    QFETCH(bool, closes);

    TForm_Main main;
    main.setAutoLogin(false);
    main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐"));
    grantAdmin({Right::InstrumentLedger});
    if (loggedIn)
        logIn(QStringLiteral("Admin"));
    main.show();
    main.runCommand(QStringLiteral("仪器设备台帐"));
    // Nothing is queued for NoButton, because an answer that no dialog takes would make cleanup()
    // fail the test.
    if (answer != QMessageBox::NoButton)
        DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    if (byCommand)
        main.commandAction(QStringLiteral("退出系统"))->trigger();
    else
        main.close();

    QCOMPARE(!main.isVisible(), closes);
    if (loggedIn) {
        QCOMPARE(DialogHook::shown().size(), 1);
        QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
        QCOMPARE(DialogHook::lastText(), QStringLiteral("确认退出系统？"));
    } else {
        QVERIFY(DialogHook::shown().isEmpty());
    }
    // The child windows go with the main window, and stay when it stays.
    QMdiSubWindow* sub = main.mdiArea()->subWindowList().value(0);
    QCOMPARE(!sub || !sub->isVisible(), closes);
}

void TestMainWindow::childRefusingKeepsMainOpen()
{
    TForm_Main main;
    main.setAutoLogin(false);
    main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐"));
    grantAdmin({Right::InstrumentLedger});
    // Sets just the account, not ConfirmExit, so no exit question comes up and the child's refusal
    // alone decides whether the window closes.
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    main.show();
    main.runCommand(QStringLiteral("仪器设备台帐"));
    auto* ledger = qobject_cast<LedgerStub*>(main.mdiArea()->subWindowList().first()->widget());
    ledger->allowClose = false;
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    // The same window must close once the child agrees, which shows that the refusal left nothing
    // blocked.
    ledger->allowClose = true;
    QVERIFY(main.close());
}

// Month and day are written without leading zeros, the time with two digits throughout: 5 March
// 2024 at 7:08:09 gives 2024年3月5日 07:08:09.
void TestMainWindow::clockText_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");

    QTest::newRow("single digits") << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))
                                   << QStringLiteral("2024年3月5日 07:08:09");
    QTest::newRow("double digits") << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))
                                   << QStringLiteral("2023年12月31日 23:59:59");
    QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 10), QTime(0, 0, 0))
                              << QStringLiteral("2025年1月10日 00:00:00");
}

void TestMainWindow::clockText()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(TForm_Main::ClockText(time), text);
}

void TestMainWindow::clockRuns()
{
    TForm_Main main;
    main.setAutoLogin(false);
    // Anchored at both ends, so extra text in the panel fails as well. Month and day may have one
    // or two digits.
    const QRegularExpression format(QStringLiteral("^\\d{4}年\\d{1,2}月\\d{1,2}日 \\d\\d:\\d\\d:\\d\\d$"));
    // Read right after construction: the clock must already show a time then, not first after its
    // first tick.
    const QString first = panelText(main, 4);
    QVERIFY2(format.match(first).hasMatch(), qPrintable(first));
    // The text has a resolution of one second, so it should change well within the limit; the
    // margin is for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(panelText(main, 4) != first, 5000);
    // The other panels carry nothing of the program's own before login.
    for (int panel : {0, 1, 2, 3})
        QVERIFY(panelText(main, panel).isEmpty());
}

void TestMainWindow::titleLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("minimum") << QSize(800, 600);
    // Odd sizes leave a remainder when halved, so they reveal a layout that rounds differently
    // from the integer division in titleLayout().
    QTest::newRow("odd") << QSize(1021, 777);
    QTest::newRow("wide") << QSize(1600, 900);
}

void TestMainWindow::titleLayout()
{
    QFETCH(QSize, size);

    // A company name is needed because an empty one hides its label.
    setUiRow(QStringLiteral("某某市计量检定测试所"), QString(), {});
    TForm_Main main;
    main.setAutoLogin(false);
    main.ApplyInterfaceConfiguration();
    main.resize(size);
    main.show();
    // Geometry is final only after the window is on screen; reading it earlier could give sizes
    // from before the layout ran.
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    auto* image = main.findChild<QWidget*>(QStringLiteral("ImageMain"));
    auto* company = main.findChild<QLabel*>(QStringLiteral("LabCompanyName"));
    auto* soft = main.findChild<QLabel*>(QStringLiteral("LabSoftName"));
    // The picture covers the whole viewport, so its width and height serve as the frame for the
    // positions below.
    QCOMPARE(image->geometry(), main.mdiArea()->viewport()->rect());
    const int w = image->width();
    const int h = image->height();
    // Centred with the remainder dropped: a label 300 wide on a picture 1021 wide starts at 721 /
    // 2 = 360.
    QCOMPARE(company->x(), (w - company->width()) / 2);
    QCOMPARE(soft->x(), (w - soft->width()) / 2);
    // The company name sits 50 above the middle and the software name 100 below the top of the
    // company name. With a height of 700 and a label 40 high, that is 330 - 50 = 280 and then 380.
    QCOMPARE(company->y(), (h - company->height()) / 2 - 50);
    QCOMPARE(soft->y(), company->y() + 100);
    // Child windows open above the picture.
    main.registerChildWindow<LedgerStub>(QStringLiteral("仪器设备台帐"));
    grantAdmin({Right::InstrumentLedger});
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    main.runCommand(QStringLiteral("仪器设备台帐"));
    QWidget* sub = main.mdiArea()->subWindowList().first();
    // Among sibling widgets a later position in children() means drawn further in front, so
    // comparing the indexes checks the stacking without looking at pixels.
    const QObjectList& children = main.mdiArea()->viewport()->children();
    QVERIFY(children.indexOf(sub) > children.indexOf(image));
}

// The version box is open to someone not logged in, so no user is set up here.
void TestMainWindow::aboutBox()
{
    TForm_Main main;
    main.setAutoLogin(false);
    main.show();
    QAction* about = main.commandAction(QStringLiteral("版本信息"));
    QVERIFY(about->isEnabled());
    onModal(
        [](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("关于 Tarvex"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ProductName"))->text(),
                     QStringLiteral("软件名称：Tarvex"));
            const QString os = dialog->findChild<QLabel*>(QStringLiteral("OSVersion"))->text();
            QCOMPARE(os, QStringLiteral("操作系统：") + QSysInfo::prettyProductName());
            QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("ProgramIcon"))->pixmap().isNull());
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
            QCOMPARE(ok->text(), QStringLiteral("确定(&O)"));
            // Closes the box from inside the callback, so that trigger() can return; the check
            // after it makes sure no modal dialog was left behind.
            ok->click();
        },
        [&] { about->trigger(); });
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::applyInterfaceConfiguration_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<bool>("picture");
    // An empty software name falls back to the built-in "Tarvex V6.0", so this can differ from the
    // stored text.
    QTest::addColumn<QString>("shownSoft");

    QTest::newRow("empty row") << true << ""
                               << "" << false << "Tarvex V6.0";
    QTest::newRow("empty table") << false << ""
                                 << "" << false << "Tarvex V6.0";
    QTest::newRow("company") << true << "某某计量检测中心"
                             << "" << false << "Tarvex V6.0";
    QTest::newRow("two lines") << true << "第一行\n第二行"
                               << "" << false << "Tarvex V6.0";
    QTest::newRow("both texts") << true << "华东仪器厂"
                                << "计量器具管理系统" << false << "计量器具管理系统";
    QTest::newRow("picture") << true << ""
                             << "" << true << "Tarvex V6.0";
}

void TestMainWindow::applyInterfaceConfiguration()
{
    QFETCH(bool, hasRow);
    QFETCH(QString, company);
    QFETCH(QString, soft);
    QFETCH(bool, picture);
    QFETCH(QString, shownSoft);

    const QImage image = filledImage(64, 48, QImage::Format_RGB32, Qt::darkGreen);
    // The empty-table case must delete the row itself, as setUiRow() with empty values leaves a
    // row of NULL and empty fields, which is the other case.
    if (hasRow)
        setUiRow(company, soft, picture ? EncodeBackgroundPicture(image) : QByteArray());
    else
        QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM S_UIConfigure")));

    TForm_Main main;
    main.setAutoLogin(false);
    main.resize(1000, 700);
    main.show();
    main.ApplyInterfaceConfiguration();
    auto* companyLabel = main.findChild<QLabel*>(QStringLiteral("LabCompanyName"));
    auto* softLabel = main.findChild<QLabel*>(QStringLiteral("LabSoftName"));
    auto* backdrop = main.findChild<MainBackdrop*>(QStringLiteral("ImageMain"));
    QCOMPARE(companyLabel->isVisible(), !company.isEmpty());
    // Without a company name the label is hidden, yet keeps its design text 发布版; both have to be
    // checked.
    QCOMPARE(companyLabel->text(), company.isEmpty() ? QStringLiteral("发布版") : company);
    QCOMPARE(softLabel->text(), shownSoft);
    QCOMPARE(backdrop->picture().isNull(), !picture);
    if (picture)
        QCOMPARE(backdrop->picture().size(), image.size());
    // The distance of 100 holds even while the company label is hidden, so the software name does
    // not move up.
    QCOMPARE(softLabel->y(), companyLabel->y() + 100);
    QCOMPARE(companyLabel->x(), (backdrop->width() - companyLabel->width()) / 2);

    // Emptied again, the window returns to its own design.
    if (hasRow) {
        // Applying the configuration must also undo earlier values, not just set new ones. Skipped
        // for the empty table, where the update would find no row.
        setUiRow(QString(), QString(), {});
        main.ApplyInterfaceConfiguration();
        QVERIFY(!companyLabel->isVisible());
        QCOMPARE(companyLabel->text(), QStringLiteral("发布版"));
        QCOMPARE(softLabel->text(), QStringLiteral("Tarvex V6.0"));
        QVERIFY(backdrop->picture().isNull());
    }
}

void TestMainWindow::configCancelLeavesTable_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("取消") << false;
    QTest::newRow("Esc") << true;
}

void TestMainWindow::configCancelLeavesTable()
{
    QFETCH(bool, byEscape);

    const QByteArray picture = EncodeBackgroundPicture(filledImage(40, 30, QImage::Format_RGB32, Qt::yellow));
    setUiRow(QStringLiteral("原单位"), QStringLiteral("原名称"), picture);
    TSys_UIConfigure_Form dialog;
    dialog.show();
    auto* company = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo_CompanyName"));
    QCOMPARE(company->toPlainText(), QStringLiteral("原单位"));
    company->setFocus();
    // Both texts are edited and the picture is cleared, so that each of the three fields has a
    // change that cancelling must discard.
    QTest::keyClicks(company, QStringLiteral(" Lab"));
    dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo_SoftName"))->insertPlainText(QStringLiteral("新"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_ClearPicture")), Qt::LeftButton);
    // Escape goes to the text field, which has the focus while a user types, and must still reach
    // the dialog as a rejection.
    if (byEscape)
        QTest::keyClick(company, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Cancel")), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    UiConfig stored;
    QVERIFY(LoadUiConfig(db(), &stored));
    QCOMPARE(stored.companyName, QStringLiteral("原单位"));
    QCOMPARE(stored.softName, QStringLiteral("原名称"));
    // Compared byte for byte, so storing the picture again in a newly encoded form would not go
    // unnoticed.
    QCOMPARE(stored.backgroundPicture, picture);
    QCOMPARE(uiRows().size(), 1);
}

void TestMainWindow::configOnEmptyTable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    QTest::newRow("typed") << "Acme Lab" << 1;
    QTest::newRow("nothing typed") << "" << 0;
}

void TestMainWindow::configOnEmptyTable()
{
    QFETCH(QString, typed);
    QFETCH(int, rows);

    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM S_UIConfigure")));
    TSys_UIConfigure_Form dialog;
    dialog.show();
    auto* company = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo_CompanyName"));
    QVERIFY(company->toPlainText().isEmpty());
    QTest::keyClicks(company, typed);
    // Saving untouched fields is accepted but creates no row; a typed name creates one with ID 1.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Save")), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QMap<int, QString> stored = uiRows();
    QCOMPARE(stored.size(), rows);
    if (rows)
        QCOMPARE(stored.value(1), typed);
}

void TestMainWindow::configChangesOnlyFirstRow()
{
    // Inserted out of order: the first row is the one with the smallest ID.
    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM S_UIConfigure")));
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO S_UIConfigure (ID, CompanyName) VALUES (9, '九')")));
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO S_UIConfigure (ID, CompanyName) VALUES (3, '三')")));
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO S_UIConfigure (ID, CompanyName) VALUES (5, '五')")));

    TSys_UIConfigure_Form dialog;
    dialog.show();
    auto* company = dialog.findChild<QPlainTextEdit*>(QStringLiteral("Memo_CompanyName"));
    QCOMPARE(company->toPlainText(), QStringLiteral("三"));
    // Inserting at the end gives 三号单位. Without moving the cursor, the text could land before the
    // loaded 三.
    company->moveCursor(QTextCursor::End);
    company->insertPlainText(QStringLiteral("号单位"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Save")), Qt::LeftButton);

    const QMap<int, QString> expected{
        {3, QStringLiteral("三号单位")}, {5, QStringLiteral("五")}, {9, QStringLiteral("九")}};
    // Comparing the whole map proves that rows 5 and 9 kept their names and that no row was added.
    QCOMPARE(uiRows(), expected);
}

void TestMainWindow::configTextLimits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("limit");
    QTest::newRow("单位名称") << "Memo_CompanyName" << kCompanyNameMax;
    QTest::newRow("软件名称") << "Memo_SoftName" << kSoftNameMax;
}

void TestMainWindow::configTextLimits()
{
    QFETCH(QString, field);
    QFETCH(int, limit);

    TSys_UIConfigure_Form dialog;
    dialog.show();
    auto* edit = dialog.findChild<QPlainTextEdit*>(field);
    // Leaves room for a single character: were the limit 50, 49 characters are filled in, the
    // typed "a" is the 50th and "b" is dropped.
    edit->insertPlainText(QString(limit - 1, QChar(0x6D4B))); // 测
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QCOMPARE(edit->toPlainText().size(), limit);
    // Pasting takes another path than typing, so it is tried on the full field and must add
    // nothing.
    edit->insertPlainText(QString(20, QChar(0x91CF))); // 量, pasted at once
    QCOMPARE(edit->toPlainText().size(), limit);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Save")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    UiConfig stored;
    QVERIFY(LoadUiConfig(db(), &stored));
    const QString text = field == QLatin1String("Memo_CompanyName") ? stored.companyName : stored.softName;
    // Checks which characters survived, not just how many: the earlier text stays whole, and what
    // exceeds the limit is cut from the new input.
    QCOMPARE(text, QString(limit - 1, QChar(0x6D4B)) + QLatin1Char('a'));
}

void TestMainWindow::configPicture_data()
{
    QTest::addColumn<QString>("file"); // written into the temporary folder; empty: cancelled
    QTest::addColumn<QImage>("image"); // null: the file is not a picture
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<QByteArray>("format");

    // The longer side is brought down to 1920 with the proportions kept: 3000 x 1500 times 0.64
    // gives 1920 x 960.
    QTest::newRow("large photo") << "large.png" << filledImage(3000, 1500, QImage::Format_RGB32, Qt::darkCyan)
                                 << QSize(1920, 960) << QByteArray("jpeg");
    // Here the height is the longer side: 500 x 2400 times 0.8 gives 400 x 1920.
    QTest::newRow("tall") << "tall.bmp" << filledImage(500, 2400, QImage::Format_RGB32, Qt::gray) << QSize(400, 1920)
                          << QByteArray("jpeg");
    // Already small enough, so the size stays. It has an alpha channel, which JPEG cannot hold,
    // and is therefore kept as PNG.
    QTest::newRow("transparent") << "logo.png" << filledImage(120, 60, QImage::Format_ARGB32, QColor(200, 0, 0, 100))
                                 << QSize(120, 60) << QByteArray("png");
    // The extension promises a picture but the content is plain text, so the file must be judged
    // by what is in it.
    QTest::newRow("not a picture") << "notes.png" << QImage() << QSize() << QByteArray();
    QTest::newRow("cancelled") << "" << QImage() << QSize() << QByteArray();
}

void TestMainWindow::configPicture()
{
    QFETCH(QString, file);
    QFETCH(QImage, image);
    QFETCH(QSize, storedSize);
    QFETCH(QByteArray, format);

    // A picture is stored beforehand, so that a failed or cancelled choice can be seen to leave it
    // alone.
    const QByteArray before = EncodeBackgroundPicture(filledImage(40, 30, QImage::Format_RGB32, Qt::yellow));
    setUiRow(QString(), QString(), before);
    QString path;
    if (!file.isEmpty()) {
        path = m_files.filePath(file);
        if (image.isNull()) {
            // The file is closed, and its buffer written out, when this block ends, which is
            // before the dialog reads it.
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a picture");
        } else {
            QVERIFY(image.save(path));
        }
    }

    TSys_UIConfigure_Form dialog;
    dialog.show();
    auto* clear = dialog.findChild<QPushButton*>(QStringLiteral("Btn_ClearPicture"));
    QVERIFY(clear->isEnabled());
    // An empty path stands for a file dialog that was cancelled. It is queued before the click, as
    // the button asks for the name at once.
    DialogHook::setNextFileName(path);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_ChoosePicture")), Qt::LeftButton);
    // An unreadable file brings a warning after the file dialog. In the other cases, cancelling
    // included, the file dialog is the last one shown.
    QCOMPARE(DialogHook::lastKind(), file.isEmpty() || !image.isNull() ? DialogKind::OpenFile : DialogKind::Warning);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Btn_Save")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    UiConfig stored;
    QVERIFY(LoadUiConfig(db(), &stored));
    if (image.isNull()) {
        QCOMPARE(stored.backgroundPicture, before);
    } else {
        QImage picture;
        // Naming the format makes the decoder strict: a picture stored as PNG would not load as
        // "jpeg", so this checks the encoding as well as the content.
        QVERIFY(picture.loadFromData(stored.backgroundPicture, format.constData()));
        QCOMPARE(picture.size(), storedSize);
    }

    // Cleared, nothing is stored.
    TSys_UIConfigure_Form again;
    again.show();
    QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("Btn_ClearPicture")), Qt::LeftButton);
    // With no picture left, there is nothing more to clear, so the button goes off even before
    // saving.
    QVERIFY(!again.findChild<QPushButton*>(QStringLiteral("Btn_ClearPicture"))->isEnabled());
    QTest::mouseClick(again.findChild<QPushButton*>(QStringLiteral("Btn_Save")), Qt::LeftButton);
    QVERIFY(LoadUiConfig(db(), &stored));
    QVERIFY(stored.backgroundPicture.isEmpty());
    // LoadUiConfig() gives an empty array, so the column is read directly to make sure it holds
    // NULL.
    QVERIFY(ScalarValue(db(), QStringLiteral("SELECT BackgroundPicture FROM S_UIConfigure")).isNull());
}

void TestMainWindow::configCommandUpdatesWindow()
{
    // Admin too needs the grants for 界面配置; the account name alone does not enable it.
    grantAdmin({4, 403});
    TForm_Main main;
    main.setAutoLogin(false);
    main.show();
    logIn(QStringLiteral("Admin"));
    main.ApplyCommandGating();
    QAction* command = main.commandAction(QStringLiteral("界面配置"));
    QVERIFY(command->isEnabled());
    onModal(
        [](QWidget* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("用户界面配置"));
            dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo_CompanyName"))
                ->insertPlainText(QStringLiteral("计量测试研究院"));
            dialog->findChild<QPushButton*>(QStringLiteral("Btn_Save"))->click();
        },
        [&] { command->trigger(); });
    // The test never calls ApplyInterfaceConfiguration() itself, so the new name can be on the
    // label only if the command applied it after saving. The window's title must not follow the
    // company name.
    auto* company = main.findChild<QLabel*>(QStringLiteral("LabCompanyName"));
    QVERIFY(company->isVisible());
    QCOMPARE(company->text(), QStringLiteral("计量测试研究院"));
    QCOMPARE(main.windowTitle(), QStringLiteral("Tarvex"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

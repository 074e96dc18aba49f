/*
 * Drives the instrument ledger window against a test database and checks both what it shows and
 * what reaches the tables. A typical test opens a database under the main connection name, grants
 * rights, inserts rows, opens the window and acts through its commands, widgets or record set. It
 * then reads the tables back with plain SQL, so an edit that is still pending cannot pass for a
 * saved one. Rights and rows go in before the window opens, and answers to questions are queued in
 * DialogHook before the step that asks them. The hook and the session account are shared by the
 * whole process, so init() sets both again before each test.
 */
#include "LedgerFixtures.h"
#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "basicdata/ui/PickerDialog.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/base/Privileges.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "ledger/Registers.h"
#include "ledger/ui/InstrumentRegisterArea.h"
#include "ledger/ui/LedgerCommands.h"
#include "ledger/ui/LedgerEditPage.h"
#include "ledger/ui/LedgerListPage.h"
#include "ledger/ui/PicturePanel.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "ledger/ui/TYiQiSheBei_Query_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Every test opens its database under this name, and db() then reaches it through MainDatabase().
const QString mainName = QString::fromLatin1(MainConnectionName);

// Looks the connection up on each call. A QSqlDatabase kept across tests would hold on to the
// connection of a test that has already ended.
QSqlDatabase db()
{
    return MainDatabase();
}

// Admin (UserID 1) holds the ledger's rights; "viewer" may only look.
void grantRights(bool edit = true)
{
    // The right to open the ledger is given in either case; the two editing rights come on top, so
    // grantRights(false) leaves an account that can look but not change.
    QList<int> rights = {Right::InstrumentLedger};
    if (edit)
        rights << Right::LedgerEdit << Right::LedgerCalibrationDate;
    // QVERIFY returns from this helper alone. A failed insert marks the test as failed, but the
    // calling test runs on.
    for (int r : rights)
        QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (1, :r)"),
                       {{QStringLiteral(":r"), r}}));
}

// The first number of a request is the instrument's BianHao, -1 for none in particular; the second
// is the category to select, 0 for the root. So {1, 0} lists everything with instrument 1 current,
// while {-1, 1} shows category 1.
std::unique_ptr<TForm_EquipmentCurtain> openLedger(const TParaPack& request = {})
{
    auto w = std::make_unique<TForm_EquipmentCurtain>(request);
    // With the attribute on, close() would schedule the deletion of an object that the unique_ptr
    // deletes as well, and the tests could not look at the window after closing it.
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->show();
    return w;
}

// Searches all descendants by object name. The warning comes before the null is returned, so the
// log names the missing widget even where a caller uses the result at once.
template <class T> T* child(QWidget* w, const QString& name)
{
    T* found = w->findChild<T*>(name);
    if (!found)
        qWarning("no %s", qPrintable(name));
    return found;
}

// Reads one column of one instrument from the table, past the window's record set. The column name
// is put into the text because SQL cannot bind an identifier; the key is bound.
QVariant stored(const QString& column, int bianHao)
{
    return ScalarValue(db(), QStringLiteral("SELECT %1 FROM D_YiQiSheBei WHERE BianHao = :b").arg(column),
                       {{QStringLiteral(":b"), bianHao}});
}

// Encodes a small image of one colour in memory. The tests keep the returned bytes and compare
// them exactly with the stored column, so even a picture that was merely encoded again would be
// noticed.
QByteArray jpegOf(const QColor& color)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named here: a buffer has no file name from which QImage could derive
    // it.
    image.save(&buffer, "JPG");
    return bytes;
}

// Puts the picture and its extension straight into the table, so that it is there before the
// window opens and no code of the picture panel has touched it.
void storePicture(int bianHao, const QByteArray& jpeg)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("UPDATE D_YiQiSheBei SET Picture = :p, Ext = '.jpg' WHERE BianHao = :b"));
    q.bindValue(QStringLiteral(":p"), jpeg);
    q.bindValue(QStringLiteral(":b"), bianHao);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

// A null column comes back as an empty array, so isEmpty() on the result means that no picture is
// stored.
QByteArray storedPicture(int bianHao)
{
    return stored(QStringLiteral("Picture"), bianHao).toByteArray();
}

// Three categories (1 { 2 }, 3) and instruments under them and under the root.
void seedLedger()
{
    // The second number is the parent, 0 for the root. Many tests count on the resulting lists:
    // the root shows 4 instruments, category 1 shows 2 (its own YQ-02 and YQ-01 from category 2
    // below it), and category 3 shows 1.
    QVERIFY(addCategory(db(), 1, 0, QStringLiteral("测绘仪器")));
    QVERIFY(addCategory(db(), 2, 1, QStringLiteral("全站仪")));
    QVERIFY(addCategory(db(), 3, 0, QStringLiteral("量具")));
    // After the name come the category and the calibration period in months: YQ-01 lies in
    // category 2 with a period of 12. The due date tests calculate with that 12.
    QVERIFY(
        addInstrument(db(), 1, QStringLiteral("YQ-01"), QStringLiteral("全站仪"), 2, 12, QStringLiteral("设备物资部")));
    QVERIFY(
        addInstrument(db(), 2, QStringLiteral("YQ-02"), QStringLiteral("水准仪"), 1, 12, QStringLiteral("设备物资部")));
    QVERIFY(addInstrument(db(), 3, QStringLiteral("YQ-03"), QStringLiteral("游标卡尺"), 3, 6,
                          QStringLiteral("工程技术部")));
    // Category 0 is the root itself, so this instrument is listed when the root is selected and
    // under none of the three categories. It is also the last row in code order, which the
    // navigation test uses.
    QVERIFY(addInstrument(db(), 4, QStringLiteral("YQ-04"), QStringLiteral("钢卷尺"), 0, 6));
}

// The ledger on YQ-01 with its remark changed after a calibration row was
// added and typed in its register (adding a row first saves the instrument).
RecordSet* editBoth(TForm_EquipmentCurtain& w)
{
    RegisterPanel* cal = w.registerArea()->panel(int(RegisterId::Calibration));
    cal->addRow();
    // The caller gets the panel's own record set, not a copy, and can follow the typed row through
    // later commands.
    RecordSet* row = cal->records();
    row->setValue(QStringLiteral("JianDingJieGuo"), QStringLiteral("合格"));
    // This has to come last. A remark changed before addRow() would be saved by it, and the
    // instrument would have no pending edit left for the tests to save, cancel or be asked about.
    w.recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("改过"));
    return row;
}

// Counts the stored calibration rows of instrument 1, the one editBoth() works on. A row still
// being added in the register is not in the table yet and does not count.
int calibrations()
{
    return ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM C_JianDingRiQi WHERE SBBH = 1")).toInt();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// test of the same name then runs once for each of its rows. The class has no fields, so tests
// share nothing through it.
class TestLedgerWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void menuOpensOnRootWithEveryInstrument();
    void mainWindowCommandOpensTheLedgerOnce();
    void showReusesOrReopensTheWindow();
    void editPageHasEveryField();
    void insertWithRootSelected_data();
    void insertWithRootSelected();
    void insertTypedAndSaved();
    void emptyListTakesNoTyping();
    void saveRefusals();
    void navigationMessages();
    void deleteAsksAndCascades();
    void deleteFailureShowsMessage();
    void linkedBoxesFollowTheInstrument();
    void periodBoxRunsStoredDueDateRule();
    void pickerButtonReloadsAndWrites();
    void pickerButtonsOfEveryDictionary_data();
    void pickerButtonsOfEveryDictionary();
    void listFooterSortAndFind();
    void longListCountShownWhole();
    void dictionaryChangeReloadsDropDown();
    void closeQuestionsInOrder();
    void registerRowKeptThroughInstrumentCommands_data();
    void registerRowKeptThroughInstrumentCommands();
    void closeAsksRegisterAfterInstrument_data();
    void closeAsksRegisterAfterInstrument();
    void closeQuestionAnswers_data();
    void closeQuestionAnswers();
    void pictureKeptWhenAnotherInstrumentWasShown();
    void pictureOfNewInstrumentSavedWithIt();
    void withoutRightEverythingIsReadOnly();
    void readOnlyBoxesLookReadOnly_data();
    void readOnlyBoxesLookReadOnly();
    void commandKeys_data();
    void commandKeys();
    void saveNotedInStatusBar();
    void reloginAppliesTheNewAccountsRights_data();
    void reloginAppliesTheNewAccountsRights();
};

// Qt Test calls this before each test and before each data row. A test that fails halfway leaves
// without using up its queued answers, and the relogin test ends under another account; neither
// may reach the next test.
void TestLedgerWindow::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
}

void TestLedgerWindow::menuOpensOnRootWithEveryInstrument()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    // -1 asks for no particular instrument and 0 for the root, the request the menu stands for.
    TForm_EquipmentCurtain* w = ShowEquipmentCurtain(&area, TParaPack{-1, 0});
    QVERIFY(w);
    QVERIFY(w->tree()->isRoot(w->tree()->currentItem()));
    QCOMPARE(w->recordSet()->count(), 4); // CatalogID 0 included
    // The area wraps the ledger in a QMdiSubWindow, so being maximized is a state of the parent
    // and not of the ledger itself.
    QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget())->isMaximized());
    QCOMPARE(w->windowTitle(), QStringLiteral("仪器设备台帐"));
    // The class keeps track of the window that is open; the main window tests find the ledger
    // through this and not through a pointer of their own.
    QCOMPARE(TForm_EquipmentCurtain::openWindow(), w);
    QVERIFY(w->command(QStringLiteral("BarBt_Add"))->isEnabled());
    QVERIFY(w->command(QStringLiteral("BarBt_Import"))->isEnabled());
}

void TestLedgerWindow::mainWindowCommandOpensTheLedgerOnce()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    TForm_Main main;
    // Set before show(), because the account is the one init() chose and no login should take
    // place at the start.
    main.setAutoLogin(false);
    // Adds the ledger's commands to the main window; runCommand() finds them by name, so this has
    // to come first.
    RegisterLedgerCommands(main);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器设备台帐")));
    TForm_EquipmentCurtain* w = TForm_EquipmentCurtain::openWindow();
    QVERIFY(w);
    // Run without a request, the command asks for no particular instrument.
    QCOMPARE(w->request().BianHao.toInt(), -1);
    QVERIFY(w->tree()->isRoot(w->tree()->currentItem()));
    QVERIFY(main.mdiArea()->subWindowList().size() == 1);
    // The second run must find the open window: still one subwindow, and the same pointer.
    QVERIFY(main.runCommand(QStringLiteral("仪器设备台帐")));
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(TForm_EquipmentCurtain::openWindow(), w);
    // Closes the ledger while the main window and its area still exist.
    main.mdiArea()->closeAllSubWindows();
}

void TestLedgerWindow::showReusesOrReopensTheWindow()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    QMdiArea area;
    area.show();
    // Category 3 holds instrument 3 and nothing else, hence the single row.
    TForm_EquipmentCurtain* first = ShowEquipmentCurtain(&area, TParaPack{3, 3});
    QCOMPARE(first->tree()->selectedID(), 3);
    QCOMPARE(first->recordSet()->currentKey().toInt(), 3);
    QCOMPARE(first->recordSet()->count(), 1);

    // The same request: brought forward, nothing else.
    QCOMPARE(ShowEquipmentCurtain(&area, TParaPack{3, 1}), first);
    // Requests are compared by instrument: {3, 1} names category 1, yet it counts as the same
    // request and the tree stays on category 3.
    QCOMPARE(first->tree()->selectedID(), 3);

    // Another instrument: the old window goes, a new one opens on it.
    QPointer<TForm_EquipmentCurtain> old = first;
    TForm_EquipmentCurtain* second = ShowEquipmentCurtain(&area, TParaPack{1, 1});
    // A QPointer turns null when its object is destroyed. This holds only if the old window is
    // really gone when the call returns, not just closed with its deletion still waiting in the
    // event loop.
    QVERIFY(old.isNull());
    QCOMPARE(area.subWindowList().size(), 1);
    // Instrument 1 lies in category 2, but the category named in the request is the one selected.
    // The instrument is still found, because the list of category 1 takes in the category below
    // it.
    QCOMPARE(second->tree()->selectedID(), 1);
    QCOMPARE(second->recordSet()->count(), 2); // the category and the one below it
    QCOMPARE(second->recordSet()->currentKey().toInt(), 1);
    QCOMPARE(second->request().BianHao.toInt(), 1);
}

void TestLedgerWindow::editPageHasEveryField()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({2, 0});
    LedgerEditPage* page = w->editPage();
    // These are column names of the instrument table; widgetFor() maps each one to the widget that
    // edits it.
    const char* fields[] = {"SheBeiBianHao",   "GuZiBianHao",     "SheBeiMingCheng", "SheBeiPinPai",
                            "ChuChangBianHao", "XingHaoGuiGe",    "JingDu",          "SheBeiDengJi",
                            "ShengChanRiQi",   "DanJia",          "GouRuRiQi",       "ShengChanChangJia",
                            "CatalogID",       "SheBeiZhuangTai", "PeiShuDanWei",    "CunFanWeiZi",
                            "JianDingZhouQi",  "ZheJiuNianXian",  "BeiZhu"};
    // The field name is passed as the message, so a failure says which widget is missing.
    for (const char* f : fields)
        QVERIFY2(page->widgetFor(QString::fromLatin1(f)), f);
    // Object names are built from a prefix and the column: Bt_ for a picker button, DBEdit_ for a
    // line edit that writes the field, DBCB_ for a drop-down and Edit_ for a box that only
    // displays. The tests find widgets by these names, so renaming one breaks them.
    for (const char* f : {"SheBeiMingCheng", "SheBeiPinPai", "ShengChanChangJia"})
        QVERIFY2(child<QToolButton>(page, QStringLiteral("Bt_") + QLatin1String(f)), f);
    // These values come from the borrowing and calibration records of the instrument, not from
    // fields typed on this page, so the boxes must exist and refuse typing.
    for (const char* f : {"Cal_JieYongBuMen", "Cal_JieYongRen", "Cal_JieYongRiQi", "Cal_JieYongLinkmanTel",
                          "Cal_JianDingRiQi", "Cal_JianDingDanWei", "Cal_JianDingJieGuo", "Cal_JianDingJieLun",
                          "Cal_JianDingRen", "Cal_XiaCiJianDingRiQi"}) {
        auto* box = child<QLineEdit>(page, QStringLiteral("Edit_") + QLatin1String(f));
        QVERIFY2(box && box->isReadOnly(), f);
    }
    // Drop-downs take typed text; the category box shows the category's name.
    auto* name = child<QComboBox>(page, QStringLiteral("DBCB_SheBeiMingCheng"));
    QVERIFY(name->isEditable());
    QCOMPARE(name->currentText(), QStringLiteral("水准仪"));
    // Instrument 2 stores CatalogID 1, and the box has to show that category's name instead of the
    // number.
    QCOMPARE(child<QComboBox>(page, QStringLiteral("DBCB_CatalogID"))->currentText(), QStringLiteral("测绘仪器"));
    // The blanks around the captions are part of the expected text.
    QCOMPARE(w->pages()->tabText(0), QStringLiteral(" 输入数据 "));
    QCOMPARE(w->pages()->tabText(1), QStringLiteral(" 仪器列表 "));
    QCOMPARE(w->tree()->objectName(), QStringLiteral("RzTv_Catalog"));
    QCOMPARE(w->tree()->width(), 200);
}

void TestLedgerWindow::insertWithRootSelected_data()
{
    QTest::addColumn<bool>("categories");
    QTest::newRow("no category") << false;
    QTest::newRow("categories") << true;
}

void TestLedgerWindow::insertWithRootSelected()
{
    QFETCH(bool, categories);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    // The case without categories still gets one instrument, so a row added by mistake would show
    // as a count of 2.
    if (categories)
        seedLedger();
    else
        QVERIFY(addInstrument(db(), 7, QStringLiteral("YQ-07"), QStringLiteral("全站仪")));
    auto w = openLedger();
    QVERIFY(w->tree()->isRoot(w->tree()->currentItem()));
    // Starts on the list page, so that ending on the edit page proves the command switched to it.
    w->pages()->setCurrentIndex(1);
    w->command(QStringLiteral("BarBt_Add"))->trigger();
    // A new instrument needs a category to go into. With none in the tree the command shows a hint
    // on how to add one and leaves the record set alone.
    if (!categories) {
        QCOMPARE(DialogHook::lastText(), QStringLiteral("请右击目录树增加仪器类别！"));
        QVERIFY(!w->recordSet()->isEditing());
        QCOMPARE(w->recordSet()->count(), 1);
        return;
    }
    // The first category is selected (its list shown) and receives the new instrument.
    QCOMPARE(w->tree()->selectedID(), 1);
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
    QCOMPARE(w->recordSet()->count(), 3); // its two instruments and the new row
    QCOMPARE(w->recordSet()->value(QStringLiteral("CatalogID")).toInt(), 1);
    QCOMPARE(w->pages()->currentWidget(), w->editPage());
    // Moving from the root to the first category happens without any message.
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestLedgerWindow::insertTypedAndSaved()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    QVERIFY(addCategory(db(), 1, 0, QStringLiteral("测绘仪器")));
    auto w = openLedger({-1, 1});
    // The category exists but holds nothing, so the insert starts from an empty list.
    QCOMPARE(w->recordSet()->count(), 0);
    w->command(QStringLiteral("BarBt_Add"))->trigger();
    // Real key events go to the box, so this also checks that typed text finds its way from the
    // widget into the record set; setValue() would skip that part.
    QTest::keyClicks(child<QLineEdit>(w.get(), QStringLiteral("DBEdit_SheBeiBianHao")), QStringLiteral("YQ-100"));
    child<QComboBox>(w.get(), QStringLiteral("DBCB_SheBeiMingCheng"))->setEditText(QStringLiteral("全站仪"));
    QTest::keyClicks(child<QLineEdit>(w.get(), QStringLiteral("DBEdit_DanJia")), QStringLiteral("12.5"));
    w->command(QStringLiteral("BarBt_Save"))->trigger();
    // If the save is refused, the messages shown so far are printed, which tells the reason.
    QVERIFY2(!w->recordSet()->isEditing(), qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    // The table was empty, so the new instrument gets BianHao 1.
    QCOMPARE(stored(QStringLiteral("SheBeiBianHao"), 1).toString(), QStringLiteral("YQ-100"));
    QCOMPARE(stored(QStringLiteral("SheBeiMingCheng"), 1).toString(), QStringLiteral("全站仪"));
    QCOMPARE(stored(QStringLiteral("DanJia"), 1).toDouble(), 12.5);
    // Neither this value nor the next was typed: the category comes from the tree's selection and
    // LuRuYuan from the session's account.
    QCOMPARE(stored(QStringLiteral("CatalogID"), 1).toInt(), 1);
    QCOMPARE(stored(QStringLiteral("LuRuYuan"), 1).toString(), QStringLiteral("Admin"));
}

void TestLedgerWindow::emptyListTakesNoTyping()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    QVERIFY(addCategory(db(), 1, 0, QStringLiteral("测绘仪器")));
    auto w = openLedger({-1, 1});
    QCOMPARE(w->recordSet()->count(), 0);
    auto* code = child<QLineEdit>(w.get(), QStringLiteral("DBEdit_SheBeiBianHao"));
    auto* name = child<QComboBox>(w.get(), QStringLiteral("DBCB_SheBeiMingCheng"));
    // Nothing to edit: what would be typed could not be kept.
    QVERIFY(code->isReadOnly());
    QVERIFY(!name->isEnabled());
    // The inserted row gives the boxes something to write to, so they unlock.
    w->command(QStringLiteral("BarBt_Add"))->trigger();
    QVERIFY(!code->isReadOnly());
    QVERIFY(name->isEnabled());
    // Cancelling takes the unsaved row away again. The list is back to empty, and the boxes have
    // to lock once more.
    w->command(QStringLiteral("BarBt_Cancel"))->trigger();
    QCOMPARE(w->recordSet()->count(), 0);
    QVERIFY(code->isReadOnly());
}

void TestLedgerWindow::saveRefusals()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({2, 0});
    // Starts on the list page, because the refused save is expected to bring the edit page
    // forward.
    w->pages()->setCurrentIndex(1);
    // No name: the message, and the edit page comes forward.
    w->recordSet()->setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("  "));
    // Two blanks count as no name, so testing for an empty string alone would not be enough.
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("仪器名称不能为空！"));
    QCOMPARE(w->pages()->currentWidget(), w->editPage());
    // A refusal must not end the edit, or what the user typed would be lost along with the
    // message.
    QVERIFY(w->recordSet()->isEditing());

    // Another instrument's code: refused, still editing; the own code is fine.
    w->recordSet()->setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("水准仪"));
    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-01"));
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("该统一编号已存在,请重新输入!"));
    QVERIFY(w->recordSet()->isEditing());
    // YQ-02 is the code instrument 2 already has in the table. The check for duplicates has to
    // leave out the row being saved, or no instrument could be saved with its code unchanged.
    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-02"));
    QVERIFY(w->saveCommand());
    QVERIFY(!w->recordSet()->isEditing());

    // A refused save keeps the list where it is when another instrument is chosen.
    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-03"));
    // YQ-03 belongs to instrument 3, so the save that comes before the move is refused. The list
    // then stays on key 2 with the edit open instead of going on to 3.
    w->navigate(TForm_EquipmentCurtain::Move::Next);
    QCOMPARE(w->recordSet()->currentKey().toInt(), 2);
    QVERIFY(w->recordSet()->isEditing());
}

void TestLedgerWindow::navigationMessages()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger();
    RecordSet* rs = w->recordSet();
    // The root lists four instruments in code order, so the rows run from 0 to 3 and row 3 is
    // instrument 4.
    QCOMPARE(rs->currentRow(), 0);
    w->command(QStringLiteral("BarBt_First"))->trigger();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("已经是首记录!"));
    w->command(QStringLiteral("BarBt_Prior"))->trigger();
    QCOMPARE(rs->currentRow(), 0);
    w->command(QStringLiteral("BarBt_Next"))->trigger();
    QCOMPARE(rs->currentRow(), 1);
    w->command(QStringLiteral("BarBt_Last"))->trigger();
    QCOMPARE(rs->currentRow(), 3);
    // After this, the message checked below can only come from the Next that follows, not from the
    // earlier commands.
    DialogHook::clearShown();
    w->command(QStringLiteral("BarBt_Next"))->trigger();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("已经是最后一条记录!"));
    QCOMPARE(rs->currentRow(), 3);
    // An edit is saved before moving.
    rs->setValue(QStringLiteral("BeiZhu"), QStringLiteral("已核对"));
    w->command(QStringLiteral("BarBt_First"))->trigger();
    QCOMPARE(rs->currentRow(), 0);
    // The edit was made on row 3, which is instrument 4. Reading the table shows that it was saved
    // and not just dropped by the move.
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 4).toString(), QStringLiteral("已核对"));
}

void TestLedgerWindow::deleteAsksAndCascades()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    QVERIFY(addAllRegisters(db(), 1));
    QVERIFY(addAllRegisters(db(), 2));
    // Taken before the delete, as the measure for instrument 2: its register rows must come
    // through untouched.
    const QList<int> other = registerCounts(db(), 2);
    auto w = openLedger({1, 0});
    QCOMPARE(w->recordSet()->currentKey().toInt(), 1);

    // The question is declined first: the code must appear in its text, and the register rows must
    // still be there afterwards.
    DialogHook::setNextAnswer(false);
    w->command(QStringLiteral("BarBt_Delete"))->trigger();
    QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("确定要删除统一编号为: \nYQ-01 的记录吗?"));
    QCOMPARE(registerCounts(db(), 1).last(), 1);

    DialogHook::setNextAnswer(true);
    w->listPage()->deleteAction()->trigger(); // "删除记录" of the list's menu
    // One count for each of the eleven registers, all 0: the instrument's rows go with it.
    QCOMPARE(registerCounts(db(), 1), QList<int>(11, 0));
    QCOMPARE(registerCounts(db(), 2), other);
    // Four instruments less one. The footer of the list has to follow as well.
    QCOMPARE(w->recordSet()->count(), 3);
    QCOMPARE(w->listPage()->countText(), QStringLiteral("3 条记录"));
}

void TestLedgerWindow::deleteFailureShowsMessage()
{
    TARVEX_OPEN_TEST_DB(t, true, mainName); // changes the schema: a database of its own
    grantRights();
    seedLedger();
    QVERIFY(addAllRegisters(db(), 1));
    auto w = openLedger({1, 0});
    // With one register table renamed, a statement of the delete fails while the other registers
    // can still be worked on.
    QVERIFY(QSqlQuery(db()).exec(
        QStringLiteral("ALTER TABLE C_TingYongJiLv RENAME TO C_TingYongJiLv_gone"))); // DDL cannot be prepared
    DialogHook::setNextAnswer(true);
    w->deleteInstrument();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("删除出错!"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::MessageInfo);
    // The renamed table cannot be counted any more, so just the first eight of the eleven counts
    // are compared. They must still be 1 each: a delete that fails partway must not leave some
    // registers emptied.
    QCOMPARE(registerCounts(db(), 1).mid(0, 8), QList<int>(8, 1));
    QCOMPARE(stored(QStringLiteral("SheBeiBianHao"), 1).toString(), QStringLiteral("YQ-01"));
    QCOMPARE(w->recordSet()->count(), 4);
}

void TestLedgerWindow::linkedBoxesFollowTheInstrument()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    // The record with the later date goes in first, so "latest by date" and "entered last" give
    // different answers.
    QVERIFY(addCalibration(db(), 1, QDate(2024, 6, 1), QStringLiteral("甲所")));
    QVERIFY(addCalibration(db(), 1, QDate(2023, 6, 1), QStringLiteral("乙所"))); // entered last
    // Instrument 1 is still lent out, as no return date is given; the same loan of instrument 2
    // ended on 2024-04-05.
    QVERIFY(addBorrowing(db(), 1, QStringLiteral("二工区"), QStringLiteral("赵磊"), QDate(2024, 3, 5)));
    QVERIFY(
        addBorrowing(db(), 2, QStringLiteral("二工区"), QStringLiteral("赵磊"), QDate(2024, 3, 5), QDate(2024, 4, 5)));
    auto w = openLedger({1, 0});
    // Looks the box up and reads its text on each call, so the same helper serves before and after
    // a change.
    const auto box = [&](const char* field) {
        return child<QLineEdit>(w.get(), QStringLiteral("Edit_") + QLatin1String(field))->text();
    };
    // The record entered last wins, although 2024-06-01 is the later date.
    QCOMPARE(box("Cal_JianDingRiQi"), QStringLiteral("2023-06-01"));
    QCOMPARE(box("Cal_JianDingDanWei"), QStringLiteral("乙所"));
    // The next due date is the shown calibration plus the period: 2023-06-01 and 12 months give
    // 2024-06-01.
    QCOMPARE(box("Cal_XiaCiJianDingRiQi"), QStringLiteral("2024-06-01"));
    QCOMPARE(box("Cal_JieYongBuMen"), QStringLiteral("二工区"));
    QCOMPARE(box("Cal_JieYongRen"), QStringLiteral("赵磊"));
    QCOMPARE(box("Cal_JieYongRiQi"), QStringLiteral("2024-03-05"));
    // Deleting the latest record in the register: the one before it becomes the latest.
    RecordSet* calibrations = nullptr;
    // The register panels keep their record sets as children of the area, so the calibration one
    // is picked out by its table name.
    for (RecordSet* r : w->registerArea()->findChildren<RecordSet*>())
        if (r->table() == QLatin1String("C_JianDingRiQi"))
            calibrations = r;
    QVERIFY(calibrations);
    QVERIFY(calibrations->locate(QStringLiteral("JianDingDanWei"), QStringLiteral("乙所")));
    QVERIFY(calibrations->removeCurrent());
    // Tries again while the event loop runs, so the boxes may be refreshed a little after the
    // removal. The checks that follow rely on this wait.
    QTRY_COMPARE(box("Cal_JianDingDanWei"), QStringLiteral("甲所"));
    // The remaining record is from 2024-06-01, and 12 months on is 2025-06-01.
    QCOMPARE(box("Cal_XiaCiJianDingRiQi"), QStringLiteral("2025-06-01"));
    QCOMPARE(w->recordSet()->value(QStringLiteral("Cal_JianDingDanWei")).toString(), QStringLiteral("甲所"));
    // Refreshing the linked values must not move the list away from the instrument.
    QCOMPARE(w->recordSet()->currentKey().toInt(), 1);

    w->navigate(TForm_EquipmentCurtain::Move::Next); // returned: its own managing department
    QCOMPARE(w->recordSet()->currentKey().toInt(), 2);
    // After the return the department falls back to the instrument's own and the borrower is
    // empty. Instrument 2 has no calibration either, so nothing of instrument 1 may be left in
    // those boxes.
    QCOMPARE(box("Cal_JieYongBuMen"), QStringLiteral("设备物资部"));
    QCOMPARE(box("Cal_JieYongRen"), QString());
    QCOMPARE(box("Cal_JianDingRiQi"), QString());
    QCOMPARE(box("Cal_XiaCiJianDingRiQi"), QString());
    // A new instrument has nothing linked.
    w->insertInstrument();
    QCOMPARE(box("Cal_JieYongBuMen"), QString());
}

void TestLedgerWindow::periodBoxRunsStoredDueDateRule()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    // The date of the last calibration is set on the instrument's own row, without a register
    // record, to give the rule a month end to start from.
    QVERIFY(ExecOk(db(), QStringLiteral("UPDATE D_YiQiSheBei SET JianDingRiQi = :d WHERE BianHao = 1"),
                   {{QStringLiteral(":d"), QDate(2023, 3, 31)}}));
    auto w = openLedger({1, 0});
    auto* period = child<QLineEdit>(w.get(), QStringLiteral("DBEdit_JianDingZhouQi"));
    // The box holds 12 already. With the text selected, the typed 11 replaces it instead of being
    // added to it.
    period->selectAll();
    QTest::keyClicks(period, QStringLiteral("11"));
    QCOMPARE(w->recordSet()->value(QStringLiteral("JianDingZhouQi")).toInt(), 11);
    // Eleven months after 2023-03-31 is February 2024, which has no 31st; the date falls back to
    // the last day, the 29th in a leap year. It is there before any save.
    QCOMPARE(ToDateTime(w->recordSet()->value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2024, 2, 29));
    QVERIFY(w->saveCommand());
    QCOMPARE(ToDateTime(stored(QStringLiteral("XiaCiJianDingRiQi"), 1)).date(), QDate(2024, 2, 29));
    // Clearing the period stores no period and leaves the date.
    period->selectAll();
    QTest::keyClick(period, Qt::Key_Delete);
    // An empty box has to become null and not 0, which would be a period of no months.
    QVERIFY(w->recordSet()->value(QStringLiteral("JianDingZhouQi")).isNull());
    QVERIFY(w->saveCommand());
    QVERIFY(stored(QStringLiteral("JianDingZhouQi"), 1).isNull());
    QCOMPARE(ToDateTime(stored(QStringLiteral("XiaCiJianDingRiQi"), 1)).date(), QDate(2024, 2, 29));
}

void TestLedgerWindow::pickerButtonReloadsAndWrites()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai, JianMa) VALUES ('徕卡', 'LK')")));
    auto w = openLedger({1, 0});
    auto* brands = child<QComboBox>(w.get(), QStringLiteral("DBCB_SheBeiPinPai"));
    QCOMPARE(brands->count(), 1);
    // The picker adds a brand and is chosen: the list is reloaded and the value written.
    DialogHook::setNextModal([](QDialog* dialog) {
        // Runs while the picker is open: a brand is added and the dialog is cancelled. That
        // separates the two effects: the drop-down has to go from 1 entry to 2, while no value is
        // written and no edit begins.
        ExecOk(db(), QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai, JianMa) VALUES ('拓普康', 'TPK')"));
        dialog->reject();
    });
    // The click returns once the modal dialog has closed, so the callback had to be set before it.
    child<QToolButton>(w.get(), QStringLiteral("Bt_SheBeiPinPai"))->click();
    QCOMPARE(brands->count(), 2); // reloaded though cancelled
    QVERIFY(!w->recordSet()->isEditing());
}

void TestLedgerWindow::pickerButtonsOfEveryDictionary_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");

    // The field gives both the row's name and the button's name. Table and column are listed
    // separately because they need not match the field: ShengChanChangJia is filled from the
    // column sname of J_ChangJia.
    const auto row = [](const char* field, const char* picker, const char* table, const char* name) {
        QTest::newRow(field) << QStringLiteral("Bt_") + QLatin1String(field) << QString::fromLatin1(picker)
                             << QString::fromLatin1(table) << QString::fromLatin1(name);
    };
    row("SheBeiMingCheng", "TSheBeiMingCheng_Choose_Form", "J_SheBeiMingCheng", "SheBeiMingCheng");
    row("SheBeiPinPai", "TChoose_SheBeiPinPai_Form", "J_SheBeiPinPai", "SheBeiPinPai");
    row("ShengChanChangJia", "TChoose_ShengChanChangJia_Form", "J_ChangJia", "sname");
    row("JianDingDanWei", "TJianDingDanWei_Choose_Form", "J_JianDingDanWei", "MingCheng");
    row("JingXiaoShang", "TChoose_JingXiaoShang_Form", "J_JingXiaoShang", "sname");
    row("CunFanWeiZi", "TChoose_CunFanWeiZi_Form", "J_FangZhiDiDian", "FangZhiDiDian");
    row("SuoYongWeiZhi", "TChoose_SuoYongWeiZhi_Form", "J_SuoYongWeiZhi", "SuoYongWeiZhi");
}

// Each picker button opens its dictionary's picker; the chosen entry goes into the
// instrument's field and the field's drop-down lists it.
void TestLedgerWindow::pickerButtonsOfEveryDictionary()
{
    QFETCH(QString, button);
    QFETCH(QString, picker);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);

    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    const QString entry = QStringLiteral("条目甲");
    // Table and column differ from row to row and cannot be bound, so they are put into the text;
    // the entry itself is bound.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(table, nameColumn),
                   {{QStringLiteral(":n"), entry}}));
    auto w = openLedger({1, 0});
    // Cuts off the three characters of "Bt_": "Bt_SheBeiPinPai" gives the field SheBeiPinPai.
    const QString field = button.mid(3);
    auto* pick = child<QToolButton>(w.get(), button);
    QVERIFY(pick);
    QVERIFY(pick->isEnabled());

    QString opened;
    // Notes the dialog's name before the cast, so the comparison below can report which dialog
    // came up. Capturing by reference works because click() does not return before the dialog is
    // done.
    DialogHook::setNextModal([&](QDialog* dialog) {
        opened = dialog->objectName();
        if (auto* p = qobject_cast<PickerDialog*>(dialog))
            p->choose();
    });
    pick->click();
    QCOMPARE(opened, picker);
    // Writing the chosen entry starts an edit and does not save it, just as typing would.
    QVERIFY(w->recordSet()->isEditing());
    QCOMPARE(w->recordSet()->value(field).toString(), entry);
    auto* combo = child<QComboBox>(w.get(), QStringLiteral("DBCB_") + field);
    QVERIFY(combo);
    QVERIFY(combo->findText(entry) >= 0);
    QCOMPARE(combo->currentText(), entry);
    // Drops the pending edit before the window is destroyed.
    w->recordSet()->cancel();
}

void TestLedgerWindow::listFooterSortAndFind()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    // Category 1 lists two instruments, so the footer's 2 can be told from the 4 of the whole
    // ledger.
    auto w = openLedger({-1, 1});
    w->pages()->setCurrentIndex(1);
    LedgerListPage* list = w->listPage();
    QCOMPARE(list->grid()->objectName(), QStringLiteral("DBG_List"));
    QCOMPARE(list->footer()->text(0), QStringLiteral("合计"));
    QCOMPARE(list->footer()->text(2), QStringLiteral("2 条记录"));
    QVERIFY(list->footer()->font().bold());
    QCOMPARE(list->grid()->model()->columnCount(), 28);

    // A click on a sortable title sorts every instrument, whatever the tree shows.
    list->grid()->horizontalHeader()->sectionClicked(2);
    // From 2 to 4: sorting leaves the tree's category and loads all instruments.
    QCOMPARE(w->recordSet()->count(), 4);
    QCOMPARE(list->footer()->text(2), QStringLiteral("4 条记录"));
    QVERIFY(list->grid()->model()->headerData(2, Qt::Horizontal).toString().endsWith(QStringLiteral("▲")));
    // A second click on the same title turns the order round, and the mark changes from ▲ to ▼.
    list->grid()->horizontalHeader()->sectionClicked(2);
    QVERIFY(list->grid()->model()->headerData(2, Qt::Horizontal).toString().endsWith(QStringLiteral("▼")));
    // A title that is not sortable does nothing.
    list->grid()->horizontalHeader()->sectionClicked(1);
    // The mark on column 2 stays as it was, which shows that the sort order was not touched.
    QVERIFY(list->grid()->model()->headerData(2, Qt::Horizontal).toString().endsWith(QStringLiteral("▼")));
    // The next tree selection shows its category again, in code order, without marks.
    w->selectCategory(3);
    QCOMPARE(w->recordSet()->count(), 1);
    QCOMPARE(list->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("仪器名称"));

    // Back to the root, so that the search has all four instruments to look through.
    w->selectCategory(0);
    // Part of a name is enough: "卷尺" is found in "钢卷尺", instrument 4.
    QVERIFY(w->findInList(QStringLiteral("卷尺")));
    QCOMPARE(w->recordSet()->currentKey().toInt(), 4);
    QVERIFY(!w->findInList(QStringLiteral("不存在的")));
    // A search without a hit leaves the current instrument where it was.
    QCOMPARE(w->recordSet()->currentKey().toInt(), 4);
}

void TestLedgerWindow::longListCountShownWhole()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    QString error;
    // The recursive query counts from 1 to 20000 inside SQLite, so a single statement fills the
    // table with the codes YQ-1 to YQ-20000, all under the root.
    QVERIFY2(ExecOk(db(),
                    QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID) "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                   "SELECT i, 'YQ-' || i, '量块', 0 FROM n"),
                    {}, &error),
             qPrintable(error));
    auto w = openLedger();
    w->pages()->setCurrentIndex(1);
    LedgerListPage* list = w->listPage();
    QCOMPARE(list->footer()->text(2), QStringLiteral("20000 条记录"));
    // The footer's count is not cut off by the width of the name column.
    const int needed = QFontMetrics(list->footer()->font()).horizontalAdvance(list->footer()->text(2));
    // The needed width is measured with the footer's own font. The column has to be wider than the
    // bare text, not just equal to it, since a cell also needs some margin.
    QVERIFY2(list->grid()->horizontalHeader()->sectionSize(2) > needed,
             qPrintable(QString::number(list->grid()->horizontalHeader()->sectionSize(2))));
}

void TestLedgerWindow::dictionaryChangeReloadsDropDown()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({1, 0});
    auto* states = child<QComboBox>(w.get(), QStringLiteral("DBCB_SheBeiZhuangTai"));
    QCOMPARE(states->count(), 0);
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('封存')")));
    // The row was inserted with plain SQL, which the window knows nothing about; this event is
    // what makes it reload the drop-down.
    DataEvents::instance().notifyDictionaryChanged(QStringLiteral("J_SheBeiZhuangTai"));
    QCOMPARE(states->count(), 1);
    QVERIFY(!w->recordSet()->isEditing()); // reloading changes nothing
    // No event is sent this time, so the second entry can appear only through the direct reload
    // below.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('在用')")));
    w->reloadDropDowns(); // as when the window becomes active
    QCOMPARE(states->count(), 2);
}

void TestLedgerWindow::closeQuestionsInOrder()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({2, 0});
    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-01")); // a duplicate
    // Stands for the answer to save. The save then runs into the duplicate code, so the question
    // comes first and the refusal second.
    DialogHook::setNextAnswer(true);
    QVERIFY(!w->close()); // the save failed: the window stays
    QCOMPARE(DialogHook::shownTexts().first(), QStringLiteral("数据已更改，是/否保存？"));
    QCOMPARE(DialogHook::lastText(), QStringLiteral("该统一编号已存在,请重新输入!"));

    DialogHook::clearShown();
    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-22"));
    DialogHook::setNextAnswer(true);
    // The window object outlives close() here, since openLedger() turned off deletion on close.
    QVERIFY(w->close());
    QCOMPARE(stored(QStringLiteral("SheBeiBianHao"), 2).toString(), QStringLiteral("YQ-22"));

    // Declining saves nothing.
    auto again = openLedger({2, 0});
    again->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("不保存"));
    DialogHook::setNextAnswer(false);
    QVERIFY(again->close());
    // The remark was typed in the window but never reached the table.
    QVERIFY(stored(QStringLiteral("BeiZhu"), 2).toString().isEmpty());
}

void TestLedgerWindow::registerRowKeptThroughInstrumentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("remark");  // stored afterwards
    QTest::addColumn<int>("savedRows");   // calibration rows stored afterwards
    QTest::addColumn<bool>("rowPending"); // the row is still being added, with what was typed
    // Saving the instrument saves the register row with it. Cancelling undoes the instrument's
    // edit alone: the remark is gone, while the row stays open with its text.
    QTest::newRow("save") << "BarBt_Save"
                          << "改过" << 1 << false;
    QTest::newRow("cancel") << "BarBt_Cancel"
                            << "" << 0 << true;
}

void TestLedgerWindow::registerRowKeptThroughInstrumentCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, remark);
    QFETCH(int, savedRows);
    QFETCH(bool, rowPending);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({1, 0});
    RecordSet* row = editBoth(*w);
    w->command(command)->trigger();
    QVERIFY(!w->recordSet()->isEditing());
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(), remark);
    QCOMPARE(calibrations(), savedRows);
    QCOMPARE(row->isEditing(), rowPending);
    // One row in both cases: the command must neither drop the new row nor load it a second time
    // next to the pending one.
    QCOMPARE(row->count(), 1);
    QCOMPARE(row->value(QStringLiteral("JianDingJieGuo")).toString(), QStringLiteral("合格"));
}

void TestLedgerWindow::closeAsksRegisterAfterInstrument_data()
{
    // Declining both questions is tried in closeQuestionAnswers().
    QTest::addColumn<bool>("saveInstrument");
    QTest::addColumn<bool>("saveRow");
    QTest::newRow("both") << true << true;
    QTest::newRow("instrument only") << true << false;
    QTest::newRow("row only") << false << true;
}

void TestLedgerWindow::closeAsksRegisterAfterInstrument()
{
    QFETCH(bool, saveInstrument);
    QFETCH(bool, saveRow);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({1, 0});
    editBoth(*w);
    // Whatever editBoth() caused to be shown is cleared, so the list compared below holds the
    // questions of close() alone.
    DialogHook::clearShown();
    // Answers are used up in the order they are queued, so the first goes to the instrument's
    // question and the second to the register's.
    DialogHook::setNextAnswer(saveInstrument);
    DialogHook::setNextAnswer(saveRow);
    QVERIFY(w->close());
    QCOMPARE(DialogHook::shownTexts(), (QStringList{QStringLiteral("数据已更改，是/否保存？"),
                                                    QStringLiteral("检定记录数据已更改，是/否保存？")}));
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(), saveInstrument ? QStringLiteral("改过") : QString());
    // The row can be saved although the instrument's own edit was declined: it belongs to an
    // instrument that is already stored.
    QCOMPARE(calibrations(), saveRow ? 1 : 0);
}

void TestLedgerWindow::closeQuestionAnswers_data()
{
    // The list holds one answer where the first question already stops the close, and two
    // otherwise.
    QTest::addColumn<QList<int>>("answers"); // to the instrument's question, then the row's
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("remark"); // stored afterwards
    QTest::addColumn<int>("rows");       // calibration rows stored afterwards
    // Turned into plain ints to fit the type of the column; the test casts them back.
    const int save = QMessageBox::Save, discard = QMessageBox::Discard, cancel = QMessageBox::Cancel;
    QTest::newRow("保存, 保存") << QList<int>{save, save} << true << "改过" << 1;
    QTest::newRow("不保存, 不保存") << QList<int>{discard, discard} << true << "" << 0;
    QTest::newRow("不保存, 保存") << QList<int>{discard, save} << true << "" << 1;
    QTest::newRow("取消 at the first") << QList<int>{cancel} << false << "" << 0;
    // The instrument was saved before the second question came, and cancelling there does not take
    // it back; the row alone is still pending.
    QTest::newRow("保存, then 取消") << QList<int>{save, cancel} << false << "改过" << 0;
    // Declining the first question must not throw the remark away at once. The close is called off
    // at the second, and the test then expects the changed text to be still in the window.
    QTest::newRow("不保存, then 取消") << QList<int>{discard, cancel} << false << "" << 0;
}

// Each answer of the close question: 取消 (and Esc, which answers it) keeps
// the window with every edit not yet saved, ready to be saved by a second close.
void TestLedgerWindow::closeQuestionAnswers()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, closes);
    QFETCH(QString, remark);
    QFETCH(int, rows);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    auto w = openLedger({1, 0});
    RecordSet* row = editBoth(*w);
    DialogHook::clearShown();
    for (int answer : answers)
        DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(w->close(), closes);
    // As many questions as answers: with a single cancel, mid(0, 1) leaves the instrument's
    // question, and the register's must not be asked.
    QCOMPARE(DialogHook::shownTexts(),
             (QStringList{QStringLiteral("数据已更改，是/否保存？"), QStringLiteral("检定记录数据已更改，是/否保存？")})
                 .mid(0, answers.size()));
    QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(), remark);
    QCOMPARE(calibrations(), rows);
    if (closes)
        return;
    // From here on the close was called off: the window is still up, and both edits must be
    // intact.
    QVERIFY(w->isVisible());
    QCOMPARE(row->isEditing(), true);
    QCOMPARE(row->value(QStringLiteral("JianDingJieGuo")).toString(), QStringLiteral("合格"));
    QCOMPARE(w->recordSet()->value(QStringLiteral("BeiZhu")).toString(), QStringLiteral("改过"));
    // Two answers are queued although the instrument may already be saved, in which case one can
    // be left over; init() resets the hook before the next row.
    DialogHook::setNextAnswer(QMessageBox::Save);
    DialogHook::setNextAnswer(QMessageBox::Save);
    QVERIFY(w->close());
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(), QStringLiteral("改过"));
    QCOMPARE(calibrations(), 1);
}

void TestLedgerWindow::pictureKeptWhenAnotherInstrumentWasShown()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    // Kept so that the column can be compared with it byte for byte.
    const QByteArray red = jpegOf(Qt::red);
    storePicture(1, red);
    auto w = openLedger({1, 2});
    // The picture page shows the first instrument's picture; then another instrument is edited and saved.
    QTabWidget* tabs = w->registerArea()->tabs();
    // The panel has to be the current page with its events handled, so that it really shows
    // instrument 1's picture before the list moves on.
    tabs->setCurrentWidget(w->picturePanel());
    QApplication::processEvents();
    // Category 2 lists instrument 1 alone; instrument 2 can be located once the root's list is
    // loaded.
    w->selectCategory(0);
    QVERIFY(w->locateInstrument(2));
    w->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("改过"));
    QVERIFY(w->saveCommand());
    // Saving instrument 2 must not carry the picture shown earlier over to it, nor touch the one
    // stored for instrument 1.
    QCOMPARE(storedPicture(1), red);
    QVERIFY(storedPicture(2).isEmpty());
    QCOMPARE(stored(QStringLiteral("Ext"), 1).toString(), QStringLiteral(".jpg"));

    // A picture imported for the second instrument is written when the list moves on.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("blue.bmp"));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The import reads a file by name, so a real one is written; its name is queued below as the
    // answer to the file dialog.
    QVERIFY(blue.save(file));
    DialogHook::setNextFileName(file);
    QAction* import = w->picturePanel()->findChild<QAction*>(QStringLiteral("N_ImportPic"));
    QVERIFY(import);
    w->picturePanel()->setEditable(true);
    import->trigger();
    // Importing only marks the picture as changed. It is written by the move below, and it has to
    // go to instrument 2, the one being left, not to instrument 1, where the list arrives.
    QVERIFY(w->picturePanel()->hasPendingChange());
    w->navigate(TForm_EquipmentCurtain::Move::First);
    QVERIFY(!storedPicture(2).isEmpty());
    // The file was a .bmp, but the picture is stored under .jpg.
    QCOMPARE(stored(QStringLiteral("Ext"), 2).toString(), QStringLiteral(".jpg"));
    QCOMPARE(storedPicture(1), red);
}

void TestLedgerWindow::pictureOfNewInstrumentSavedWithIt()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    const QByteArray red = jpegOf(Qt::red);
    storePicture(1, red);
    auto w = openLedger({1, 2});
    // Instrument 1's picture is on screen when the new one is added, so a picture written under
    // the old key would be noticed at the end.
    w->registerArea()->tabs()->setCurrentWidget(w->picturePanel());
    QApplication::processEvents();

    w->command(QStringLiteral("BarBt_Add"))->trigger();
    // The new row has no key in the table yet, so an imported picture has nowhere to go and must
    // wait for the save.
    QVERIFY(w->recordSet()->state() == RecordSet::State::Insert);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("green.bmp"));
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(file));
    DialogHook::setNextFileName(file);
    QAction* import = w->picturePanel()->findChild<QAction*>(QStringLiteral("N_ImportPic"));
    QVERIFY(import && import->isEnabled());
    import->trigger();
    QVERIFY(w->picturePanel()->hasPendingChange());

    w->recordSet()->setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("NEW-1"));
    w->recordSet()->setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("水准仪"));
    QVERIFY2(w->saveCommand(), qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));
    // The key was given during the save. Looking the picture up under it shows that the panel
    // wrote to the new key.
    const int newKey = w->recordSet()->currentKey().toInt();
    QVERIFY(newKey > 0);
    QCOMPARE(stored(QStringLiteral("SheBeiBianHao"), newKey).toString(), QStringLiteral("NEW-1"));
    QVERIFY(!storedPicture(newKey).isEmpty());
    QCOMPARE(stored(QStringLiteral("Ext"), newKey).toString(), QStringLiteral(".jpg"));
    QVERIFY(!w->picturePanel()->hasPendingChange());
    // The instrument shown before the new one keeps its own picture.
    QCOMPARE(storedPicture(1), red);
}

void TestLedgerWindow::withoutRightEverythingIsReadOnly()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    // Leaves the right to open the ledger and takes away the two for editing.
    grantRights(false);
    seedLedger();
    auto w = openLedger({1, 0});
    QVERIFY(!w->canEdit());
    // These commands would change something; those in the next loop just move, query or leave, and
    // they stay enabled.
    for (const char* name : {"BarBt_Add", "BarBt_Save", "BarBt_Cancel", "BarBt_Delete", "BarBt_Import"})
        QVERIFY2(!w->command(QString::fromLatin1(name))->isEnabled(), name);
    for (const char* name : {"BarBt_First", "BarBt_Next", "BarBt_Query", "BarBt_Exit"})
        QVERIFY2(w->command(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!w->listPage()->deleteAction()->isEnabled());
    QVERIFY(child<QLineEdit>(w.get(), QStringLiteral("DBEdit_SheBeiBianHao"))->isReadOnly());
    QVERIFY(child<QLineEdit>(w.get(), QStringLiteral("DBEdit_JianDingZhouQi"))->isReadOnly());
    QVERIFY(!child<QComboBox>(w.get(), QStringLiteral("DBCB_SheBeiMingCheng"))->isEnabled());
    QVERIFY(!child<QComboBox>(w.get(), QStringLiteral("DBCB_CatalogID"))->isEnabled());
    QVERIFY(!child<QToolButton>(w.get(), QStringLiteral("Bt_SheBeiMingCheng"))->isEnabled());
    QVERIFY(!w->tree()->editAllowed());
    QCOMPARE(w->tree()->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!(w->recordSet()->flags(w->recordSet()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(w->picturePanel()->contextMenuPolicy() == Qt::CustomContextMenu, false);
    // The bar is checked only if it has been created. isHidden() asks whether it was hidden
    // itself, which isVisible() could not tell from a page that is not in front.
    if (QWidget* bar = w->registerArea()->findChild<QWidget*>(QStringLiteral("Bar_Register")))
        QVERIFY(bar->isHidden());

    // Commands that would change something do nothing; browsing still works.
    w->insertInstrument();
    QVERIFY(!w->recordSet()->isEditing());
    // A yes is queued, so a delete that got as far as asking would go through. The row still being
    // there shows that it stops without the right.
    DialogHook::setNextAnswer(true);
    w->deleteInstrument();
    QCOMPARE(stored(QStringLiteral("SheBeiBianHao"), 1).toString(), QStringLiteral("YQ-01"));
    w->selectCategory(0);
    w->command(QStringLiteral("BarBt_Next"))->trigger();
    QCOMPARE(w->recordSet()->currentRow(), 1);
    QVERIFY(w->close()); // nothing to ask
}

void TestLedgerWindow::commandKeys_data()
{
    QTest::addColumn<bool>("queryWindow"); // else the ledger
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("ledger Ctrl+S") << false << QKeySequence(QStringLiteral("Ctrl+S")) << "saved";
    QTest::newRow("ledger Ctrl+N") << false << QKeySequence(QStringLiteral("Ctrl+N")) << "adding";
    QTest::newRow("ledger Ctrl+F") << false << QKeySequence(QStringLiteral("Ctrl+F")) << "find box";
    QTest::newRow("ledger F5") << false << QKeySequence(Qt::Key_F5) << "nothing"; // "查询" opens a window
    QTest::newRow("query F5") << true << QKeySequence(Qt::Key_F5) << "queried";
}

void TestLedgerWindow::commandKeys()
{
    QFETCH(bool, queryWindow);
    QFETCH(QKeySequence, key);
    QFETCH(QString, effect);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    std::unique_ptr<TBase_Form> w;
    QWidget* focus = nullptr;
    if (queryWindow) {
        auto query = std::make_unique<TYiQiSheBei_Query_Form>();
        query->setAttribute(Qt::WA_DeleteOnClose, false);
        query->show();
        // The four rows are loaded by show(). The fifth instrument is added after that, so the
        // grid can reach 5 only if the key runs the query again.
        QCOMPARE(query->grid()->model()->rowCount(), 4);
        QVERIFY(addInstrument(db(), 5, QStringLiteral("YQ-05"), QStringLiteral("经纬仪"), 0, 12));
        focus = query->grid();
        w = std::move(query);
    } else {
        auto ledger = openLedger({1, 0});
        // The unsaved remark shows what the key did: Ctrl+S and Ctrl+N store it, while Ctrl+F and
        // F5 must leave it out of the table.
        ledger->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("改过"));
        ledger->pages()->setCurrentWidget(ledger->editPage());
        focus = child<QLineEdit>(ledger.get(), QStringLiteral("DBEdit_SheBeiBianHao"));
        w = std::move(ledger);
    }
    // Counts how often the query command is triggered, by whatever means; in the ledger no key
    // tried here may do so.
    int queryOpened = 0;
    if (auto* query = w->findChild<QAction*>(QStringLiteral("BarBt_Query")))
        connect(query, &QAction::triggered, this, [&queryOpened] { ++queryOpened; });
    w->activateWindow();
    // Shortcuts are delivered to the active window, so the key must wait until activation has
    // really happened.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    focus->setFocus();
    QTest::keySequence(focus, key);

    if (effect == QLatin1String("queried")) {
        QCOMPARE(static_cast<TYiQiSheBei_Query_Form*>(w.get())->grid()->model()->rowCount(), 5);
        return;
    }
    // Past the return above, the window is the ledger: the rows with another effect have
    // queryWindow false, which makes the cast hold.
    auto* ledger = static_cast<TForm_EquipmentCurtain*>(w.get());
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(),
             effect == QLatin1String("saved") || effect == QLatin1String("adding") ? QStringLiteral("改过")
                                                                                   : QString());
    QCOMPARE(ledger->recordSet()->state() == RecordSet::State::Insert, effect == QLatin1String("adding"));
    if (effect == QLatin1String("find box")) {
        QCOMPARE(ledger->pages()->currentWidget(), ledger->listPage());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit_Find"));
    }
    // Covers F5 above all: the ledger's query command opens another window, and the key must not
    // set it off.
    QCOMPARE(queryOpened, 0);
}

void TestLedgerWindow::saveNotedInStatusBar()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights();
    seedLedger();
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterLedgerCommands(main);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器设备台帐"), TParaPack{1, 0}));
    TForm_EquipmentCurtain* w = TForm_EquipmentCurtain::openWindow();
    auto* note = main.findChild<QLabel*>(QStringLiteral("StatusPanel2"));
    QVERIFY(note && note->text().isEmpty());
    // With no edit open the save still counts as a success, but it must not claim that something
    // was stored.
    QVERIFY(w->saveCommand()); // nothing to save, nothing said
    QVERIFY(note->text().isEmpty());
    w->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("改过"));
    QVERIFY(w->saveCommand());
    QCOMPARE(note->text(), QStringLiteral("保存成功"));
    // The note goes away by itself. 6000 ms is the longest wait; the check ends as soon as the
    // text is empty.
    QTRY_VERIFY_WITH_TIMEOUT(note->text().isEmpty(), 6000);
    main.mdiArea()->closeAllSubWindows();
}

void TestLedgerWindow::readOnlyBoxesLookReadOnly_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("without the right to edit") << false;
    QTest::newRow("with the right") << true;
}

void TestLedgerWindow::readOnlyBoxesLookReadOnly()
{
    QFETCH(bool, right);
    TARVEX_SHARED_TEST_DB(t, mainName);
    grantRights(right);
    seedLedger();
    auto w = openLedger({1, 0});
    QCOMPARE(w->canEdit(), right);
    // Colours are compared with the application's palette and not with fixed values, so the test
    // does not depend on the desktop's style.
    const QPalette standard = QApplication::palette();
    // Both kinds are counted because the loops below would also pass if they found no box at all.
    int typing = 0;
    int readOnly = 0;
    // A failing QCOMPARE leaves just this lambda, so the box is not counted and the loops go on
    // with the next one.
    const auto check = [&](QWidget* box, bool isReadOnly) {
        // A box that takes no typing shows it: the window's colour, not the white of one that does.
        const QColor base = box->palette().color(QPalette::Base);
        QCOMPARE(base, isReadOnly ? standard.color(QPalette::Window) : standard.color(QPalette::Base));
        ++(isReadOnly ? readOnly : typing);
    };
    for (QLineEdit* box : w->editPage()->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(box->parentWidget()) || qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
            continue; // inside a combo or spin box, which speaks for it
        // Without the right nothing takes typing; the register values never do.
        if (!right || box->objectName().startsWith(QLatin1String("Edit_")))
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
        check(box, box->isReadOnly());
    }
    for (QPlainTextEdit* box : w->editPage()->findChildren<QPlainTextEdit*>()) {
        QCOMPARE(box->isReadOnly(), !right);
        check(box, box->isReadOnly());
    }
    QVERIFY(readOnly > 5);
    // With the right there must be more than five boxes to type in. Without it the count stays 0,
    // since the loops have found each box to be read-only.
    QCOMPARE(typing > 5, right);
}

void TestLedgerWindow::reloginAppliesTheNewAccountsRights_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("answer"); // to the question about the previous account's edit
    QTest::addColumn<QString>("remark");
    QTest::newRow("to a viewer, edit saved") << "Admin"
                                             << "viewer" << true << "改过";
    QTest::newRow("to a viewer, edit declined") << "Admin"
                                                << "viewer" << false << "";
    // The viewer has no edit pending, so no question is asked and the queued answer is not used.
    QTest::newRow("to an editor") << "viewer"
                                  << "Admin" << false << "";
}

void TestLedgerWindow::reloginAppliesTheNewAccountsRights()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, answer);
    QFETCH(QString, remark);
    TARVEX_SHARED_TEST_DB(t, mainName);
    // Admin gets the ledger and editing rights here; the viewer added below gets the ledger alone.
    grantRights();
    seedLedger();
    // "viewer" may open the ledger and look.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserPass, UserState) "
                                        "VALUES (2, 'viewer', '', 0)")));
    QVERIFY(test::GrantRights(db(), QStringLiteral("viewer"), {Right::InstrumentLedger}));
    CurrentSession().CurrentAccount = from;
    TForm_Main main;
    main.setAutoLogin(false);
    // Takes the place of the login dialog: switches the session's account and returns true for a
    // login that succeeded. The name is captured by value, so the function keeps its own copy.
    main.setLoginRunner([to](QWidget*) {
        CurrentSession().CurrentAccount = to;
        return true;
    });
    RegisterLedgerCommands(main);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器设备台帐"), TParaPack{1, 0}));
    // The window must live through the new login. If it were closed and replaced instead, the
    // QPointer would be null afterwards.
    QPointer<TForm_EquipmentCurtain> w = TForm_EquipmentCurtain::openWindow();
    QVERIFY(w);
    // Says whether the account before the login could edit. Each data row switches between an
    // editor and a viewer, so after the login the opposite is expected throughout.
    const bool editor = from == QLatin1String("Admin");
    QCOMPARE(w->canEdit(), editor);
    if (editor)
        w->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("改过"));

    DialogHook::clearShown();
    DialogHook::setNextAnswer(answer);
    // The pending edit belongs to the account that is leaving, so it is settled as part of the
    // login: with a yes it is stored even though the viewer who comes next could not save it.
    QVERIFY(main.relogin());
    QVERIFY(w);
    QCOMPARE(w->canEdit(), !editor);
    QCOMPARE(w->canEditCalibrationDate(), !editor);
    QCOMPARE(w->command(QStringLiteral("BarBt_Save"))->isEnabled(), !editor);
    QCOMPARE(child<QLineEdit>(w.data(), QStringLiteral("DBEdit_SheBeiBianHao"))->isReadOnly(), editor);
    QCOMPARE(w->registerArea()->isEditable(), !editor);
    // One question if an editor leaves with a changed remark, none if a viewer leaves. A viewer
    // must not be asked about the edit later either, which is why no edit may be open below.
    QCOMPARE(DialogHook::shownTexts(), editor ? QStringList{QStringLiteral("数据已更改，是/否保存？")} : QStringList());
    QVERIFY(!w->recordSet()->isEditing());
    QCOMPARE(stored(QStringLiteral("BeiZhu"), 1).toString(), remark);
    main.mdiArea()->closeAllSubWindows();
}

// Supplies main() with a QApplication and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"

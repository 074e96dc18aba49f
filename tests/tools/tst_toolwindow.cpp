/*
 * Drives the tool ledger window, its edit page and the query windows the way a user would, and
 * checks what reaches the records, the database, the register panels and the exported sheet. A
 * test normally opens its database, fills in dictionary entries and tools, and only then opens a
 * window, so that the window starts on known rows. Questions and warnings go through DialogHook,
 * which records their texts and gives out answers queued beforehand. The login and the hook are
 * global, so init() sets them anew before every test, and a test that needs another state changes
 * it before opening its window.
 */
#include "TestDatabase.h"
#include "ToolFixtures.h"

#include "access/Session.h"
#include "foundation/records/DataEvents.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterArea.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/InstrumentRules.h"
#include "ledger/ui/LedgerEditPage.h"
#include "tools/ToolRegisters.h"
#include "tools/ui/TBiaoZhunWuZhi_Query_Form.h"
#include "tools/ui/TForm_StandardGoodsCurtain.h"
#include "tools/ui/ToolEditPage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;
using namespace tools_fixture;

namespace {

// The windows are created without being handed a database and stored() goes through
// MainDatabase(), so a test has to open its database under this connection name.
const QString mainName = QString::fromLatin1(MainConnectionName);

// Creates and shows a window of the wanted class, by default the tool ledger. The database must be
// open, and rows the window should list from the start must already be stored.
template <class T = TForm_StandardGoodsCurtain> std::unique_ptr<T> openWindow()
{
    auto w = std::make_unique<T>();
    // closeQuestionsInOrder() really closes its window. With the attribute set Qt would delete the
    // window then, and the unique_ptr would delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->show();
    return w;
}

// Reads one column of a tool straight from the table, past the window's record set, so it shows
// what was saved and not an edit still pending.
QVariant stored(const QString& column, int bianHao)
{
    // A column name cannot be a bound value, so it is put into the SQL text, while the key is
    // bound.
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT %1 FROM D_BiaoZhunWuZhi WHERE BianHao = :b").arg(column),
                       {{QStringLiteral(":b"), bianHao}});
}

} // namespace

// Qt Test runs the private slots as tests, once per row where a slot of the same name ending in
// _data supplies rows. The record sets and panels checked belong to the window opened in the test,
// so nothing but the two members below is carried from one test to the next.
class TestToolWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readOnlyWithoutLogin();
    void insertAndSaveChecks();
    void navigationMessages();
    void refusedDateInTheEditPage_data();
    void refusedDateInTheEditPage();
    void deleteAsksAndRemovesRegisters();
    void registerRowNeedsTool();
    void closeQuestionsInOrder();
    void deleteKeyEmpties_data();
    void deleteKeyEmpties();
    void dictionaryEditorsRefreshLists_data();
    void dictionaryEditorsRefreshLists();
    void typedNamesSuggestInPopup_data();
    void typedNamesSuggestInPopup();
    void fixturesQueryOpensOnFixtures();
    void queryExportWritesTheSheet();

private:
    // Home folder for the whole run. As a member it outlives all tests, and its destructor removes
    // the folder with the exported files.
    QTemporaryDir m_home;
    // The path last given to the shell opener, which the export test compares with the path the
    // export reports.
    QString m_opened;
};

void TestToolWindow::initTestCase()
{
    // Set before any window exists, so that files written below the program's home land in the
    // temporary folder.
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
    // Replaces the launch of a desktop program: the path is noted and true reports success. The
    // lambda holds this object's address, so cleanupTestCase() has to take it out again before the
    // object goes.
    SetShellOpener([this](const QString& path) {
        m_opened = path;
        return true;
    });
}

void TestToolWindow::cleanupTestCase()
{
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
}

// Runs before every test and every data row, which lets a test log out or leave dialogs recorded
// without affecting the next.
void TestToolWindow::init()
{
    DialogHook::reset();
    // In quiet mode a question with no queued answer counts as cancelled instead of waiting on the
    // screen.
    DialogHook::setQuiet(true);
    // The account name also ends up in the exported sheet, where queryExportWritesTheSheet()
    // expects it in the last row.
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    CurrentSession().LoggedIn = true;
}

// Without a login the window still opens and shows its tool, but the commands, the edit fields and
// the small dictionary buttons are locked.
void TestToolWindow::readOnlyWithoutLogin()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    // Has to come before openWindow(), since the checks are about the state the window takes on
    // when it opens.
    CurrentSession().LoggedIn = false;
    auto w = openWindow();
    QVERIFY(!w->command(QStringLiteral("BarBt_Add"))->isEnabled());
    QVERIFY(!w->deleteAction()->isEnabled());
    QVERIFY(qobject_cast<QLineEdit*>(w->editPage()->widgetFor(QStringLiteral("WuZhiBianHao")))->isReadOnly());
    QVERIFY(!w->editPage()->dropDown(QStringLiteral("ZhuangTai"))->isEnabled());
    QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("Bt_WuZhiMingCheng"))->isEnabled());
    QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("Bt_JianDingBuMen"))->isEnabled());
    // Called directly, past the disabled command, to show that the method itself refuses too: no
    // edit is begun.
    w->insertTool();
    QVERIFY(!w->recordSet()->isEditing());
}

// Follows one new tool through two refused saves and a good one. The order matters, because each
// step fills in just what the previous refusal complained about.
void TestToolWindow::insertAndSaveChecks()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    // Type 2 makes this a fixture, which the tool window does not list although it sits in the
    // same table as the tools.
    QVERIFY(addTool(t.db(), 1, QStringLiteral("JJ-1"), 2, d.gauge));
    auto w = openWindow();
    QCOMPARE(w->objectName(), QStringLiteral("TForm_StandardGoodsCurtain"));
    QCOMPARE(w->windowTitle(), QStringLiteral("工具台帐"));
    QCOMPARE(w->recordSet()->count(), 0); // the fixture is not a tool
    // Starts on another page, so that insertTool() has to switch to the edit page itself.
    w->pages()->setCurrentIndex(1);
    w->insertTool();
    QCOMPARE(w->pages()->currentWidget(), w->editPage());
    QCOMPARE(w->focusWidget(), w->editPage()->widgetFor(QStringLiteral("WuZhiBianHao")));
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("设备名称不能为空！"));
    w->recordSet()->setValue(QStringLiteral("WuZhiMingCheng"), d.wrench);
    // JJ-1 belongs to the fixture that this window does not show. The duplicate check therefore
    // has to look at the stored rows of both types, not only at the listed ones.
    w->recordSet()->setValue(QStringLiteral("WuZhiBianHao"), QStringLiteral("JJ-1"));
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("该设备编码已存在,请重新输入!"));
    // A refused save leaves the edit open, so what was typed is not lost and the code can be
    // corrected.
    QVERIFY(w->recordSet()->isEditing());
    // A new tool with a calibration date gets its first calibration record, shown at once.
    w->recordSet()->setValue(QStringLiteral("WuZhiBianHao"), QStringLiteral("GJ-1"));
    w->recordSet()->setValue(QStringLiteral("JianDingBuMen"), d.institute);
    w->recordSet()->setValue(QStringLiteral("JianDingRiQi"), QDateTime(QDate(2023, 5, 10), QTime(0, 0)));
    w->recordSet()->setValue(QStringLiteral("JianDingZhouQi"), 12);
    QVERIFY(w->saveCommand());
    // Read after the save, because the key is then used to look the row up in the table.
    const int key = w->recordSet()->currentKey().toInt();
    // The next date is twelve months on, less one day: 2023-05-10 becomes 2024-05-10 and then
    // 2024-05-09.
    QCOMPARE(ToDateTime(stored(QStringLiteral("XiaCiJianDingRiQi"), key)).date(), QDate(2024, 5, 9));
    QCOMPARE(stored(QStringLiteral("TaiZhangType"), key).toInt(), 1);
    // The register ids serve as panel numbers, and also as tab indexes in closeQuestionsInOrder().
    RegisterPanel* calibrations = w->registerArea()->panel(int(ToolRegisterId::Calibration));
    QCOMPARE(calibrations->records()->count(), 1);
    // The tool was given the institute's dictionary key, while the calibration row yields the
    // institute's name.
    QCOMPARE(calibrations->records()->value(0, QStringLiteral("JianDingDanWei")).toString(),
             QStringLiteral("省计量院"));
    QCOMPARE(w->editPage()->dropDown(QStringLiteral("WuZhiMingCheng"))->currentText(), QStringLiteral("扭力扳手"));
}

// Two fields with three texts each make six rows: a day that February does not have, a month 13,
// and a date broken off in the middle.
void TestToolWindow::refusedDateInTheEditPage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    for (const char* field : {"GouRuRiQi", "JianDingRiQi"})
        for (const char* text : {"2026-02-30", "2026-13-01", "2026-0"})
            QTest::addRow("%s %s", field, text) << QString::fromLatin1(field) << QString::fromUtf8(text);
}

// The tool's date boxes take no date nobody typed: no calibration record for a
// calibration date that was refused, the text kept with the focus, Esc to go back.
void TestToolWindow::refusedDateInTheEditPage()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    auto w = openWindow();
    w->pages()->setCurrentWidget(w->editPage());
    // The date boxes are found by object name, the field name behind a fixed prefix, so renaming a
    // box breaks this lookup.
    auto* box = w->findChild<NullableDateEdit*>(QStringLiteral("DBDate_") + field);
    QVERIFY(box);
    QVERIFY(box->text().isEmpty());
    box->setFocus();
    QTest::keyClicks(box, text);
    // Leaving the box is what makes it check the text; typing alone has brought up no message.
    QTest::keyClick(box, Qt::Key_Tab);
    // Comparing the whole list also proves that the warning came exactly once.
    QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("无效日期,请重新输入！")});
    QCOMPARE(box->text(), text);
    QCOMPARE(w->focusWidget(), box);
    // The refused text stays in the box only. The field remains null and no other date is put in
    // its place.
    QVERIFY(w->recordSet()->value(field).isNull());

    // Saving while the refused text still stands fails as well, and neither the tool's row nor the
    // calibration register gains anything.
    QVERIFY(!w->saveCommand());
    QVERIFY(stored(field, 1).isNull());
    RegisterPanel* calibrations = w->registerArea()->panel(int(ToolRegisterId::Calibration));
    QCOMPARE(calibrations->records()->count(), 0);

    // Esc empties the box again, as the tool had no date before, and leaves no edit open.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(box->text().isEmpty());
    QVERIFY(!w->recordSet()->isEditing());
}

// With two tools the window opens on the first row. Prior has nowhere to go and says so, Next
// moves to row index 1, and Last then reports that this is already the last record.
void TestToolWindow::navigationMessages()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("GJ-2"), 1, d.wrench));
    auto w = openWindow();
    w->navigate(TForm_StandardGoodsCurtain::Move::Prior);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("已经是首记录!"));
    w->navigate(TForm_StandardGoodsCurtain::Move::Next);
    QCOMPARE(w->recordSet()->currentRow(), 1);
    // Forgets the first message, so that the text checked below can only come from a later move.
    DialogHook::clearShown();
    w->navigate(TForm_StandardGoodsCurtain::Move::Last);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("已经是最后一条记录!"));
}

// Deletes the same tool twice, first answering no and then yes. Only the second answer may remove
// the row and its entries in the three registers.
void TestToolWindow::deleteAsksAndRemovesRegisters()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addRegisterRows(t.db(), 1));
    auto w = openWindow();
    // Answers are queued before the call that asks, since deleteTool() does not return until its
    // question is answered.
    DialogHook::setNextAnswer(false);
    w->deleteTool();
    // The question names the tool by its code, not by its numeric key.
    QCOMPARE(DialogHook::lastText(), QStringLiteral("确定要删除设备编码为: \nGJ-1 的记录吗?"));
    QCOMPARE(w->recordSet()->count(), 1);
    DialogHook::setNextAnswer(true);
    w->deleteTool();
    QCOMPARE(w->recordSet()->count(), 0);
    // The register rows hang on the tool's key 1. Without this step they would stay behind with no
    // tool to belong to.
    for (const char* table : {"C_B_JianDingRiQi", "C_B_JieYongJiLv", "C_B_BaoFeiJiLv"})
        QCOMPARE(countRows(t.db(), table, 1), 0);
    // The panel must follow as well, not only the tables, or it would go on showing rows that are
    // gone.
    QCOMPARE(w->registerArea()->panel(int(ToolRegisterId::Borrowing))->records()->count(), 0);
}

// The table holds no tool here, so a register row would have nothing to refer to. Adding one gives
// a message and leaves the register empty.
void TestToolWindow::registerRowNeedsTool()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    auto w = openWindow();
    w->registerArea()->panel(int(ToolRegisterId::Scrapping))->addRow();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("请先输入台帐数据！"));
    QCOMPARE(w->registerArea()->panel(int(ToolRegisterId::Scrapping))->records()->count(), 0);
}

void TestToolWindow::closeQuestionsInOrder()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addRegisterRows(t.db(), 1));
    auto w = openWindow();
    // The scrap register's tab, then an edit there and one of the tool.
    w->registerArea()->tabs()->setCurrentIndex(int(ToolRegisterId::Scrapping));
    RecordSet* scrap = w->registerArea()->panel(int(ToolRegisterId::Scrapping))->records();
    // The edit below needs a row to change, so the one from addRegisterRows() must have been
    // loaded.
    QCOMPARE(scrap->count(), 1);
    // The register is edited first and the tool second, yet the question about the tool is
    // expected first. The order is the window's own and does not follow the edits.
    scrap->setValue(QStringLiteral("ShenQingRen"), QStringLiteral("赵六"));
    w->recordSet()->setValue(QStringLiteral("BeiZhu"), QStringLiteral("x"));
    DialogHook::clearShown();
    // One answer for each of the two questions. Here false means that the changes are dropped, not
    // that closing is called off, so close() succeeds.
    DialogHook::setNextAnswer(false);
    DialogHook::setNextAnswer(false);
    QVERIFY(w->close());
    QCOMPARE(DialogHook::shownTexts(), (QStringList{QStringLiteral("数据还没保存，是/否保存？"),
                                                    QStringLiteral("报废/停用记录数据已更改，是/否保存？")}));
    // The table still has no remark, which shows that the tool's edit was dropped and not saved on
    // the way out.
    QVERIFY(stored(QStringLiteral("BeiZhu"), 1).isNull());
}

// Four of the drop-downs may be emptied with the Delete key. The state may not, so its row expects
// the entry to stay.
void TestToolWindow::deleteKeyEmpties_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("empties");
    QTest::newRow("name") << "WuZhiMingCheng" << true;
    QTest::newRow("department") << "ShiYongBuMen" << true;
    QTest::newRow("unit") << "JianDingBuMen" << true;
    QTest::newRow("location") << "FangZhiDiDian_ID" << true;
    QTest::newRow("state") << "ZhuangTai" << false;
}

void TestToolWindow::deleteKeyEmpties()
{
    QFETCH(QString, field);
    QFETCH(bool, empties);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench, d.institute, d.repair));
    // addTool() has already set the name, the unit and the state. This adds the department and the
    // location, so all five drop-downs start with an entry; with a single tool in the table no
    // WHERE is needed.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET ShiYongBuMen = :w, FangZhiDiDian_ID = :s"),
                   {{QStringLiteral(":w"), d.workshop}, {QStringLiteral(":s"), d.store}}));
    auto w = openWindow();
    QComboBox* combo = w->editPage()->dropDown(field);
    // Without a chosen entry at the start, the rows that expect an empty field would pass even if
    // the key did nothing.
    QVERIFY(combo->currentIndex() >= 0);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Delete);
    QCOMPARE(combo->currentIndex() < 0, empties);
    // The drop-down and the record must agree, or the field would look empty while the old key was
    // still saved.
    QCOMPARE(w->recordSet()->value(field).isNull(), empties);
}

// Each row joins a dictionary table, with its name and key columns, to the edit page field that
// lists it. The key column differs for the departments, which is why it is given per row.
void TestToolWindow::dictionaryEditorsRefreshLists_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("field");
    QTest::newRow("units") << "J_JianDingDanWei"
                           << "MingCheng"
                           << "BianHao"
                           << "JianDingBuMen";
    QTest::newRow("departments") << "J_ShiYongBuMen"
                                 << "BuMenMingCheng"
                                 << "BuMenBianHao"
                                 << "ShiYongBuMen";
    QTest::newRow("tool states") << "J_WuZhiZhuangTai"
                                 << "WuZhiZhuangTai"
                                 << "BianHao"
                                 << "ZhuangTai";
    QTest::newRow("tool names") << "J_WuZhiMingCheng"
                                << "WuZhiMingCheng"
                                << "BianHao"
                                << "WuZhiMingCheng";
}

void TestToolWindow::dictionaryEditorsRefreshLists()
{
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    QFETCH(QString, keyColumn);
    QFETCH(QString, field);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench, d.institute, d.repair));
    auto w = openWindow();
    QComboBox* combo = w->editPage()->dropDown(field);
    const QString shown = combo->currentText();
    const QString added = QStringLiteral("新增条目");
    // Writes to the table only and announces nothing, so the open drop-down cannot know of the
    // entry yet, as the next check confirms.
    QVERIFY(addEntry(t.db(), table.toLatin1().constData(), nameColumn.toLatin1().constData(),
                     keyColumn.toLatin1().constData(), added)
                .isValid());
    QCOMPARE(combo->findText(added), -1);
    // What a dictionary editor announces after it saved.
    DataEvents::instance().notifyDictionaryChanged(table);
    // The announcement alone must make the window read the list again. The new entry may shift the
    // others, hence the check that the same text is still shown.
    QVERIFY(combo->findText(added) >= 0);
    QCOMPARE(combo->currentText(), shown); // the tool's entry stays chosen
}

void TestToolWindow::typedNamesSuggestInPopup_data()
{
    QTest::addColumn<bool>("instrument");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameColumn");
    // This table keeps its borrower names in a column called FangZhiDiDian, so the column cannot
    // be derived from the field name.
    QTest::newRow("tool borrower") << false << "JieYongRen"
                                   << "J_JieYongRen"
                                   << "FangZhiDiDian";
    QTest::newRow("instrument name") << true << "SheBeiMingCheng"
                                     << "J_SheBeiMingCheng"
                                     << "SheBeiMingCheng";
}

// The typed drop-downs of both edit pages offer every name holding the typed
// text anywhere, whatever its case, and keep the text as typed.
void TestToolWindow::typedNamesSuggestInPopup()
{
    QFETCH(bool, instrument);
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, nameColumn);
    TARVEX_SHARED_TEST_DB(t, mainName);
    // Kept in variables because addEntry() takes plain character pointers, which point into these
    // arrays.
    const QByteArray tableName = table.toLatin1(), column = nameColumn.toLatin1();
    for (const QString& name : {QStringLiteral("Zhang San"), QStringLiteral("li zhang"), QStringLiteral("王五")})
        QVERIFY(addEntry(t.db(), tableName.constData(), column.constData(), "BianHao", name).isValid());
    // The page is tested without its window, so the record set has to be configured by the
    // matching rules before the page is built on it. Both rules objects are declared before the
    // page and so outlive it.
    RecordSet rs(t.db());
    InstrumentRules instrumentRules(t.db());
    ToolRules toolRules(t.db(), ToolType::Tool);
    if (instrument)
        instrumentRules.configure(rs);
    else
        toolRules.configure(rs);
    std::unique_ptr<RecordEditPage> page;
    if (instrument)
        page = std::make_unique<LedgerEditPage>(&rs, t.db());
    else
        page = std::make_unique<ToolEditPage>(&rs, t.db());
    page->show();
    page->activateWindow();
    // Focus, and with it the completion popup, depends on the page being the active window.
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    QComboBox* combo = page->dropDown(field);
    QVERIFY(combo && combo->isEditable());
    combo->setFocus();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ZHANG"));
    QCompleter* completer = combo->completer();
    QVERIFY(completer && completer->popup());
    QVERIFY(completer->popup()->isVisible());
    // Zhang San holds the text at its start and li zhang further in, both in other case, while the
    // third name does not hold it: two suggestions.
    QCOMPARE(completer->completionCount(), 2);
    // The line must not be completed to the first match, since the typed name may be a new one.
    QCOMPARE(combo->currentText(), QStringLiteral("ZHANG"));
}

// With one tool and one fixture stored, the query window has to list only the fixture, both as
// soon as it opens and after the query is run again.
void TestToolWindow::fixturesQueryOpensOnFixtures()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("JJ-1"), 2, d.gauge));
    auto w = openWindow<TQuery_JiaJu_Form>();
    QCOMPARE(w->objectName(), QStringLiteral("TQuery_JiaJu_Form"));
    QCOMPARE(w->list()->count(), 1);
    QCOMPARE(w->countText(), QStringLiteral("1"));
    QVERIFY(w->runQuery());
    QCOMPARE(w->list()->value(0, QStringLiteral("WuZhiBianHao")).toString(), QStringLiteral("JJ-1"));
}

// Exports two tools and reads the file back cell by cell. Row 1 holds the title, row 3 the
// headings, rows 4 and 5 the tools, row 6 the count and row 7 the user and the print date.
void TestToolWindow::queryExportWritesTheSheet()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("0012"), 1, d.wrench, d.institute, d.lent, QDate(2024, 5, 10)));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("GJ-2"), 1, d.gauge));
    // Copies the code into the factory number, the sheet's first column, so that 0012 would show
    // it if a text were turned into a number.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET ChuChangBianHao = WuZhiBianHao, DanJia = 12.5")));
    auto w = openWindow<TBiaoZhunWuZhi_Query_Form>();
    QCOMPARE(w->windowTitle(), QStringLiteral("工具查询"));
    const SpreadsheetExport e = w->exportList();
    QVERIFY2(e.sheet.ok, qPrintable(e.sheet.error));
    // The file handed to the shell opener must be the one that the export reports.
    QCOMPARE(m_opened, e.sheet.path);
    XlsxReader x;
    QVERIFY2(x.open(e.sheet.path), qPrintable(x.errorString()));
    QCOMPARE(x.text(1, 6), QStringLiteral("工具查询"));
    QCOMPARE(x.style(1, 6).fontSize, 22.0);
    QCOMPARE(x.text(3, 1), QStringLiteral("出厂编号"));
    QCOMPARE(x.text(3, 19), QStringLiteral("借用日期"));
    QCOMPARE(x.text(4, 1), QStringLiteral("0012")); // as text, the leading zeros kept
    QCOMPARE(x.text(4, 3), QStringLiteral("扭力扳手"));
    QCOMPARE(x.text(4, 5), QStringLiteral("借出"));
    QCOMPARE(x.text(4, 15), QStringLiteral("省计量院"));
    QCOMPARE(x.cell(4, 9).type, XlsxCell::Type::Number);
    // Dates are date cells; a tool without one has an empty cell.
    QVERIFY(x.isDate(x.cell(4, 12)));
    QCOMPARE(x.text(4, 12), QStringLiteral("2024-05-10"));
    QCOMPARE(x.style(4, 12).numberFormat, QStringLiteral("yyyy-mm-dd"));
    // The second tool was added without a date, so its cell has to be truly empty rather than hold
    // a zero or a made-up date.
    QCOMPARE(x.cell(5, 12).type, XlsxCell::Type::Empty);
    // The borders end with column 19, the one of the last heading checked above.
    QVERIFY(x.hasBorder(5, 19));
    QVERIFY(!x.hasBorder(5, 20));
    QCOMPARE(x.text(6, 1), QStringLiteral("设备数量统计:2台"));
    QCOMPARE(x.text(7, 1), QStringLiteral("制单员：Admin"));
    // The print date carries no leading zeros, so 9 May 2024 reads 2024-5-9, unlike the date
    // cells.
    QCOMPARE(x.text(7, 7), QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
}

// The tests need widgets, so this main creates a QApplication. The moc file is included below
// because the test class is declared in a source file and not in a header.
QTEST_MAIN(TestToolWindow)
#include "tst_toolwindow.moc"

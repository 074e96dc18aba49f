/*
 * Drives the instrument query window through its widgets and compares grid, totals, footer, ledger
 * link and exported workbook with known data. The database is opened and seeded once for the whole
 * run, while dialog state and the last opened path are reset before each test. Most tests build
 * their own window, set criteria, run the query and read the result back from the grid's model.
 * Exports go to a temporary folder, and a replaced shell opener records their path, so that the
 * test can read the workbook back.
 */
#include "QueryFixtures.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "foundation/base/Privileges.h"
#include "ledger/ui/LedgerCommands.h"

#include "access/Session.h"
#include "foundation/records/DataEvents.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/ui/QueryCommands.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "ledger/ui/TYiQiSheBei_Query_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

using namespace tarvex;
using namespace query_fixture;

namespace {

std::unique_ptr<TYiQiSheBei_Query_Form> openWindow()
{
    auto w = std::make_unique<TYiQiSheBei_Query_Form>();
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->resize(1200, 700);
    w->show();
    return w;
}

// Reads column 0 in row order, so comparing with a list checks the sorting as well as which rows
// were found.
QStringList shownCodes(const TYiQiSheBei_Query_Form& w)
{
    QStringList codes;
    const QAbstractItemModel* m = w.grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        codes << m->index(r, 0).data().toString();
    return codes;
}

// The match is on object name and type together; findChild gives null when either differs.
QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

// The seeded rows are not restored between tests, so what one test writes stays for the next
// unless it is removed, as dropDownsFollowTheDictionaries does with its brands.
class TestQueryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void opensListingEveryInstrument();
    void criteriaRunFromTheButton();
    void dropDownsFollowTheDictionaries();
    void commandAndDoubleClickOpenTheLedger();
    void exportWritesTheListSheet();
    void exportOfAnEmptyResult();

private:
    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home; // the Excel folder
    // Path last handed to the shell opener; empty means that nothing has been opened since init().
    QString m_opened;
};

void TestQueryWindow::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
    seed();
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    // Stands in for the desktop's own opener: the path is kept and success reported, so no
    // spreadsheet program starts. The lambda holds this, which is why cleanupTestCase takes it out
    // again.
    SetShellOpener([this](const QString& path) {
        m_opened = path;
        return true;
    });
}

void TestQueryWindow::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    m_opened.clear();
}

void TestQueryWindow::cleanupTestCase()
{
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

void TestQueryWindow::opensListingEveryInstrument()
{
    auto w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("仪器设备查询"));
    QCOMPARE(shownCodes(*w), (QStringList{"B-003", "C-004", "XA1B", "ya1c"}));
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("Edit_Count"))->text(), QStringLiteral("4"));
    // The prices add up as 50.00 for C-004, 1,000.50 for XA1B and 200.00 for ya1c, which leaves
    // nothing for B-003.
    QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("Edit_Sum"))->text(), QStringLiteral("1,250.50"));
    // Footer cells go by grid column: the count with its unit in 1 and 2, the sum with its unit in
    // 9 and 10, the sum being under the price column read below.
    const QStringList footer = {w->footer()->text(0), w->footer()->text(1), w->footer()->text(2), w->footer()->text(9),
                                w->footer()->text(10)};
    QCOMPARE(footer, (QStringList{"合计", "4", "台", "1,250.50", "元"}));

    const QAbstractItemModel* m = w->grid()->model();
    // Model columns count from 0 and sheet columns from 1, so the price is column 9 here and
    // column 10 in the export test.
    QCOMPARE(m->columnCount(), 28);
    QCOMPARE(m->index(2, 9).data().toString(), QStringLiteral("1,000.50")); // #,#00.00
    QCOMPARE(m->index(1, 9).data().toString(), QStringLiteral("50.00"));
    QCOMPARE(m->index(2, 10).data().toString(), QStringLiteral("2024-01-01"));
    QCOMPARE(m->index(2, 12).data().toString(), QStringLiteral("全站仪类"));
    QCOMPARE(m->index(3, 16).data().toString(), QStringLiteral("一工区"));
    QCOMPARE(m->index(2, 21).data().toString(), QStringLiteral("2024-01-31"));

    // Every criterion can be used; the dates only while ticked, starting at today.
    for (QWidget* c : w->findChild<QWidget*>(QStringLiteral("GroupBox_Criteria"))->findChildren<QWidget*>())
        if (c->objectName().contains(QRegularExpression(QStringLiteral("^(Edit|Combo|Check|BarBt)_"))))
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    auto* from = w->findChild<QDateEdit*>(QStringLiteral("Date_JianDingRiQi_Start"));
    QCOMPARE(from->date(), QDate::currentDate());
    QVERIFY(!from->isEnabled());
    w->findChild<QCheckBox*>(QStringLiteral("Check_JianDingRiQi"))->setChecked(true);
    QVERIFY(from->isEnabled());
    QVERIFY(button(w.get(), "BarBt_Export")->isEnabled());
    QVERIFY(button(w.get(), "BarBt_PrintBarcode")->isEnabled());
}

// Both criteria have to hold together. The text a1 occurs in ya1c as typed and in XA1B when case
// is ignored; the date range then leaves ya1c alone.
void TestQueryWindow::criteriaRunFromTheButton()
{
    auto w = openWindow();
    w->findChild<QLineEdit*>(QStringLiteral("Edit_SheBeiBianHao"))->setText(QStringLiteral("a1"));
    w->findChild<QCheckBox*>(QStringLiteral("Check_GouRuRiQi"))->setChecked(true);
    w->findChild<QDateEdit*>(QStringLiteral("Date_GouRuRiQi_Start"))->setDate(QDate(2024, 1, 31));
    w->findChild<QDateEdit*>(QStringLiteral("Date_GouRuRiQi_End"))->setDate(QDate(2024, 2, 1));
    button(w.get(), "BarBt_Query")->click();
    QCOMPARE(shownCodes(*w), (QStringList{"ya1c"}));
    QCOMPARE(w->countText(), QStringLiteral("1"));
    // The total is padded to four whole digits, so 200 reads 0,200.00 and nothing at all reads
    // 0,000.00, whereas a grid cell shows 50.00.
    QCOMPARE(w->sumText(), QStringLiteral("0,200.00"));
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestQueryWindow::dropDownsFollowTheDictionaries()
{
    auto w = openWindow();
    auto* brand = w->findChild<QComboBox*>(QStringLiteral("Combo_SheBeiPinPai"));
    QVERIFY(brand->isEditable());
    brand->setEditText(QStringLiteral("徕"));
    run(QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai) VALUES ('徕卡')"));
    // The row was inserted with plain SQL behind the window's back; this notice is what makes the
    // open window read its list again. The reload must not disturb the text being typed.
    DataEvents::instance().notifyDictionaryChanged(QStringLiteral("J_SheBeiPinPai"));
    QCOMPARE(brand->findText(QStringLiteral("徕卡")), 0);
    QCOMPARE(brand->currentText(), QStringLiteral("徕"));
    QVERIFY(w->runQuery());
    QCOMPARE(shownCodes(*w), (QStringList{"XA1B"}));
    // Typed text is searched as typed: a part of a value is not completed to the first whole one.
    run(QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai) VALUES ('Mitutoyo')"));
    DataEvents::instance().notifyDictionaryChanged(QStringLiteral("J_SheBeiPinPai"));
    brand->lineEdit()->clear();
    w->show();
    w->activateWindow();
    // Key presses and the completer's popup depend on the window having the focus, so the test
    // waits for that before typing.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    brand->setFocus();
    QTest::keyClicks(brand->lineEdit(), QStringLiteral("Mit"));
    QCOMPARE(brand->currentText(), QStringLiteral("Mit"));
    // Enter with the suggestions showing runs the query on the text as typed.
    QVERIFY(brand->completer()->popup()->isVisible());
    // The key goes to the popup because an open popup receives the keyboard first. The count was 1
    // after the search above, so the 0 below shows that Enter did run the query.
    QTest::keyClick(brand->completer()->popup(), Qt::Key_Return);
    QCOMPARE(brand->currentText(), QStringLiteral("Mit"));
    QCOMPARE(w->countText(), QStringLiteral("0"));
    run(QStringLiteral("DELETE FROM J_SheBeiPinPai"));
}

void TestQueryWindow::commandAndDoubleClickOpenTheLedger()
{
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterQueryCommands(main);
    RegisterLedgerCommands(main);
    // The rights are granted to the account set in initTestCase, and before the commands are run.
    QVERIFY(
        test::GrantRights(MainDatabase(), QStringLiteral("Admin"), {Right::InstrumentQuery, Right::InstrumentLedger}));
    main.resize(1280, 800);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器设备查询")));
    // Running the command a second time must bring back the same window, hence one subwindow
    // below.
    QVERIFY(main.runCommand(QStringLiteral("仪器设备查询")));
    const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QVERIFY(subs[0]->isMaximized());
    auto* w = qobject_cast<TYiQiSheBei_Query_Form*>(subs[0]->widget());
    QVERIFY(w);

    const int row = int(shownCodes(*w).indexOf(QStringLiteral("ya1c")));
    DataGrid* grid = w->grid();
    // visualRect gives viewport coordinates, so the mouse events are sent to the viewport and not
    // to the grid itself.
    const QPoint at = grid->visualRect(grid->model()->index(row, 2)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    TForm_EquipmentCurtain* ledger = TForm_EquipmentCurtain::openWindow();
    QVERIFY(ledger);
    // Key 2 and catalog 3 belong to ya1c, so the ledger must have followed the row that was
    // clicked, not merely opened.
    QCOMPARE(ledger->recordSet()->currentKey().toInt(), 2);
    QCOMPARE(ledger->request().CatalogID, 3);
}

void TestQueryWindow::exportWritesTheListSheet()
{
    auto w = openWindow();
    // Called directly instead of through the button, to have the result's path and error at hand.
    const SpreadsheetExport e = w->exportList();
    QVERIFY2(e.sheet.ok, qPrintable(e.sheet.error));
    QCOMPARE(m_opened, e.sheet.path);

    XlsxReader x;
    QVERIFY2(x.open(e.sheet.path), qPrintable(x.errorString()));
    QCOMPARE(x.text(1, 6), QStringLiteral("仪器设备查询"));
    QCOMPARE(x.style(1, 6).fontSize, 22.0);
    QCOMPARE(x.text(3, 1), QStringLiteral("统一编号"));
    QCOMPARE(x.text(3, 10), QStringLiteral("原值(元)"));
    QCOMPARE(x.text(3, 28), QStringLiteral("检定人"));
    // Headings are in row 3 and data starts in row 4, so XA1B, third in the list, is in row 6.
    // Four instruments end at row 7 and the totals follow in row 8.
    QCOMPARE(x.text(6, 1), QStringLiteral("XA1B"));
    QVERIFY(x.isTextFormatted(6, 1));
    QCOMPARE(x.text(6, 11), QStringLiteral("2024-01-01"));
    QCOMPARE(x.text(6, 13), QStringLiteral("全站仪类"));
    // The price must stay a number that can be calculated with, not the grid's text 1,000.50.
    QCOMPARE(x.cell(6, 10).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(6, 10).toDouble(), 1000.5);
    QVERIFY(x.hasBorder(7, 28));
    // Column 28 is the last of the list, and the frame must end there.
    QVERIFY(!x.hasBorder(7, 29));
    // The labels are compared exactly: the totals use an ASCII colon, the line below them a
    // full-width one.
    QCOMPARE(x.text(8, 1), QStringLiteral("仪器设备数量统计:4台"));
    QCOMPARE(x.text(8, 7), QStringLiteral("仪器原值汇总:1,250.50元"));
    QCOMPARE(x.text(9, 1), QStringLiteral("制单员：Admin"));
    QCOMPARE(x.text(9, 7), QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TestQueryWindow::exportOfAnEmptyResult()
{
    auto w = openWindow();
    w->findChild<QLineEdit*>(QStringLiteral("Edit_SheBeiBianHao"))->setText(QStringLiteral("ZZZ"));
    QVERIFY(w->runQuery());
    QCOMPARE(w->countText(), QStringLiteral("0"));
    QCOMPARE(w->sumText(), QStringLiteral("0,000.00"));
    // With no rows there is no barcode to print, but an export still gives a sheet with headings
    // and totals.
    QVERIFY(!button(w.get(), "BarBt_PrintBarcode")->isEnabled());
    QVERIFY(button(w.get(), "BarBt_Export")->isEnabled());

    button(w.get(), "BarBt_Export")->click();
    // init() emptied the path, so a value here comes from this click.
    QVERIFY(!m_opened.isEmpty());
    XlsxReader x;
    QVERIFY2(x.open(m_opened), qPrintable(x.errorString()));
    QCOMPARE(x.text(3, 1), QStringLiteral("统一编号"));
    QVERIFY(x.hasBorder(3, 28));
    // No data rows, so the totals move up to row 4, directly under the headings.
    QCOMPARE(x.text(4, 1), QStringLiteral("仪器设备数量统计:0台"));
    QCOMPARE(x.text(4, 7), QStringLiteral("仪器原值汇总:0,000.00元"));
    QCOMPARE(x.text(5, 1), QStringLiteral("制单员：Admin"));
}

QTEST_MAIN(TestQueryWindow)
#include "tst_querywindow.moc"

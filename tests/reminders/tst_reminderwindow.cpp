/*
 * Drives the reminder windows through their real widgets, by clicking headers, cells and buttons
 * and switching tabs, and compares the lists, captions, colours and exported sheet with seeded
 * rows. A window holds one ReminderPage per kind of reminder, and each page has a tab for what is
 * coming due and a tab for what is overdue. Running a list also writes the number of days it used
 * into the shared Settings(), which several tests read back. Modal dialogs are answered through
 * DialogHook, so an answer or handler has to be set before the click that opens the dialog.
 */
#include "ReminderFixtures.h"
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "foundation/base/Privileges.h"

#include "access/Session.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reminders/ui/ReminderCommands.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using namespace tarvex;
using namespace reminders_fixture;

namespace {

// Opens the instrument window at a fixed size, so that the cells and headers the tests click or
// grab are laid out the same way each time.
std::unique_ptr<TSys_WakenCheck_Form> openWindow()
{
    auto w = std::make_unique<TSys_WakenCheck_Form>();
    // Without this, closing the window would delete it and the unique_ptr would delete it a second
    // time.
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->resize(1000, 640);
    w->show();
    return w;
}

// Reads the codes from the record set in its current order, so comparing the result checks the
// sorting as well as the selection of rows.
QStringList shownCodes(ReminderPage* page)
{
    QStringList codes;
    for (int r = 0; r < page->recordSet()->count(); ++r)
        codes << page->recordSet()->value(r, QStringLiteral("SheBeiBianHao")).toString();
    return codes;
}

QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The colour painted in a row, away from the text: near the end of the last column.
QColor rowColour(ReminderPage* page, int row)
{
    DataGrid* grid = page->grid();
    const QModelIndex index = grid->model()->index(row, grid->model()->columnCount() - 1);
    const QRect cell = grid->visualRect(index);
    const QImage image = grid->viewport()->grab().toImage();
    // visualRect() and the grabbed image both count from the viewport's corner, so the cell's
    // coordinates can be used on the image directly. The point lies 6 pixels inside the right edge
    // at half height.
    return image.pixelColor(cell.right() - 6, cell.center().y());
}

// Writes the sort marks in marking order, a descending one with " DESC" after the field, so one
// list comparison covers fields, directions and priority.
QStringList marksOf(ReminderPage* page)
{
    QStringList out;
    for (const SortMark& m : page->sortMarks())
        out << (m.descending ? m.field + QStringLiteral(" DESC") : m.field);
    return out;
}

QPoint sectionCentre(QHeaderView* header, int section)
{
    // The viewport position allows for horizontal scrolling. A section that starts at 200 and is
    // 90 wide is clicked at x = 245.
    return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2);
}

} // namespace

class TestReminderWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void firstTabFollowsSettings_data();
    void firstTabFollowsSettings();
    void tabsAndPagesRerun();
    void rowColours();
    void footerCountsRows();
    void footerShowsALongCountWhole();
    void headerClicksSort();
    void doubleClickOpensLedger_data();
    void doubleClickOpensLedger();
    void refreshShowsNewRows();
    void exportWritesShownList();
    void configDialog_data();
    void configDialog();
    void configureRenamesTabsAndReruns();
    void commandsOpenWindowAndDialog();
    void certificateWindowFromDescription();

private:
    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home; // the Excel folder
};

void TestReminderWindow::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    // The export test writes its workbook under this folder, which disappears with m_home.
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
}

void TestReminderWindow::init()
{
    // Tests compare the texts shown by dialogs exactly, so each one has to start with a clean
    // DialogHook.
    DialogHook::reset();
    DialogHook::setQuiet(true);
    clearAll();
    setWakeDays(30);
}

void TestReminderWindow::cleanupTestCase()
{
    // Drops the opener set by exportWritesShownList(), whose lambda refers to a local variable of
    // that test.
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

void TestReminderWindow::firstTabFollowsSettings_data()
{
    QTest::addColumn<QVariant>("wakeDays");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("listed");

    // Without a settings row the window's first tab looks 0 days ahead.
    QTest::newRow("no row") << QVariant() << QStringList{"未来天内到期仪器", "未来天内到期核查", "未来天内到期附件"}
                            << QStringList{"YQ-2", "YQ-3"};
    // The window runs from today to 30 days ahead: YQ-1 (+12) and YQ-3 (today) are in, while YQ-2
    // (-12) belongs to the overdue tab.
    QTest::newRow("30 days") << QVariant(30)
                             << QStringList{"未来30天内到期仪器", "未来30天内到期核查", "未来30天内到期附件"}
                             << QStringList{"YQ-1", "YQ-3"};
    // Zero does not mean an empty window: it lists what is due up to and including today, so the
    // overdue YQ-2 appears and YQ-1 drops out. The rows match those without a setting, but the
    // caption shows the 0.
    QTest::newRow("0 days") << QVariant(0) << QStringList{"未来0天内到期仪器", "未来0天内到期核查", "未来0天内到期附件"}
                            << QStringList{"YQ-2", "YQ-3"};
}

void TestReminderWindow::firstTabFollowsSettings()
{
    QFETCH(QVariant, wakeDays);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, listed);

    setWakeDays(wakeDays);
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(12)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(-12)));
    // Due at 20:00 today; it must count as today whatever the hour at which the test runs.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-3"), QVariant(dayAt(0, QTime(20, 0))));
    // Due today as well, but its state excludes it, so it is missing from all the expected lists.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-4"), QVariant(dayAt(0)), QStringLiteral("无需再检定"));

    auto w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("仪器检定提醒"));
    QCOMPARE(w->pages()->currentIndex(), 0);
    QStringList pageCaptions, firstTabs;
    for (int i = 0; i < w->pages()->count(); ++i) {
        pageCaptions << w->pages()->tabText(i);
        // The cast relies on each widget in the tab control being a ReminderPage.
        firstTabs << static_cast<ReminderPage*>(w->pages()->widget(i))->tabBar()->tabText(0);
    }
    QCOMPARE(pageCaptions, (QStringList{"仪器检定提醒", "期间核查提醒", "附件检定提醒"}));
    QCOMPARE(firstTabs, captions);
    ReminderPage* page = w->page(ReminderKind::Calibration);
    QCOMPARE(page->currentTab(), 0);
    QCOMPARE(shownCodes(page), listed);
    // toInt() of a null QVariant is 0, so the row without a setting expects 0 here.
    QCOMPARE(Settings().InstrumentWakeDays, wakeDays.toInt());
}

// Follows one window through its tabs and pages. Each switch must run the list of the tab now in
// front, store its days in Settings(), and enable the export button according to whether that list
// has rows.
void TestReminderWindow::tabsAndPagesRerun()
{
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(12)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(-12)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-3"), QVariant(dayAt(0)));
    addDue(ReminderKind::PeriodicCheck, QStringLiteral("YQ-4"), QVariant(dayAt(-3)));

    auto w = openWindow();
    QPushButton* exportButton = button(w.get(), "BarBt_Export");
    ReminderPage* calibration = w->page(ReminderKind::Calibration);
    QCOMPARE(shownCodes(calibration), (QStringList{"YQ-1", "YQ-3"}));
    QVERIFY(exportButton->isEnabled());

    calibration->tabBar()->setCurrentIndex(1);
    QCOMPARE(calibration->tabBar()->tabText(1), QStringLiteral("过期仪器"));
    // YQ-3 is due today, so it is on this tab as well as on the first one.
    QCOMPARE(shownCodes(calibration), (QStringList{"YQ-2", "YQ-3"}));
    // The overdue list runs with 0 days, and the shared setting shows the value last used, not the
    // one stored in the database.
    QCOMPARE(Settings().InstrumentWakeDays, 0);

    // The values of ReminderKind double as page indexes, so the order of the pages must follow the
    // enum.
    w->pages()->setCurrentIndex(int(ReminderKind::PeriodicCheck));
    ReminderPage* check = w->page(ReminderKind::PeriodicCheck);
    QVERIFY(shownCodes(check).isEmpty());
    // Changing the page ran its first tab, which brings back the stored 30 after the 0 left by the
    // overdue tab.
    QCOMPARE(Settings().InstrumentWakeDays, 30);
    QVERIFY(!exportButton->isEnabled());
    check->tabBar()->setCurrentIndex(1);
    QCOMPARE(check->tabBar()->tabText(1), QStringLiteral("过期核查"));
    QCOMPARE(shownCodes(check), QStringList{"YQ-4"});
    QVERIFY(exportButton->isEnabled());

    w->pages()->setCurrentIndex(int(ReminderKind::Accessory));
    QCOMPARE(w->page(ReminderKind::Accessory)->tabBar()->tabText(1), QStringLiteral("过期附件"));
    // The button was enabled a moment ago for the overdue check, so this shows that changing the
    // page updates it too.
    QVERIFY(!exportButton->isEnabled());
}

void TestReminderWindow::rowColours()
{
    // Both rows are due today and so appear on both tabs, which lets the same rows show the colour
    // of each list.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(0)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(0)));

    auto w = openWindow();
    ReminderPage* page = w->page(ReminderKind::Calibration);
    QCOMPARE(page->recordSet()->currentRow(), 0);
    // The current row has its own colour on both tabs, and it takes precedence over the colour of
    // the list.
    QCOMPARE(rowColour(page, 0), QColor(0, 128, 128));
    QCOMPARE(rowColour(page, 1), QColor(255, 255, 128));
    page->tabBar()->setCurrentIndex(1);
    QCOMPARE(rowColour(page, 0), QColor(0, 128, 128));
    QCOMPARE(rowColour(page, 1), QColor(255, 128, 128));
    // The selection moves; the row left takes the list's colour again.
    page->grid()->selectRow(1);
    QCOMPARE(rowColour(page, 0), QColor(255, 128, 128));
    QCOMPARE(rowColour(page, 1), QColor(0, 128, 128));
}

void TestReminderWindow::footerCountsRows()
{
    addDue(ReminderKind::Accessory, QStringLiteral("YQ-1"), QVariant(dayAt(3)));
    addDue(ReminderKind::Accessory, QStringLiteral("YQ-2"), QVariant(dayAt(4)));

    auto w = openWindow();
    // Column 0 of the footer holds the label and column 1 the count; an empty list still shows a
    // count of 0.
    GridFooter* footer = w->page(ReminderKind::Calibration)->footer();
    QCOMPARE(footer->text(0), QStringLiteral("合计"));
    QCOMPARE(footer->text(1), QStringLiteral("0 条记录"));
    QVERIFY(footer->font().bold());
    w->pages()->setCurrentIndex(int(ReminderKind::Accessory));
    QCOMPARE(w->page(ReminderKind::Accessory)->footer()->text(1), QStringLiteral("2 条记录"));
}

void TestReminderWindow::footerShowsALongCountWhole()
{
    // Certificates: many rows are quick to make on both engines, and the window is the same.
    run(QStringLiteral("DELETE FROM D_ZhengShuInfo"));
    // The rows inserted below use fixed keys, so both tables have to be empty first.
    run(QStringLiteral("DELETE FROM S_ZhengShuWakenConfig"));
    run(QStringLiteral("INSERT INTO S_ZhengShuWakenConfig (ID, WakeDays) VALUES (1, 20)"));
    // The recursive query counts from 1 to 20000 and inserts all the rows in one statement: the
    // step runs while i < 20000, so its last result is 20000 itself. Each certificate expires in 3
    // days, inside the 20 days stored above, so all of them land on the first tab.
    run(QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID, ZhengShuBianHao, ZhengShuName, YouXiaoRiQi) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "SELECT i, 8, 'ZS-' || i, '证书 ' || i, :until FROM n"),
        {{QStringLiteral(":until"), QDateTime(QDate::currentDate().addDays(3), QTime(0, 0))}});

    TSys_WakenCheck_Form w(ReminderWindowOf(ReminderWindowKind::Certificates));
    // The window lives on the stack here, so it must not delete itself when closed.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1000, 640);
    w.show();
    ReminderPage* page = w.page(ReminderKind::Certificate);
    QCOMPARE(page->footer()->text(1), QStringLiteral("20000 条记录"));
    // The count is not cut off by the width of its column.
    const int needed = QFontMetrics(page->footer()->font()).horizontalAdvance(page->footer()->text(1));
    // The footer text sits under column 1, so that column must be wider than the text measured in
    // the footer's own font.
    QVERIFY2(page->grid()->horizontalHeader()->sectionSize(1) > needed,
             qPrintable(QString::number(page->grid()->horizontalHeader()->sectionSize(1))));
}

void TestReminderWindow::headerClicksSort()
{
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(20)), QStringLiteral("在用"));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(12)), QStringLiteral("备用"));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-3"), QVariant(dayAt(9)), QStringLiteral("在用"));
    // YQ-4 is overdue and YQ-5 lies one day past the 30-day window; sorting must not bring either
    // of them into the first tab.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-4"), QVariant(dayAt(-1)), QStringLiteral("在用"));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-5"), QVariant(dayAt(31)), QStringLiteral("在用"));

    auto w = openWindow();
    ReminderPage* page = w->page(ReminderKind::Calibration);
    QHeaderView* header = page->grid()->horizontalHeader();
    QCOMPARE(shownCodes(page), (QStringList{"YQ-1", "YQ-2", "YQ-3"}));

    // 下次检定日期 ascending, then descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 3));
    QCOMPARE(marksOf(page), QStringList{"XiaCiJianDingRiQi"});
    QCOMPARE(page->grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("下次检定日期 ▲"));
    QCOMPARE(shownCodes(page), (QStringList{"YQ-3", "YQ-2", "YQ-1"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 3));
    QCOMPARE(shownCodes(page), (QStringList{"YQ-1", "YQ-2", "YQ-3"}));

    // 仪器状态 first, then the date kept with Ctrl: the date follows in marking order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, sectionCentre(header, 3));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, sectionCentre(header, 3));
    QCOMPARE(marksOf(page), (QStringList{"SheBeiZhuangTai", "XiaCiJianDingRiQi DESC"}));
    // The arrows carry a number once two columns are marked; with a single mark, as above, the
    // arrow stands alone.
    QCOMPARE(page->grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("仪器状态 ▲1"));
    QCOMPARE(page->grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("下次检定日期 ▼2"));
    // Rows of one state stay together (whatever the collation orders first), the later date first.
    const QStringList codes = shownCodes(page);
    QCOMPARE(QSet<QString>(codes.cbegin(), codes.cend()), (QSet<QString>{"YQ-1", "YQ-2", "YQ-3"}));
    // YQ-1 (+20) and YQ-3 (+9) share a state, so they are neighbours with the later date first.
    // YQ-2 may come before or after the pair, which is why the full order is not compared.
    QCOMPARE(codes.indexOf(QStringLiteral("YQ-3")), codes.indexOf(QStringLiteral("YQ-1")) + 1);

    // A plain click on a marked column leaves it alone, reversed.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(header, 2));
    QCOMPARE(marksOf(page), QStringList{"SheBeiZhuangTai DESC"});
    QCOMPARE(page->grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("下次检定日期"));

    // The overdue tab keeps the marks and its own bounds.
    page->tabBar()->setCurrentIndex(1);
    // YQ-4 is the one overdue row, so the sort carried over from the first tab has not widened the
    // list.
    QCOMPARE(shownCodes(page), QStringList{"YQ-4"});
}

void TestReminderWindow::doubleClickOpensLedger_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::newRow("calibration") << ReminderKind::Calibration;
    QTest::newRow("check") << ReminderKind::PeriodicCheck;
    QTest::newRow("accessory") << ReminderKind::Accessory;
}

void TestReminderWindow::doubleClickOpensLedger()
{
    QFETCH(ReminderKind, kind);
    addDue(kind, QStringLiteral("YQ-1"), QVariant(dayAt(1)));
    // The second instrument gets a catalogue number of its own, 9, so the signal's arguments show
    // which row was opened.
    const int instrument = addInstrument(QStringLiteral("YQ-2"), kNoState, 9);
    // Gives the second instrument a record of the kind under test, due one day after the first, so
    // that it lands in row 1. The last two kinds are not in the data rows and are listed to keep
    // the switch complete.
    switch (kind) {
    case ReminderKind::Calibration:
        addCalibration(instrument, dayAt(2));
        break;
    case ReminderKind::PeriodicCheck:
        addCheck(instrument, dayAt(2));
        break;
    case ReminderKind::Accessory:
        addAccessory(instrument, 1, QStringLiteral("棱镜"), QVariant(dayAt(2)));
        break;
    case ReminderKind::Certificate:
    case ReminderKind::Standard:
        break;
    }

    QList<std::pair<int, int>> opened;
    auto w = openWindow();
    connect(w.get(), &TSys_WakenCheck_Form::ledgerRequested, this, [&](int bianHao, int catalogId) {
        opened << std::pair{bianHao, catalogId};
    });
    w->pages()->setCurrentIndex(int(kind));
    ReminderPage* page = w->page(kind);
    QCOMPARE(page->rowCount(), 2);
    DataGrid* grid = page->grid();
    // Row 1, column 1: aiming at the second row catches a handler that reports the first row
    // regardless of the click.
    const QPoint cell = grid->visualRect(grid->model()->index(1, 1)).center();
    // The single click makes the row current before the double click arrives.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // One entry also means that the click and double click together raised the signal once.
    QCOMPARE(opened, (QList<std::pair<int, int>>{{instrument, 9}}));

    // An empty list opens nothing.
    page->tabBar()->setCurrentIndex(1);
    QCOMPARE(page->rowCount(), 0);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(opened.size(), 1);
}

void TestReminderWindow::refreshShowsNewRows()
{
    auto w = openWindow();
    ReminderPage* page = w->page(ReminderKind::Calibration);
    QCOMPARE(page->rowCount(), 0);
    QVERIFY(!button(w.get(), "BarBt_Export")->isEnabled());
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(1)));
    QCOMPARE(page->rowCount(), 0); // no refresh by itself
    // One click has to update the list, the footer count and the export button together.
    button(w.get(), "BarBt_Refresh")->click();
    QCOMPARE(shownCodes(page), QStringList{"YQ-1"});
    QCOMPARE(page->footer()->text(1), QStringLiteral("1 条记录"));
    QVERIFY(button(w.get(), "BarBt_Export")->isEnabled());
}

void TestReminderWindow::exportWritesShownList()
{
    // YQ-2 is inserted before YQ-1, so finding YQ-1 first in the sheet shows that the list's order
    // was exported and not the order of insertion.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(-3)), QStringLiteral("在用"));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(-40)));
    // Not overdue, so it must not reach the sheet: the export takes the tab in front, not the
    // whole page.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-3"), QVariant(dayAt(3)));
    // The account name is printed below the table in the sheet.
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    QString opened;
    // Catches the path of the finished workbook instead of starting a program for it; returning
    // true reports that it was opened.
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });

    auto w = openWindow();
    ReminderPage* page = w->page(ReminderKind::Calibration);
    page->tabBar()->setCurrentIndex(1);
    button(w.get(), "BarBt_Export")->click();
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QVERIFY(QFile::exists(opened));

    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    // Rows and columns count from 1. The title is in row 1 and the captions in row 3, the two
    // records fill rows 4 and 5, and the closing line stands in row 7.
    QCOMPARE(x.text(1, 3), QStringLiteral("过期仪器"));
    QCOMPARE(x.style(1, 3).fontSize, 18.0);
    QStringList captions;
    for (int c = 1; c <= 7; ++c)
        captions << x.text(3, c);
    QCOMPARE(captions,
             (QStringList{"仪器编号", "仪器名称", "仪器状态", "下次检定日期", "检定单位", "现使用单位", "存放位置"}));
    QCOMPARE(x.text(4, 1), QStringLiteral("YQ-1"));
    QCOMPARE(x.text(5, 1), QStringLiteral("YQ-2"));
    QCOMPARE(x.text(5, 3), QStringLiteral("在用"));
    QCOMPARE(x.text(5, 4), QDate::currentDate().addDays(-3).toString(QStringLiteral("yyyy-MM-dd")));
    // The date is stored as text, so it reads the same in the sheet as in the list.
    QVERIFY(x.isTextFormatted(5, 4));
    QVERIFY(x.hasBorder(5, 7));
    QCOMPARE(x.text(7, 1), QStringLiteral("制单员：Admin"));
    // This date has no leading zeros, unlike those in the table: 2024-03-05 would appear here as
    // 2024-3-5.
    QCOMPARE(x.text(7, 4), QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
}

void TestReminderWindow::configDialog_data()
{
    QTest::addColumn<QVariant>("stored"); // null: no settings row
    QTest::addColumn<int>("typed");       // -1: untouched
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");     // to the close question; 0: none expected
    QTest::addColumn<QVariant>("after"); // null: still no row

    // The answer column holds int, so the buttons are converted here and turned back into
    // StandardButton in the test.
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("no row, save creates it") << QVariant() << -1 << "RzBt_Save" << 0 << QVariant(30);
    // Zero is a real setting and must be stored as 0, not treated as the absence of one.
    QTest::newRow("no row, typed and saved") << QVariant() << 0 << "RzBt_Save" << 0 << QVariant(0);
    // The 30 shown when there is no row is a default, not a change, so Cancel asks nothing and
    // writes nothing.
    QTest::newRow("no row, cancel leaves none") << QVariant() << -1 << "RzBt_Cancel" << 0 << QVariant();
    QTest::newRow("changed and saved") << QVariant(30) << 7 << "RzBt_Save" << 0 << QVariant(7);
    QTest::newRow("changed, cancel, yes saves") << QVariant(30) << 7 << "RzBt_Cancel" << yes << QVariant(7);
    QTest::newRow("changed, cancel, no drops it") << QVariant(30) << 7 << "RzBt_Cancel" << no << QVariant(30);
    QTest::newRow("unchanged cancel asks nothing") << QVariant(15) << -1 << "RzBt_Cancel" << 0 << QVariant(15);
}

void TestReminderWindow::configDialog()
{
    QFETCH(QVariant, stored);
    QFETCH(int, typed);
    // This local name hides the file's button() helper, which is why the click below uses
    // findChild().
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(QVariant, after);

    setWakeDays(stored);
    TSys_WakenConfig_Form dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("提醒配置"));
    QSpinBox* days = dialog.daysBox();
    QCOMPARE(days->value(), stored.isNull() ? 30 : stored.toInt());
    if (typed >= 0) {
        // Typing has to replace the old number: without the selection, a 7 typed next to 30 would
        // make a different value.
        days->selectAll();
        QTest::keyClicks(days, QString::number(typed));
    }
    // The question is answered while click() is still running, so the answer has to be in place
    // beforehand.
    if (answer)
        DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    dialog.findChild<QPushButton*>(button)->click();

    QVERIFY(!dialog.isVisible());
    if (answer) {
        QCOMPARE(DialogHook::shownTexts(), QStringList{"数据已更改，是否保存？"});
        QCOMPARE(DialogHook::lastKind(), DialogKind::Question);
    } else {
        QVERIFY(DialogHook::shownTexts().isEmpty());
    }
    const std::optional<int> now = ReadWakeDays(db(), kInstrumentWakeTable);
    // The optional keeps a missing row apart from a stored 0, which a plain int could not do.
    QCOMPARE(now, after.isNull() ? std::nullopt : std::optional<int>(after.toInt()));
    // Saving over an existing setting must update its row, not add a second one.
    QVERIFY(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM S_WakenConfig")).toInt() <= 1);
}

void TestReminderWindow::configureRenamesTabsAndReruns()
{
    setWakeDays(QVariant());
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(8)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(-8)));
    auto w = openWindow();
    ReminderPage* page = w->page(ReminderKind::Calibration);
    // With no settings row the first tab looks 0 days ahead, which lists the overdue YQ-2 and
    // leaves out YQ-1.
    QCOMPARE(shownCodes(page), QStringList{"YQ-2"});

    bool sawDialog = false;
    // The handler is set before the click because the dialog runs inside it; by the time click()
    // returns, the new setting is saved and the window has reacted.
    DialogHook::setNextModal([&](QDialog* modal) {
        auto* dialog = qobject_cast<TSys_WakenConfig_Form*>(modal);
        // Some other dialog would leave sawDialog false, and the check after the click would then
        // fail.
        if (!dialog)
            return;
        sawDialog = true;
        dialog->daysBox()->setValue(10);
        dialog->findChild<QPushButton*>(QStringLiteral("RzBt_Save"))->click();
    });
    button(w.get(), "BarBt_Config")->click();
    QVERIFY(sawDialog);
    QCOMPARE(page->tabBar()->tabText(0), QStringLiteral("未来10天内到期仪器"));
    // The accessory page is not in front, yet its caption changes too: a new setting applies to
    // all pages of the window.
    QCOMPARE(w->page(ReminderKind::Accessory)->tabBar()->tabText(0), QStringLiteral("未来10天内到期附件"));
    // With 10 days the tab starts at today, so YQ-1 (+8) comes in and YQ-2 (-8) goes out.
    QCOMPARE(shownCodes(page), QStringList{"YQ-1"});
    QCOMPARE(Settings().InstrumentWakeDays, 10);
}

void TestReminderWindow::commandsOpenWindowAndDialog()
{
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(8)));
    // The account needs this right and has to be the current one before the commands are run.
    QVERIFY(test::GrantRights(MainDatabase(), QStringLiteral("Admin"), {Right::InstrumentReminders}));
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterReminderCommands(main);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器提醒")));
    // Running the command again must bring back the window already open, so the count below stays
    // at 1.
    QVERIFY(main.runCommand(QStringLiteral("仪器提醒")));
    const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QVERIFY(subs[0]->isMaximized());
    auto* window = qobject_cast<TSys_WakenCheck_Form*>(subs[0]->widget());
    QVERIFY(window);
    QCOMPARE(window->page(ReminderKind::Calibration)->rowCount(), 1);

    QString shown;
    // Notes which dialog appeared and then cancels it, so that the modal command can return.
    DialogHook::setNextModal([&](QDialog* dialog) {
        shown = dialog->objectName();
        dialog->findChild<QPushButton*>(QStringLiteral("RzBt_Cancel"))->click();
    });
    QVERIFY(main.runCommand(QStringLiteral("提醒配置")));
    QCOMPARE(shown, QStringLiteral("TSys_WakenConfig_Form"));
}

// The certificate window is the same window made from its description: its own
// settings table, captions, footer, and a double click that opens the certificate.
void TestReminderWindow::certificateWindowFromDescription()
{
    run(QStringLiteral("DELETE FROM D_ZhengShuInfo"));
    run(QStringLiteral("DELETE FROM S_ZhengShuWakenConfig"));
    run(QStringLiteral("INSERT INTO S_ZhengShuWakenConfig (ID, WakeDays) VALUES (1, 20)"));
    // Certificate 4 expires in 3 days and certificate 5 expired 2 days ago, which puts exactly one
    // row on each tab.
    for (const auto& [id, days] : {std::pair{4, 3}, std::pair{5, -2}})
        run(QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID, ZhengShuBianHao, ZhengShuName, "
                           "YouXiaoRiQi) VALUES (:id, 8, :no, :name, :until)"),
            {{QStringLiteral(":id"), id},
             {QStringLiteral(":no"), QStringLiteral("ZS-%1").arg(id)},
             {QStringLiteral(":name"), QStringLiteral("证书%1").arg(id)},
             {QStringLiteral(":until"), QDateTime(QDate::currentDate().addDays(days), QTime(0, 0))}});

    TSys_WakenCheck_Form w(ReminderWindowOf(ReminderWindowKind::Certificates));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1000, 640);
    w.show();
    // The object name comes from the description, although the class is the same as for the
    // instrument window.
    QCOMPARE(w.objectName(), QStringLiteral("TSys_ZhengShuWakenCheck_Form"));
    QCOMPARE(w.windowTitle(), QStringLiteral("证书提醒"));
    QCOMPARE(w.pages()->count(), 1);
    QCOMPARE(w.pages()->tabText(0), QStringLiteral("证书提醒"));
    ReminderPage* page = w.page(ReminderKind::Certificate);
    QVERIFY(page);
    QCOMPARE(page->tabBar()->tabText(0), QStringLiteral("未来20天内到期证书"));
    QCOMPARE(page->tabBar()->tabText(1), QStringLiteral("过期证书"));
    QCOMPARE(page->rowCount(), 1);
    // This label has a space that the instrument window's footer lacks; it too comes from the
    // description.
    QCOMPARE(page->footer()->text(0), QStringLiteral("合 计"));
    QCOMPARE(page->footer()->text(1), QStringLiteral("1 条记录"));
    QCOMPARE(Settings().CertificateWakeDays, 20);

    QList<std::tuple<QString, int, int>> opened;
    int ledger = 0;
    // This window reports a double click through openRequested, with the name of what to open, the
    // certificate's key and its catalogue number. The counter below proves that the instrument
    // window's signal stays silent.
    connect(&w, &TSys_WakenCheck_Form::openRequested, this, [&](const QString& opens, int key, int catalogId) {
        opened << std::tuple{opens, key, catalogId};
    });
    connect(&w, &TSys_WakenCheck_Form::ledgerRequested, this, [&] { ++ledger; });
    DataGrid* grid = page->grid();
    const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    // Row 0 of the first tab is certificate 4, inserted with catalogue number 8.
    QCOMPARE(opened, (QList<std::tuple<QString, int, int>>{{QStringLiteral("ShowZhengShuManage"), 4, 8}}));
    QCOMPARE(ledger, 0);

    page->tabBar()->setCurrentIndex(1);
    QCOMPARE(page->rowCount(), 1);
    QCOMPARE(page->recordSet()->value(0, QStringLiteral("ZhengShuBianHao")).toString(), QStringLiteral("ZS-5"));
    // As with instruments, the overdue list leaves 0 in the setting, but in the certificates' own
    // field.
    QCOMPARE(Settings().CertificateWakeDays, 0);
}

// These tests create widgets, so they need the full application object that this macro sets up.
QTEST_MAIN(TestReminderWindow)
#include "tst_reminderwindow.moc"

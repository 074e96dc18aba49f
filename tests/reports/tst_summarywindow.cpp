/*
 * Drives the real summary windows against a filled test database and looks at what they show,
 * export and print. Hooks take the place of everything that would leave the test: DialogHook keeps
 * the messages, the shell opener catches the path of an exported sheet, which XlsxReader then
 * reads back, and the preview hook catches the report. The slots share one database, and the
 * changes some of them make to it stay for those that follow. The hooks stay set too, so a slot
 * that exports or previews installs its own first.
 */
#include "SummaryFixture.h"
#include "TestDatabase.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reports/DepreciationList.h"
#include "reports/SummaryDescriptors.h"
#include "reports/TableReport.h"
#include "reports/ui/ReportCommands.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/SummaryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace tarvex;

namespace {

// The main window as the summary commands see it: an MDI area and the openers by caption.
class Host : public CommandHost
{
public:
    // A second opener for the same caption replaces the first.
    bool registerCommand(const QString& caption, CommandOpener opener) override
    {
        m_openers.insert(caption, std::move(opener));
        return true;
    }
    bool runCommand(const QString& caption, const TParaPack& request = {}) override
    {
        if (!m_openers.contains(caption))
            return false;
        // The opener gets this host, through which it can reach the MDI area.
        m_openers.value(caption)(*this, request);
        return true;
    }
    // There are no user rights here: whatever is registered may run.
    bool mayRunCommand(const QString& caption) const override { return m_openers.contains(caption); }
    void registerLoginCheck(LoginCheck) override {}
    QMdiArea* mdiArea() const override { return m_area.get(); }
    QWidget* hostWindow() override { return m_area.get(); }

    // The keys of a QHash come in no fixed order, so the caller has to sort them before comparing.
    QStringList captions() const { return m_openers.keys(); }

private:
    std::unique_ptr<QMdiArea> m_area = std::make_unique<QMdiArea>();
    QHash<QString, CommandOpener> m_openers;
};

} // namespace

// QtTest runs the private slots in order, with initTestCase() before them all, init() before each
// slot and each data row, and cleanupTestCase() at the end. open() is no slot and so isn't taken
// for a test.
class TestSummaryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void criteriaBarFromDescriptor();
    void queryFillsListAndFooter();
    void yearBoxTakesTyping_data();
    void yearBoxTakesTyping();
    void exportWritesSheet();
    void previewPrintsTotals();
    void outputEnabledOnceRun_data();
    void outputEnabledOnceRun();
    void emptyListExportsTitleHeaderFooter();
    void depreciationReruns();
    void depreciationExport();
    void ledgerExportsAmountsAndDates_data();
    void ledgerExportsAmountsAndDates();
    void usagePreviewNamesOrganisation();
    void commandsOpenEachWindowOnce();

private:
    std::unique_ptr<SummaryWindow> open(const char* id);

    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home; // the Excel folder
};

// The id must be that of an existing descriptor, because the result of the lookup is dereferenced
// at once. The window works on the database of m_db and has to be gone before that is released;
// being local to the slots, the windows are.
std::unique_ptr<SummaryWindow> TestSummaryWindow::open(const char* id)
{
    auto w = std::make_unique<SummaryWindow>(*FindSummaryDescriptor(QString::fromLatin1(id)), m_db->db());
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->resize(1100, 600);
    // Shown because the typing test needs a visible window to give its boxes the focus.
    w->show();
    return w;
}

void TestSummaryWindow::initTestCase()
{
    // Opened under the main connection's name, so that code which looks the connection up by name
    // finds the test database.
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    summary_fixture::fill(m_db->db());
    // Set before the first export, so that the sheets land in the temporary folder, which is
    // removed with the test object.
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
}

// Messages of an earlier slot or data row must not count in the next one, where an empty
// shownTexts() means that nothing went wrong.
void TestSummaryWindow::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestSummaryWindow::cleanupTestCase()
{
    // The hooks hold references to local variables of slots that have returned, so they are
    // replaced by empty ones.
    SetShellOpener({});
    SetReportPreviewHook({});
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

void TestSummaryWindow::criteriaBarFromDescriptor()
{
    auto w = open("calibrationLedger");
    QCOMPARE(w->objectName(), QStringLiteral("TBaoBiao_JianDingJiLuHuiZong_Form"));
    QCOMPARE(w->windowTitle(), QStringLiteral("仪器设备检定汇总台账"));
    // A new window covers the whole current year, which is why the expected dates are worked out
    // and not written down.
    const int year = QDate::currentDate().year();
    QVERIFY(w->yearBox()->isChecked());
    QCOMPARE(w->yearBox()->text(), QStringLiteral("汇总年度"));
    QCOMPARE(w->fromEdit()->date(), QDate(year, 1, 1));
    QCOMPARE(w->toEdit()->date(), QDate(year, 12, 31));
    // The agency is a drop-down of the agencies that takes free text.
    QVERIFY(w->criterionCombo() && !w->criterionBox());
    QVERIFY(w->criterionCombo()->isEditable());
    QStringList choices;
    for (int i = 0; i < w->criterionCombo()->count(); ++i)
        choices << w->criterionCombo()->itemText(i);
    QCOMPARE(choices, (QStringList{"市计量所", "省计量院"}));
    QCOMPARE(w->queryButton()->text(), QStringLiteral("查询"));
    QCOMPARE(w->outputButton()->objectName(), QStringLiteral("BarBt_Export"));
    QCOMPARE(w->outputButton()->text(), QStringLiteral("导出Excel"));
    QCOMPARE(w->grid()->objectName(), QStringLiteral("DBGridEh_YQ_Query"));

    // Without the year the list isn't limited to a period, so both date boxes are disabled.
    w->yearBox()->setChecked(false);
    QVERIFY(!w->fromEdit()->isEnabled() && !w->toEdit()->isEnabled());

    // A text criterion without choices is a text box; a cost summary prints.
    auto repair = open("repairFees");
    QVERIFY(repair->criterionBox() && !repair->criterionCombo());
    QCOMPARE(repair->outputButton()->text(), QStringLiteral("打印预览"));
}

void TestSummaryWindow::queryFillsListAndFooter()
{
    auto w = open("calibrationLedger");
    // The records lie in fixed years while the window opens on the current one, so the period has
    // to be set.
    w->fromEdit()->setDate(QDate(2025, 1, 1));
    w->toEdit()->setDate(QDate(2025, 12, 31));
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 3);
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 3 条记录"));
    QVERIFY(w->footer()->font().bold());

    // Part of a name is enough: this text finds the record of "市计量所".
    w->criterionCombo()->setEditText(QStringLiteral("计量所"));
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 1);
    QCOMPARE(w->recordSet()->value(0, QStringLiteral("SheBeiBianHao")).toString(), QStringLiteral("A-2"));
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 1 条记录"));

    // With neither a period nor an agency the query returns the records of every year, two more
    // than for 2025 alone.
    w->yearBox()->setChecked(false);
    w->criterionCombo()->setEditText(QString());
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 5);
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 5 条记录"));
    // None of the three queries may have brought up a message.
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestSummaryWindow::yearBoxTakesTyping_data()
{
    QTest::addColumn<QString>("from"); // typed over the whole box, then the box is left
    QTest::addColumn<QString>("to");
    QTest::addColumn<QDate>("fromDate");
    QTest::addColumn<QDate>("toDate");
    QTest::addColumn<int>("rows"); // -1: refused, nothing run
    // QtTest turns the plain literals into QString for the two text columns.
    QTest::newRow("with dashes") << "2025-01-01"
                                 << "2025-12-31" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 3;
    QTest::newRow("digits only") << "20250101"
                                 << "20251231" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 3;
    QTest::newRow("slashes, no leading zeros") << "2025/1/1"
                                               << "2025/12/31" << QDate(2025, 1, 1) << QDate(2025, 12, 31) << 3;
    // The -2 fixes no number of rows: such a row is only compared with the window whose dates are
    // set directly.
    QTest::newRow("half a year") << "2025-07-01"
                                 << "2025-12-31" << QDate(2025, 7, 1) << QDate(2025, 12, 31) << -2;
    // An empty end date must not be read as an open period.
    QTest::newRow("an emptied end is refused") << "2025-01-01"
                                               << "" << QDate(2025, 1, 1) << QDate() << -1;
}

void TestSummaryWindow::yearBoxTakesTyping()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDate, fromDate);
    QFETCH(QDate, toDate);
    QFETCH(int, rows);
    auto w = open("calibrationLedger");
    // A box receives the focus, and so the typing, only in the active window.
    QApplication::setActiveWindow(w.get());
    // Selecting all and pressing Backspace empties the box first, so the text replaces the old
    // date. An empty text types nothing and leaves the box empty.
    const auto type = [](NullableDateEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    type(w->fromEdit(), from);
    type(w->toEdit(), to);
    w->criterionCombo()->setFocus(); // leaves the box
    QCOMPARE(w->fromEdit()->date(), fromDate);
    QCOMPARE(w->toEdit()->date(), toDate);
    w->queryButton()->click();
    if (rows == -1) {
        // The refusal shows the message and leaves the list as it was on opening, without records;
        // the comparison below would have nothing to compare.
        QCOMPARE(DialogHook::lastText(), kInvalidDateText);
        QCOMPARE(w->recordSet()->count(), 0);
        return;
    }
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // Against the same range set directly.
    auto direct = open("calibrationLedger");
    direct->fromEdit()->setDate(fromDate);
    direct->toEdit()->setDate(toDate);
    direct->queryButton()->click();
    // Typed and directly set dates must find the same records, whatever their number.
    QCOMPARE(w->recordSet()->count(), direct->recordSet()->count());
    if (rows >= 0)
        QCOMPARE(w->recordSet()->count(), rows);
}

void TestSummaryWindow::exportWritesSheet()
{
    QString opened;
    // Keeps the path and returns true, which tells the export that the file was opened.
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto w = open("maintenanceLedger");
    // The account appears at the foot of the sheet as the maker.
    w->setAccount(QStringLiteral("Admin"));
    // Leaves the period out, so that the sheet holds records of 2025 and of 2026.
    w->yearBox()->setChecked(false);
    w->queryButton()->click();
    w->outputButton()->click();
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QVERIFY(QFile::exists(opened));

    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    // Rows and columns count from 1. The title is in row 1, the captions in row 3 and the data
    // from row 4 on; three records end in row 6, row 7 stays empty and row 8 names the maker.
    QCOMPARE(x.text(1, 3), QStringLiteral("仪器设备保养汇总台帐"));
    QCOMPARE(x.style(1, 3).fontSize, 22.0);
    QStringList captions;
    for (int c = 1; c <= 9; ++c)
        captions << x.text(3, c);
    QCOMPARE(captions, (QStringList{"序号", "设备名称", "规格型号", "出厂编号", "保养日期", "维护保养内容",
                                    "维护保养人", "验收人", "备注"}));
    QCOMPARE((QStringList{x.text(4, 1), x.text(4, 2), x.text(4, 5)}), (QStringList{"1", "水准仪乙", "2025-01-01"}));
    QCOMPARE((QStringList{x.text(6, 1), x.text(6, 2), x.text(6, 5)}), (QStringList{"3", "水准仪乙", "2026-02-02"}));
    // Excel leaves a cell in text format as it is, where it might otherwise turn a name made of
    // digits into a number.
    QVERIFY(x.isTextFormatted(4, 2));
    // Row 6 and column 9 are the last of the data, so the grid lines reach its far corner.
    QVERIFY(x.hasBorder(6, 9));
    QCOMPARE(x.text(8, 1), QStringLiteral("制单员：Admin"));
    QCOMPARE(x.text(8, 7), QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TestSummaryWindow::previewPrintsTotals()
{
    // Stays empty unless the hook has run with a TableReport, so checking it proves both.
    std::optional<TableContent> printed;
    SetReportPreviewHook([&](const Report& report) {
        if (const auto* table = dynamic_cast<const TableReport*>(&report))
            printed = table->content();
    });
    auto w = open("calibrationFees");
    w->fromEdit()->setDate(QDate(2025, 1, 1));
    w->toEdit()->setDate(QDate(2025, 12, 31));
    w->queryButton()->click();
    // The fee is column 4 in the window but column 5 on paper, where the row number comes first.
    QCOMPARE(w->footer()->text(4), QStringLiteral("300.50"));
    w->outputButton()->click();
    QVERIFY(printed);
    QCOMPARE(printed->title, QStringLiteral("测量仪器检定费用汇总表"));
    QCOMPARE(printed->headerTexts, QStringList{"2025年度"});
    QCOMPARE(printed->rows.size(), 2);
    QCOMPARE(printed->rows[1].mid(0, 3), (QStringList{"2", "A-2", "水准仪乙"}));
    QCOMPARE(printed->totalRow.value(0), QStringLiteral("合计"));
    QCOMPARE(printed->totalRow.value(5), QStringLiteral("300.50"));
}

// "导出Excel" / "打印预览" work once the list has run, also when it found nothing.
void TestSummaryWindow::outputEnabledOnceRun_data()
{
    QTest::addColumn<QString>("id");
    // The ids cover all three kinds of output: the printed cost summaries, the exported ledgers
    // and the depreciation list.
    for (const char* id : {"calibrationFees", "repairFees", "usageFees", "calibrationLedger", "usageLedger",
                           "repairLedger", "maintenanceLedger", "depreciation"})
        QTest::newRow(id) << QString::fromLatin1(id);
}

void TestSummaryWindow::outputEnabledOnceRun()
{
    QFETCH(QString, id);
    // The temporary byte array lives until the end of this statement, so the pointer is valid
    // throughout open().
    auto w = open(id.toLatin1().constData());
    // Enabled as soon as the window is open, before the query button has been clicked.
    QVERIFY(w->outputButton()->isEnabled());
    // A window has either the drop-down or the text box; the other one is null.
    if (w->criterionCombo())
        w->criterionCombo()->setEditText(QStringLiteral("无此名称"));
    else
        w->criterionBox()->setText(QStringLiteral("无此名称"));
    w->queryButton()->click();
    // The model is asked and not the record set, because the depreciation window shows a list of
    // its own.
    QCOMPARE(w->model()->rowCount(), 0);
    QVERIFY(w->outputButton()->isEnabled());
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestSummaryWindow::emptyListExportsTitleHeaderFooter()
{
    QString opened;
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto w = open("calibrationLedger");
    w->setAccount(QStringLiteral("Admin"));
    // A name that no agency has, so the list stays empty in any year.
    w->criterionCombo()->setEditText(QStringLiteral("无此单位"));
    w->queryButton()->click();
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 0 条记录"));
    w->outputButton()->click();
    QVERIFY(QFile::exists(opened));
    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    // The column of the title differs between lists: here, with 11 columns, it is 4, in the
    // maintenance sheet with 9 it is 3.
    QCOMPARE(x.text(1, 4), QStringLiteral("仪器设备检定汇总台账"));
    QCOMPARE(x.style(1, 4).fontSize, 22.0);
    QVERIFY(x.style(1, 4).bold);
    QCOMPARE(x.text(3, 1), QStringLiteral("设备名称"));
    QCOMPARE(x.text(3, 11), QStringLiteral("备注"));
    QVERIFY(x.style(3, 1).bold);
    QVERIFY(x.hasBorder(3, 11));
    // The border ends with the last caption and doesn't run on into the empty columns.
    QVERIFY(!x.hasBorder(3, 12));
    // With no records the total row that this ledger otherwise has is left out as well.
    QVERIFY(x.text(4, 1).isEmpty());
    // The captions are in row 3 and row 4 is empty, so the maker moves up to row 5.
    QCOMPARE(x.text(5, 1), QStringLiteral("制单员：Admin"));
    QCOMPARE(x.text(5, 7), QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TestSummaryWindow::depreciationReruns()
{
    // Gives asset 1 the values of the worked example: 12000 over 5 years, bought on 15 March 2020.
    // ToDbValue() gets the connection along with the date to make the value that is bound.
    summary_fixture::run(m_db->db(),
                         QStringLiteral("UPDATE D_YiQiSheBei SET DanJia = 12000, ZheJiuNianXian = 5, "
                                        "GouRuRiQi = :g WHERE BianHao = 1"),
                         {{QStringLiteral(":g"), ToDbValue(m_db->db(), QDateTime(QDate(2020, 3, 15), QTime(0, 0)))}});
    auto w = open("depreciation");
    QCOMPARE(w->objectName(), QStringLiteral("TBaoBiao_GuDingZhiChanZheJiuTaiZhang_Form"));
    QCOMPARE(w->windowTitle(), QStringLiteral("固定资产折旧台帐"));
    // This window has a single calculation date in place of the period.
    QVERIFY(!w->yearBox() && w->calculationEdit());
    // Two minutes of leeway for the time between opening the window and this comparison.
    QVERIFY(qAbs(w->calculationEdit()->dateTime().secsTo(QDateTime::currentDateTime())) < 120);
    QVERIFY(w->criterionCombo() && w->criterionCombo()->isEditable());
    QStringList captions;
    for (int c = 0; c < w->model()->columnCount(); ++c)
        captions << w->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"序号", "资产名称", "购置日期", "资产原值(元)", "折旧年限(年)", "残值(元)",
                                    "月折旧(元)", "累计折旧(元)", "资产净值(元)"}));

    // Changing the calculation date reruns the list; the worked example's figures.
    w->calculationEdit()->setDateTime(QDateTime(QDate(2023, 1, 10), QTime(9, 0)));
    // The list belongs to the window and is valid only as long as w is.
    DepreciationList* list = w->depreciationList();
    // Looks the asset up by its number, so the test doesn't depend on the order of the list.
    // Without a match the row is -1, which the next check catches.
    const int row = [&] {
        for (int r = 0; r < list->count(); ++r)
            if (list->value(r, QStringLiteral("BianHao")).toInt() == 1)
                return r;
        return -1;
    }();
    QVERIFY(row >= 0);
    // Columns 5 to 8 are the residual, the monthly amount, the accumulated amount and the net
    // value: 34 months x 190 = 6460, which leaves 5540.
    QCOMPARE(list->index(row, 5).data().toString(), QStringLiteral("600.00"));
    QCOMPARE(list->index(row, 6).data().toString(), QStringLiteral("190.00"));
    QCOMPARE(list->index(row, 7).data().toString(), QStringLiteral("6460.00"));
    QCOMPARE(list->index(row, 8).data().toString(), QStringLiteral("5540.00"));
    QCOMPARE(w->footer()->text(0), QStringLiteral("合计"));
    QCOMPARE(w->footer()->text(1), QStringLiteral("共 3 条记录"));
    // The sum over three records equals the net value of asset 1, so the other two add nothing.
    QCOMPARE(w->footer()->text(8), QStringLiteral("5540.00"));
    w->calculationEdit()->setDateTime(QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
    // The query button wasn't clicked: the new date alone has updated the footer. By June 2026 the
    // 60 months are over and only the residual is left.
    QCOMPARE(w->footer()->text(8), QStringLiteral("600.00"));

    // Picking a name reruns it too.
    w->criterionCombo()->addItem(QStringLiteral("水准仪"));
    w->criterionCombo()->setEditText(QStringLiteral("水准仪"));
    // A QComboBox sends activated() only when the user picks an entry, not when code changes the
    // text, so the signal is sent by hand.
    emit w->criterionCombo()->activated(w->criterionCombo()->count() - 1);
    QCOMPARE(list->count(), 1);
    QCOMPARE(w->footer()->text(1), QStringLiteral("共 1 条记录"));
}

void TestSummaryWindow::depreciationExport()
{
    // The same update as in depreciationReruns(), repeated so that this slot also works when run
    // alone.
    summary_fixture::run(m_db->db(),
                         QStringLiteral("UPDATE D_YiQiSheBei SET DanJia = 12000, ZheJiuNianXian = 5, "
                                        "GouRuRiQi = :g WHERE BianHao = 1"),
                         {{QStringLiteral(":g"), ToDbValue(m_db->db(), QDateTime(QDate(2020, 3, 15), QTime(0, 0)))}});
    QString opened;
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto w = open("depreciation");
    w->setAccount(QStringLiteral("Admin"));
    // Part of the name again: it finds "全站仪甲" and leaves one row in the sheet.
    w->criterionCombo()->setEditText(QStringLiteral("全站仪"));
    w->calculationEdit()->setDateTime(QDateTime(QDate(2023, 1, 10), QTime(9, 0)));
    w->queryButton()->click();
    w->outputButton()->click();
    QVERIFY(QFile::exists(opened));
    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    QCOMPARE(x.text(1, 3), QStringLiteral("固定资产折旧台帐"));
    QCOMPARE(x.style(1, 3).fontSize, 22.0);
    // Row 2 takes the calculation date, without the time.
    QCOMPARE(x.text(2, 1), QStringLiteral("计算日期：2023-01-10"));
    QCOMPARE(x.style(2, 1).fontSize, 10.0);
    QCOMPARE(x.text(3, 9), QStringLiteral("资产净值(元)"));
    // text() gives the number as displayed, with the thousands separator; value() below gives the
    // plain 5540.
    QCOMPARE((QStringList{x.text(4, 1), x.text(4, 2), x.text(4, 3), x.text(4, 9)}),
             (QStringList{"1", "全站仪甲", "2020-03-15", "5,540.00"}));
    // The asset value and the net value are numbers; the name is text.
    QCOMPARE(x.value(4, 4), QVariant(12000.0));
    QVERIFY(!x.isTextFormatted(4, 4));
    // A number stored as text couldn't be added up in Excel, so both the value and the format are
    // checked.
    QCOMPARE(x.value(4, 9), QVariant(5540.0));
    QVERIFY(!x.isTextFormatted(4, 9));
    QVERIFY(x.isTextFormatted(4, 2));
    QVERIFY(x.hasBorder(4, 9));
    QVERIFY(!x.hasBorder(4, 10));
    // The total row, then an empty row and the maker.
    QCOMPARE(x.text(5, 1), QStringLiteral("合计"));
    // The label takes the first column, so the count moves to the second, as in the window's
    // footer.
    QCOMPARE(x.text(5, 2), QStringLiteral("共 1 条记录"));
    QCOMPARE(x.value(5, 4), QVariant(12000.0));
    QCOMPARE(x.value(5, 9), QVariant(5540.0));
    // One record in row 4, the total in row 5 and an empty row 6 put the maker in row 7.
    QCOMPARE(x.text(7, 1), QStringLiteral("制单员：Admin"));
}

// The ledgers' sheets: dates as date cells, fees as numbers and, under the data, the total of the fees
// beside the footer's count.
void TestSummaryWindow::ledgerExportsAmountsAndDates_data()
{
    // The column numbers count from 1, as the reader does, and differ between the ledgers. The
    // first date and the first amount are those of sheet row 4.
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dateColumn");
    QTest::addColumn<QDate>("firstDate");
    QTest::addColumn<int>("moneyColumn");
    QTest::addColumn<QVariant>("firstAmount");
    QTest::addColumn<double>("total");

    // Five records are expected although one has no fee: it counts as a record but adds nothing to
    // the 350.5.
    QTest::newRow("calibration, an empty fee left out")
        << "calibrationLedger" << 5 << 4 << QDate(2025, 3, 1) << 9 << QVariant(100.5) << 350.5;
    QTest::newRow("repair") << "repairLedger" << 3 << 4 << QDate(2024, 1, 1) << 10 << QVariant(20.0) << 100.0;
}

void TestSummaryWindow::ledgerExportsAmountsAndDates()
{
    QFETCH(QString, id);
    QFETCH(int, rows);
    QFETCH(int, dateColumn);
    QFETCH(QDate, firstDate);
    QFETCH(int, moneyColumn);
    QFETCH(QVariant, firstAmount);
    QFETCH(double, total);
    QString opened;
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto w = open(id.toLatin1().constData());
    w->setAccount(QStringLiteral("Admin"));
    // The total covers the records of all years; the first repair alone dates from 2024.
    w->yearBox()->setChecked(false);
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), rows);
    w->outputButton()->click();
    QVERIFY(DialogHook::shownTexts().isEmpty());
    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    // A real date cell holds a number with a date format, so Excel can sort it and calculate with
    // it; a date written as text would pass the next comparison but not this one.
    QVERIFY(x.isDate(x.cell(4, dateColumn)));
    QCOMPARE(x.text(4, dateColumn), firstDate.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(x.cell(4, moneyColumn).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(4, moneyColumn), firstAmount);
    QCOMPARE(x.style(4, moneyColumn).numberFormat, QStringLiteral("#,##0.00"));
    // The data starts in row 4, so the total comes right below it: for 5 records in row 9, with
    // row 10 empty and the maker in row 11.
    const int totalRow = 4 + rows;
    QCOMPARE(x.text(totalRow, 1), QStringLiteral("共 %1 条记录").arg(rows));
    QCOMPARE(x.cell(totalRow, moneyColumn).type, XlsxCell::Type::Number);
    // The sum is a number as well, and not the text shown in the footer.
    QCOMPARE(x.value(totalRow, moneyColumn).toDouble(), total);
    QVERIFY(x.hasBorder(totalRow, moneyColumn));
    QCOMPARE(x.text(totalRow + 2, 1), QStringLiteral("制单员：Admin"));
}

void TestSummaryWindow::usagePreviewNamesOrganisation()
{
    // The title of this report begins with the organisation's name, which is read from the
    // database. The new name stays there for the slots that follow.
    summary_fixture::run(m_db->db(), QStringLiteral("UPDATE S_UIConfigure SET CompanyName = :c"),
                         {{QStringLiteral(":c"), QStringLiteral("华东检测中心")}});
    std::optional<TableContent> printed;
    std::optional<QPageLayout::Orientation> orientation;
    SetReportPreviewHook([&](const Report& report) {
        if (const auto* table = dynamic_cast<const TableReport*>(&report))
            printed = table->content();
        // Outside the cast, because every report has a page layout, also one that isn't a table.
        orientation = report.pageLayout().orientation();
    });
    auto w = open("usageFees");
    // Only the start is moved; the printed year follows from it, although the end still lies in
    // the current year.
    w->fromEdit()->setDate(QDate(2025, 1, 1));
    // The query button isn't clicked first: the preview has to work in a window that was just
    // opened.
    w->outputButton()->click();
    QVERIFY(printed);
    QCOMPARE(printed->title, QStringLiteral("华东检测中心测量仪器使用费汇总表"));
    QCOMPARE(printed->headerTexts, QStringList{"2025年度"});
    // The number, the unit and three groups of four instrument kinds.
    QCOMPARE(printed->columns.size(), 14);
    QCOMPARE(printed->columns.last().group, QStringLiteral("本年截至上期"));
    // The list's units; 一分部 borrowed a 全站仪 in 2025, within the year to date of any quarter after April.
    QCOMPARE(printed->rows.size(), 2);
    QCOMPARE(printed->rows[0].mid(0, 2), (QStringList{"1", "一分部"}));
    // Cell 6 is the first of the second group: the number, the unit and the four counts of the
    // quarter come before it.
    QCOMPARE(printed->rows[0].value(6), QStringLiteral("1"));
    QCOMPARE(orientation, QPageLayout::Landscape);
}

// Each of the eight commands opens its own window, maximized, and only once.
void TestSummaryWindow::commandsOpenEachWindowOnce()
{
    Host host;
    // The area needs a size and has to be visible for its windows to open maximized in it.
    host.mdiArea()->resize(1366, 768);
    host.mdiArea()->show();
    // Only registers the openers; no window opens before runCommand().
    RegisterReportCommands(host);
    QStringList captions = host.captions();
    captions.sort();
    QStringList expected{"检定费用汇总表",   "维修费用汇总表",   "使用费用汇总表",   "检定记录汇总台账",
                         "使用记录汇总台帐", "维修记录汇总台帐", "保养记录汇总台帐", "固定资产折旧台帐"};
    expected.sort();
    QCOMPARE(captions, expected);
    QStringList classes;
    for (const SummaryDescriptor& d : SummaryDescriptors()) {
        QVERIFY(host.runCommand(d.command));
        // The second run must bring the open window to the front. Another one would show in the
        // count of 8 below.
        QVERIFY(host.runCommand(d.command));
        QMdiSubWindow* active = host.mdiArea()->activeSubWindow();
        QVERIFY(active && active->isMaximized());
        // The object name ties the active window to its command, so a wrong window in front is
        // noticed.
        QCOMPARE(active->widget()->objectName(), d.windowClass);
        classes << d.windowClass;
    }
    QCOMPARE(host.mdiArea()->subWindowList().size(), 8);
    // Closes the windows while the host, its area and the database still exist.
    host.mdiArea()->closeAllSubWindows();
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

// Widgets need a QApplication, which this macro creates before the test object.
QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"

#include "SummaryFixture.h"
#include "TestDatabase.h"

#include "foundation/ConnectionSettings.h"
#include "foundation/XlsxReader.h"
#include "foundation/ui/DataGrid.h"
#include "foundation/ui/DialogHook.h"
#include "foundation/ui/GridFooter.h"
#include "foundation/ui/WindowHelpers.h"
#include "reports/SummaryDescriptors.h"
#include "reports/TableReport.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/SummaryWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace tarvex;

class TestSummaryWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void criteriaBarFromDescriptor();
    void queryFillsListAndFooter();
    void exportWritesSheet();
    void previewPrintsTotals();

private:
    std::unique_ptr<SummaryWindow> open(const char* id);

    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home; // the Excel folder
};

std::unique_ptr<SummaryWindow> TestSummaryWindow::open(const char* id)
{
    auto w = std::make_unique<SummaryWindow>(*FindSummaryDescriptor(QString::fromLatin1(id)), m_db->db());
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->resize(1100, 600);
    w->show();
    return w;
}

void TestSummaryWindow::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    summary_fixture::fill(m_db->db());
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
}

void TestSummaryWindow::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestSummaryWindow::cleanupTestCase()
{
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
    w->fromEdit()->setDate(QDate(2025, 1, 1));
    w->toEdit()->setDate(QDate(2025, 12, 31));
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 3);
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 3 条记录"));
    QVERIFY(w->footer()->font().bold());

    w->criterionCombo()->setEditText(QStringLiteral("计量所"));
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 1);
    QCOMPARE(w->recordSet()->value(0, QStringLiteral("SheBeiBianHao")).toString(), QStringLiteral("A-2"));
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 1 条记录"));

    w->yearBox()->setChecked(false);
    w->criterionCombo()->setEditText(QString());
    w->queryButton()->click();
    QCOMPARE(w->recordSet()->count(), 5);
    QCOMPARE(w->footer()->text(0), QStringLiteral("共 5 条记录"));
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestSummaryWindow::exportWritesSheet()
{
    QString opened;
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    auto w = open("maintenanceLedger");
    w->setAccount(QStringLiteral("Admin"));
    w->yearBox()->setChecked(false);
    w->queryButton()->click();
    w->outputButton()->click();
    QVERIFY(DialogHook::shownTexts().isEmpty());
    QVERIFY(QFile::exists(opened));

    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    QCOMPARE(x.text(1, 3), QStringLiteral("仪器设备保养汇总台帐"));
    QCOMPARE(x.style(1, 3).fontSize, 22.0);
    QStringList captions;
    for (int c = 1; c <= 9; ++c)
        captions << x.text(3, c);
    QCOMPARE(captions, (QStringList{"序号", "设备名称", "规格型号", "出厂编号", "保养日期", "维护保养内容",
                                    "维护保养人", "验收人", "备注"}));
    QCOMPARE((QStringList{x.text(4, 1), x.text(4, 2), x.text(4, 5)}), (QStringList{"1", "水准仪乙", "2025-01-01"}));
    QCOMPARE((QStringList{x.text(6, 1), x.text(6, 2), x.text(6, 5)}), (QStringList{"3", "水准仪乙", "2026-02-02"}));
    QVERIFY(x.isTextFormatted(4, 2));
    QVERIFY(x.hasBorder(6, 9));
    QCOMPARE(x.text(8, 1), QStringLiteral("制单员：Admin"));
    QCOMPARE(x.text(8, 7), QStringLiteral("打印时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TestSummaryWindow::previewPrintsTotals()
{
    std::optional<TableContent> printed;
    SetReportPreviewHook([&](const Report& report) {
        if (const auto* table = dynamic_cast<const TableReport*>(&report))
            printed = table->content();
    });
    auto w = open("calibrationFees");
    w->fromEdit()->setDate(QDate(2025, 1, 1));
    w->toEdit()->setDate(QDate(2025, 12, 31));
    w->queryButton()->click();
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

QTEST_MAIN(TestSummaryWindow)
#include "tst_summarywindow.moc"

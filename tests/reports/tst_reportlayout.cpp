/*
 * Tests how barcode labels and table rows are divided into pages, and what a table paints on them.
 * The label tests pass page areas in millimetres to LabelSheet and BarcodeLabelReport and compare
 * the grid and the page count. The table tests check the plan that TableReport makes for its rows,
 * then paint each page into an image and look for pixels outside the printable area. The last
 * tests cover the page footer text and the conversion of loosely typed column values into a label.
 */
#include "reports/LabelSheet.h"
#include "reports/TableReport.h"
#include "reports/ui/BarcodeLabels.h"
#include "reports/ui/ReportPreview.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tarvex;

namespace {

QSizeF areaOf(const QPageLayout& layout)
{
    return layout.paintRect(QPageLayout::Millimeter).size();
}

QList<BarcodeLabel> labels(int n)
{
    QList<BarcodeLabel> list;
    // i % 28 + 1 keeps the day between 1 and 28 for any n: 27 gives 28, and 28 starts again at 1.
    for (int i = 1; i <= n; ++i)
        list.append({QStringLiteral("YQ-%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("DS-%1").arg(i),
                     QDate(2023, 5, i % 28 + 1)});
    return list;
}

TableContent table(int rows, bool closing)
{
    TableContent content;
    content.title = QStringLiteral("测量仪器检定费用汇总表");
    content.headerTexts = {QStringLiteral("编号：7"), QStringLiteral("登记日期:2024-1-5")};
    content.columns = {{QStringLiteral("序号"), 12, Qt::AlignHCenter, {}},
                       {QStringLiteral("出库"), 10, Qt::AlignHCenter, QStringLiteral("仪器状态")},
                       {QStringLiteral("入库"), 10, Qt::AlignHCenter, QStringLiteral("仪器状态")}};
    for (int r = 1; r <= rows; ++r)
        content.rows.append({QString::number(r), QStringLiteral("√"), QString()});
    if (closing) {
        content.totalRow = {QStringLiteral("合计")};
        content.footerTexts = {QStringLiteral("编制："), QStringLiteral("复核：")};
    }
    return content;
}

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void labelPages_data();
    void labelPages();
    void labelGridFollowsPage_data();
    void labelGridFollowsPage();
    void labelsStayInsideArea();
    void tablePlan_data();
    void tablePlan();
    void tablePaintsEveryPage();
    void pageFooterText();
    void labelFromColumns_data();
    void labelFromColumns();
};

// The page count is the number of labels divided by 24 and rounded up, but at least 1: 25 gives 2,
// 49 gives 3, and 0 still gives 1.
void TestReportLayout::labelPages_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("pages");
    QTest::newRow("none: one blank page") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("a full page") << 24 << 1;
    QTest::newRow("one more") << 25 << 2;
    QTest::newRow("two full pages") << 48 << 2;
    QTest::newRow("49") << 49 << 3;
}

// The label report's own page holds 3 × 8 labels.
void TestReportLayout::labelPages()
{
    QFETCH(int, labels);
    QFETCH(int, pages);
    // The fetched variable hides the helper function of the same name, hence the :: prefix.
    const BarcodeLabelReport report(::labels(labels));
    const QSizeF area = areaOf(report.pageLayout());
    QCOMPARE(report.sheet().columns(area), 3);
    QCOMPARE(report.sheet().rows(area), 8);
    QCOMPARE(report.sheet().perPage(area), 24);
    QCOMPARE(report.pageCount(area), pages);
    QCOMPARE(ReportPageCount(report, report.pageLayout()), pages);
}

void TestReportLayout::labelGridFollowsPage_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::newRow("A4 portrait, narrow margins") << QSizeF(196, 273) << 3 << 8;
    // A shortfall of hundredths of a millimetre must not cost a column or a row, whereas the 190
    // mm of the next row really is too narrow for three columns.
    QTest::newRow("rounded just below the fit") << QSizeF(195.98, 271.99) << 3 << 8;
    QTest::newRow("A4 portrait, 10 mm margins") << QSizeF(190, 277) << 2 << 8;
    QTest::newRow("A4 landscape") << QSizeF(283, 186) << 4 << 5;
    // The grid does not go below 1 × 1, even when a whole label does not fit.
    QTest::newRow("smaller than one label") << QSizeF(40, 20) << 1 << 1;
}

void TestReportLayout::labelGridFollowsPage()
{
    QFETCH(QSizeF, area);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const LabelSheet sheet;
    QCOMPARE(sheet.columns(area), columns);
    QCOMPARE(sheet.rows(area), rows);
}

void TestReportLayout::labelsStayInsideArea()
{
    const LabelSheet sheet;
    const QSizeF area(200, 273);
    const QRectF page(QPointF(0, 0), area);
    QRectF previous;
    for (int n = 0; n < sheet.perPage(area); ++n) {
        const QRectF r = sheet.labelRect(n, area);
        QVERIFY(page.contains(r));
        // The previous label is shrunk by 0.01 mm on each side so that neighbours may share an
        // edge despite rounding. Only consecutive labels are compared.
        QVERIFY(!r.intersects(previous.adjusted(0.01, 0.01, -0.01, -0.01)));
        previous = r;
    }
    // The grid is centred: equal room left of the first column and right of the last.
    const QRectF first = sheet.labelRect(0, area);
    const QRectF last = sheet.labelRect(sheet.columns(area) - 1, area);
    QCOMPARE(first.left(), area.width() - last.right());
}

void TestReportLayout::tablePlan_data()
{
    QTest::addColumn<int>("extra"); // rows relative to a full page
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("pages");
    // -1000 stands for an empty table: tablePlan clamps the sum to 0, and it measures a full page
    // with a table of 1000 rows.
    QTest::newRow("no rows") << -1000 << false << 1;
    QTest::newRow("no rows, closing lines") << -1000 << true << 1;
    QTest::newRow("one short of a page") << -1 << false << 1;
    QTest::newRow("a full page") << 0 << false << 1;
    QTest::newRow("a full page, closing lines on their own page") << 0 << true << 2;
    QTest::newRow("one more row") << 1 << false << 2;
    QTest::newRow("one more row, closing lines") << 1 << true << 2;
}

// Every row once, in order; the closing lines only after the last row.
void TestReportLayout::tablePlan()
{
    QFETCH(int, extra);
    QFETCH(bool, closing);
    QFETCH(int, pages);
    const QSizeF area = areaOf(DefaultReportPageLayout());
    // The capacity is measured rather than written down, so the test rows stay valid when row
    // heights or margins change. It is taken without closing lines from a table that must be
    // longer than one page.
    const int full = TableReport(table(1000, false)).plan(area).first().rowCount;
    QVERIFY(full > 20);
    const int rows = std::max(0, full + extra);
    const TableReport report(table(rows, closing));
    const QList<TableReport::PagePlan> plan = report.plan(area);
    QCOMPARE(plan.size(), pages);
    QCOMPARE(report.pageCount(area), pages);
    int next = 0;
    for (int p = 0; p < plan.size(); ++p) {
        QCOMPARE(plan[p].firstRow, next);
        QVERIFY(plan[p].rowCount <= full);
        next += plan[p].rowCount;
        // The flag marks the last page even when the content has no total row or footer texts. An
        // empty table therefore still has one page, with firstRow 0, no rows and closing set.
        QCOMPARE(plan[p].closing, p == plan.size() - 1);
    }
    QCOMPARE(next, rows);
}

// Each page paints something and nothing outside the printable area.
void TestReportLayout::tablePaintsEveryPage()
{
    const TableReport report(table(80, true));
    ReportPage page;
    page.dotsPerMm = 4;
    page.areaMm = areaOf(report.pageLayout());
    // The area starts at 20, 20 and the image is 40 pixels larger than it in each direction, which
    // leaves a border of about 20 pixels where stray painting shows up.
    page.area = QRectF(QPointF(20, 20), page.areaMm * page.dotsPerMm);
    page.count = report.pageCount(page.areaMm);
    QCOMPARE(page.count, 3);
    for (page.index = 0; page.index < page.count; ++page.index) {
        QImage image(QSize(int(page.area.width()) + 40, int(page.area.height()) + 40), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report.paintPage(painter, page);
        painter.end();
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    QVERIFY2(page.area.adjusted(-2, -2, 2, 2).contains(QPointF(x, y)),
                             qPrintable(QStringLiteral("page %1 at %2,%3").arg(page.index).arg(x).arg(y)));
                    ++inside;
                }
        QVERIFY(inside > 1000);
    }
}

// The page number is printed as given and counts from 1, whereas ReportPage::index starts at 0.
void TestReportLayout::pageFooterText()
{
    QCOMPARE(TableReport::pageFooter(1, 3), QStringLiteral("第1页/共3页"));
}

void TestReportLayout::labelFromColumns_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("purchased");
    QTest::addColumn<QString>("expectedCode");
    QTest::addColumn<QDate>("expectedDate");
    QTest::newRow("date-time") << QVariant(QStringLiteral("CD-1"))
                               << QVariant(QDateTime(QDate(2023, 5, 12), QTime(0, 0))) << QStringLiteral("CD-1")
                               << QDate(2023, 5, 12);
    // SQLite has no date type, so a stored date can come back as ISO text and must give a QDate
    // just as a real date-time does. Blanks around the code are dropped.
    QTest::newRow("SQLite text, padded code")
        << QVariant(QStringLiteral(" CD-2  ")) << QVariant(QStringLiteral("2021-12-31T00:00:00.000"))
        << QStringLiteral("CD-2") << QDate(2021, 12, 31);
    // A null date yields an invalid QDate, and a null code in the next row an empty string.
    QTest::newRow("no date") << QVariant(QStringLiteral("CD-3")) << QVariant() << QStringLiteral("CD-3") << QDate();
    QTest::newRow("null code") << QVariant() << QVariant(QDate(2020, 2, 29)) << QString() << QDate(2020, 2, 29);
}

void TestReportLayout::labelFromColumns()
{
    QFETCH(QVariant, code);
    QFETCH(QVariant, purchased);
    QFETCH(QString, expectedCode);
    QFETCH(QDate, expectedDate);
    const BarcodeLabel label = MakeBarcodeLabel(code, QStringLiteral("全站仪"), purchased);
    QCOMPARE(label.code, expectedCode);
    QCOMPARE(label.model, QStringLiteral("全站仪"));
    QCOMPARE(label.purchased, expectedDate);
}

QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"

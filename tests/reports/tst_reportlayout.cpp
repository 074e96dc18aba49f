/*
 * Checks the page geometry of barcode labels and table reports: how many labels fit, where rows
 * break, how wide columns become, and what text a label carries. Small helpers build the content,
 * and functions ending in _data supply the rows for the test of the same name. Areas are printable
 * areas in millimetres, without margins. Most tests compare computed numbers, while one paints
 * pages into an image and inspects the pixels.
 */
#include "reports/LabelSheet.h"
#include "reports/TableReport.h"
#include "reports/ui/BarcodeLabels.h"
#include "reports/ui/ReportPreview.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tarvex;

namespace {

// Takes the page less its margins, the same area a report lays itself out in.
QSizeF areaOf(const QPageLayout& layout)
{
    return layout.paintRect(QPageLayout::Millimeter).size();
}

// Label 1 becomes YQ-0001, DS-1 and 2 May 2023. The remainder by 28 keeps the day between 1 and
// 28, so the date is valid for any n; zero gives an empty list.
QList<BarcodeLabel> labels(int n)
{
    QList<BarcodeLabel> list;
    for (int i = 1; i <= n; ++i)
        list.append({QStringLiteral("YQ-%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("DS-%1").arg(i),
                     QDate(2023, 5, i % 28 + 1)});
    return list;
}

// The last two columns share one group text, and the last cell of each row is empty. With closing
// set, the table also gets a total row and footer texts, which need room after the last row.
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

// A text's printed width in millimetres (600 dpi, as the report measures).
double mmWidth(const QString& text, bool bold = false)
{
    // The image is there for its resolution only: 600 dots per inch divided by 0.0254 m is about
    // 23622 dots per metre. It must be set before the metrics are made, as they scale the font to
    // the device. A text 2362.2 dots wide is then 100 mm.
    QImage image(1, 1, QImage::Format_Mono);
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    return QFontMetricsF(ReportFont(10, bold), &image).horizontalAdvance(text) * 1000.0 / 23622;
}

} // namespace

// Qt Test runs the private slots as tests, once for each row of the matching _data slot, or once
// if there is none. The pairing goes by name, so rename both together.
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
    void columnsFromTheirTexts_data();
    void columnsFromTheirTexts();
    void pageFooterText();
    void labelFromColumns_data();
    void labelFromColumns();
};

// The counts sit on both sides of multiples of 24: 48 labels fill two pages, and 49 need a third.
// An empty list still yields one page.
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
    // This local variable hides the helper of the same name, hence the leading :: in the call
    // below. The page count is checked twice, from the report itself and through ReportPageCount
    // with the page layout, and both must agree.
    QFETCH(int, labels);
    QFETCH(int, pages);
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
    // Sizes converted to millimetres can come out a hundredth short. The grid has to tolerate
    // that, or a whole column and row would drop out.
    QTest::newRow("rounded just below the fit") << QSizeF(195.98, 271.99) << 3 << 8;
    QTest::newRow("A4 portrait, 10 mm margins") << QSizeF(190, 277) << 2 << 8;
    QTest::newRow("A4 landscape") << QSizeF(283, 186) << 4 << 5;
    // The grid does not go below one by one, so a tiny page still holds a label and the number per
    // page is not zero.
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
    // The width of 200 mm is more than the 196 mm that already holds three columns, so there is
    // spare room to share out at the sides.
    const QSizeF area(200, 273);
    const QRectF page(QPointF(0, 0), area);
    QRectF previous;
    for (int n = 0; n < sheet.perPage(area); ++n) {
        const QRectF r = sheet.labelRect(n, area);
        QVERIFY(page.contains(r));
        // Each label is compared with the one before it. Shrinking that one by 0.01 mm on every
        // side lets neighbours share an edge, or differ by rounding, without counting as an
        // overlap.
        QVERIFY(!r.intersects(previous.adjusted(0.01, 0.01, -0.01, -0.01)));
        previous = r;
    }
    // The grid is centred: equal room left of the first column and right of the last.
    const QRectF first = sheet.labelRect(0, area);
    // Labels are numbered along the row, so with three columns index 2 is the last label of the
    // first row.
    const QRectF last = sheet.labelRect(sheet.columns(area) - 1, area);
    QCOMPARE(first.left(), area.width() - last.right());
}

// Row counts are given relative to a full page, so the cases hold whatever the row height is. The
// -1000 stands for an empty table, because the test raises negative counts to zero.
void TestReportLayout::tablePlan_data()
{
    QTest::addColumn<int>("extra"); // rows relative to a full page
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows") << -1000 << false << 1;
    QTest::newRow("no rows, closing lines") << -1000 << true << 1;
    QTest::newRow("one short of a page") << -1 << false << 1;
    QTest::newRow("a full page") << 0 << false << 1;
    // The rows leave no room for the closing lines here, so page 2 has no rows at all and carries
    // only those lines.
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
    // A full page is measured rather than assumed: 1000 rows overflow the first page, and its row
    // count is the capacity. If that were 40, an extra of 1 would make 41 rows, and -1000 would
    // make none.
    const int full = TableReport(table(1000, false)).plan(area).first().rowCount;
    QVERIFY(full > 20);
    const int rows = std::max(0, full + extra);
    const TableReport report(table(rows, closing));
    const QList<TableReport::PagePlan> plan = report.plan(area);
    QCOMPARE(plan.size(), pages);
    QCOMPARE(report.pageCount(area), pages);
    int next = 0;
    for (int p = 0; p < plan.size(); ++p) {
        // Each page must start where the previous one stopped, so no row is skipped or printed
        // twice.
        QCOMPARE(plan[p].firstRow, next);
        QVERIFY(plan[p].rowCount <= full);
        next += plan[p].rowCount;
        // The flag marks the last page even when the table has no closing lines, so it does not
        // tell whether there are any.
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
    // The area starts 20 pixels in, and the image is 40 larger both ways. This leaves a white
    // border on all sides, where stray painting shows up.
    page.area = QRectF(QPointF(20, 20), page.areaMm * page.dotsPerMm);
    page.count = report.pageCount(page.areaMm);
    QCOMPARE(page.count, 3);
    // The page's own index is the loop counter, because paintPage reads from it which page to
    // draw.
    for (page.index = 0; page.index < page.count; ++page.index) {
        QImage image(QSize(int(page.area.width()) + 40, int(page.area.height()) + 40), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report.paintPage(painter, page);
        // Painting has to end before the pixels are read, and before the image goes out of scope.
        painter.end();
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white)) {
                    // Two pixels, half a millimetre at this scale, are allowed for the thickness
                    // and smoothing of lines on the edge.
                    QVERIFY2(page.area.adjusted(-2, -2, 2, 2).contains(QPointF(x, y)),
                             qPrintable(QStringLiteral("page %1 at %2,%3").arg(page.index).arg(x).arg(y)));
                    ++inside;
                }
        // The threshold asks for real content, not just a stray line or two.
        QVERIFY(inside > 1000);
    }
}

void TestReportLayout::columnsFromTheirTexts_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<double>>("designed");
    QTest::addColumn<QStringList>("cells"); // one row
    QTest::addColumn<double>("page");       // width in millimetres
    QTest::addColumn<QList<int>>("whole");  // columns whose caption and text print uncut
    QTest::addColumn<int>("narrow");        // a column narrower than the widest one
    const QStringList cost{"序号", "统一编号", "仪器名称", "检定日期", "检定单位", "检定费(元)", "备注"};
    // These add up to 190 mm, the page width of the first case. There the design would fit
    // exactly, so any change in widths comes from the texts.
    const QList<double> costWidths{10, 28, 32, 22, 50, 22, 26};
    // The name has 16 characters, which the designed 32 mm would give only 2 mm each. Its column
    // has to grow, at the expense of others such as the empty last one.
    QTest::newRow("cost summary: the name whole, 备注 empty and narrow")
        << cost << costWidths
        << QStringList{"1", "LX-2023-00001", "便携式四合一气体检测仪（复合型）", "2027-01-04", "市计量所", "440.00", ""}
        << 190.0 << QList<int>{0, 1, 2, 3, 4, 5, 6} << 6;
    QTest::newRow("landscape: still whole")
        << cost << costWidths
        << QStringList{"1", "LX-2023-00001", "便携式四合一气体检测仪", "2027-01-04", "杭州市计量检定测试院", "440.00",
                       ""}
        << 277.0 << QList<int>{0, 1, 2, 3, 4, 5, 6} << 0;
    // Too narrow for all: the short ones keep theirs, the long ones share the rest.
    QTest::newRow("too narrow: dates and numbers whole") << cost << costWidths
                                                         << QStringList{"12",
                                                                        "LX-2023-00001-ABCDEFG",
                                                                        "便携式四合一气体检测仪便携式四合一气体检测仪",
                                                                        "2027-01-04",
                                                                        "杭州市计量检定测试院杭州市计量检定测试院",
                                                                        "1,440.00",
                                                                        "备注备注备注备注备注备注备注"}
                                                         << 150.0 << QList<int>{0, 3, 5} << 0;
    // An endless text takes at most its share, the rest still shows.
    QTest::newRow("one very long text held to its share")
        << QStringList{"名称", "日期"} << QList<double>{20, 20} << QStringList{QString(60, QChar(0x6C34)), "2027-01-04"}
        << 190.0 << QList<int>{1} << 1;
}

void TestReportLayout::columnsFromTheirTexts()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<double>, designed);
    QFETCH(QStringList, cells);
    QFETCH(double, page);
    QFETCH(QList<int>, whole);
    QFETCH(int, narrow);
    TableContent content;
    for (int c = 0; c < captions.size(); ++c)
        content.columns << ReportColumn{captions[c], designed[c], Qt::AlignLeft, {}};
    content.rows << cells;
    const TableReport report(content);
    const QList<double> widths = report.columnWidths(page);
    // Checked first, since the loops below index widths by column and a failure here leaves the
    // test.
    QCOMPARE(widths.size(), captions.size());
    double sum = 0;
    double widest = 0;
    for (double w : widths) {
        sum += w;
        widest = std::max(widest, w);
        QVERIFY(w > 0);
    }
    // The columns fill the page exactly, whether the texts are short or far too long for it.
    QVERIFY(qAbs(sum - page) < 0.01);
    for (int c : whole) {
        // Captions print bold and cells regular, so each is measured in its own weight and the
        // wider one counts. Padding of 1.2 mm on both sides adds 2.4, so a 20 mm text needs 22.4.
        const double need = std::max(mmWidth(captions[c], true), mmWidth(cells[c])) + 2 * 1.2;
        QVERIFY2(widths[c] >= need,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(captions[c]).arg(widths[c]).arg(need)));
    }
    // Sharing the page equally would pass the checks on sum and sign, but not this one.
    QVERIFY(widths[narrow] < widest);
}

// The first argument is the number as printed, counted from 1, whereas ReportPage::index counts
// from 0.
void TestReportLayout::pageFooterText()
{
    QCOMPARE(TableReport::pageFooter(1, 3), QStringLiteral("第1页/共3页"));
}

// The purchase date arrives in several forms: a date-time, ISO text, a plain date or nothing. Each
// must give the bare date, and nothing must give an invalid QDate.
void TestReportLayout::labelFromColumns_data()
{
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("purchased");
    QTest::addColumn<QString>("expectedCode");
    QTest::addColumn<QDate>("expectedDate");
    QTest::newRow("date-time") << QVariant(QStringLiteral("CD-1"))
                               << QVariant(QDateTime(QDate(2023, 5, 12), QTime(0, 0))) << QStringLiteral("CD-1")
                               << QDate(2023, 5, 12);
    // Blanks around the code are trimmed, and the time part of the text is dropped.
    QTest::newRow("SQLite text, padded code")
        << QVariant(QStringLiteral(" CD-2  ")) << QVariant(QStringLiteral("2021-12-31T00:00:00.000"))
        << QStringLiteral("CD-2") << QDate(2021, 12, 31);
    QTest::newRow("no date") << QVariant(QStringLiteral("CD-3")) << QVariant() << QStringLiteral("CD-3") << QDate();
    // A null code gives an empty one and does not stop the date from being read.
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

// The generated main creates the application object before any test runs, which measuring and
// painting fonts depends on. The moc file is included because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"

/*
 * Checks the figures and the layout of the summary reports with made-up input, without a database
 * or a window. The calculation tests are table driven: a data slot lists inputs with the expected
 * results, and the slot of the same name runs once for each row. The paging test goes through real
 * painting: printedPages() paints each page on a RecordedPage, whose engine keeps the texts, and
 * the test then finds cells by their place in that list. The indexes therefore depend on the
 * painting order and on empty cells leaving no entry.
 */
#include "reports/Depreciation.h"
#include "reports/SummaryDescriptors.h"
#include "reports/SummaryQuery.h"
#include "reports/TableReport.h"
#include "reports/UsagePeriods.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

using namespace tarvex;

namespace {

// A page that keeps the texts painted on it, in painting order.
class TextRecorder : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating missing ones, so that texts arrive in
    // drawTextItem() as texts.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter refuses to paint on a device whose engine returns false here.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // The position is dropped, so only the order tells one cell from another.
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

class RecordedPage : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    // The numbers must agree with each other: 2100 dots over 210 mm are 10 dots per mm, and so are
    // 254 dots per inch of 25.4 mm. printedPages() uses the same 10 for dotsPerMm and for the
    // area.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 2100;
        case PdmHeight:
            return 2970;
        case PdmWidthMM:
            return 210;
        case PdmHeightMM:
            return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 254;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as a fixed-point number, so the scale itself stands for a
            // ratio of 1.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in QPaintDevice but has to return a pointer through
    // which the painter changes the engine.
    mutable TextRecorder m_engine;
};

// The texts of each page of a report, as printed on A4.
QList<QStringList> printedPages(const Report& report)
{
    const QPageLayout layout = report.pageLayout();
    const QSizeF areaMm = layout.paintRect(QPageLayout::Millimeter).size();
    // The count comes from the same area that paintPage() gets below, so that both split the rows
    // alike.
    const int count = report.pageCount(areaMm);
    QList<QStringList> pages;
    for (int i = 0; i < count; ++i) {
        // A new device for each page, so that its list of texts starts empty.
        RecordedPage device;
        QPainter painter(&device);
        ReportPage page;
        page.index = i;
        page.count = count;
        page.dotsPerMm = 10;
        page.areaMm = areaMm;
        // The paintable area in dots, starting at 0,0: the margins are already left out of areaMm.
        page.area = QRectF(0, 0, areaMm.width() * 10, areaMm.height() * 10);
        report.paintPage(painter, page);
        painter.end();
        pages << device.texts();
    }
    return pages;
}

// An invalid QVariant, for a value or life that is empty.
QVariant none()
{
    return {};
}

} // namespace

// QtTest calls the private slots in the order of their declaration, so a new test has to be
// declared here to run.
class TestSummaryReports : public QObject
{
    Q_OBJECT

private slots:
    void depreciationFigures_data();
    void depreciationFigures();
    void depreciationWithoutPurchaseDate();
    void dateOfValue_data();
    void dateOfValue();
    void usagePeriods_data();
    void usagePeriods();
    void usageReportColumns();
    void calibrationReportPageByPage();
};

// Asset value, life, purchase date, calculation date -> monthly, months, accumulated, net.
void TestSummaryReports::depreciationFigures_data()
{
    // The names and types of the columns must match the QFETCH lines of the test. Value and life
    // are variants so that a row can leave them empty.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("life");
    QTest::addColumn<QDate>("purchased");
    QTest::addColumn<QDateTime>("calculation");
    QTest::addColumn<double>("residual");
    QTest::addColumn<double>("monthly");
    QTest::addColumn<int>("months");
    QTest::addColumn<double>("accumulated");
    QTest::addColumn<double>("net");

    const QDateTime jan2023(QDate(2023, 1, 10), QTime(9, 0));
    // The residual is 5 % of 12000 = 600. The monthly amount is 12000 x 0.95 / 60 = 190. March
    // 2020 to January 2023 are 34 calendar months, although the 15th is not reached; 34 x 190 =
    // 6460 and 12000 - 6460 = 5540.
    QTest::newRow("worked example") << QVariant(12000.0) << QVariant(5) << QDate(2020, 3, 15) << jan2023 << 600.0
                                    << 190.0 << 34 << 6460.0 << 5540.0;
    // The months stop at the life's 60, so 60 x 190 = 11400 and the net value stays at the
    // residual of 600.
    QTest::newRow("worked example, after end of life")
        << QVariant(12000.0) << QVariant(5) << QDate(2020, 3, 15) << QDateTime(QDate(2026, 6, 1), QTime(0, 0)) << 600.0
        << 190.0 << 60 << 11400.0 << 600.0;
    // The rounded monthly amount times the life's months, not 95 % of the value.
    QTest::newRow("10000 over 7 years") << QVariant(10000.0) << QVariant(7) << QDate(2010, 1, 1) << jan2023 << 500.0
                                        << 113.10 << 84 << 9500.40 << 499.60;
    // Without a life nothing is depreciated and the net value stays the asset value, but the
    // residual is still 5 %.
    QTest::newRow("life empty") << QVariant(5000.0) << none() << QDate(2020, 1, 1) << jan2023 << 250.0 << 0.0 << 0
                                << 0.0 << 5000.0;
    // A life of 0 gives the same as an empty one; the monthly amount must not come from a division
    // by zero.
    QTest::newRow("life 0") << QVariant(5000.0) << QVariant(0) << QDate(2020, 1, 1) << jan2023 << 250.0 << 0.0 << 0
                            << 0.0 << 5000.0;
    // An empty value counts as 0, while the months are still counted: January 2020 to January 2023
    // are 36.
    QTest::newRow("value empty") << none() << QVariant(5) << QDate(2020, 1, 1) << jan2023 << 0.0 << 0.0 << 36 << 0.0
                                 << 0.0;
    // Calculated before the purchase: nothing depreciated yet, never a net value above the asset value.
    QTest::newRow("before purchase") << QVariant(12000.0) << QVariant(5) << QDate(2023, 6, 1) << jan2023 << 600.0
                                     << 190.0 << 0 << 0.0 << 12000.0;
    // Only the calendar months count, so the 31st against the 10th of the same month gives 0 and
    // not a negative number.
    QTest::newRow("same month") << QVariant(12000.0) << QVariant(5) << QDate(2023, 1, 31) << jan2023 << 600.0 << 190.0
                                << 0 << 0.0 << 12000.0;
    // 129.28 x 0.95 / 12 = 10.23466..: a remainder of 0.45 or more rounds up.
    QTest::newRow("rounds up from .45") << QVariant(129.28) << QVariant(1) << QDate(2022, 1, 1) << jan2023 << 6.464
                                        << 10.24 << 12 << 122.88 << 6.40;
    // 129.27 x 0.95 / 12 = 10.233875
    QTest::newRow("rounds down below .45")
        << QVariant(129.27) << QVariant(1) << QDate(2022, 1, 1) << jan2023 << 6.4635 << 10.23 << 12 << 122.76 << 6.51;
    // -37.96 x 0.95 / 12 = -3.00516..: the sign is kept.
    QTest::newRow("negative") << QVariant(-37.96) << QVariant(1) << QDate(2022, 12, 1) << jan2023 << -1.898 << -3.01
                              << 1 << -3.01 << -34.95;
    // 29 February plus a year is 28 February.
    QTest::newRow("end of life clamped") << QVariant(1200.0) << QVariant(1) << QDate(2020, 2, 29)
                                         << QDateTime(QDate(2021, 3, 5), QTime(0, 0)) << 60.0 << 95.0 << 12 << 1140.0
                                         << 60.0;
}

void TestSummaryReports::depreciationFigures()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, life);
    QFETCH(QDate, purchased);
    QFETCH(QDateTime, calculation);
    QFETCH(double, residual);
    QFETCH(double, monthly);
    QFETCH(int, months);
    QFETCH(double, accumulated);
    QFETCH(double, net);

    // The time of day plays no part: only the date is handed on.
    const DepreciationFigures f = ComputeDepreciation(value, life, purchased, calculation.date());
    QVERIFY(f.dated);
    // QCOMPARE allows doubles a tiny relative difference, so sums such as 9500.40 need not be
    // exact to the last bit. An expected 0.0 is matched only by zero.
    QCOMPARE(f.residual, residual);
    QCOMPARE(f.monthly, monthly);
    QCOMPARE(f.months, months);
    QCOMPARE(f.accumulated, accumulated);
    QCOMPARE(f.net, net);
}

void TestSummaryReports::depreciationWithoutPurchaseDate()
{
    // Not bought on 30 December 1899 and fully depreciated: no figures at all.
    const DepreciationFigures f = ComputeDepreciation(12000.0, 5, QDate(), QDate::currentDate());
    QVERIFY(!f.dated);
    // The residual needs no date, so it is there even when the other figures are not.
    QCOMPARE(f.residual, 600.0);

    // With the calculation in 2030, long after the one-year life, actualDate is the end of that
    // life and not the calculation date.
    const QDate endOfLife = ComputeDepreciation(1200.0, 1, QDate(2020, 2, 29), QDate(2030, 1, 1)).actualDate;
    QCOMPARE(endOfLife, QDate(2021, 2, 28));
}

// Purchase dates as the engines return them.
void TestSummaryReports::dateOfValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("date");

    QTest::newRow("SQLite text") << QVariant(QStringLiteral("2020-03-15T00:00:00.000")) << QDate(2020, 3, 15);
    // One minute before midnight must not move the date to the next day.
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2020, 3, 15), QTime(23, 59))) << QDate(2020, 3, 15);
    QTest::newRow("date") << QVariant(QDate(2020, 3, 15)) << QDate(2020, 3, 15);
    // A null that still has a type, unlike an invalid QVariant; it has to give a null date as
    // well.
    QTest::newRow("null") << QVariant(QMetaType::fromType<QDateTime>()) << QDate();
    QTest::newRow("not a date") << QVariant(QStringLiteral("2020-ab-15")) << QDate();
    // A day that doesn't exist gives a null date and isn't carried over into March.
    QTest::newRow("impossible day") << QVariant(QStringLiteral("2021-02-30T00:00:00.000")) << QDate();
}

void TestSummaryReports::dateOfValue()
{
    QFETCH(QVariant, value);
    QFETCH(QDate, date);
    QCOMPARE(DateOfValue(value), date);
}

void TestSummaryReports::usagePeriods_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QDate>("quarterEnd");

    QTest::newRow("this year, May") << 2025 << QDate(2025, 5, 10) << 2 << QDate(2025, 6, 30);
    // The first and last day of the year are the edges at which a quarter would slip into a
    // neighbouring year.
    QTest::newRow("this year, 31 Dec") << 2025 << QDate(2025, 12, 31) << 4 << QDate(2025, 12, 31);
    QTest::newRow("this year, 1 Jan") << 2025 << QDate(2025, 1, 1) << 1 << QDate(2025, 3, 31);
    // For a past year the last quarter is taken, whatever month today is in.
    QTest::newRow("an earlier year") << 2023 << QDate(2025, 5, 10) << 4 << QDate(2023, 12, 31);
    // For a year still to come it is the first quarter.
    QTest::newRow("a later year") << 2027 << QDate(2025, 5, 10) << 1 << QDate(2027, 3, 31);
}

void TestSummaryReports::usagePeriods()
{
    QFETCH(int, year);
    QFETCH(QDate, today);
    QFETCH(int, quarter);
    QFETCH(QDate, quarterEnd);
    // Today is passed in, so the result doesn't depend on the day the test runs.
    const UsageReportPeriods p = UsageReportPeriods::of(year, today);
    QCOMPARE(p.quarter, quarter);
    QCOMPARE(p.yearStart, QDate(year, 1, 1));
    // The first month of a quarter: 4 gives (4 - 1) x 3 + 1 = 10, so 1 October.
    QCOMPARE(p.quarterStart, QDate(year, (quarter - 1) * 3 + 1, 1));
    QCOMPARE(p.quarterEnd, quarterEnd);
}

void TestSummaryReports::usageReportColumns()
{
    const SummaryDescriptor* d = FindSummaryDescriptor(QStringLiteral("usageFees"));
    QHash<QString, UsageCounts> counts;
    // Four instrument kinds in three groups: this quarter 1, 0, 0, 2, the year to date 3, 0, 1, 2
    // and the year up to the previous period 2, 0, 1, 0. The middle group is the sum of the other
    // two.
    counts.insert(QStringLiteral("一分部"), {1, 0, 0, 2, 3, 0, 1, 2, 2, 0, 1, 0});
    const TableContent t = UsageReportContent(*d, {QStringLiteral("一分部"), QStringLiteral("二分部")}, counts, 2025,
                                              QDate(2025, 5, 10), QStringLiteral("华东检测中心"));
    QCOMPARE(t.title, QStringLiteral("华东检测中心测量仪器使用费汇总表"));
    QCOMPARE(t.headerTexts, QStringList{"2025年度"});
    QStringList captions, groups;
    for (const ReportColumn& c : t.columns) {
        captions << c.caption;
        if (!c.group.isEmpty() && !groups.contains(c.group))
            groups << c.group;
    }
    QCOMPARE(captions.mid(0, 6), (QStringList{"序号", "使用单位（项目部）名称", "全站仪", "经纬仪", "水准仪", "其他"}));
    // The number and the unit, then 3 groups of 4 kinds: 2 + 12.
    QCOMPARE(captions.size(), 14);
    QCOMPARE(groups, (QStringList{"本季度", "本年累计", "本年截至上期"}));
    QCOMPARE(t.rows.value(0), (QStringList{"1", "一分部", "1", "0", "0", "2", "3", "0", "1", "2", "2", "0", "1", "0"}));
    // A unit that has no entry in the counts still gets its row, filled with zeros.
    QCOMPARE(t.rows.value(1), (QStringList{"2", "二分部", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(t.totalRow.mid(0, 3), (QStringList{"", "合    计", "1"}));
    QCOMPARE(t.footerTexts, (QStringList{"编制：", "复核：", "日期：2025年度 2025-05-10"}));
}

// 45 fee records: the first page holds the title, the year and 34 rows, the
// second the other 11 rows, the closing total and the signature line; both
// repeat the captions and number themselves.
void TestSummaryReports::calibrationReportPageByPage()
{
    const SummaryDescriptor* d = FindSummaryDescriptor(QStringLiteral("calibrationFees"));
    QList<QStringList> rows;
    for (int i = 1; i <= 45; ++i)
        rows << QStringList{QStringLiteral("A-%1").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("全站仪"),
                            QStringLiteral("2025-03-01"),
                            QStringLiteral("省计量院"),
                            QStringLiteral("10.00"),
                            QString()};
    // The totals are handed in beside the rows: 45 fees of 10.00 make 450.
    SummaryTotals totals;
    totals.count = 45;
    totals.sums.insert(QStringLiteral("jiandingfeiyong"), 450.0);
    // The printing day lies in another year than the report, so that the signature line shows
    // which date it takes.
    const TableReport report(SummaryReportContent(*d, rows, totals, 2025, QDate(2026, 1, 5)));
    const QList<QStringList> pages = printedPages(report);
    QCOMPARE(pages.size(), 2);

    const QStringList captions{"序号", "统一编号", "仪器名称", "检定日期", "检定单位", "检定费(元)", "备注"};
    for (int p = 0; p < 2; ++p) {
        const QStringList& texts = pages[p];
        QCOMPARE(texts.value(0), QStringLiteral("测量仪器检定费用汇总表"));
        QCOMPARE(texts.value(1), QStringLiteral("2025年度"));
        QCOMPARE(texts.mid(2, captions.size()), captions);
        // The page number is painted after everything else on the page.
        QCOMPARE(texts.last(), QStringLiteral("第%1页/共2页").arg(p + 1));
    }
    // Gives the first cell of each row. The rows start at 9, after the title, the year and 7
    // captions, and each paints 6 texts. The limit of i + 5 keeps the page number out: page 1 has
    // 9 + 34 x 6 + 1 = 214 texts, so index 213 is no longer read as a row. It suits only a page
    // without the closing, whose texts would look like one more row.
    const auto firstCells = [](const QStringList& texts) {
        QStringList numbers;
        for (int i = 9; i + 5 < texts.size(); i += 6) // an empty remark paints nothing
            numbers << texts[i];
        return numbers;
    };
    // Page 1: rows 1 to 34 and nothing of the closing.
    const QStringList first = firstCells(pages[0]);
    QCOMPARE(first.size(), 34);
    QCOMPARE(first.first(), QStringLiteral("1"));
    QCOMPARE(first.last(), QStringLiteral("34"));
    QVERIFY(!pages[0].contains(QStringLiteral("合计")));
    QVERIFY(!pages[0].contains(QStringLiteral("编制：")));
    // Page 2: rows 35 to 45, then "合计" with the total under the fee, then the signature line.
    const QStringList& second = pages[1];
    QCOMPARE(second.value(9), QStringLiteral("35"));
    // Row 45 is the eleventh on this page, with ten rows of 6 texts before it.
    QCOMPARE(second.value(9 + 10 * 6), QStringLiteral("45"));
    const int total = int(second.indexOf(QStringLiteral("合计")));
    QCOMPARE(total, 9 + 11 * 6);
    // The empty cells of the total row paint nothing, so the sum follows its label directly.
    QCOMPARE(second.value(total + 1), QStringLiteral("450.00"));
    QCOMPARE(second.mid(total + 2, 3), (QStringList{"编制：", "复核：", "日期：2025年度 2026-01-05"}));
}

// Laying out text needs a GUI application object, which this macro creates before the slots run.
QTEST_MAIN(TestSummaryReports)
#include "tst_summaryreports.moc"

/*
 * Counts the instruments lent to each using unit in one query and lays the counts out as a
 * printable table. The periods fix the date limits, the query's grouped rows are folded into one
 * twelve-number list per unit, and the table is filled from those lists by position. Reader and
 * table therefore share one order: index = block * 4 + kind, the blocks being the quarter, the
 * year to the quarter's end, and the year before the quarter. The descriptor's period groups and
 * count columns have to follow that order.
 */
#include "reports/UsagePeriods.h"

#include "foundation/base/DateRange.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tarvex {

namespace {

// Also the stride between the three blocks of a UsageCounts list; the CASE in the query has to
// yield 0 to kKinds - 1.
constexpr int kKinds = 4; // 全站仪, 经纬仪, 水准仪, others

} // namespace

UsageReportPeriods UsageReportPeriods::of(int year, const QDate& today)
{
    UsageReportPeriods p;
    p.year = year;
    // Integer division maps a month to its quarter: November gives (11 - 1) / 3 + 1 = 4.
    p.quarter = today.year() == year ? (today.month() - 1) / 3 + 1 : (today.year() > year ? 4 : 1);
    p.yearStart = QDate(year, 1, 1);
    p.quarterStart = QDate(year, (p.quarter - 1) * 3 + 1, 1);
    // Stepping back a day from the next quarter's start avoids month lengths: 1 April, 1 July, 30
    // June.
    p.quarterEnd = p.quarterStart.addMonths(3).addDays(-1);
    return p;
}

bool ReadUsagePeriodCounts(const QSqlDatabase& db, const UsageReportPeriods& periods,
                           QHash<QString, UsageCounts>* counts, QString* error)
{
    // The kinds as v_JieYongJiLv tells them apart, by the instrument's name.
    const QString kind = QStringLiteral("CASE WHEN d.SheBeiMingCheng LIKE :qzy THEN 0 WHEN d.SheBeiMingCheng LIKE :jwy "
                                        "THEN 1 WHEN d.SheBeiMingCheng LIKE :szy THEN 2 ELSE 3 END");
    // The inner select tags each record with its kind and whether it falls in the quarter; the
    // outer one sums quantities, giving at most eight rows per unit. As nothing after quarterEnd
    // is read, InQuarter = 0 means earlier in the year.
    const QString sql = QStringLiteral("SELECT JieYongBuMen, Kind, InQuarter, SUM(Qty) FROM (\n"
                                       "  SELECT r.JieYongBuMen, %1 AS Kind,\n"
                                       "    CASE WHEN r.JieYongRiQi >= :quarterStart THEN 1 ELSE 0 END AS InQuarter,\n"
                                       "    COALESCE(d.ShuLiang, 1) AS Qty\n"
                                       "  FROM C_JieYongJiLv r JOIN D_YiQiSheBei d ON d.BianHao = r.SBBH\n"
                                       "  WHERE r.JiLvType = 1 AND r.JieYongBuMen <> ''\n"
                                       "    AND r.JieYongRiQi >= :yearStart AND r.JieYongRiQi <= :quarterEnd) s\n"
                                       "GROUP BY JieYongBuMen, Kind, InQuarter")
                            .arg(kind);
    const DateRange quarter = DateRange::days(periods.quarterStart, periods.quarterEnd);
    const DateRange year = DateRange::days(periods.yearStart, periods.quarterEnd);
    QSqlQuery q = Exec(db, sql,
                       {{QStringLiteral(":qzy"), QStringLiteral("%全站仪%")},
                        {QStringLiteral(":jwy"), QStringLiteral("%经纬仪%")},
                        {QStringLiteral(":szy"), QStringLiteral("%水准仪%")},
                        {QStringLiteral(":quarterStart"), quarter.start},
                        {QStringLiteral(":yearStart"), year.start},
                        {QStringLiteral(":quarterEnd"), year.end}});
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    // Cleared only once the query has succeeded, so a failure leaves the caller's counts as they
    // were.
    counts->clear();
    while (q.next()) {
        // A unit's first row inserts an empty list, which must get its twelve zeros before it is
        // indexed.
        UsageCounts& c = (*counts)[q.value(0).toString()];
        if (c.isEmpty())
            c = UsageCounts(3 * kKinds, 0);
        const int k = q.value(1).toInt();
        const int n = q.value(3).toInt();
        if (k < 0 || k >= kKinds)
            continue;
        if (q.value(2).toInt() == 1)
            c[k] += n; // 本季度
        else
            c[2 * kKinds + k] += n; // 本年截至上期
        // Added for both cases, so this block is the sum of the other two: kind 1 with quantity 2
        // goes to c[1] and c[5] inside the quarter, to c[9] and c[5] before it.
        c[kKinds + k] += n;         // 本年累计
    }
    return true;
}

TableContent UsageReportContent(const SummaryDescriptor& d, const QStringList& units,
                                const QHash<QString, UsageCounts>& counts, int year, const QDate& printed,
                                const QString& organisation)
{
    const SummaryReportLayout& r = d.report;
    TableContent t;
    t.title = organisation + r.title;
    const QString yearText = QString::number(year) + QStringLiteral("年度");
    t.headerTexts = {yearText};
    // Three widths are used: 0 for the line number, 1 for the unit, 2 shared by the count columns;
    // a missing one becomes 14 mm.
    const auto width = [&](int i) { return i < r.widths.size() ? r.widths[i] : 14.0; };
    t.columns << ReportColumn{QStringLiteral("序号"), width(0), Qt::AlignCenter, {}}
              << ReportColumn{d.columns.value(0).caption, width(1), Qt::AlignLeft, {}};
    // The descriptor's first column is the unit; the rest are the kinds.
    const int kinds = int(d.columns.size()) - 1;
    for (const QString& group : r.periodGroups)
        for (int k = 0; k < kinds; ++k)
            t.columns << ReportColumn{d.columns[k + 1].caption, width(2), Qt::AlignRight, group};
    const int numbers = int(r.periodGroups.size()) * kinds;
    QList<int> totals(numbers, 0);
    for (int i = 0; i < units.size(); ++i) {
        QStringList row{QString::number(i + 1), units[i]};
        // A unit without an entry yields an empty list, and value(n) past its end is 0, so its row
        // prints zeros. Units that are counted but not listed do not enter the totals.
        const UsageCounts c = counts.value(units[i]);
        for (int n = 0; n < numbers; ++n) {
            const int v = c.value(n);
            totals[n] += v;
            row << QString::number(v);
        }
        t.rows << row;
    }
    // The caption goes in the unit's column: the line number's is too narrow for it.
    QStringList total{QString(), r.totalCaption};
    for (int v : totals)
        total << QString::number(v);
    t.totalRow = total;
    t.footerTexts = {QStringLiteral("编制："), QStringLiteral("复核："),
                     QStringLiteral("日期：") + yearText + QLatin1Char(' ') + SheetDate(printed, true)};
    return t;
}

} // namespace tarvex

#pragma once

#include "reports/SummaryDescriptor.h"
#include "reports/SummaryQuery.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>

namespace tarvex {

// The periods of the printed usage summary for a year: the quarter reported is
// today's when today lies in the year, the fourth for an earlier year and the
// first for a later one.
struct UsageReportPeriods
{
    int year = 0;
    int quarter = 1;
    QDate yearStart;    // 1 January
    QDate quarterStart; // first day of the quarter
    QDate quarterEnd;   // last day of the quarter

    static UsageReportPeriods of(int year, const QDate& today);
};

// Per using unit, the instruments lent to it (borrowing records), counted by
// kind of name as the list counts them (全站仪, 经纬仪, 水准仪, others; each
// record its instrument's quantity, 1 when empty): twelve numbers, the four
// kinds for the quarter ("本季度"), for the year up to the quarter's end
// ("本年累计") and for the year before the quarter ("本年截至上期").
using UsageCounts = QList<int>;
bool ReadUsagePeriodCounts(const QSqlDatabase& db, const UsageReportPeriods& periods,
                           QHash<QString, UsageCounts>* counts, QString* error = nullptr);

// The printed usage summary: the list's units in its order, each with its
// twelve counts (zeros for a unit without borrowing), and the closing totals.
TableContent UsageReportContent(const SummaryDescriptor& d, const QStringList& units,
                                const QHash<QString, UsageCounts>& counts, int year, const QDate& printed,
                                const QString& organisation);

} // namespace tarvex

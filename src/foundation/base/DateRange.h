#pragma once

#include <QDate>
#include <QDateTime>

namespace tarvex {

// A range of whole days as a query bounds it: from the first day's 00:00:00 to
// the last day's 23:59:59 (and its last millisecond, as dates carry them), so a
// record of the last day at any time is inside and one of the next day is not.
struct DateRange
{
    QDateTime start;
    QDateTime end;

    static DateRange days(const QDate& from, const QDate& to);
    // 1 January to 31 December of the year.
    static DateRange year(int year);
    // Both ends at 00:00: the last day counts only for rows without a time of day.
    static DateRange midnights(const QDate& from, const QDate& to);

    bool contains(const QDateTime& when) const { return when >= start && when <= end; }
};

} // namespace tarvex

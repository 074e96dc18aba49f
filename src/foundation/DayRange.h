#pragma once

#include <QDate>
#include <QDateTime>

namespace tarvex {

// A range of days as a criteria bar binds it: from the first day at 00:00 to
// the end of the last day (23:59:59.999, the last moment the engines store),
// so that rows stamped on the last day with a time of day are inside.
struct DayRange
{
    QDateTime start;
    QDateTime end;

    static DayRange wholeDays(const QDate& from, const QDate& to);
    // Both ends at 00:00: the last day counts only for rows without a time of day.
    static DayRange midnights(const QDate& from, const QDate& to);
};

} // namespace tarvex

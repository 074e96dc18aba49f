/*
 * Turns two dates into start and end moments; with equal dates midnights gives a single instant,
 * wholeDays the full day.
 */
#include "foundation/DayRange.h"

namespace tarvex {

DayRange DayRange::wholeDays(const QDate& from, const QDate& to)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999))};
}

DayRange DayRange::midnights(const QDate& from, const QDate& to)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))};
}

} // namespace tarvex

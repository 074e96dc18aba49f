#include "foundation/base/DateRange.h"

namespace tarvex {

DateRange DateRange::days(const QDate& from, const QDate& to)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999))};
}

DateRange DateRange::year(int year)
{
    return days(QDate(year, 1, 1), QDate(year, 12, 31));
}

DateRange DateRange::midnights(const QDate& from, const QDate& to)
{
    return {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))};
}

} // namespace tarvex

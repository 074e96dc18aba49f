#pragma once

#include <QDate>
#include <QVariant>

namespace tarvex {

// One instrument's straight-line depreciation with a fixed 5 % residual, for a
// calculation date. Amounts are rounded to cents with RoundDecimals.
struct DepreciationFigures
{
    double residual = 0; // 5 % of the asset value, not rounded
    // False without a purchase date: the instrument is listed without the
    // monthly, accumulated and net figures (and they stay out of the total).
    bool dated = true;
    double monthly = 0;
    double accumulated = 0;
    double net = 0;
    QDate actualDate; // the earlier of the calculation date and the end of life
    int months = 0;   // calendar months depreciated, never below 0
};

// assetValue (yuan) and lifeYears may be null (an empty asset value or life
// counts as 0); purchased is invalid when there is no purchase date. End of
// life: the purchase date advanced by life × 12 calendar months, the day
// clamped to the target month's last day. Only days count: the months
// depreciated depend on the year and month alone, so the calculation's time of
// day never changes a figure.
DepreciationFigures ComputeDepreciation(const QVariant& assetValue, const QVariant& lifeYears, const QDate& purchased,
                                        const QDate& calculation);

// The date of a date column's value as either engine returns it (SQLite's
// "yyyy-MM-ddTHH:mm:ss.zzz" text, a date or date-time), read without the time
// zone rules; invalid for null or unreadable values.
QDate DateOfValue(const QVariant& value);

} // namespace tarvex

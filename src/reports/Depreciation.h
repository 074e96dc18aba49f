#pragma once

#include <QDate>
#include <QDateTime>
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
    QDateTime actualDate; // the earlier of the calculation date and the end of life
    int months = 0;       // calendar months depreciated, never below 0
};

// assetValue (yuan), lifeYears and purchased may be null (an empty asset value
// or life counts as 0). End of life: the purchase date advanced by life × 12
// calendar months, the day clamped to the target month's last day.
DepreciationFigures ComputeDepreciation(const QVariant& assetValue, const QVariant& lifeYears,
                                        const QVariant& purchased, const QDateTime& calculation);

} // namespace tarvex

#include "reports/Depreciation.h"

#include "foundation/Database.h"
#include "foundation/TextUtils.h"

#include <algorithm>

namespace tarvex {

namespace {

constexpr long double kResidualRate = 0.05L;

double ToCents(long double x)
{
    return RoundDecimals(double(x), 2);
}

} // namespace

DepreciationFigures ComputeDepreciation(const QVariant& assetValue, const QVariant& lifeYears,
                                        const QVariant& purchased, const QDateTime& calculation)
{
    DepreciationFigures f;
    const long double value = assetValue.isNull() ? 0.0L : assetValue.toDouble();
    // A negative life is as good as none.
    const int life = lifeYears.isNull() ? 0 : std::max(0, lifeYears.toInt());
    f.residual = double(value * kResidualRate);

    const QDateTime bought = ToDateTime(purchased);
    if (!bought.isValid()) {
        f.dated = false;
        return f;
    }
    if (life != 0)
        f.monthly = ToCents(value * (1 - kResidualRate) / (static_cast<long double>(life) * 12));
    const QDateTime endOfLife(bought.date().addMonths(life * 12), bought.time());
    f.actualDate = std::min(calculation, endOfLife);
    const QDate actual = f.actualDate.date();
    const QDate start = bought.date();
    // A calculation date before the purchase depreciates nothing yet.
    f.months = std::max(0, (actual.year() - start.year()) * 12 + (actual.month() - start.month()));
    f.accumulated = ToCents(static_cast<long double>(f.monthly) * f.months);
    f.net = ToCents(value - static_cast<long double>(f.accumulated));
    return f;
}

} // namespace tarvex

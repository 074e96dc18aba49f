/*
 * Computes the straight-line depreciation of one asset and turns database date values into the
 * QDate this needs. Rounding goes in steps: the monthly rate first, the accumulated sum from the
 * rounded rate, then the net value from the rounded sum, so the figures shown agree with one
 * another.
 */
#include "reports/Depreciation.h"

#include "foundation/base/TextUtils.h"

#include <QDateTime>
#include <algorithm>

namespace tarvex {

namespace {

constexpr long double kResidualRate = 0.05L;

double ToCents(long double x)
{
    return RoundDecimals(double(x), 2);
}

// Reads a fixed run of digits, or gives -1 at the first other character; the caller must have
// checked the length.
int digits(const QString& text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit())
            return -1;
        n = n * 10 + c.digitValue();
    }
    return n;
}

} // namespace

DepreciationFigures ComputeDepreciation(const QVariant& assetValue, const QVariant& lifeYears, const QDate& purchased,
                                        const QDate& calculation)
{
    DepreciationFigures f;
    const long double value = assetValue.isNull() ? 0.0L : assetValue.toDouble();
    // A negative life is as good as none.
    const int life = lifeYears.isNull() ? 0 : std::max(0, lifeYears.toInt());
    f.residual = double(value * kResidualRate);
    if (!purchased.isValid()) {
        f.dated = false;
        return f;
    }
    // A life of 0 would divide by zero, so monthly stays 0. A value of 12000 over 5 years gives
    // 11400 / 60 = 190; bought 2020-01-31 and calculated for 2021-03-01 that is 14 months, 2660
    // accumulated and 9340 net.
    if (life != 0)
        f.monthly = ToCents(value * (1 - kResidualRate) / (static_cast<long double>(life) * 12));
    f.actualDate = std::min(calculation, purchased.addMonths(life * 12));
    // A calculation date before the purchase depreciates nothing yet.
    f.months = std::max(0, (f.actualDate.year() - purchased.year()) * 12 + (f.actualDate.month() - purchased.month()));
    f.accumulated = ToCents(static_cast<long double>(f.monthly) * f.months);
    f.net = ToCents(value - static_cast<long double>(f.accumulated));
    return f;
}

QDate DateOfValue(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    const QString text = value.toString();
    // Only the first ten characters count, so a time or zone suffix cannot move the day.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        const int y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs).date();
}

} // namespace tarvex

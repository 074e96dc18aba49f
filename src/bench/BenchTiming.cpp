#include "bench/BenchTiming.h"

#include "foundation/Spreadsheet.h"

#include <QAbstractItemModel>
#include <algorithm>

namespace tarvex {

namespace {

QList<double> sorted(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

} // namespace

void ReadBenchScreen(const QAbstractItemModel& model, int rows)
{
    const int n = std::min(rows, model.rowCount());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.data(model.index(r, c), Qt::DisplayRole);
}

double BenchTiming::first() const
{
    return samples.isEmpty() ? 0 : samples.first();
}

double BenchTiming::median() const
{
    if (samples.isEmpty())
        return 0;
    const QList<double> s = sorted(samples);
    const int n = int(s.size());
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double BenchTiming::min() const
{
    return samples.isEmpty() ? 0 : sorted(samples).first();
}

double BenchTiming::max() const
{
    return samples.isEmpty() ? 0 : sorted(samples).last();
}

QString FormatBenchTable(const QString& title, const QList<BenchTiming>& timings)
{
    // Padded by the width shown on a terminal, a CJK character taking two.
    int width = 9;
    for (const BenchTiming& t : timings)
        width = std::max(width, SheetTextUnits(t.operation));
    QString out = title + QLatin1Char('\n');
    const auto row = [&](const QString& op, const QStringList& cells) {
        QString line = op + QString(width + 2 - SheetTextUnits(op), QLatin1Char(' '));
        for (const QString& c : cells)
            line += c.rightJustified(10);
        out += line.trimmed() == QString() ? QString() : line + QLatin1Char('\n');
    };
    row(QStringLiteral("operation"),
        {QStringLiteral("runs"), QStringLiteral("first ms"), QStringLiteral("median ms"), QStringLiteral("min ms"),
         QStringLiteral("max ms"), QStringLiteral("goal ms"), QStringLiteral("met")});
    for (const BenchTiming& t : timings) {
        const QString goal = t.goalMs > 0 ? ms(t.goalMs) : QStringLiteral("-");
        const QString met = t.goalMs <= 0            ? QStringLiteral("-")
                            : t.median() <= t.goalMs ? QStringLiteral("yes")
                                                     : QStringLiteral("NO");
        row(t.operation,
            {QString::number(t.samples.size()), ms(t.first()), ms(t.median()), ms(t.min()), ms(t.max()), goal, met});
    }
    return out;
}

} // namespace tarvex

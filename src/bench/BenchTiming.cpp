/*
 * Holds what the benchmarks share: reading a screenful of a model, the process's memory figures, a
 * separate database connection per object, and the statistics and table made from timing samples.
 * Samples stay in the order measured, because the first one is reported and judged on its own; the
 * other statistics work on a sorted copy.
 */
#include "bench/BenchTiming.h"

#include "foundation/database/Database.h"
#include "foundation/sheets/Spreadsheet.h"

#include <QAbstractItemModel>
#include <QFile>
#include <algorithm>
#include <atomic>

namespace tarvex {

namespace {

// Takes its argument by value, so sorting leaves the caller's order, and with it first(), intact.
QList<double> sorted(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

QString ms(double v)
{
    return QString::number(v, 'f', 1);
}

// The field must include its colon: for "VmRSS:", the line "VmRSS:   12345 kB" gives 12345. An
// unreadable file or absent field gives 0.
qint64 statusKiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

// Fetches the display text of each cell and drops it. The range is clipped to the model: from row
// 90, 40 rows of a 100-row model read rows 90 to 99.
void ReadBenchScreen(const QAbstractItemModel& model, int rows, int firstRow)
{
    const int end = std::min(firstRow + rows, model.rowCount());
    for (int r = std::max(0, firstRow); r < end; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            (void)model.data(model.index(r, c), Qt::DisplayRole);
}

qint64 ResidentKiB()
{
    return statusKiB("VmRSS:");
}

// The highest resident size so far; it doesn't fall when memory is released.
qint64 PeakResidentKiB()
{
    return statusKiB("VmHWM:");
}

// The atomic counter gives each object its own connection name, even across threads. Failure is
// only recorded in m_error.
FreshConnection::FreshConnection(const QSqlDatabase& like)
{
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("tarvex-bench-%1").arg(++serial);
    ConnectionParams params;
    if (!ConnectionParamsOf(like.connectionName(), &params))
        m_error = QStringLiteral("no parameters for the connection %1").arg(like.connectionName());
    else if (!OpenDatabase(params, m_name, &m_error))
        m_error = m_error.isEmpty() ? QStringLiteral("cannot open %1").arg(params.describe()) : m_error;
}

FreshConnection::~FreshConnection()
{
    CloseDatabase(m_name);
}

QSqlDatabase FreshConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

double BenchTiming::first() const
{
    return samples.isEmpty() ? 0 : samples.first();
}

// An even count averages the middle two: 1, 2, 4, 9 gives 3.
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

// No goal counts as met; a goal without samples doesn't. The slowest run is not judged here,
// though overGoal() names it: with goal 100, first 80, median 70 and slowest 130, this is true.
bool BenchTiming::met() const
{
    return goalMs <= 0 || (!samples.isEmpty() && first() <= goalMs && median() <= goalMs);
}

QStringList BenchTiming::overGoal() const
{
    QStringList over;
    if (goalMs <= 0 || samples.isEmpty())
        return over;
    if (first() > goalMs)
        over << QStringLiteral("first");
    if (median() > goalMs)
        over << QStringLiteral("median");
    if (max() > goalMs)
        over << QStringLiteral("slowest");
    return over;
}

QString FormatBenchTable(const QString& title, const QList<BenchTiming>& timings)
{
    // Padded by the width shown on a terminal, a CJK character taking two.
    int width = 9;
    for (const BenchTiming& t : timings)
        width = std::max(width, SheetTextUnits(t.operation));
    QString out = title + QLatin1Char('\n');
    const auto row = [&](const QString& op, const QStringList& cells) {
        // Padding uses display units, not characters, to keep columns aligned after CJK names. The
        // last cell is left-aligned after two spaces.
        QString line = op + QString(width + 2 - SheetTextUnits(op), QLatin1Char(' '));
        for (int i = 0; i < cells.size(); ++i)
            line += i == cells.size() - 1 ? QStringLiteral("  ") + cells[i] : cells[i].rightJustified(11);
        out += line.trimmed() == QString() ? QString() : line + QLatin1Char('\n');
    };
    row(QStringLiteral("operation"),
        {QStringLiteral("runs"), QStringLiteral("first ms"), QStringLiteral("median ms"), QStringLiteral("slowest ms"),
         QStringLiteral("min ms"), QStringLiteral("goal ms"), QStringLiteral("met"), QStringLiteral("over goal")});
    for (const BenchTiming& t : timings) {
        const QString goal = t.goalMs > 0 ? ms(t.goalMs) : QStringLiteral("-");
        const QString met = t.goalMs <= 0 ? QStringLiteral("-")
                            : t.met()     ? QStringLiteral("yes")
                                          : QStringLiteral("NO");
        const QStringList over = t.overGoal();
        row(t.operation, {QString::number(t.samples.size()), ms(t.first()), ms(t.median()), ms(t.max()), ms(t.min()),
                          goal, met, over.isEmpty() ? QStringLiteral("-") : over.join(QLatin1Char(','))});
    }
    return out;
}

} // namespace tarvex

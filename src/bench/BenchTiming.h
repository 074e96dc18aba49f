#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

class QAbstractItemModel;

namespace tarvex {

// Timings of one operation, in milliseconds, in the order they ran.
struct BenchTiming
{
    QString operation;
    QList<double> samples;
    double goalMs = 0; // 0: no goal

    double first() const;
    double median() const;
    double min() const;
    double max() const;
};

// Reads what a grid shows of its first screen: every column's display text.
void ReadBenchScreen(const QAbstractItemModel& model, int rows);

// What every benchmark class does: time one run of an operation, and keep why it failed.
class BenchRunner
{
protected:
    template <typename F> bool time(BenchTiming& t, F&& work)
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = work();
        t.samples << timer.nsecsElapsed() / 1e6;
        return ok;
    }
    bool fail(const QString& what, const QString& why)
    {
        m_error = what + QStringLiteral(": ") + why;
        return false;
    }

    QString m_error;
};

// The table of median / min / max per operation, with the goals.
QString FormatBenchTable(const QString& title, const QList<BenchTiming>& timings);

} // namespace tarvex

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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

    // What a user waits for: the goal is met when the first run and the median
    // are within it. Which of the first run, the median and the slowest run
    // passed the goal; empty without a goal or samples.
    bool met() const;
    QStringList overGoal() const;
};

// Reads what a grid shows of a screen from firstRow on: every column's display text.
void ReadBenchScreen(const QAbstractItemModel& model, int rows, int firstRow = 0);

// The resident memory of this process (VmRSS) and its peak (VmHWM), in KiB; 0 when unknown.
qint64 ResidentKiB();
qint64 PeakResidentKiB();

// A connection of its own for one operation's runs, opened as the program
// opens its connection (same parameters and session settings as `like`), so
// that the first run reads nothing the benchmark read before on it: no cached
// pages of the engine, no prepared statements, on PostgreSQL a new server
// process. Closed when destroyed: whatever uses db() must be gone by then.
class FreshConnection
{
public:
    explicit FreshConnection(const QSqlDatabase& like);
    ~FreshConnection();
    FreshConnection(const FreshConnection&) = delete;
    FreshConnection& operator=(const FreshConnection&) = delete;

    bool isOpen() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QSqlDatabase db() const;

private:
    QString m_name;
    QString m_error;
};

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

// The table of first run / median / slowest / fastest per operation, with the goals.
QString FormatBenchTable(const QString& title, const QList<BenchTiming>& timings);

} // namespace tarvex

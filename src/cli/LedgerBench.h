#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QAbstractItemModel;

namespace tarvex {

// Timings of one operation, in milliseconds, in the order they ran.
struct BenchTiming {
    QString operation;
    QList<double> samples;
    double goalMs = 0; // 0: no goal

    double first() const;
    double median() const;
    double min() const;
    double max() const;
};

struct BenchOptions {
    int runs = 15;        // timed runs of each operation
    int screenRows = 40;  // rows of a grid's first screen
    quint32 seed = 7;     // which instruments and categories are visited
};

// Times the instrument ledger's operations on a database the way the ledger
// window does them, through the ledger's own rule code: the list with the root
// selected (first screen with the derived columns), a category's list, moving
// to another instrument (its row, the edit page's linked information and every
// register of it reopened), saving an edited code (the save checks with the
// duplicate query, then the post) and deleting an instrument with its
// registers. It edits and deletes instruments of the database it is given.
bool RunLedgerBench(const QSqlDatabase& db, const BenchOptions& options, QList<BenchTiming>* timings,
                    QString* error);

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

// The tarvex-bench program: `tarvex-bench --sqlite PATH | --pg CONNINFO
// [--generate N [--force]] [--refresh-views] [--runs R] [--only ledger|query]
// [--export-runs R] [--work-dir DIR] [--soffice PROGRAM]`: the query and reminder operations
// (QueryBench.h) and then the ledger's, in one table. Returns the exit status.
int RunBenchProgram(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace tarvex

#pragma once

#include "bench/BenchTiming.h"

#include <QSqlDatabase>

namespace tarvex {

class RecordSet;
struct ReminderListDef;

// Resident memory at one step of the memory benchmark.
struct MemoryStep
{
    QString what;
    qint64 rows = 0;        // rows of the lists opened in the step
    qint64 residentKiB = 0; // after the step
    double scrollMs = 0;    // the step's time: opening, then scrolling from end to end
};

// What a user keeps open: the ledger's list with the root selected, the
// instrument query's result with no criterion, and the reminder window's
// pages (each list ahead and overdue), each opened through the model its
// window uses and scrolled from end to end, reading the screens a grid shows
// at positions spread over the list. The lists stay open to the end, so the
// last step's memory is that of all of them. Reads the database only.
bool RunMemoryBench(const QSqlDatabase& db, int screenRows, QList<MemoryStep>* steps, QString* error);

// The goal for everything open and scrolled: 300 MB.
inline constexpr qint64 kMemoryGoalKiB = 300'000'000 / 1024;

// The steps' resident memory against the goal.
QString FormatMemoryTable(const QList<MemoryStep>& steps, qint64 goalKiB = kMemoryGoalKiB);

// Opens a reminder list for N days ahead as the reminder window's page does:
// its source, columns and order, read-only.
bool OpenBenchReminderList(RecordSet& rs, const ReminderListDef& list, int days, QString* error);

} // namespace tarvex

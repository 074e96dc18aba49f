#pragma once

#include "bench/BenchTiming.h"

#include <QSqlDatabase>

namespace tarvex {

struct BenchOptions
{
    int runs = 15;       // timed runs of each operation
    int screenRows = 40; // rows of a grid's first screen
    quint32 seed = 7;    // which instruments and categories are visited
};

// Times the instrument ledger's operations on a database the way the ledger
// window does them, through the ledger's own rule code: the list with the root
// selected (first screen with the derived columns), a category's list, moving
// to another instrument (its row, the edit page's linked information and every
// register of it reopened), saving an edited code (the save checks with the
// duplicate query, then the post) and deleting an instrument with its
// registers. It edits and deletes instruments of the database it is given.
bool RunLedgerBench(const QSqlDatabase& db, const BenchOptions& options, QList<BenchTiming>* timings, QString* error);

} // namespace tarvex

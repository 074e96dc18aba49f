#pragma once

#include "foundation/database/Database.h"

#include <functional>

namespace tarvex {

// One more than the largest value of column in table (among the rows matching
// condition, when given, whose parameters are bound from params), or 1 when no
// row has a value. column and table are identifiers written by the program;
// anything else is refused. Returns 0 and sets error when the query fails.
int NextNumber(const QSqlDatabase& db, const QString& column, const QString& table, const QString& condition = {},
               Bindings params = {}, QString* error = nullptr);

// Keeps other users of the program from taking numbers of the table until the
// transaction open on db ends, so that "largest plus one" read now is still free
// when inserted. PostgreSQL: a transaction-level advisory lock on the table's
// name; SQLite: nothing, its write transactions already exclude each other.
// Call it inside a Transaction, before reading NextNumber.
bool LockNumbering(const QSqlDatabase& db, const QString& table, QString* error = nullptr);

// Inserts a row keyed by NextNumber (never below floor). The numbering of the
// table is locked (LockNumbering) from reading the number to the end of the
// transaction, which this opens when none is open, so concurrent saves of the
// program take distinct keys. A writer that does not take the lock can still
// take the number first: the key constraint then refuses the insert, and this
// takes the next number and tries again. insert(key) runs the INSERT and
// returns its error (invalid when it succeeded). Returns the key used, or 0
// with error set.
int InsertWithNextNumber(const QSqlDatabase& db, const QString& column, const QString& table,
                         const std::function<QSqlError(int key)>& insert, QString* error = nullptr, int floor = 0);

bool IsSqlIdentifier(const QString& text);

} // namespace tarvex

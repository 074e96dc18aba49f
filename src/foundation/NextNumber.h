#pragma once

#include "foundation/Database.h"

#include <functional>

namespace tarvex {

// One more than the largest value of column in table (among the rows matching
// condition, when given, whose parameters are bound from params), or 1 when no
// row has a value. column and table are identifiers written by the program;
// anything else is refused. Returns 0 and sets error when the query fails.
int NextNumber(const QSqlDatabase& db, const QString& column, const QString& table, const QString& condition = {},
               Bindings params = {}, QString* error = nullptr);

// Inserts a row keyed by NextNumber. Nothing reserves the number between reading
// it and inserting, so two users saving at once on a shared server can take the
// same one: the key constraint then refuses the second insert, and this takes
// the next number and tries again. insert(key) runs the INSERT and returns its
// error (invalid when it succeeded). Returns the key used, or 0 with error set.
int InsertWithNextNumber(const QSqlDatabase& db, const QString& column, const QString& table,
                         const std::function<QSqlError(int key)>& insert, QString* error = nullptr);

bool IsSqlIdentifier(const QString& text);

} // namespace tarvex

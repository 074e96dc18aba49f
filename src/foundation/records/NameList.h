#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace tarvex {

// The names a drop-down offers: a dictionary column's values in the given
// order, without empty ones and without repeats (a name may be filed under
// several categories). Table, column and order come from descriptors, never
// from typed text. Empty with error on failure.
QStringList ReadNameList(const QSqlDatabase& db, const QString& table, const QString& column,
                         const QString& orderBy = {}, QString* error = nullptr);

} // namespace tarvex

#pragma once

#include "foundation/database/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace tarvex {

// Inserts rows of one record table several at a time: one statement per number
// of rows, prepared once and run again with new values, so that a server sees
// one round trip per batch. For bulk loaders whose values were checked before
// (an import); table and columns are the program's own identifiers.
class RowsInsert
{
public:
    RowsInsert(QSqlDatabase db, QString table, QStringList columns);

    // Inserts the rows (values in column order); the engine's error, invalid on success.
    QSqlError run(const QList<QVariantList>& rows);

private:
    QSqlQuery* prepared(int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QHash<int, QSqlQuery> m_queries; // by the number of rows
    QSqlError m_prepareError;
};

} // namespace tarvex

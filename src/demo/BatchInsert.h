#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarvex {

// Inserts many rows of one table in multi-row statements, each prepared once
// and executed again with new values: the engine parses and plans it once, and
// a server sees one round trip per batch instead of one per row. Dates are
// bound through ToDbValue. table and columns are the program's own identifiers.
class BatchInsert
{
public:
    BatchInsert(QSqlDatabase db, const char* table, const QStringList& columns);

    // Queues a row (values in column order), writing a batch when one is full.
    // False once anything failed; error() tells what.
    bool add(const QVariantList& row);
    // Writes the rows still queued.
    bool flush();

    int rows() const { return m_rows; } // rows added
    QString error() const { return m_error; }

private:
    QString statement(int rows) const;
    bool fail(const QSqlQuery& q);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement;
    QVariantList m_pending;
    std::optional<QSqlQuery> m_full;
    int m_rows = 0;
    QString m_error;
};

} // namespace tarvex

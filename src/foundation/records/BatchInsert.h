#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarvex {

// Inserts many rows of one table in large statements, each prepared once and
// executed again with new values, so that the engine parses and plans it once
// and a server sees one round trip per batch instead of one per row. SQLite
// gets multi-row VALUES with bound values; PostgreSQL gets one bound array per
// column, unnested on the server (a few long literals parse far faster than
// thousands of separate ones). Dates are bound as dates, without time-zone
// lookups. table and columns are the program's own identifiers.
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
    bool flushArrays();
    bool columnTypes();
    QVariant sqliteValue(const QVariant& v);
    bool fail(const QSqlQuery& q);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    bool m_arrays; // PostgreSQL: one array per column (rows of values for binary columns)
    int m_perStatement;
    QVariantList m_pending;
    QList<QString> m_arrayText; // PostgreSQL: the array literal being built, per column
    QStringList m_types;        // PostgreSQL: the columns' types, for the arrays' casts
    int m_queued = 0;
    std::optional<QSqlQuery> m_full;
    QHash<qint64, QString> m_dateText; // SQLite: a date's stored text, by Julian day
    int m_rows = 0;
    QString m_error;
};

} // namespace tarvex

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

namespace tarvex::test {

// The rows a database holds at one moment (after the schema and its initial rows),
// so that a database shared by a whole test executable can be put back between tests:
// every table emptied, the captured rows written again, key counters restarted.
class DatabaseSnapshot
{
public:
    bool capture(const QSqlDatabase& db, QString* error);
    bool restore(const QSqlDatabase& db, QString* error) const;
    bool isCaptured() const { return m_captured; }

private:
    struct TableRows
    {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    struct Counter // PostgreSQL sequence state
    {
        QString sequence;
        qint64 lastValue = 1;
        bool isCalled = false;
    };

    bool m_captured = false;
    QStringList m_tables;
    QList<TableRows> m_rows;
    QList<Counter> m_counters;
};

} // namespace tarvex::test

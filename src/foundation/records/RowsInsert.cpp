#include "foundation/records/RowsInsert.h"

#include "foundation/database/NextNumber.h"

namespace tarvex {

RowsInsert::RowsInsert(QSqlDatabase db, QString table, QStringList columns)
    : m_db(std::move(db)), m_table(std::move(table)), m_columns(std::move(columns))
{
}

QSqlError RowsInsert::run(const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return {};
    QSqlQuery* query = prepared(int(rows.size()));
    if (!query)
        return m_prepareError;
    QSqlQuery& q = *query;
    int p = 0;
    for (const QVariantList& row : rows)
        for (const QVariant& value : row)
            q.bindValue(p++, ToDbValue(m_db, value));
    if (!q.exec())
        return q.lastError();
    return {};
}

QSqlQuery* RowsInsert::prepared(int rows)
{
    auto it = m_queries.find(rows);
    if (it != m_queries.end())
        return &*it;
    bool valid = IsSqlIdentifier(m_table);
    for (const QString& c : m_columns)
        valid = valid && IsSqlIdentifier(c);
    if (!valid) {
        m_prepareError = QSqlError(QStringLiteral("invalid table or column name in a write to %1").arg(m_table));
        return nullptr;
    }
    QStringList tuples;
    int p = 0;
    for (int r = 0; r < rows; ++r) {
        QStringList params;
        for (qsizetype c = 0; c < m_columns.size(); ++c)
            params.append(QStringLiteral(":p%1").arg(p++));
        tuples.append(QLatin1Char('(') + params.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    QSqlQuery q(m_db);
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                       .arg(m_table, m_columns.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", "))))) {
        m_prepareError = q.lastError();
        return nullptr;
    }
    return &*m_queries.insert(rows, q);
}

} // namespace tarvex

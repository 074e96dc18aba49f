/*
 * Collects rows as one flat list of values and writes them as multi-row INSERT statements. add()
 * converts and queues the values and calls flush() when m_perStatement rows are waiting. The
 * caller must call flush() once more at the end, or a last short batch is not written. The first
 * error stays in m_error and makes later calls of both return false.
 */
#include "demo/BatchInsert.h"

#include "foundation/Database.h"

#include <algorithm>

namespace tarvex {

// 7 columns give 6000 / 7 = 857, cut to 250 rows; 40 columns give 150.
BatchInsert::BatchInsert(QSqlDatabase db, const char* table, const QStringList& columns)
    : m_db(std::move(db)), m_table(QString::fromLatin1(table)), m_columns(columns),
      // Few enough values per statement for either engine's limit on parameters.
      m_perStatement(std::clamp(6000 / int(std::max<qsizetype>(1, columns.size())), 1, 250))
{
    m_pending.reserve(m_perStatement * columns.size());
}

bool BatchInsert::add(const QVariantList& row)
{
    if (!m_error.isEmpty())
        return false;
    if (row.size() != m_columns.size()) {
        m_error = QStringLiteral("%1: %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns.size());
        return false;
    }
    for (const QVariant& v : row)
        m_pending << ToDbValue(m_db, v);
    ++m_rows;
    if (m_pending.size() >= m_perStatement * m_columns.size())
        return flush();
    return true;
}

bool BatchInsert::flush()
{
    if (!m_error.isEmpty())
        return false;
    const int rows = int(m_pending.size() / m_columns.size());
    if (rows == 0)
        return true;
    std::optional<QSqlQuery> partial;
    QSqlQuery* q;
    // Only the full-size statement is kept for reuse; a short batch needs its own number of
    // placeholders.
    if (rows == m_perStatement) {
        if (!m_full) {
            m_full.emplace(m_db);
            if (!m_full->prepare(statement(rows)))
                return fail(*m_full);
        }
        q = &*m_full;
    } else {
        partial.emplace(m_db);
        if (!partial->prepare(statement(rows)))
            return fail(*partial);
        q = &*partial;
    }
    // Values are queued row after row, the order in which statement() writes the placeholders.
    for (int i = 0; i < m_pending.size(); ++i)
        q->bindValue(i, m_pending[i]);
    if (!q->exec())
        return fail(*q);
    m_pending.clear();
    return true;
}

QString BatchInsert::statement(int rows) const
{
    const QString one =
        QStringLiteral("(") + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
}

bool BatchInsert::fail(const QSqlQuery& q)
{
    m_error = m_table + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace tarvex

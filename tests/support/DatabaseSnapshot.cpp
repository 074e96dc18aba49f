/*
 * Copies every table of a database into memory and later writes the copy back. capture() lists the
 * tables, reads their rows and, on PostgreSQL, the sequence states; restore() empties the listed
 * tables and inserts the rows again in batches within one transaction. capture() has to succeed
 * before restore() has something to put back, and a table created after it is not touched.
 */
#include "DatabaseSnapshot.h"

#include "foundation/database/Database.h"

#include <QSqlField>

namespace tarvex::test {

namespace {

// Returns false so that callers can report and leave in one statement. The SQL is cut to 300
// characters because a batch insert can be very long; error may be null.
bool fail(const QSqlQuery& q, const QString& sql, QString* error)
{
    if (error)
        *error = q.lastError().text() + QStringLiteral("\n") + sql.left(300);
    return false;
}

// SQLite caps a statement's parameters (999 in older builds).
constexpr int kMaxParameters = 900;

} // namespace

bool DatabaseSnapshot::capture(const QSqlDatabase& db, QString* error)
{
    m_tables.clear();
    m_rows.clear();
    m_counters.clear();
    const bool pg = EngineOf(db) == Engine::PostgreSQL;
    QSqlQuery q(db);
    const QString list = pg ? QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                                             "ORDER BY tablename")
                            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    if (!q.exec(list))
        return fail(q, list, error);
    // The names are read to the end first, since the same query object is reused for the tables
    // below.
    while (q.next())
        m_tables << q.value(0).toString();

    for (const QString& table : std::as_const(m_tables)) {
        const QString sql = QStringLiteral("SELECT * FROM ") + table;
        if (!q.exec(sql))
            return fail(q, sql, error);
        TableRows rows{table, {}, {}};
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            rows.columns << rec.fieldName(i);
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < rec.count(); ++i)
                values << q.value(i);
            rows.rows << values;
        }
        // An empty table needs no inserts, but it stays in m_tables and so is still emptied on
        // restore.
        if (!rows.rows.isEmpty())
            m_rows << rows;
    }

    if (pg) {
        // last_value is null until a sequence is first used. The start value then stands in, with
        // isCalled false, so that setval(…, 1, false) makes the next key 1, whereas setval(…, 5,
        // true) makes it 6.
        const QString seqs =
            QStringLiteral("SELECT sequencename, COALESCE(last_value, start_value), last_value IS NOT NULL "
                           "FROM pg_sequences WHERE schemaname = current_schema()");
        if (!q.exec(seqs))
            return fail(q, seqs, error);
        while (q.next())
            m_counters << Counter{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toBool()};
    }
    // Set last, so a first capture that fails leaves isCaptured() false.
    m_captured = true;
    return true;
}

bool DatabaseSnapshot::restore(const QSqlDatabase& db, QString* error) const
{
    const bool pg = EngineOf(db) == Engine::PostgreSQL;
    Transaction t(db);
    if (!t.isActive()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    QSqlQuery q(db);
    if (pg) {
        // One round trip: every table emptied, every key counter put back.
        QString body;
        for (const QString& table : m_tables)
            body += QStringLiteral("DELETE FROM %1;").arg(table);
        for (const Counter& c : m_counters)
            body += QStringLiteral("PERFORM setval('%1', %2, %3);")
                        .arg(c.sequence)
                        .arg(c.lastValue)
                        .arg(c.isCalled ? QStringLiteral("true") : QStringLiteral("false"));
        // PL/pgSQL needs PERFORM to call a function and drop its result. The $reset$ quoting lets
        // the body contain the single quotes around the sequence names.
        const QString sql = QStringLiteral("DO $reset$ BEGIN %1 END $reset$").arg(body);
        if (!q.exec(sql))
            return fail(q, sql, error);
    } else {
        for (const QString& table : m_tables) {
            const QString sql = QStringLiteral("DELETE FROM ") + table;
            if (!q.exec(sql))
                return fail(q, sql, error);
        }
    }

    // Inside this loop t is a table's rows and hides the transaction of the same name; the commit
    // after the loop uses the transaction again.
    for (const TableRows& t : m_rows) {
        const int perRow = int(t.columns.size());
        // With 12 columns, 900 / 12 = 75 rows fit in a statement, so 200 rows go out as 75, 75 and
        // 50. The inner qMax prevents division by zero, and the outer one still sends one row when
        // a table has over 900 columns.
        const int rowsPerStatement = qMax(1, kMaxParameters / qMax(1, perRow));
        const QString head =
            QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(t.table, t.columns.join(QLatin1Char(',')));
        QStringList marks;
        marks.fill(QStringLiteral("?"), perRow);
        const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        for (int first = 0; first < t.rows.size(); first += rowsPerStatement) {
            const int count = qMin(rowsPerStatement, int(t.rows.size()) - first);
            QStringList tuples;
            tuples.fill(tuple, count);
            const QString sql = head + tuples.join(QLatin1Char(','));
            if (!q.prepare(sql))
                return fail(q, sql, error);
            // Values are bound row by row in column order, matching the question marks from left
            // to right.
            for (int r = first; r < first + count; ++r)
                for (const QVariant& v : t.rows.at(r))
                    q.addBindValue(v);
            if (!q.exec())
                return fail(q, sql, error);
        }
    }
    if (!t.commit()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    return true;
}

} // namespace tarvex::test

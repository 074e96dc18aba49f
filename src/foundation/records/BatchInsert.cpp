/*
 * Collects rows and writes them in batches, in one of two forms chosen when the object is built.
 * One form keeps a growing array literal per column and sends them all to a single unnest
 * statement; the other keeps a flat list of values for a multi-row VALUES statement. add() writes
 * a batch whenever it is full, and the caller must call flush() after the last row, since nothing
 * else writes the remainder. The first error is kept and makes every later add() and flush()
 * return false. No transaction is opened here.
 */
#include "foundation/records/BatchInsert.h"

#include "foundation/database/Database.h"

#include <QLocale>
#include <algorithm>

namespace tarvex {

namespace {

// Rows per PostgreSQL statement: the arrays stay a few hundred kilobytes.
constexpr int kArrayRows = 2000;
constexpr int kValuesPerStatement = 500;

// Rows per statement of values: the driver's cost of binding grows faster than
// the parameters' count, so a thousand values beat SQLite's limit of many more.
int valueRows(int columns)
{
    // Eight columns give 500 / 8 = 62 rows, or 496 values. One column is held to 250 rows, and
    // more than 500 columns still get one row.
    return std::clamp(kValuesPerStatement / std::max(1, columns), 1, 250);
}

// One element of a PostgreSQL array literal.
void appendElement(QString& out, const QVariant& v, bool booleanColumn)
{
    if (!v.isValid() || v.isNull()) {
        out += QLatin1String("NULL");
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        // A boolean value may be meant for a number column, whose array cast needs 1 or 0 instead
        // of t or f.
        out += booleanColumn ? (v.toBool() ? QLatin1Char('t') : QLatin1Char('f'))
                             : (v.toBool() ? QLatin1Char('1') : QLatin1Char('0'));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out += QString::number(v.toLongLong());
        return;
    case QMetaType::Double:
        // The C locale guarantees a decimal point; a decimal comma would split the number into two
        // elements. The shortest form still reads back as the same double.
        out += QLocale::c().toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        return;
    case QMetaType::QDate:
        out += v.toDate().toString(Qt::ISODate);
        return;
    case QMetaType::QDateTime:
        out += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return;
    default:
        break;
    }
    const QString s = v.toString();
    // Quotes make commas, braces and the word NULL plain text and keep an empty string apart from
    // a null. Inside them only the quote and the backslash need escaping.
    out += QLatin1Char('"');
    for (const QChar c : s) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
}

} // namespace

BatchInsert::BatchInsert(QSqlDatabase db, const char* table, const QStringList& columns)
    : m_db(std::move(db)), m_table(QString::fromLatin1(table)), m_columns(columns),
      m_arrays(EngineOf(m_db) == Engine::PostgreSQL),
      // Few enough values per statement for SQLite's limit on parameters.
      m_perStatement(m_arrays ? kArrayRows : valueRows(int(columns.size())))
{
    // The members above are initialised in the order the class declares them: m_db, m_arrays and
    // then m_perStatement, each relying on the one before. A failed type lookup below shows in
    // error() and in the first add().
    m_arrayText.resize(columns.size());
    // Asked now: rows are often added while another query of the caller is being read.
    if (m_arrays)
        columnTypes();
}

bool BatchInsert::add(const QVariantList& row)
{
    if (!m_error.isEmpty())
        return false;
    // Checked before anything is queued, since a short row would shift all later values or leave
    // the column arrays unequal in length.
    if (row.size() != m_columns.size()) {
        m_error = QStringLiteral("%1: %2 values for %3 columns").arg(m_table).arg(row.size()).arg(m_columns.size());
        return false;
    }
    if (m_arrays) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            QString& text = m_arrayText[i];
            // The first value opens the literal, later ones follow a comma; flushArrays closes it.
            // The values 1, null, 2 stand as {1,NULL,2 until then.
            text += m_queued == 0 ? QLatin1Char('{') : QLatin1Char(',');
            appendElement(text, row[i], m_types[i] == QLatin1String("boolean"));
        }
    } else {
        // m_types is filled only for PostgreSQL, so a non-empty list here means a table with a
        // binary column, whose dates must not become SQLite text.
        for (const QVariant& v : row)
            m_pending << (m_types.isEmpty() ? sqliteValue(v) : ToDbValue(m_db, v));
    }
    ++m_queued;
    // Counts rows accepted, including those still queued.
    ++m_rows;
    if (m_queued >= m_perStatement)
        return flush();
    return true;
}

// The text SQLite keeps for a date, as ToDbValue gives it, formatted once per day.
QVariant BatchInsert::sqliteValue(const QVariant& v)
{
    if (v.metaType().id() != QMetaType::QDate || v.isNull() || !v.toDate().isValid())
        return ToDbValue(m_db, v);
    // Keyed by day number, so rows sharing a date reuse one text: 5 March 2024 is kept as
    // 2024-03-05T00:00:00.000. Null and invalid dates have already gone to ToDbValue.
    const qint64 day = v.toDate().toJulianDay();
    auto it = m_dateText.constFind(day);
    if (it == m_dateText.cend())
        it = m_dateText.insert(day, v.toDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"));
    return *it;
}

bool BatchInsert::columnTypes()
{
    QSqlQuery q(m_db);
    // to_regclass gives null for an unknown table instead of an error, so a wrong table name shows
    // up below as a missing first column.
    q.prepare(QStringLiteral("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                             "WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT attisdropped"));
    q.addBindValue(m_table);
    if (!q.exec())
        return fail(q);
    QHash<QString, QString> types;
    while (q.next())
        types.insert(q.value(0).toString().toLower(), q.value(1).toString());
    for (const QString& c : m_columns) {
        const QString type = types.value(c.toLower());
        if (type.isEmpty()) {
            m_error = QStringLiteral("%1: no column %2").arg(m_table, c);
            return false;
        }
        m_types << type;
    }
    // Binary columns (the demo's files) go as rows of values: they are few.
    if (m_types.contains(QLatin1String("bytea"))) {
        // Both members change together and before any row is queued; add() and flush() pick their
        // form by m_arrays.
        m_arrays = false;
        m_perStatement = valueRows(int(m_columns.size()));
    }
    return true;
}

bool BatchInsert::flush()
{
    if (!m_error.isEmpty())
        return false;
    if (m_queued == 0)
        return true;
    if (m_arrays)
        return flushArrays();
    const int rows = m_queued;
    std::optional<QSqlQuery> partial;
    QSqlQuery* q;
    // Full batches share one prepared statement; a remainder has another number of placeholders
    // and gets its own. With eight columns, 130 rows run m_full twice with 62 rows and a partial
    // statement with 6.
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
    // Values were queued row by row, the same order in which statement() lays out its
    // placeholders.
    for (int i = 0; i < m_pending.size(); ++i)
        q->bindValue(i, m_pending[i]);
    if (!q->exec())
        return fail(*q);
    m_pending.clear();
    m_queued = 0;
    return true;
}

bool BatchInsert::flushArrays()
{
    // The text does not depend on the number of rows, so a smaller last batch reuses this
    // statement too. unnest pairs the arrays by position, and its columns come out in the order of
    // m_columns.
    if (!m_full) {
        // The types come from the catalog, never from outside text.
        QStringList arrays;
        for (const QString& type : std::as_const(m_types))
            arrays << QStringLiteral("?::%1[]").arg(type);
        m_full.emplace(m_db);
        if (!m_full->prepare(
                QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                    .arg(m_table, m_columns.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")))))
            return fail(*m_full);
    }
    for (int i = 0; i < m_arrayText.size(); ++i) {
        m_arrayText[i] += QLatin1Char('}');
        m_full->bindValue(i, m_arrayText[i]);
    }
    const bool ok = m_full->exec();
    if (ok)
        m_full->finish(); // keeps the prepared statement; lets the next table's statements run
    // Cleared so that the next row opens new literals.
    for (QString& text : m_arrayText)
        text.clear();
    m_queued = 0;
    return ok || fail(*m_full);
}

QString BatchInsert::statement(int rows) const
{
    // Two columns and three rows give (?,?),(?,?),(?,?).
    const QString one = QStringLiteral("(") +
                        QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QStringLiteral(")");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), QStringList(rows, one).join(QLatin1Char(',')));
}

bool BatchInsert::fail(const QSqlQuery& q)
{
    // The table's name keeps m_error from being empty even if the driver gives no text; the other
    // methods take an empty m_error to mean no failure.
    m_error = m_table + QStringLiteral(": ") + q.lastError().text();
    return false;
}

} // namespace tarvex

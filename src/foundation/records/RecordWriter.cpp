/*
 * Builds and runs INSERT, UPDATE and DELETE statements on one table and reports each as a
 * WriteOutcome. Column values of inserts and updates pass check() before any SQL is sent, and
 * values travel under numbered marks. Statements go through run(), which opens the savepoint and
 * sorts failures with refusalOf(); insertNextNumber() instead hands its statement to
 * InsertWithNextNumber, as it may need several tries. The chained setters feed the checks and
 * messages, so they have to be called before the write they should affect.
 */
#include "foundation/records/RecordWriter.h"

#include "foundation/base/Log.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/database/NextNumber.h"
#include "foundation/records/InputRules.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/schema/UniqueValues.h"

#include <QSqlQuery>

namespace tarvex {

namespace {

// The prefix keeps the marks of one statement apart: update() uses v for new values, w for the
// condition and o for old values, so the third condition value gets ":w2".
QString mark(const QString& prefix, int i)
{
    return QStringLiteral(":%1%2").arg(prefix).arg(i);
}

// "a = :w0 AND b = :w1", binding the values under those marks.
QString equalities(const QList<Binding>& columns, const QString& prefix, QList<Binding>* bound)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        parts << columns[i].first + QStringLiteral(" = ") + mark(prefix, i);
        // Appends, because update() has already put its v marks into the same list. A null value
        // here matches no row, since SQL's = is not true for null.
        bound->append({mark(prefix, i), columns[i].second});
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

RecordWriter::RecordWriter(QSqlDatabase db, QString table) : m_db(std::move(db)), m_table(std::move(table)) {}

RecordWriter& RecordWriter::label(const QString& column, const QString& label)
{
    // Lower-case keys here and in the other two maps make the lookups independent of how a caller
    // spells the column.
    m_labels.insert(column.toLower(), label);
    return *this;
}

RecordWriter& RecordWriter::labels(std::function<QString(const QString& column)> labelOf)
{
    m_labelOf = std::move(labelOf);
    return *this;
}

RecordWriter& RecordWriter::multiLine(const QString& column, bool multiLine)
{
    m_multiLine.insert(column.toLower(), multiLine);
    return *this;
}

RecordWriter& RecordWriter::uniqueMessage(const QString& column, const QString& message)
{
    m_uniqueMessages.insert(column.toLower(), message);
    return *this;
}

QString RecordWriter::labelOf(const QString& column) const
{
    // A label set for the column itself wins over the callback, and an empty text from the
    // callback falls back to the column name.
    if (const auto it = m_labels.constFind(column.toLower()); it != m_labels.cend())
        return it.value();
    const QString label = m_labelOf ? m_labelOf(column) : QString();
    return label.isEmpty() ? column : label;
}

std::optional<Refusal> RecordWriter::check(const QList<Binding>& values) const
{
    // A table or column that the schema model does not know passes unchecked, which leaves a
    // refusal to the engine.
    const TableDef* def = findTable(m_table);
    if (!def)
        return std::nullopt;
    for (const auto& [column, value] : values) {
        const ColumnDef* c = def->column(column);
        if (!c)
            continue;
        // Stops at the first refused value, so the user gets one message at a time. A column not
        // registered through multiLine() yields false here.
        if (const auto r = CheckColumnValue(*c, value, labelOf(column), m_multiLine.value(column.toLower())))
            return Refusal{r->message, column};
    }
    return std::nullopt;
}

bool RecordWriter::validColumns(const QList<Binding>& columns, WriteOutcome* out) const
{
    // Names become part of the SQL text, as a placeholder can stand only for a value. The
    // outcome's ok starts as false, so callers can return it directly after a failure here.
    bool valid = IsSqlIdentifier(m_table);
    for (const Binding& b : columns)
        valid = valid && IsSqlIdentifier(b.first);
    if (!valid)
        out->error = QStringLiteral("invalid table or column name in a write to %1").arg(m_table);
    return valid;
}

std::optional<Refusal> RecordWriter::refusalOf(const QSqlError& error, const QList<Binding>& written,
                                               const QString& assignedKey) const
{
    // A message set for the violated column goes first. Without one, the violation falls through
    // to the general reading of the engine's error below.
    if (const UniqueValue* u = ViolatedUniqueValue(error, m_table)) {
        const auto it = m_uniqueMessages.constFind(QString::fromLatin1(u->column).toLower());
        if (it != m_uniqueMessages.cend())
            return Refusal{it.value(), QString::fromLatin1(u->column)};
    }
    const auto r = ReadEngineRefusal(error, m_table, written, [this](const QString& c) { return labelOf(c); });
    // A collision of a key the program assigns is retried, not the user's repeated value.
    if (!r || (!assignedKey.isEmpty() && r->problem == InputProblem::Duplicate &&
               r->column.compare(assignedKey, Qt::CaseInsensitive) == 0))
        return std::nullopt;
    // The engine's text goes to the log because message() shows the user the refusal in its place.
    WriteLog(QStringLiteral("%1: %2").arg(m_table, error.text()));
    // Gives back the caller's spelling where only the case differs: "name" reported for a written
    // "Name" becomes "Name". A column that was not among the written ones keeps the reported name.
    QString field = r->column;
    for (const Binding& b : written)
        if (b.first.compare(field, Qt::CaseInsensitive) == 0)
            field = b.first;
    return Refusal{r->message, field};
}

WriteOutcome RecordWriter::run(const QString& sql, const QList<Binding>& bound, const QList<Binding>& written,
                               bool returnsKey) const
{
    WriteOutcome out;
    // Let go after the savepoint's rollback: PostgreSQL frees no statement in a failed transaction.
    QSqlQuery q(m_db);
    WithSavepoint(m_db, [&] {
        if (!q.prepare(sql)) {
            out.error = EngineErrorText(q.lastError());
            return false;
        }
        for (const auto& [name, value] : bound)
            q.bindValue(name, ToDbValue(m_db, value));
        // With RETURNING the key arrives as a result row, so a statement that ran but gave no row
        // counts as failed too.
        if (!q.exec() || (returnsKey && !q.next())) {
            if (const UniqueValue* u = ViolatedUniqueValue(q.lastError(), m_table))
                out.duplicate = QString::fromLatin1(u->column);
            // These fields are filled side by side from one error: a caller can test for a
            // repeated value while message() picks the refusal over the general text.
            out.keyTaken = IsKeyViolation(q.lastError());
            out.refusal = refusalOf(q.lastError(), written);
            out.error = ErrorText(q.lastError());
            return false;
        }
        // Has to be read before finish() below, which gives up the result row.
        if (returnsKey)
            out.key = q.value(0);
        // An insert with RETURNING stores a single row, so its count is fixed and not asked of the
        // driver.
        out.rows = returnsKey ? 1 : q.numRowsAffected();
        out.ok = true;
        q.finish(); // SQLite holds the savepoint while the statement is open
        return true;
    });
    return out;
}

WriteOutcome RecordWriter::insert(const QList<Binding>& values, const QString& returning) const
{
    WriteOutcome out;
    if (!validColumns(values, &out) || (!returning.isEmpty() && !IsSqlIdentifier(returning)))
        return out;
    // The assignment inside the condition stores the refusal and tests for it at once; a refused
    // value ends the insert before the database is touched.
    if ((out.refusal = check(values)))
        return out;
    QStringList cols, marks;
    QList<Binding> bound;
    // Columns and marks grow in step, so columns A and B give "(A, B) VALUES (:v0, :v1)".
    for (int i = 0; i < values.size(); ++i) {
        cols << values[i].first;
        marks << mark(QStringLiteral("v"), i);
        bound << Binding{marks.last(), values[i].second};
    }
    // Neither SQLite nor PostgreSQL accepts an empty column list, so a row without values needs
    // the DEFAULT VALUES form.
    QString sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table)
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!returning.isEmpty())
        sql += QStringLiteral(" RETURNING ") + returning;
    return run(sql, bound, values, !returning.isEmpty());
}

WriteOutcome RecordWriter::insertNextNumber(const QString& keyColumn, const QList<Binding>& values, int floor) const
{
    WriteOutcome out;
    if (!validColumns(values, &out))
        return out;
    if ((out.refusal = check(values)))
        return out;
    // The key leads both lists under a mark of its own, which cannot clash with the numbered v
    // marks.
    QStringList cols{keyColumn}, marks{QStringLiteral(":key")};
    for (int i = 0; i < values.size(); ++i) {
        cols << values[i].first;
        marks << mark(QStringLiteral("v"), i);
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Holds the error of the latest try, since InsertWithNextNumber itself returns only the key
    // and a text.
    QSqlError last;
    QSqlQuery q(m_db); // let go after the savepoint's rollback, as in run()
    const int key = InsertWithNextNumber(
        m_db, keyColumn, m_table,
        [&](int k) {
            // Each try starts with a fresh query, so nothing of a failed statement is carried into
            // the next number.
            q = QSqlQuery(m_db);
            q.prepare(sql);
            q.bindValue(QStringLiteral(":key"), k);
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(mark(QStringLiteral("v"), i), ToDbValue(m_db, values[i].second));
            q.exec();
            last = q.lastError();
            // The returned error lets InsertWithNextNumber tell a number already taken, which
            // calls for another try, from other failures.
            return last;
        },
        &out.error, floor);
    // A key of 0 means that no row was stored.
    if (key == 0) {
        if (const UniqueValue* u = ViolatedUniqueValue(last, m_table))
            out.duplicate = QString::fromLatin1(u->column);
        // The error is still unset if no insert was tried, and then out.error alone explains the
        // failure. Passing keyColumn keeps a collision of the assigned number from being shown as
        // the user's repeated value.
        if (last.isValid())
            out.refusal = refusalOf(last, values, keyColumn);
        return out;
    }
    out.ok = true;
    out.key = key;
    out.rows = 1;
    return out;
}

WriteOutcome RecordWriter::update(const QList<Binding>& values, const QList<Binding>& where,
                                  const QList<Binding>& unchanged) const
{
    WriteOutcome out;
    if (!validColumns(values + where + unchanged, &out))
        return out;
    // Tested before the empty-values case, so a forgotten condition is an error even when there is
    // nothing to write.
    if (where.isEmpty()) {
        out.error = QStringLiteral("an update of %1 without a condition").arg(m_table);
        return out;
    }
    // With nothing to set, this succeeds with 0 rows and sends no SQL; the unchanged values are
    // not compared then.
    if (values.isEmpty()) {
        out.ok = true;
        return out;
    }
    if ((out.refusal = check(values)))
        return out;
    QStringList sets;
    QList<Binding> bound;
    for (int i = 0; i < values.size(); ++i) {
        sets << values[i].first + QStringLiteral(" = ") + mark(QStringLiteral("v"), i);
        bound << Binding{mark(QStringLiteral("v"), i), values[i].second};
    }
    // Setting A where Id matches and A is unchanged uses :v0 for the new A, :w0 for Id and :o0 for
    // the old A. One column may therefore appear in more than one list.
    QString condition = equalities(where, QStringLiteral("w"), &bound);
    for (int i = 0; i < unchanged.size(); ++i) {
        // An old value may be null, and a plain = would then report a conflict on a row nobody
        // changed.
        condition +=
            QStringLiteral(" AND ") + NullSafeEquals(EngineOf(m_db), unchanged[i].first, mark(QStringLiteral("o"), i));
        bound << Binding{mark(QStringLiteral("o"), i), unchanged[i].second};
    }
    out = run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), condition),
              bound, values, false);
    // No row matched, so the row is gone or an old value differs. Without unchanged columns, 0
    // rows stays a success and the caller has to look at rows.
    if (out.ok && out.rows == 0 && !unchanged.isEmpty()) {
        out.ok = false;
        out.conflicted = true;
        out.error = RecordSet::ConflictText();
    }
    return out;
}

WriteOutcome RecordWriter::remove(const QList<Binding>& where) const
{
    WriteOutcome out;
    if (!validColumns(where, &out))
        return out;
    // Without this, equalities() would return an empty text and leave WHERE with nothing after it.
    if (where.isEmpty()) {
        out.error = QStringLiteral("a delete from %1 without a condition").arg(m_table);
        return out;
    }
    QList<Binding> bound;
    const QString condition = equalities(where, QStringLiteral("w"), &bound);
    return run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, condition), bound, {}, false);
}

WriteOutcome RecordWriter::removeWhere(const QString& condition, const QList<Binding>& params) const
{
    WriteOutcome out;
    // Checks the table name alone. The condition enters the statement as it is, and its marks must
    // be spelled as the names in params.
    if (!validColumns({}, &out))
        return out;
    // A condition of blanks counts as none; emptying the table takes a call of removeAll().
    if (condition.trimmed().isEmpty()) {
        out.error = QStringLiteral("a delete from %1 without a condition").arg(m_table);
        return out;
    }
    return run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, condition), params, {}, false);
}

WriteOutcome RecordWriter::removeAll() const
{
    WriteOutcome out;
    if (!validColumns({}, &out))
        return out;
    return run(QStringLiteral("DELETE FROM %1").arg(m_table), {}, {}, false);
}

WriteOutcome RecordWriter::removeWhereIn(const QString& column, const QVariantList& values) const
{
    WriteOutcome out;
    if (!validColumns({{column, {}}}, &out))
        return out;
    // No row can match an empty list, and PostgreSQL rejects "IN ()", so this succeeds with 0 rows
    // without asking the database.
    if (values.isEmpty()) {
        out.ok = true;
        return out;
    }
    QStringList marks;
    QList<Binding> bound;
    // Every value gets its own mark: three values give "IN (:w0, :w1, :w2)". The list is thus
    // bounded by the number of parameters the engine takes in one statement.
    for (int i = 0; i < values.size(); ++i) {
        marks << mark(QStringLiteral("w"), i);
        bound << Binding{marks.last(), values[i]};
    }
    return run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(m_table, column, marks.join(QStringLiteral(", "))),
               bound, {}, false);
}

WriteOutcome RecordWriter::removeWhereInQuery(const QString& column, const QString& select,
                                              const QList<Binding>& params) const
{
    WriteOutcome out;
    if (!validColumns({{column, {}}}, &out))
        return out;
    // The select is inserted as it stands and has to yield one column; run() binds params under
    // the names the select uses.
    return run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(m_table, column, select), params, {}, false);
}

} // namespace tarvex

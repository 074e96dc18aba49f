/*
 * Presents a query's rows as a table model and writes changes back to one table, a row at a time.
 * Stored rows take the indexes below m_dbCount; rows appended since open() follow them in m_tail.
 * The first change copies the current row into m_edit, and m_modified marks what was set. post()
 * checks, writes and reads back that copy, cancel() drops it, and moving to another row or
 * appending posts first. The table and the query have to be set before open(), which discards
 * whatever was held of the rows.
 */
#include "foundation/records/RecordSet.h"

#include "foundation/database/NextNumber.h"
#include "foundation/database/Reconnect.h"
#include "foundation/records/RecordSetChecks.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/schema/UniqueValues.h"

#include <QMetaMethod>

#include <QLocale>
#include <limits>

namespace tarvex {

RecordSet::RecordSet(QSqlDatabase db, QObject* parent) : QAbstractTableModel(parent), m_db(std::move(db))
{
    // SQLite skips the entries of an index far faster than it numbers them (a
    // million: 15 ms against 700 ms), so there an offset is always the cheaper read.
    if (EngineOf(m_db) != Engine::PostgreSQL)
        m_anchoredFrom = std::numeric_limits<int>::max();
}

// writeRow() writes a field only if m_tableColumns lists it, so a table's edits reach the database
// only when the schema knows the table.
void RecordSet::setTable(const QString& table, const QString& keyColumn, KeyMode mode)
{
    m_table = table;
    m_keyColumn = keyColumn;
    m_keyMode = mode;
    m_tableColumns.clear();
    if (const TableDef* def = findTable(table))
        for (const ColumnDef& c : def->columns)
            m_tableColumns << QString::fromLatin1(c.name);
}

void RecordSet::setQuery(const QString& select, Bindings params)
{
    setQuery(select, QList<Binding>(params));
}

// A new statement drops the key and count statements that belonged to the old one, so
// setKeyQuery() and setCountQuery() have to be called after this. Nothing is read before open().
void RecordSet::setQuery(const QString& select, const QList<Binding>& params)
{
    m_select = select;
    m_params = params;
    m_keySelect.clear();
    m_keyParams.clear();
    m_countSelect.clear();
    m_countParams.clear();
}

void RecordSet::setKeyQuery(const QString& select, const QList<Binding>& params)
{
    m_keySelect = select;
    m_keyParams = params;
}

void RecordSet::setCountQuery(const QString& select, const QList<Binding>& params)
{
    m_countSelect = select;
    m_countParams = params;
}

void RecordSet::setOrderBy(const QString& orderBy)
{
    m_orderBy = orderBy;
}

void RecordSet::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void RecordSet::setUniqueMessage(const QString& column, const QString& message)
{
    // Stored in lower case, the form in which uniqueRefusal() looks it up.
    m_uniqueMessages.insert(column.toLower(), message);
}

QString RecordSet::ConflictText()
{
    return QStringLiteral("该记录已被其他用户修改或删除，未能保存。");
}

// Gives the window's own message for a violated unique value. It stays empty when the error is of
// another kind or no message was set for the column, and writeRow() then builds a general refusal.
std::optional<Refusal> RecordSet::uniqueRefusal(const QSqlError& error) const
{
    const UniqueValue* u = ViolatedUniqueValue(error, m_table);
    if (!u)
        return std::nullopt;
    const auto it = m_uniqueMessages.constFind(QString::fromLatin1(u->column).toLower());
    if (it == m_uniqueMessages.cend())
        return std::nullopt;
    // The field is named as the query spells it, or as the schema does when the query does not
    // return it.
    QString field = QString::fromLatin1(u->column);
    if (const int f = fieldIndex(field); f >= 0)
        field = m_fields[f];
    return Refusal{it.value(), field};
}

// As a derived table, the select can take further conditions and an order whatever clauses it has
// itself. Statements built on it name its columns through the alias sub, and have to bind m_params
// as well.
QString RecordSet::wrapped() const
{
    return QStringLiteral("(") + m_select + QStringLiteral(") sub");
}

QList<Binding> RecordSet::boundParams(QList<Binding> extra) const
{
    return m_params + extra;
}

// A row being edited is dropped here, not posted. When the connection fails the old list stays as
// it was; when a later query fails the set is left closed, with the reason in m_error.
bool RecordSet::open(const QVariant& keyToKeep)
{
    if (!EnsureConnected(m_db, &m_error, Asker::List))
        return false;
    // Where the row to keep was: after a refresh it is usually still there. In
    // another order or selection its old place means nothing, and looking there
    // would read a page deep into the new list.
    const bool sameList = m_open && listing() == m_opened;
    // Has to be asked before the reset below, which clears the pages and the tail.
    const int hint = sameList && keyToKeep.isValid() && !keyToKeep.isNull() ? heldRowOfKey(keyToKeep) : -1;
    beginResetModel();
    m_pages.clear();
    m_anchors.clear();
    m_anchorsRead = false;
    m_tail.clear();
    m_dbCount = 0;
    // Kept apart from m_pageSize so that locate() counts pages in the size this list was opened
    // with.
    m_openPageSize = m_pageSize;
    m_state = State::Browse;
    m_edit.clear();
    m_modified.clear();
    m_current = -1;
    m_open = false;
    m_error.clear();

    // The fields are read once per statement: a register reopened for another owner keeps them.
    const QString source = wrapped() + QLatin1Char('\n') + m_tableColumns.join(QLatin1Char(','));
    // The table's columns are part of the comparison because they decide the spelling of the field
    // names: the same select for another table reads them again.
    if (source != m_fieldsSource) {
        m_fields.clear();
        m_fieldIndex.clear();
        m_fieldsSource.clear();
        // LIMIT 0 too: with a null parameter PostgreSQL may plan a parallel scan, then start it for nothing.
        QSqlQuery fields = Exec(m_db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0 LIMIT 0").arg(wrapped()), m_params);
        if (fields.lastError().isValid()) {
            m_error = ErrorText(fields.lastError());
            endResetModel();
            return false;
        }
        const QSqlRecord rec = fields.record();
        for (int i = 0; i < rec.count(); ++i) {
            // PostgreSQL folds names to lower case; keep the table's spelling where known.
            QString name = rec.fieldName(i);
            for (const QString& c : m_tableColumns)
                if (c.compare(name, Qt::CaseInsensitive) == 0)
                    name = c;
            m_fields << name;
            // Lower case here and in fieldIndex() makes field names match in any case.
            m_fieldIndex.insert(name.toLower(), i);
        }
        m_fieldsSource = source;
    }
    if (!countRows()) {
        // The fields are forgotten along with the failed count, so the next open() asks the
        // database for them again.
        m_fields.clear();
        m_fieldIndex.clear();
        m_fieldsSource.clear();
        endResetModel();
        return false;
    }
    m_open = true;
    m_opened = listing();
    if (m_dbCount > 0) {
        m_current = 0;
        // The old place is used only if the same key is still there. If the row was at 40 and one
        // before it was deleted, 40 now holds another key and the whole list is searched. A key
        // that is gone leaves the first row current.
        if (keyToKeep.isValid() && !keyToKeep.isNull()) {
            const int row =
                hint >= 0 && hint < m_dbCount && sameKey(keyAt(hint), keyToKeep) ? hint : rowOfKey(keyToKeep);
            if (row >= 0)
                m_current = row;
        }
    }
    endResetModel();
    // Sent after the reset has ended, so that slots read the new rows; an empty list reports row
    // -1.
    emit currentRowChanged(m_current);
    emit currentValuesChanged();
    return true;
}

// An unsaved row is dropped. The field names stay, so that opening the same statement again needs
// no query for them.
void RecordSet::close()
{
    beginResetModel();
    m_pages.clear();
    m_anchors.clear();
    m_anchorsRead = false;
    m_tail.clear();
    m_dbCount = 0;
    m_current = -1;
    m_state = State::Browse;
    m_open = false;
    endResetModel();
}

QVariant RecordSet::normalized(const QVariant& v) const
{
    // SQLite hands date-times back as their stored text.
    if (v.metaType().id() == QMetaType::QString) {
        // The shape alone decides, as in "2024-01-31T08:15:00.000": 23 characters, with a dash at
        // 4, the T at 10 and the point at 19. Text of another shape is returned unchanged.
        const QString s = v.toString();
        if (s.size() == 23 && s[4] == QLatin1Char('-') && s[10] == QLatin1Char('T') && s[19] == QLatin1Char('.'))
            return ToDateTime(s);
    }
    return v;
}

int RecordSet::fieldIndex(const QString& field) const
{
    return m_fieldIndex.value(field.toLower(), -1);
}

bool RecordSet::hasField(const QString& field) const
{
    return fieldIndex(field) >= 0;
}

// The row being edited answers from m_edit, so that views and checks see what was typed; other
// rows answer as stored. An unknown field, a row out of range or a row that cannot be read gives
// an invalid value.
QVariant RecordSet::value(int row, const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || row < 0 || row >= count())
        return {};
    if (row == m_current && m_state != State::Browse)
        return m_edit.value(f);
    const QVector<QVariant>* values = rowValues(row);
    return values ? values->value(f) : QVariant();
}

QVariant RecordSet::value(const QString& field) const
{
    return value(m_current, field);
}

// The value before the edit, for comparison with value(). A row being inserted has none.
QVariant RecordSet::originalValue(const QString& field) const
{
    const int f = fieldIndex(field);
    if (f < 0 || m_current < 0 || m_state == State::Insert)
        return {};
    const QVector<QVariant>* values = rowValues(m_current);
    return values ? values->value(f) : QVariant();
}

bool RecordSet::isModified(const QString& field) const
{
    const int f = fieldIndex(field);
    return f >= 0 && m_state != State::Browse && m_modified.value(f);
}

// The state changes before the signals go out, because headerData() and the slots read it.
void RecordSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    // The row marker ("*" while editing) follows the state.
    if (m_current >= 0 && m_current < count())
        emit headerDataChanged(Qt::Vertical, m_current, m_current);
    emit stateChanged(s);
}

void RecordSet::setValue(const QString& field, const QVariant& v)
{
    const int f = fieldIndex(field);
    if (f < 0 || m_current < 0)
        return;
    // The first change begins the edit, ahead of the comparison below. Setting an equal value
    // therefore also leads to Edit, but marks no field, and writeRow() then sends no UPDATE.
    if (m_state == State::Browse) {
        const QVector<QVariant>* values = rowValues(m_current);
        if (!values)
            return;
        m_edit = *values;
        m_modified = QVector<bool>(m_fields.size(), false);
        setState(State::Edit);
    }
    // Qt finds a null text equal to an empty one, so nullness is compared as well; without that, a
    // change from empty to null would be lost.
    if (m_edit[f] == v && m_edit[f].isNull() == v.isNull())
        return;
    m_edit[f] = v;
    m_modified[f] = true;
    // No break, because several grid columns may show the same field.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            emit dataChanged(index(m_current, c), index(m_current, c));
    emit currentValuesChanged();
}

// Leaving a row saves it, so a refused or failed post() keeps the current row where it is. Asking
// for the row that is already current succeeds without posting.
bool RecordSet::setCurrentRow(int row)
{
    if (row < 0 || row >= count() || row == m_current)
        return row == m_current && row >= 0;
    if (!post())
        return false;
    m_current = row;
    emit currentRowChanged(row);
    emit currentValuesChanged();
    return true;
}

bool RecordSet::locate(const QString& field, const QVariant& v)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return false;
    // Only in Browse: during an edit the typed key may differ from the stored one, so the search
    // below is used.
    if (f == fieldIndex(m_keyColumn) && m_state == State::Browse) {
        const int row = rowOfKey(v);
        return row >= 0 && setCurrentRow(row);
    }
    // Rounded up: 250 rows in pages of 100 make 3 pages.
    const int pages = (m_dbCount + m_openPageSize - 1) / m_openPageSize;
    // A short list is read through row by row. So is a search for null, which an SQL "=" never
    // matches.
    if (pages <= m_maxRowPages || v.isNull()) {
        for (int i = 0; i < count(); ++i)
            if (value(i, field) == v)
                return setCurrentRow(i);
        return false;
    }
    // A long list: the database finds the first stored row with the value, keys
    // only; the row being edited and the rows appended since open are looked at here.
    QList<Binding> params = m_params;
    params << Binding{QStringLiteral(":rs_locate"), v};
    QString sql =
        QStringLiteral("SELECT sub.%1 FROM %2 WHERE sub.%3 = :rs_locate").arg(m_keyColumn, wrapped(), m_fields[f]);
    // tailFilter() is given the parameters so that it can add its own, and therefore has to run
    // before Exec().
    if (const QString filter = tailFilter(&params); !filter.isEmpty())
        sql += QStringLiteral(" AND ") + filter;
    // Without the list's order, LIMIT 1 could return a later match than the first one shown.
    if (const QString order = totalOrder(); !order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    QSqlQuery q = Exec(m_db, sql + QStringLiteral(" LIMIT 1"), params);
    if (q.lastError().isValid()) {
        m_error = ErrorText(q.lastError());
        return false;
    }
    int row = q.next() ? rowOfKey(q.value(0)) : -1;
    // What is being typed is not in the database yet. If the stored match is at row 50 and the
    // edited row 12 holds the value, 12 comes first and is taken.
    if (m_state != State::Browse && m_current >= 0 && (row < 0 || m_current < row) && m_edit.value(f) == v)
        row = m_current;
    // Appended rows lie behind the stored ones, so they count only when nothing was found before
    // them.
    for (int i = m_dbCount; row < 0 && i < count(); ++i)
        if (value(i, field) == v)
            row = i;
    return row >= 0 && setCurrentRow(row);
}

// Adds an empty row at the end and makes it current; nothing reaches the database until post(). It
// fails when the set is closed or the row edited before cannot be saved.
bool RecordSet::append()
{
    if (!m_open || !post())
        return false;
    const int row = count();
    beginInsertRows({}, row, row);
    m_tail.append(Row{QVariant(), QVector<QVariant>(m_fields.size()), true});
    endInsertRows();
    m_current = row;
    m_edit = QVector<QVariant>(m_fields.size());
    m_modified = QVector<bool>(m_fields.size(), false);
    // Has to come before m_defaults runs: in Browse its first setValue() would switch to Edit, and
    // post() would then try an UPDATE instead of an INSERT.
    setState(State::Insert);
    emit currentRowChanged(row);
    if (m_defaults)
        m_defaults(*this);
    emit currentValuesChanged();
    return true;
}

void RecordSet::addInputCheck(QObject* owner, InputCheck check)
{
    // Checks whose owner has been destroyed are cleared out here; post() skips those that remain.
    // A check added with a null owner is therefore never run.
    m_inputChecks.removeIf([](const auto& entry) { return entry.first.isNull(); });
    m_inputChecks.append({QPointer<QObject>(owner), std::move(check)});
}

// Saves the current row, and has nothing to do in Browse. After a failed check the typed values
// and the state remain, so that the user can correct the row and post again, or cancel.
bool RecordSet::post()
{
    if (m_state == State::Browse)
        return true;
    m_lastRefusal.reset();
    m_error.clear();
    m_conflict = false;
    // A window that shows no refusals still shows why the row was not saved.
    const auto refuse = [this](const Refusal& refusal) {
        m_lastRefusal = refusal;
        emit refused(refusal);
        if (!isSignalConnected(QMetaMethod::fromSignal(&RecordSet::refused)))
            emit saveFailed(refusal.message);
        return false;
    };
    for (const auto& [owner, check] : std::as_const(m_inputChecks))
        if (owner)
            if (auto refusal = check())
                return refuse(*refusal);
    // Runs ahead of m_validator, so that the validator works on values that have passed the column
    // checks.
    if (auto refusal = CheckPendingValues(*this))
        return refuse(*refusal);
    if (m_validator) {
        if (auto refusal = m_validator(*this)) {
            m_lastRefusal = refusal;
            emit refused(*refusal);
            return false;
        }
    }
    if (m_beforeWrite)
        m_beforeWrite(*this);
    // m_beforeWrite may have set further values, so the columns are checked a second time.
    if (auto refusal = CheckPendingValues(*this))
        return refuse(*refusal);
    // The connection is needed only from here on; a row refused by the checks costs no round trip.
    if (!EnsureConnected(m_db, &m_error)) {
        emit saveFailed(m_error);
        return false;
    }
    // In PostgreSQL a failed statement blocks the rest of its transaction. The savepoint limits
    // that to this row, so a caller's transaction can go on.
    bool written = WithSavepoint(m_db, [this] { return writeRow(); });
    if (!written && IsConnectionLost(m_db)) {
        // A session the server ended took its unfinished statement with it:
        // outside a transaction the row is written once more on the reopened
        // connection; inside one the caller's transaction fails whole and the
        // row stays as typed, to be saved again.
        m_lastRefusal.reset();
        // The first attempt's findings are cleared, so that the report below tells of the lost
        // connection or of the second attempt.
        m_conflict = false;
        m_error = LostConnectionText();
        if (RecoverConnection(m_db, QSqlError())) {
            m_error.clear();
            written = WithSavepoint(m_db, [this] { return writeRow(); });
        }
    }
    // One report for each failure: a refusal that names the field, else a conflict if someone
    // listens for it, else the plain error text.
    if (!written) {
        if (m_lastRefusal)
            refuse(*m_lastRefusal);
        else if (m_conflict && isSignalConnected(QMetaMethod::fromSignal(&RecordSet::changedElsewhere)))
            emit changedElsewhere();
        else
            emit saveFailed(m_error);
        return false;
    }
    // Read before setState() ends the insert, since rowSaved reports it.
    const bool inserted = m_state == State::Insert;
    setState(State::Browse);
    // The whole row is repainted because reading it back may have changed fields nobody typed in.
    emit dataChanged(index(m_current, 0), index(m_current, std::max<int>(0, int(m_columns.size()) - 1)));
    emit currentValuesChanged();
    emit rowSaved(m_current, inserted);
    return true;
}

QVector<QVariant> RecordSet::readRowByKey(const QVariant& key, bool* ok)
{
    // Read through the select and not from the table, so that joined and computed fields come
    // along. A row that no longer meets the select's conditions is not found.
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT * FROM %1 WHERE sub.%2 = :rowkey").arg(wrapped(), m_keyColumn),
                       boundParams({{QStringLiteral(":rowkey"), key}}));
    *ok = !q.lastError().isValid() && q.next();
    QVector<QVariant> values;
    if (*ok)
        for (int f = 0; f < m_fields.size(); ++f)
            values << normalized(q.value(f));
    return values;
}

// Writes the changed fields, then reads the row back into the list. On failure it leaves the
// reason in m_error, with m_lastRefusal or m_conflict where they apply, and does not touch m_edit,
// so that post() can run it a second time.
bool RecordSet::writeRow()
{
    const int keyPos = fieldIndex(m_keyColumn);
    QStringList cols;
    QList<QVariant> vals;
    for (int f = 0; f < m_fields.size(); ++f) {
        // The key is never among these columns: an insert adds it separately where needed, and an
        // update uses it only to find the row.
        if (!m_modified.value(f) || f == keyPos)
            continue;
        // Fields that the select takes from other tables or computes cannot be written.
        if (!m_tableColumns.contains(m_fields[f], Qt::CaseInsensitive))
            continue;
        cols << m_fields[f];
        vals << m_edit[f];
    }
    const auto bindAll = [&](QSqlQuery& q) {
        for (int i = 0; i < vals.size(); ++i)
            q.bindValue(QStringLiteral(":v%1").arg(i), ToDbValue(m_db, vals[i]));
    };
    QStringList marks;
    for (int i = 0; i < vals.size(); ++i)
        marks << QStringLiteral(":v%1").arg(i);
    // A refusal of the engine: the window's message of a unique value, else the field and its limit.
    const auto refusalOf = [&](const QSqlError& error) -> std::optional<Refusal> {
        if (auto own = uniqueRefusal(error))
            return own;
        QList<Binding> written;
        for (int i = 0; i < cols.size(); ++i)
            written << Binding{cols[i], vals[i]};
        // Only a provided key was entered as a value of the row, so only then may a refusal be
        // laid to it.
        if (keyPos >= 0 && m_state == State::Insert && m_keyMode == KeyMode::Provided)
            written << Binding{m_keyColumn, m_edit.value(keyPos)};
        return EngineRefusalOf(*this, error, written, m_keyMode != KeyMode::Provided);
    };

    QVariant key = m_state == State::Insert ? QVariant() : keyAt(m_current);
    if (m_state == State::Insert) {
        if (m_keyMode == KeyMode::Database) {
            QSqlQuery q(m_db);
            // An empty column list is not valid SQL, hence DEFAULT VALUES for a row with nothing
            // filled in. RETURNING gives the key the database assigned, which is needed to read
            // the row back.
            const QString sql =
                cols.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(m_table, m_keyColumn)
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                          .arg(m_table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), m_keyColumn);
            if (!q.prepare(sql)) {
                m_error = EngineErrorText(q.lastError());
                return false;
            }
            bindAll(q);
            if (!q.exec() || !q.next()) {
                m_lastRefusal = refusalOf(q.lastError());
                m_error = ErrorText(q.lastError());
                return false;
            }
            key = q.value(0);
        } else {
            // InsertWithNextNumber() reports failure only as 0 and a text. The engine's error is
            // kept here so that refusalOf() can still find the field behind it.
            QSqlError lastInsertError;
            const auto insertWith = [&](const QVariant& k) {
                QSqlQuery q(m_db);
                q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(m_table, (QStringList{m_keyColumn} + cols).join(QStringLiteral(", ")),
                                   (QStringList{QStringLiteral(":keyv")} + marks).join(QStringLiteral(", "))));
                q.bindValue(QStringLiteral(":keyv"), ToDbValue(m_db, k));
                bindAll(q);
                q.exec();
                lastInsertError = q.lastError();
                return q.lastError();
            };
            if (m_keyMode == KeyMode::NextNumber) {
                const int k = InsertWithNextNumber(
                    m_db, m_keyColumn, m_table, [&](int n) { return insertWith(n); }, &m_error);
                if (k == 0) {
                    m_lastRefusal = refusalOf(lastInsertError);
                    return false;
                }
                key = k;
            } else {
                key = keyPos >= 0 ? m_edit[keyPos] : QVariant();
                const QSqlError err = insertWith(key);
                if (err.isValid()) {
                    m_lastRefusal = refusalOf(err);
                    m_error = ErrorText(err);
                    return false;
                }
            }
        }
    } else if (!cols.isEmpty()) {
        // Only where the fields written still hold what was read: another
        // user's change of them is reported, never overwritten.
        const Engine engine = EngineOf(m_db);
        const QVector<QVariant>* held = rowValues(m_current);
        const QVector<QVariant> original = held ? *held : QVector<QVariant>();
        const TableDef* def = findTable(m_table);
        QStringList sets;
        QStringList unchanged;
        QList<Binding> originals;
        // With 10 read and 12 typed, the row is set to 12 only while it still holds 10; if another
        // user has stored 11, no row matches. Fields that were not changed here are not compared,
        // so edits of different fields do not collide.
        for (int i = 0; i < cols.size(); ++i) {
            sets << cols[i] + QStringLiteral(" = ") + marks[i];
            const ColumnDef* c = def ? def->column(cols[i]) : nullptr;
            if (c && c->type == ColType::Blob)
                continue; // pictures are large and replaced whole
            const QString mark = QStringLiteral(":o%1").arg(i);
            // A plain "=" is never true for null, so a field that was empty when read would always
            // look changed.
            unchanged << NullSafeEquals(engine, cols[i], mark);
            originals << Binding{mark, original.value(fieldIndex(cols[i]))};
        }
        QString where = QStringLiteral("%1 = :rowkey").arg(m_keyColumn);
        for (const QString& u : unchanged)
            where += QStringLiteral(" AND ") + u;
        QSqlQuery q(m_db);
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_table, sets.join(QStringLiteral(", ")), where));
        bindAll(q);
        q.bindValue(QStringLiteral(":rowkey"), ToDbValue(m_db, key));
        for (const auto& [mark, value] : originals)
            q.bindValue(mark, ToDbValue(m_db, value));
        if (!q.exec()) {
            m_lastRefusal = refusalOf(q.lastError());
            m_error = ErrorText(q.lastError());
            return false;
        }
        // A row that was deleted and one whose fields were changed both end here, and are reported
        // alike.
        if (q.numRowsAffected() == 0) {
            m_conflict = true;
            m_error = ConflictText();
            return false;
        }
    }

    bool ok = false;
    // Read the row back for what the database derived (keys, defaults, views).
    QVector<QVariant> stored = readRowByKey(key, &ok);
    // The write itself succeeded, so a row that cannot be read back, perhaps because it left the
    // selection, is kept as typed with its key filled in.
    if (!ok) {
        stored = m_edit;
        if (keyPos >= 0)
            stored[keyPos] = key;
    }
    storeRow(m_current, key, stored);
    // Until post() sets Browse, value() answers for this row from the now empty m_edit, so no
    // signal may be sent in between.
    m_edit.clear();
    m_modified.clear();
    return true;
}

void RecordSet::cancel()
{
    if (m_state == State::Browse)
        return;
    if (m_state == State::Insert) {
        const int row = m_current;
        // Browse comes first, so that views reacting to the removal no longer read from m_edit.
        setState(State::Browse);
        beginRemoveRows({}, row, row);
        m_tail.removeAt(row - m_dbCount); // a row being inserted is always appended
        endRemoveRows();
        // The last row becomes current, not the one that was current before append(). With 5
        // stored rows the new row was 5, and min(5, 4) gives 4; an empty list gives -1.
        m_current = std::min<int>(row, count() - 1);
        emit currentRowChanged(m_current);
    } else {
        setState(State::Browse);
        // The views still show the typed values and have to fetch the stored ones again.
        emit dataChanged(index(m_current, 0), index(m_current, std::max<int>(0, int(m_columns.size()) - 1)));
    }
    m_edit.clear();
    m_modified.clear();
    emit currentValuesChanged();
}

// Deletes the current row in the database at once, or just drops it if it was never saved. A
// failed delete leaves the row and any edit as they were, puts the reason into m_error and sends
// no signal.
bool RecordSet::removeCurrent()
{
    if (m_current < 0)
        return false;
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    const QVariant key = keyAt(m_current);
    m_error.clear();
    const bool ok = WithSavepoint(m_db, [&] {
        return ExecOk(m_db, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(m_table, m_keyColumn),
                      {{QStringLiteral(":k"), key}}, &m_error);
    });
    if (!ok)
        return false;
    setState(State::Browse);
    m_edit.clear();
    m_modified.clear();
    const int row = m_current;
    beginRemoveRows({}, row, row);
    // With 100 stored rows, row 102 is entry 2 of the tail. Taking out a stored row also lowers
    // m_dbCount, which keeps this arithmetic right for the tail rows behind it.
    if (row >= m_dbCount) {
        m_tail.removeAt(row - m_dbCount);
    } else {
        storedRowRemoved(row);
        --m_dbCount;
    }
    endRemoveRows();
    // The following row moves up into the same index and becomes current; after the last row was
    // deleted it is the one before.
    m_current = std::min<int>(row, count() - 1);
    emit currentRowChanged(m_current);
    emit currentValuesChanged();
    return true;
}

int RecordSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int RecordSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString RecordSet::displayText(const QVariant& v, GridColumn::Kind kind)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (kind) {
    case GridColumn::Kind::Date: {
        const QDateTime dt = ToDateTime(v);
        // A value that does not read as a date is shown as stored, so that the user can see it.
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case GridColumn::Kind::DateTime: {
        const QDateTime dt = ToDateTime(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : v.toString();
    }
    case GridColumn::Kind::Money:
        return QLocale::c().toString(v.toDouble(), 'f', 2);
    case GridColumn::Kind::Check:
        // The check box shows the value, so there is no text beside it.
        return {};
    case GridColumn::Kind::Number:
    case GridColumn::Kind::Text:
        break;
    }
    // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 shows as 0.3.
    if (v.metaType().id() == QMetaType::Double)
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

QVariant RecordSet::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid() || idx.column() >= m_columns.size())
        return {};
    const GridColumn& col = m_columns[idx.column()];
    const QVariant v = value(idx.row(), col.field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v, col.kind);
    case Qt::EditRole:
        if (col.kind == GridColumn::Kind::Date || col.kind == GridColumn::Kind::DateTime) {
            const QDateTime dt = ToDateTime(v);
            // The type returned here decides which editor Qt's standard delegate opens, one for a
            // date or one for date and time.
            return col.kind == GridColumn::Kind::Date ? QVariant(dt.date()) : QVariant(dt);
        }
        return v;
    case Qt::CheckStateRole:
        if (col.kind == GridColumn::Kind::Check)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (col.kind == GridColumn::Kind::Number || col.kind == GridColumn::Kind::Money)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool RecordSet::setData(const QModelIndex& idx, const QVariant& v, int role)
{
    if (!idx.isValid() || idx.column() >= m_columns.size() ||
        ((flags(idx) & Qt::ItemIsEditable) == 0 && (flags(idx) & Qt::ItemIsUserCheckable) == 0))
        return false;
    // Editing a cell in another row moves there first, which posts the row being left. If that
    // fails, this cell is not changed either.
    if (idx.row() != m_current && !setCurrentRow(idx.row()))
        return false;
    const GridColumn& col = m_columns[idx.column()];
    QVariant value = v;
    if (role == Qt::CheckStateRole)
        value = v.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // A date is stored as midnight of that day, and an invalid one as null.
    if (col.kind == GridColumn::Kind::Date && value.metaType().id() == QMetaType::QDate)
        value = value.toDate().isValid() ? QVariant(QDateTime(value.toDate(), QTime(0, 0))) : QVariant();
    // A cleared number or date cell means null, since an empty text is neither. Text columns keep
    // the empty text.
    if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty() && col.kind != GridColumn::Kind::Text)
        value = QVariant();
    setValue(col.field, value);
    return true;
}

QVariant RecordSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == m_current && m_state != State::Browse ? QStringLiteral("*") : QString();
    return {};
}

Qt::ItemFlags RecordSet::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_readOnly || idx.column() >= m_columns.size() || m_columns[idx.column()].readOnly)
        return f;
    // Checkable but not editable, so no text editor opens over the box; setData() accepts either
    // flag.
    if (m_columns[idx.column()].kind == GridColumn::Kind::Check)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

} // namespace tarvex

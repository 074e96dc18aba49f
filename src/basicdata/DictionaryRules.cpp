/*
 * Binds one dictionary descriptor to a RecordSet. The configure method installs the table, the
 * query, the columns and the save checks; after that, saving a row runs validate, and a saved row
 * can trigger a notification. The checks go to the database only for a value that is filled in
 * and, on an edited row, changed. Deleting takes two calls: deleteCurrent does not look at
 * references itself, so a caller that wants that check must ask isCurrentReferenced first. The
 * object keeps copies of the descriptor and the connection and no state about rows.
 */
#include "basicdata/DictionaryRules.h"

#include "foundation/records/DataEvents.h"

namespace tarvex {

// Trimming affects only this test, not the value: "  " counts as blank, while " A " passes and
// keeps its spaces.
bool IsBlankEntry(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

DictionaryRules::DictionaryRules(const DictionaryDescriptor& descriptor, QSqlDatabase db)
    : m_d(descriptor), m_db(std::move(db))
{
}

void DictionaryRules::configure(RecordSet& rs) const
{
    rs.setTable(m_d.table, m_d.keyColumn, RecordSet::KeyMode::Database);
    rs.setQuery(QStringLiteral("SELECT * FROM ") + m_d.table);
    // Insertion order, as the older engines returned a whole table.
    rs.setOrderBy(m_d.keyColumn);
    rs.setColumns(m_d.gridColumns());
    // Copies of the rules: the record set may outlive this object.
    if (m_d.kind != DictionaryKind::Plain)
        rs.setValidator([rules = *this](RecordSet& r) { return rules.validate(r); });
    // The same messages when another user stored the value first.
    if (!m_d.messages.duplicateName.isEmpty())
        rs.setUniqueMessage(m_d.nameColumn, m_d.messages.duplicateName);
    if (!m_d.codeColumn.isEmpty() && !m_d.messages.duplicateCode.isEmpty())
        rs.setUniqueMessage(m_d.codeColumn, m_d.messages.duplicateCode);
    // The record set is both sender and context, so the connection ends with it, and the captured
    // copy of the rules goes too.
    if (m_d.notifyAfterSave)
        QObject::connect(&rs, &RecordSet::rowSaved, &rs, [rules = *this] { rules.notifySaved(); });
}

// Three results are possible: a returned refusal means the query failed and *found was left
// untouched, otherwise *found tells whether a row matched. Table and column names come from the
// descriptor and are put into the text; only the value is bound.
std::optional<Refusal> DictionaryRules::findsRow(const QString& column, const QVariant& value, bool* found) const
{
    // The value as typed, compared the way the database compares text.
    QSqlQuery q =
        Exec(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :value").arg(m_d.nameColumn, m_d.table, column),
             {{QStringLiteral(":value"), value.toString()}});
    if (q.lastError().isValid())
        return Refusal{EngineErrorText(q.lastError()), column, Refusal::Kind::Warning};
    *found = q.next();
    return std::nullopt;
}

// The checks run from cheap to costly: blank, duplicates allowed, unchanged, then the query.
// Editing "A" to "B" queries for "B"; typing "A" again returns before the query, which would
// otherwise find the row itself.
std::optional<Refusal> DictionaryRules::checkRequiredUnique(const RecordSet& rs, const QString& column,
                                                            const QString& emptyText,
                                                            const QString& duplicateText) const
{
    const QVariant value = rs.value(column);
    if (IsBlankEntry(value))
        return Refusal{emptyText, column};
    if (duplicateText.isEmpty())
        return std::nullopt;
    const bool inserting = rs.state() == RecordSet::State::Insert;
    // An unchanged value is never a duplicate of itself.
    if (!inserting && value.toString() == rs.originalValue(column).toString())
        return std::nullopt;
    bool found = false;
    if (auto failed = findsRow(column, value, &found))
        return failed;
    if (found)
        return Refusal{duplicateText, column};
    return std::nullopt;
}

std::optional<Refusal> DictionaryRules::validate(const RecordSet& rs) const
{
    switch (m_d.kind) {
    case DictionaryKind::Plain:
        return std::nullopt;
    case DictionaryKind::Validating:
        return checkRequiredUnique(rs, m_d.nameColumn, m_d.messages.emptyName, m_d.messages.duplicateName);
    case DictionaryKind::Contact:
        // The code first: a row without a code is refused before its name is looked at.
        if (auto refusal = checkRequiredUnique(rs, m_d.codeColumn, m_d.messages.emptyCode, m_d.messages.duplicateCode))
            return refusal;
        return checkRequiredUnique(rs, m_d.nameColumn, m_d.messages.emptyName, m_d.messages.duplicateName);
    }
    return std::nullopt;
}

// Combines the references into one statement, so a single round trip answers for them together.
// Key 7 with a Number and a Name reference gives CASE WHEN EXISTS (... = :r0) OR EXISTS (... =
// :r1) THEN 1 ELSE 0 END, with 7 bound to :r0 and the name to :r1.
bool DictionaryRules::isReferenced(const QVariant& key, const QVariant& name, QString* error) const
{
    QStringList tests;
    QList<Binding> params;
    for (const DictionaryReference& r : m_d.references) {
        QVariant value;
        switch (r.by) {
        case ReferenceBy::Number:
            if (!key.isNull())
                value = key.toLongLong();
            break;
        case ReferenceBy::NumberAsText:
            if (!key.isNull())
                value = QString::number(key.toLongLong());
            break;
        case ReferenceBy::Name:
            if (!name.isNull())
                value = name.toString();
            break;
        }
        if (!value.isValid())
            continue; // a null never matches
        // Numbered by the parameters collected so far, not by the reference's position, so a
        // skipped reference leaves no gap in the marks.
        const QString mark = QStringLiteral(":r%1").arg(params.size());
        tests << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = %3)").arg(r.table, r.column, mark);
        params << Binding{mark, value};
    }
    // With no test left, the CASE would have an empty condition, which is not valid SQL.
    if (tests.isEmpty())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(tests.join(QStringLiteral(" OR ")));
    if (!q.prepare(sql)) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    for (const auto& [mark, value] : std::as_const(params))
        q.bindValue(mark, value);
    if (!q.exec() || !q.next()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    return q.value(0).toInt() == 1;
}

bool DictionaryRules::isCurrentReferenced(const RecordSet& rs, QString* error) const
{
    if (rs.currentRow() < 0 || rs.state() == RecordSet::State::Insert)
        return false;
    // The entry as stored, not a change typed but not yet saved.
    const QVariant name =
        rs.state() == RecordSet::State::Edit ? rs.originalValue(m_d.nameColumn) : rs.value(m_d.nameColumn);
    return isReferenced(rs.currentKey(), name, error);
}

bool DictionaryRules::deleteCurrent(RecordSet& rs, QString* error) const
{
    if (rs.isEmpty())
        return false;
    // Read before the removal, which ends the insert state. A row that was never saved cannot be
    // in another list, so dropping it sends no notification.
    const bool stored = rs.state() != RecordSet::State::Insert;
    if (!rs.removeCurrent()) {
        if (error)
            *error = rs.lastError();
        return false;
    }
    if (stored)
        notifyDeleted();
    return true;
}

void DictionaryRules::notifySaved() const
{
    if (m_d.notifyAfterSave)
        DataEvents::instance().notifyDictionaryChanged(m_d.table);
}

void DictionaryRules::notifyDeleted() const
{
    if (m_d.notifyAfterDelete)
        DataEvents::instance().notifyDictionaryChanged(m_d.table);
}

} // namespace tarvex

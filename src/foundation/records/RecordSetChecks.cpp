/*
 * Finds the reason a save must be refused, before the write from the schema's column rules and
 * after it from the database's error. Labels and multi-line marks are kept as dynamic properties
 * of the record set under lower-cased field names, so they have to be set before a check that uses
 * them runs. Each check returns the first refusal it meets, naming the field to focus, or nothing
 * when it has no objection.
 */
#include "foundation/records/RecordSetChecks.h"

#include "foundation/base/Log.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/records/InputRules.h"
#include "foundation/schema/SchemaModel.h"

namespace tarvex {

namespace {

// Kept on the record set itself, so that they live and die with it.
constexpr const char* kLabels = "tarvexFieldLabels";
constexpr const char* kMultiLine = "tarvexMultiLineFields";

// Null when the table or the column has no definition; callers then apply no rule to the field.
const ColumnDef* columnOf(const RecordSet& rs, const QString& field)
{
    const TableDef* def = findTable(rs.table());
    return def ? def->column(field) : nullptr;
}

// The field as the record set spells it.
QString fieldName(const RecordSet& rs, const QString& column)
{
    for (const QString& f : rs.fieldNames())
        if (f.compare(column, Qt::CaseInsensitive) == 0)
            return f;
    return column;
}

} // namespace

void SetFieldLabel(RecordSet& rs, const QString& field, const QString& label)
{
    // The property hands out a copy, so the changed map must be stored back; an unset property
    // starts as an empty map.
    QVariantMap labels = rs.property(kLabels).toMap();
    labels.insert(field.toLower(), label);
    rs.setProperty(kLabels, labels);
}

// A label set on the record set wins over a grid caption, and the field name is the last resort.
QString FieldLabel(const RecordSet& rs, const QString& field)
{
    const QString own = rs.property(kLabels).toMap().value(field.toLower()).toString();
    if (!own.isEmpty())
        return own;
    for (const GridColumn& c : rs.columns())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0 && !c.caption.isEmpty())
            return c.caption;
    return field;
}

void SetMultiLineField(RecordSet& rs, const QString& field, bool multiLine)
{
    QStringList fields = rs.property(kMultiLine).toStringList();
    // Removing first keeps a field marked twice from being listed twice, and is all that unmarking
    // needs.
    fields.removeAll(field.toLower());
    if (multiLine)
        fields << field.toLower();
    rs.setProperty(kMultiLine, fields);
}

bool IsMultiLineField(const RecordSet& rs, const QString& field)
{
    return rs.property(kMultiLine).toStringList().contains(field.toLower());
}

// Zero means no limit is known, not that nothing may be typed.
int MaxCharacters(const RecordSet& rs, const QString& field)
{
    const ColumnDef* c = columnOf(rs, field);
    return c && c->type == ColType::Text && c->size > 0 ? c->size : 0;
}

std::optional<Refusal> CheckPendingValues(const RecordSet& rs)
{
    if (!rs.isEditing())
        return std::nullopt;
    for (const QString& field : rs.fieldNames()) {
        // Untouched values are skipped, so old data that breaks a rule does not block an edit to
        // another field.
        if (!rs.isModified(field))
            continue;
        const ColumnDef* c = columnOf(rs, field);
        if (!c)
            continue;
        if (auto r = CheckColumnValue(*c, rs.value(field), FieldLabel(rs, field), IsMultiLineField(rs, field)))
            return Refusal{r->message, field};
    }
    return std::nullopt;
}

std::optional<Refusal> EngineRefusalOf(const RecordSet& rs, const QSqlError& error, const QList<Binding>& written,
                                       bool keyAssigned)
{
    const auto r = ReadEngineRefusal(error, rs.table(), written, [&rs](const QString& c) { return FieldLabel(rs, c); });
    // With keyAssigned, a duplicate key yields no refusal and the error is left to the caller.
    if (!r || (keyAssigned && r->problem == InputProblem::Duplicate &&
               r->column.compare(rs.keyColumn(), Qt::CaseInsensitive) == 0))
        return std::nullopt;
    WriteLog(QStringLiteral("%1: %2").arg(rs.table(), error.text()));
    return Refusal{r->message, fieldName(rs, r->column)};
}

std::optional<Refusal> CheckNameAndCode(const RecordSet& rs, const NameAndCode& rule)
{
    if (rs.value(rule.nameField).toString().trimmed().isEmpty())
        return Refusal{rule.nameRequired, rule.nameField};
    const QString code = rs.value(rule.codeField).toString();
    if (code.isEmpty())
        return std::nullopt;
    // An unchanged code would find its own stored row: "A1" kept as "A1" returns here, while "A1"
    // changed to "A2" is looked up.
    if (rs.state() == RecordSet::State::Edit && code == rs.originalValue(rule.codeField).toString())
        return std::nullopt;
    // Table and column are the program's own names; the code is bound.
    QSqlQuery q =
        Exec(rs.database(), QStringLiteral("Select %1 From %2\nWhere %1 = :%1").arg(rule.codeField, rs.table()),
             {{QLatin1Char(':') + rule.codeField, code}});
    // A failed lookup proves nothing about the code, so it stops the save too, as a warning.
    if (q.lastError().isValid())
        return Refusal{EngineErrorText(q.lastError()), rule.codeField, Refusal::Kind::Warning};
    if (q.next())
        return Refusal{rule.codeTaken, rule.codeField};
    return std::nullopt;
}

} // namespace tarvex

/*
 * Checks, adds, changes, reads and deletes the records of either register, with the differences
 * taken from the definition passed in. Dialog input arrives as a record of named values; the
 * checks turn bad input into a refusal that names the field, and the save functions repeat the
 * number check inside their transaction before they write. A save touches the register row and its
 * history together, and a key is returned only after the commit. A record to be modified should
 * come from ReadTwinRecord, because its values are compared with the row when it is updated.
 */
#include "certificates/TwinRegisterRules.h"

#include "foundation/records/RecordWriter.h"

#include <QSqlRecord>

namespace tarvex {

namespace {

// Callers may pass a null error when they do not want the text.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Decides which values ReadTwinRecord converts to date-times; a new date column has to be added
// here, or it keeps the type the engine returns.
bool isDateColumn(const QString& column)
{
    static const QStringList dates = {QStringLiteral("FaZhengRiQi"), QStringLiteral("YouXiaoRiQi"),
                                      QStringLiteral("HuanZhengRiQi"), QStringLiteral("AddTime")};
    return dates.contains(column, Qt::CaseInsensitive);
}

QString trimmedText(const TwinRecord& record, const QString& field)
{
    return record.value(field).toString().trimmed();
}

// The value written for a column: name and number trimmed, the rest as typed.
QVariant stored(const TwinRegisterDef& def, const TwinRecord& record, const QString& column)
{
    const QVariant v = record.value(column);
    // A null stays null here: passing it through toString() would turn "no value" into an empty
    // string.
    if (column == def.nameField || column == def.numberField)
        return v.isNull() ? v : QVariant(v.toString().trimmed());
    return v;
}

// Returns null for a column without a box, such as Ext. The pointer leads into def.dialogFields,
// so it is valid only while the definition lives unchanged.
const TwinField* dialogField(const TwinRegisterDef& def, const QString& column)
{
    for (const TwinField& f : def.dialogFields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The columns' values, with who saved them and when.
QList<Binding> storedValues(const TwinRegisterDef& def, const TwinRecord& record, const QStringList& columns,
                            const QString& operatorName, const QDateTime& now)
{
    QList<Binding> values;
    for (const QString& c : columns)
        values << Binding{c, stored(def, record, c)};
    // Operator and AddTime come from the arguments, not from the record, so a save stamps the
    // current user and time whatever the record held before.
    values << Binding{QStringLiteral("Operator"), operatorName} << Binding{QStringLiteral("AddTime"), now};
    return values;
}

// Writes the register's table or its history, naming fields as the dialog does.
RecordWriter twinWriter(const QSqlDatabase& db, const TwinRegisterDef& def, const QString& table)
{
    RecordWriter writer(db, table);
    // The lambda keeps a reference to def, so the writer must not outlive it.
    writer.labels([&def](const QString& column) {
        // "标 准 号：" reads "标准号" inside a sentence.
        const TwinField* f = dialogField(def, column);
        QString label = f ? f->label : QString();
        label.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QChar(0xFF1A));
        return label;
    });
    return writer;
}

// Does a row other than the remembered value hold this value?
std::optional<bool> taken(const QSqlDatabase& db, const QString& table, const QString& field, const QString& value,
                          QString* error)
{
    // The query excludes no row. Both checks return before they get here when the value is the
    // remembered one, otherwise a record would collide with itself. The value is bound, but the
    // table and field names are pasted in and must come from the definition.
    QSqlQuery q = Exec(db, Dialect(db).limitOne(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(table, field)),
                       {{QStringLiteral(":v"), value}});
    if (q.lastError().isValid()) {
        setError(error, ErrorText(q.lastError()));
        // No answer is distinct from "not taken": the callers treat it as no refusal, and the
        // error text is what stops the save.
        return std::nullopt;
    }
    return q.next();
}

// Opens no transaction of its own; it relies on the caller's, so that the row and its history are
// committed together. The owner key goes first, then the copied columns under a new history
// number.
WriteOutcome insertHistory(const QSqlDatabase& db, const TwinRegisterDef& def, int key, const TwinRecord& record,
                           const QString& operatorName, const QDateTime& now)
{
    QList<Binding> values{{def.key, key}};
    values << storedValues(def, record, def.historyColumns, operatorName, now);
    return twinWriter(db, def, def.historyTable).insertNextNumber(def.historyKey, values);
}

TwinSaveResult failed(const QString& error)
{
    TwinSaveResult r;
    r.error = error;
    return r;
}

// A value the rules or the engine refused: a name or number another user
// stored after our check gets the dialog's own message, as if the check had
// seen it; any other the field's message (the engine's words go to the log).
std::optional<Refusal> refusalOf(const TwinRegisterDef& def, const WriteOutcome& written)
{
    // The empty test keeps a write without a duplicate from matching. The number is compared
    // before the name, and case is ignored because the column name may come back in another case.
    if (written.duplicate.compare(def.numberField, Qt::CaseInsensitive) == 0 && !written.duplicate.isEmpty())
        return Refusal{def.numberExists, def.numberField, Refusal::Kind::Warning};
    if (written.duplicate.compare(def.nameField, Qt::CaseInsensitive) == 0 && !written.duplicate.isEmpty())
        return Refusal{def.nameExists, def.nameField, Refusal::Kind::Warning};
    if (!written.refusal)
        return std::nullopt;
    // Uses the dialog's spelling of the field where there is a box, so the caller can find it;
    // otherwise the reported name is kept.
    const TwinField* f = dialogField(def, written.refusal->field);
    return Refusal{written.refusal->message, f ? f->field : written.refusal->field, Refusal::Kind::Warning};
}

} // namespace

// Tests the name first, then the number, and returns the first refusal. An empty result alone does
// not mean the entry is good: a failed lookup also gives no refusal, so the caller has to look at
// error too.
std::optional<Refusal> CheckTwinEntry(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                      const TwinRecord* remembered, QString* error)
{
    const auto check = [&](const QString& field, const QString& emptyMessage,
                           const QString& takenMessage) -> std::optional<Refusal> {
        const QString value = trimmedText(record, field);
        if (value.isEmpty())
            return Refusal{emptyMessage, field, Refusal::Kind::Warning};
        // With a remembered record, an unchanged value is accepted without a lookup: its own row
        // would be found and reported as a duplicate.
        if (remembered && value == remembered->value(field).toString())
            return std::nullopt;
        const std::optional<bool> found = taken(db, def.table, field, value, error);
        if (found.value_or(false))
            return Refusal{takenMessage, field, Refusal::Kind::Warning};
        return std::nullopt;
    };
    if (auto r = check(def.nameField, def.emptyName, def.nameExists))
        return r;
    return check(def.numberField, def.emptyNumber, def.numberExists);
}

// Looks up the number but not the name; name clashes are left to CheckTwinEntry or to a duplicate
// reported by the write. A null rememberedNumber means a new record, for which the lookup is never
// skipped.
std::optional<Refusal> CheckTwinSave(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                     const QString* rememberedNumber, QString* error)
{
    // A value no engine could store is refused before it is looked up.
    WriteOutcome checked;
    // Nothing is written here. The empty operator and time just fill the places that storedValues
    // expects.
    checked.refusal = twinWriter(db, def, def.table).check(storedValues(def, record, def.recordColumns, {}, {}));
    if (auto r = refusalOf(def, checked))
        return r;
    const QString number = trimmedText(record, def.numberField);
    if (number.isEmpty())
        return Refusal{def.saveEmptyNumber, def.numberField, Refusal::Kind::Information};
    if (rememberedNumber && number == *rememberedNumber)
        return std::nullopt;
    const std::optional<bool> found = taken(db, def.table, def.numberField, number, error);
    if (found.value_or(false))
        return Refusal{def.saveNumberExists, def.numberField, Refusal::Kind::Information};
    return std::nullopt;
}

TwinSaveResult AddTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                             int catalogId, const QString& operatorName, const QDateTime& now)
{
    // Opened before the check, so that check, insert and history row belong to one transaction.
    // The early returns below leave it uncommitted.
    Transaction t(db);
    TwinSaveResult result;
    result.refusal = CheckTwinSave(db, def, record, nullptr, &result.error);
    // Both have to be tested: a failed lookup sets the error but no refusal.
    if (result.refusal || !result.error.isEmpty())
        return result;

    QList<Binding> values{{QStringLiteral("CatalogID"), catalogId}};
    values << storedValues(def, record, def.recordColumns, operatorName, now);
    const WriteOutcome added = twinWriter(db, def, def.table).insertNextNumber(def.key, values);
    if (!added.ok) {
        // Taken by another user since the check: the check's own message; else what was refused.
        result.error = added.error;
        // The assignment inside the condition is intended. For a duplicate the refusal replaces
        // the error text; for another refused value both are returned.
        if ((result.refusal = refusalOf(def, added)) && !added.duplicate.isEmpty())
            result.error.clear();
        return result;
    }
    // The new key links the first history row to the record, so the register row has to be
    // inserted before it.
    const int key = added.key.toInt();
    const WriteOutcome history = insertHistory(db, def, key, record, operatorName, now);
    if (!history.ok) {
        result.error = history.error;
        result.refusal = refusalOf(def, history);
        return result;
    }
    if (!t.commit())
        return failed(t.errorText());
    // Set after the commit, so a result with this key stands for a stored record.
    result.key = key;
    return result;
}

TwinSaveResult ModifyTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, const TwinRecord& record,
                                const TwinRecord& original, HistoryChange change, const QString& operatorName,
                                const QDateTime& now)
{
    Transaction t(db);
    TwinSaveResult result;
    // The number as it was read, not as typed: keeping "A-1" skips the lookup, while changing it
    // to "A-2" checks whether that is taken.
    const QString rememberedNumber = original.value(def.numberField).toString();
    result.refusal = CheckTwinSave(db, def, record, &rememberedNumber, &result.error);
    if (result.refusal || !result.error.isEmpty())
        return result;

    // Only where the row still holds what was read: another user's change is
    // reported, never overwritten.
    TwinRecord written = record;
    written.insert(QStringLiteral("Operator"), operatorName);
    written.insert(QStringLiteral("AddTime"), now);
    // These 9 record columns plus Operator and AddTime become conditions of the update. The values
    // are passed as read, without trimming, because they have to equal what the row holds; a value
    // missing from original would make an untouched row look changed.
    QList<Binding> unchanged;
    for (const QString& c : def.recordColumns + QStringList{QStringLiteral("Operator"), QStringLiteral("AddTime")})
        unchanged << Binding{c, original.value(c)};
    const WriteOutcome updated =
        twinWriter(db, def, def.table)
            .update(storedValues(def, written, def.recordColumns, operatorName, now), {{def.key, key}}, unchanged);
    if (!updated.ok) {
        // Tested first, because a conflict asks the user to deal with the other change, not to
        // correct a field.
        if (updated.conflicted) {
            result.conflict = true;
            result.error = RecordSet::ConflictText();
            return result;
        }
        if (!updated.duplicate.isEmpty() && (result.refusal = refusalOf(def, updated)))
            return result;
        // failed() builds a new result, so the refusal has to be filled in after it.
        result = failed(updated.error);
        result.refusal = refusalOf(def, updated);
        return result;
    }

    // A new issue adds a history row; any other change rewrites the newest one. With history keys
    // 3, 7 and 9, a correction updates row 9 and leaves 3 and 7 as they were, while a new issue
    // adds a row under the next number.
    if (change == HistoryChange::NewIssue) {
        const WriteOutcome history = insertHistory(db, def, key, written, operatorName, now);
        if (!history.ok) {
            result.error = history.error;
            result.refusal = refusalOf(def, history);
            return result;
        }
    } else {
        QString error;
        const QVariant newest = ScalarValue(
            db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :key").arg(def.historyKey, def.historyTable, def.key),
            {{QStringLiteral(":key"), key}}, &error);
        if (!error.isEmpty())
            return failed(error);
        // MAX over no rows gives null: a record whose history was deleted is still saved, and no
        // history row is created for it.
        if (!newest.isNull()) {
            // No read values are passed as conditions this time; the test for another user's
            // change was made on the register row above.
            const WriteOutcome history = twinWriter(db, def, def.historyTable)
                                             .update(storedValues(def, written, def.historyColumns, operatorName, now),
                                                     {{def.historyKey, newest}});
            if (!history.ok) {
                result = failed(history.error);
                result.refusal = refusalOf(def, history);
                return result;
            }
        }
    }
    if (!t.commit())
        return failed(t.errorText());
    result.key = key;
    return result;
}

bool ReadTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, TwinRecord* record, QString* error)
{
    // Cleared first, so after a failure the caller holds an empty record and not the previous one.
    record->clear();
    QSqlQuery q = Exec(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :key").arg(def.table, def.key),
                       {{QStringLiteral(":key"), key}});
    if (q.lastError().isValid()) {
        setError(error, ErrorText(q.lastError()));
        return false;
    }
    if (!q.next()) {
        setError(error, QStringLiteral("%1 %2 not found").arg(def.table).arg(key));
        return false;
    }
    const QSqlRecord rec = q.record();
    // Names as the schema writes them, whatever case the engine reports.
    QStringList known = def.recordColumns;
    // HuanZhengRiQi is named separately because the standards definition drops it from
    // recordColumns, yet the history rows copy it from this record.
    known << def.key << QStringLiteral("CatalogID") << QStringLiteral("Operator") << QStringLiteral("AddTime")
          << QStringLiteral("HuanZhengRiQi");
    for (int i = 0; i < rec.count(); ++i) {
        QString name = rec.fieldName(i);
        // Later lookups use the definition's spelling: if an engine reports ZHENGSHUID, it is
        // stored as ZhengShuID. Columns not in the list keep the reported name.
        for (const QString& k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                name = k;
        const QVariant v = q.value(i);
        // Null dates stay null and are not converted, so an empty date can be told from a real
        // one.
        record->insert(name, isDateColumn(name) && !v.isNull() ? QVariant(ToDateTime(v)) : v);
    }
    return true;
}

// Dependent rows go first, through the history set, then the register row. Both steps share one
// transaction, so a failure in the second does not commit the first.
bool DeleteTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, QString* error)
{
    Transaction t(db);
    if (!def.history->deleteMasterRows(db, key, error))
        return false;
    if (const WriteOutcome removed = RecordWriter(db, def.table).remove({{def.key, key}}); !removed.ok) {
        setError(error, removed.message());
        return false;
    }
    if (!t.commit()) {
        setError(error, t.errorText());
        return false;
    }
    return true;
}

// Removes the one history row and leaves the register row alone. If it was the newest, the next
// correction in ModifyTwinRecord rewrites the row that now has the highest key.
bool DeleteTwinHistoryRow(const QSqlDatabase& db, const TwinRegisterDef& def, int historyKey, QString* error)
{
    Transaction t(db);
    if (const WriteOutcome removed = RecordWriter(db, def.historyTable).remove({{def.historyKey, historyKey}});
        !removed.ok) {
        setError(error, removed.message());
        return false;
    }
    if (!t.commit()) {
        setError(error, t.errorText());
        return false;
    }
    return true;
}

// For number A-12 the prefix is followed by a carriage return and then "A-12 的记录吗?".
QString TwinDeleteQuestion(const TwinRegisterDef& def, const QString& number)
{
    return def.deleteQuestionPrefix + QLatin1Char('\r') + number + QStringLiteral(" 的记录吗?");
}

} // namespace tarvex

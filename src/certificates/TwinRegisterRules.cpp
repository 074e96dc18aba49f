#include "certificates/TwinRegisterRules.h"

#include "foundation/base/Log.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/database/NextNumber.h"
#include "foundation/schema/UniqueValues.h"

#include <QSqlRecord>

namespace tarvex {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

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
QVariant stored(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record, const QString& column)
{
    const QVariant v = record.value(column);
    if (column == def.nameField || column == def.numberField)
        return v.isNull() ? v : QVariant(v.toString().trimmed());
    return ToDbValue(db, v);
}

// Does a row other than the remembered value hold this value?
std::optional<bool> taken(const QSqlDatabase& db, const QString& table, const QString& field, const QString& value,
                          QString* error)
{
    QSqlQuery q = Exec(db, Dialect(db).limitOne(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(table, field)),
                       {{QStringLiteral(":v"), value}});
    if (q.lastError().isValid()) {
        setError(error, ErrorText(q.lastError()));
        return std::nullopt;
    }
    return q.next();
}

QSqlError insertHistory(const QSqlDatabase& db, const TwinRegisterDef& def, int historyKey, int key,
                        const TwinRecord& record, const QString& operatorName, const QDateTime& now)
{
    QStringList cols = {def.historyKey, def.key};
    cols << def.historyColumns << QStringLiteral("Operator") << QStringLiteral("AddTime");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral(":h%1").arg(i);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(def.historyTable, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    q.bindValue(marks[0], historyKey);
    q.bindValue(marks[1], key);
    for (int i = 0; i < def.historyColumns.size(); ++i)
        q.bindValue(marks[2 + i], stored(db, def, record, def.historyColumns[i]));
    q.bindValue(marks[cols.size() - 2], operatorName);
    q.bindValue(marks[cols.size() - 1], ToDbValue(db, now));
    q.exec();
    return q.lastError();
}

TwinSaveResult failed(const QString& error)
{
    TwinSaveResult r;
    r.error = error;
    return r;
}

// A name or number another user stored after our check, refused by its unique
// index: the dialog's own message, as if the check had seen it.
std::optional<Refusal> takenMeanwhile(const TwinRegisterDef& def, const QSqlError& error)
{
    const UniqueValue* u = ViolatedUniqueValue(error, def.table);
    if (!u)
        return std::nullopt;
    const QString column = QString::fromLatin1(u->column);
    if (column.compare(def.numberField, Qt::CaseInsensitive) == 0)
        return Refusal{def.numberExists, def.numberField, Refusal::Kind::Warning};
    if (column.compare(def.nameField, Qt::CaseInsensitive) == 0)
        return Refusal{def.nameExists, def.nameField, Refusal::Kind::Warning};
    return std::nullopt;
}

// A value the engine refused to store, as the dialog's message for its field (the engine's words go to
// the log); nullopt for any other failure.
std::optional<Refusal> engineRefusal(const QSqlDatabase& db, const TwinRegisterDef& def, const QString& table,
                                     const QSqlError& error, const TwinRecord& record)
{
    QList<Binding> written;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        written << Binding{it.key(), stored(db, def, record, it.key())};
    const auto fieldOf = [&def](const QString& column) -> const TwinField* {
        for (const TwinField& f : def.dialogFields)
            if (f.field.compare(column, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    };
    const auto r = ReadEngineRefusal(error, table, written, [&](const QString& column) {
        // "标 准 号：" reads "标准号" inside a sentence.
        QString label = fieldOf(column) ? fieldOf(column)->label : QString();
        label.remove(QLatin1Char(' ')).remove(QChar(0x3000)).remove(QChar(0xFF1A));
        return label;
    });
    if (!r)
        return std::nullopt;
    WriteLog(QStringLiteral("%1: %2").arg(table, error.text()));
    const TwinField* f = fieldOf(r->column);
    return Refusal{r->message, f ? f->field : r->column, Refusal::Kind::Warning};
}

} // namespace

std::optional<Refusal> CheckTwinEntry(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                      const TwinRecord* remembered, QString* error)
{
    const auto check = [&](const QString& field, const QString& emptyMessage,
                           const QString& takenMessage) -> std::optional<Refusal> {
        const QString value = trimmedText(record, field);
        if (value.isEmpty())
            return Refusal{emptyMessage, field, Refusal::Kind::Warning};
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

std::optional<Refusal> CheckTwinSave(const QSqlDatabase& db, const TwinRegisterDef& def, const TwinRecord& record,
                                     const QString* rememberedNumber, QString* error)
{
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
    Transaction t(db);
    TwinSaveResult result;
    result.refusal = CheckTwinSave(db, def, record, nullptr, &result.error);
    if (result.refusal || !result.error.isEmpty())
        return result;

    QStringList cols = {def.key, QStringLiteral("CatalogID")};
    cols << def.recordColumns << QStringLiteral("Operator") << QStringLiteral("AddTime");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(def.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlError refused;
    const int key = InsertWithNextNumber(
        db, def.key, def.table,
        [&](int k) {
            QSqlQuery q(db);
            q.prepare(sql);
            q.bindValue(marks[0], k);
            q.bindValue(marks[1], catalogId);
            for (int i = 0; i < def.recordColumns.size(); ++i)
                q.bindValue(marks[2 + i], stored(db, def, record, def.recordColumns[i]));
            q.bindValue(marks[cols.size() - 2], operatorName);
            q.bindValue(marks[cols.size() - 1], ToDbValue(db, now));
            q.exec();
            refused = q.lastError();
            return refused;
        },
        &result.error);
    if (key == 0) {
        // Taken by another user since the check: the check's own message; else what the engine refused.
        if ((result.refusal = takenMeanwhile(def, refused)))
            result.error.clear();
        else
            result.refusal = engineRefusal(db, def, def.table, refused, record);
        return result;
    }
    const int historyKey = InsertWithNextNumber(
        db, def.historyKey, def.historyTable,
        [&](int hk) { return refused = insertHistory(db, def, hk, key, record, operatorName, now); }, &result.error);
    if (historyKey == 0) {
        result.refusal = engineRefusal(db, def, def.historyTable, refused, record);
        return result;
    }
    if (!t.commit())
        return failed(t.errorText());
    result.key = key;
    return result;
}

TwinSaveResult ModifyTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, const TwinRecord& record,
                                const TwinRecord& original, HistoryChange change, const QString& operatorName,
                                const QDateTime& now)
{
    Transaction t(db);
    TwinSaveResult result;
    const QString rememberedNumber = original.value(def.numberField).toString();
    result.refusal = CheckTwinSave(db, def, record, &rememberedNumber, &result.error);
    if (result.refusal || !result.error.isEmpty())
        return result;

    // Only where the row still holds what was read: another user's change is
    // reported, never overwritten.
    const Engine engine = EngineOf(db);
    const QStringList cols = def.recordColumns + QStringList{QStringLiteral("Operator"), QStringLiteral("AddTime")};
    QStringList sets;
    QStringList where = {def.key + QStringLiteral(" = :key")};
    for (int i = 0; i < cols.size(); ++i) {
        sets << QStringLiteral("%1 = :s%2").arg(cols[i]).arg(i);
        where << NullSafeEquals(engine, cols[i], QStringLiteral(":o%1").arg(i));
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                  .arg(def.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
    q.bindValue(QStringLiteral(":key"), key);
    TwinRecord written = record;
    written.insert(QStringLiteral("Operator"), operatorName);
    written.insert(QStringLiteral("AddTime"), now);
    for (int i = 0; i < cols.size(); ++i) {
        q.bindValue(QStringLiteral(":s%1").arg(i), stored(db, def, written, cols[i]));
        q.bindValue(QStringLiteral(":o%1").arg(i), ToDbValue(db, original.value(cols[i])));
    }
    if (!q.exec()) {
        if ((result.refusal = takenMeanwhile(def, q.lastError())))
            return result;
        result = failed(ErrorText(q.lastError()));
        result.refusal = engineRefusal(db, def, def.table, q.lastError(), record);
        return result;
    }
    if (q.numRowsAffected() == 0) {
        result.conflict = true;
        result.error = RecordSet::ConflictText();
        return result;
    }

    if (change == HistoryChange::NewIssue) {
        QSqlError refused;
        const int historyKey = InsertWithNextNumber(
            db, def.historyKey, def.historyTable,
            [&](int hk) { return refused = insertHistory(db, def, hk, key, written, operatorName, now); },
            &result.error);
        if (historyKey == 0) {
            result.refusal = engineRefusal(db, def, def.historyTable, refused, record);
            return result;
        }
    } else {
        QString error;
        const QVariant newest = ScalarValue(
            db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :key").arg(def.historyKey, def.historyTable, def.key),
            {{QStringLiteral(":key"), key}}, &error);
        if (!error.isEmpty())
            return failed(error);
        if (!newest.isNull()) {
            QStringList hcols = def.historyColumns + QStringList{QStringLiteral("Operator"), QStringLiteral("AddTime")};
            QStringList hsets;
            for (int i = 0; i < hcols.size(); ++i)
                hsets << QStringLiteral("%1 = :h%2").arg(hcols[i]).arg(i);
            QSqlQuery h(db);
            h.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :hk")
                          .arg(def.historyTable, hsets.join(QStringLiteral(", ")), def.historyKey));
            for (int i = 0; i < hcols.size(); ++i)
                h.bindValue(QStringLiteral(":h%1").arg(i), stored(db, def, written, hcols[i]));
            h.bindValue(QStringLiteral(":hk"), newest);
            if (!h.exec()) {
                result = failed(ErrorText(h.lastError()));
                result.refusal = engineRefusal(db, def, def.historyTable, h.lastError(), record);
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
    known << def.key << QStringLiteral("CatalogID") << QStringLiteral("Operator") << QStringLiteral("AddTime")
          << QStringLiteral("HuanZhengRiQi");
    for (int i = 0; i < rec.count(); ++i) {
        QString name = rec.fieldName(i);
        for (const QString& k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                name = k;
        const QVariant v = q.value(i);
        record->insert(name, isDateColumn(name) && !v.isNull() ? QVariant(ToDateTime(v)) : v);
    }
    return true;
}

bool DeleteTwinRecord(const QSqlDatabase& db, const TwinRegisterDef& def, int key, QString* error)
{
    Transaction t(db);
    if (!def.history->deleteMasterRows(db, key, error))
        return false;
    if (!ExecOk(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(def.table, def.key),
                {{QStringLiteral(":key"), key}}, error))
        return false;
    if (!t.commit()) {
        setError(error, t.errorText());
        return false;
    }
    return true;
}

bool DeleteTwinHistoryRow(const QSqlDatabase& db, const TwinRegisterDef& def, int historyKey, QString* error)
{
    Transaction t(db);
    if (!ExecOk(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(def.historyTable, def.historyKey),
                {{QStringLiteral(":key"), historyKey}}, error))
        return false;
    if (!t.commit()) {
        setError(error, t.errorText());
        return false;
    }
    return true;
}

QString TwinDeleteQuestion(const TwinRegisterDef& def, const QString& number)
{
    return def.deleteQuestionPrefix + QLatin1Char('\r') + number + QStringLiteral(" 的记录吗?");
}

} // namespace tarvex

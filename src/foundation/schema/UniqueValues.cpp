/*
 * Keeps one list of table columns whose values must not repeat and turns each entry into a unique
 * index. EnsureUniqueIndexes compares the list with the indexes present, looks for repeated values
 * and creates what is missing. When a later save fails, ViolatedUniqueValue goes through the same
 * list to find the entry the database complained about. Both directions depend on indexName giving
 * the same name each time.
 */
#include "foundation/schema/UniqueValues.h"

#include <QSet>

namespace tarvex {

// PostgreSQL cuts identifiers to 63 bytes, so the name is cut here first; otherwise the stored
// name would not be found again by existingIndexes or in an error text.
QString UniqueValue::indexName() const
{
    return QStringLiteral("ux_%1_%2").arg(QLatin1String(table), QLatin1String(column)).left(63);
}

namespace {
// Shared by the index and the search for duplicates, so that the search reports just the values
// the index would refuse.
QString condition(const UniqueValue& u)
{
    return u.emptyAllowed ? QStringLiteral(" WHERE %1 <> ''").arg(QLatin1String(u.column)) : QString();
}
} // namespace

QString UniqueValue::indexStatement() const
{
    // Both engines take partial indexes; a null never equals another.
    return QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)%4")
        .arg(indexName(), QLatin1String(table), QLatin1String(column), condition(*this));
}

// Nulls are left out because GROUP BY would gather them into one group, although the index lets
// them repeat. An empty result also comes back on failure, so the caller has to look at error,
// which is written only then.
QStringList UniqueValue::duplicates(const QSqlDatabase& db, QString* error) const
{
    QStringList out;
    QString where = condition(*this);
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             QStringLiteral("%1 IS NOT NULL").arg(QLatin1String(column));
    QSqlQuery q = Exec(db, QStringLiteral("SELECT MIN(%1), COUNT(*) FROM %2%3 GROUP BY %4 HAVING COUNT(*) > 1 "
                                          "ORDER BY 1")
                               .arg(QLatin1String(column), QLatin1String(table), where, QLatin1String(column)));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return {};
    }
    while (q.next())
        out << QStringLiteral("%1 (%2)").arg(q.value(0).toString()).arg(q.value(1).toInt());
    return out;
}

// The list is built once and lives until the program ends, so pointers to its entries stay valid.
// An entry without the third value has emptyAllowed false: two empty texts then clash like any
// other value.
const std::vector<UniqueValue>& UniqueValues()
{
    // Only values every window that writes them checks; a dictionary that lets
    // names repeat in one of its editors has none, nor have the contact codes
    // (the add dialogs let them repeat). Accounts are checked without regard to
    // case, but databases of older programs may hold "Admin" and "admin": the
    // index guarantees the exact name.
    static const std::vector<UniqueValue> values = {
        {"D_YiQiSheBei", "SheBeiBianHao", true},
        {"Sys_Users", "UserZhangHao"},
        {"J_YiQiLeiBie", "YiQiLeiBie"},
        {"J_SheBeiZhuangTai", "SheBeiZhuangTai"},
        {"J_JianDingDanWei", "MingCheng"},
        {"J_ShiYongBuMen", "BuMenMingCheng"},
        {"J_FangZhiDiDian", "FangZhiDiDian"},
        {"J_JieYongRen", "FangZhiDiDian"},
        {"J_ChangJia", "sname"},
        {"J_JingXiaoShang", "sname"},
        {"D_ChuRuKuDengJi", "DengJiNum", true},
        {"D_BiaoZhunWuZhi", "WuZhiBianHao", true},
        // The register's dialogs refuse an empty name or number, but older
        // databases may hold empty ones: they take no part.
        {"D_ZhengShuInfo", "ZhengShuBianHao", true},
        {"D_ZhengShuInfo", "ZhengShuName", true},
        {"D_BiaoZhunInfo", "BiaoZhunBianHao", true},
        {"D_BiaoZhunInfo", "BiaoZhunName", true},
    };
    return values;
}

const UniqueValue* ViolatedUniqueValue(const QSqlError& error, const QString& table)
{
    if (!IsKeyViolation(error))
        return nullptr;
    // Both sides are compared in lower case, because PostgreSQL folds unquoted index names while
    // SQLite reports names as they were written.
    const QString text = (error.databaseText() + QLatin1Char(' ') + error.driverText()).toLower();
    for (const UniqueValue& u : UniqueValues()) {
        if (table.compare(QLatin1String(u.table), Qt::CaseInsensitive) != 0)
            continue;
        if (text.contains(u.indexName().toLower()))
            return &u;
        const QString qualified =
            QStringLiteral("%1.%2").arg(QLatin1String(u.table), QLatin1String(u.column)).toLower();
        // A match must end where the column name ends. In "unique constraint failed:
        // j_changjia.sname" it starts at 26 and ends at 42; a letter, digit or underscore there
        // would mean a longer column name, and the search goes on.
        for (int at = text.indexOf(qualified); at >= 0; at = text.indexOf(qualified, at + 1)) {
            const int end = at + qualified.size();
            if (end == text.size() || !(text[end].isLetterOrNumber() || text[end] == QLatin1Char('_')))
                return &u;
        }
    }
    return nullptr;
}

namespace {
QSet<QString> existingIndexes(const QSqlDatabase& db, QString* error)
{
    const QString sql = EngineOf(db) == Engine::PostgreSQL
                            ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    QSet<QString> out;
    QSqlQuery q = Exec(db, sql);
    if (q.lastError().isValid() && error)
        *error = EngineErrorText(q.lastError());
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}
} // namespace

bool EnsureUniqueIndexes(const QSqlDatabase& db, QStringList* notes, QString* error)
{
    QString why;
    const QSet<QString> present = existingIndexes(db, &why);
    // A failed query also leaves the set empty, which would look like a database without indexes,
    // so the error is checked before the set is used.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    for (const UniqueValue& u : UniqueValues()) {
        // Only the name is compared. An entry whose emptyAllowed changes keeps its old index until
        // that is dropped.
        if (present.contains(u.indexName().toLower()))
            continue;
        // Checked first, because creating a unique index over repeated values fails and would end
        // the whole run; this way the other entries still get theirs.
        const QStringList repeated = u.duplicates(db, &why);
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return false;
        }
        if (!repeated.isEmpty()) {
            if (notes)
                *notes << QStringLiteral("%1.%2 有重复的值：%3。改正后再次打开数据库时才能保证其唯一。")
                              .arg(QLatin1String(u.table), QLatin1String(u.column),
                                   repeated.join(QStringLiteral("，")));
            continue;
        }
        QSqlQuery q(db);
        if (!q.exec(u.indexStatement())) {
            if (error)
                *error = EngineErrorText(q.lastError()) + QLatin1Char('\n') + u.indexStatement();
            return false;
        }
    }
    return true;
}

} // namespace tarvex

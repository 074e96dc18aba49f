#include "foundation/database/NextNumber.h"

#include "foundation/schema/UniqueValues.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace tarvex {

bool IsSqlIdentifier(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(text).hasMatch();
}

int NextNumber(const QSqlDatabase& db, const QString& column, const QString& table, const QString& condition,
               Bindings params, QString* error)
{
    if (!IsSqlIdentifier(column) || !IsSqlIdentifier(table)) {
        if (error)
            *error = QStringLiteral("invalid column or table name: %1.%2").arg(table, column);
        return 0;
    }
    // MAX ignores nulls on both engines, where ORDER BY ... DESC would put them
    // first on PostgreSQL.
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table);
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QString err;
    const QVariant v = ScalarValue(db, sql, params, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return 0;
    }
    return v.isNull() ? 1 : v.toInt() + 1;
}

bool LockNumbering(const QSqlDatabase& db, const QString& table, QString* error)
{
    if (EngineOf(db) != Engine::PostgreSQL)
        return true;
    // One lock space for the program's numbering; the catalog's folded name keys it.
    QString err;
    ScalarValue(db, QStringLiteral("SELECT pg_advisory_xact_lock(7412, hashtext(:t))"),
                {{QStringLiteral(":t"), table.toLower()}}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

int InsertWithNextNumber(const QSqlDatabase& db, const QString& column, const QString& table,
                         const std::function<QSqlError(int key)>& insert, QString* error, int floor)
{
    if (!IsSqlIdentifier(column) || !IsSqlIdentifier(table)) {
        if (error)
            *error = QStringLiteral("invalid column or table name: %1.%2").arg(table, column);
        return 0;
    }
    std::optional<Transaction> own;
    if (!Transaction::inTransaction(db)) {
        own.emplace(db);
        if (!own->isActive()) {
            if (error)
                *error = own->errorText();
            return 0;
        }
    }
    if (!LockNumbering(db, table, error))
        return 0;
    // Only writers outside the program collide now; the limit stops a broken insert.
    constexpr int attempts = 100;
    int key = 0;
    for (int i = 0; i < attempts; ++i) {
        const int next = NextNumber(db, column, table, {}, {}, error);
        if (next == 0)
            return 0;
        // After a collision, the number we read may be stale in our own
        // snapshot; never go below the one that just failed.
        key = std::max({next, floor, key + 1});
        QSqlError failure;
        WithSavepoint(db, [&] {
            failure = insert(key);
            return !failure.isValid();
        });
        if (!failure.isValid()) {
            if (own && !own->commit()) {
                if (error)
                    *error = own->errorText();
                return 0;
            }
            return key;
        }
        // Another unique value (a code) is no reason to take the next number.
        if (!IsKeyViolation(failure) || ViolatedUniqueValue(failure, table)) {
            if (error)
                *error = ErrorText(failure);
            return 0;
        }
    }
    if (error)
        *error = QStringLiteral("no free key in %1.%2 after %3 attempts").arg(table, column).arg(attempts);
    return 0;
}

} // namespace tarvex

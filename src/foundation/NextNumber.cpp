#include "foundation/NextNumber.h"

#include <QRegularExpression>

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

int InsertWithNextNumber(const QSqlDatabase& db, const QString& column, const QString& table,
                         const std::function<QSqlError(int key)>& insert, QString* error)
{
    constexpr int attempts = 20;
    int key = 0;
    for (int i = 0; i < attempts; ++i) {
        const int next = NextNumber(db, column, table, {}, {}, error);
        if (next == 0)
            return 0;
        // After a collision, the number we read may be stale in our own
        // snapshot; never go below the one that just failed.
        key = std::max(next, key + 1);
        QSqlError failure;
        WithSavepoint(db, [&] {
            failure = insert(key);
            return !failure.isValid();
        });
        if (!failure.isValid())
            return key;
        if (!IsKeyViolation(failure)) {
            if (error)
                *error = failure.text();
            return 0;
        }
    }
    if (error)
        *error = QStringLiteral("no free key in %1.%2 after %3 attempts").arg(table, column).arg(attempts);
    return 0;
}

} // namespace tarvex

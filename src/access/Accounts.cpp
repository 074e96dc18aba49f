/*
 * Turns an account name into the one Sys_Users row it stands for. The select text is built apart
 * from its execution, so that the rights queries can embed the same choice of row as a subquery.
 */
#include "access/Accounts.h"

namespace tarvex {

QString SelectUserByAccount(const QString& columns)
{
    // For rows "admin" and "Admin" and the typed text "Admin", the CASE gives 1 and 0, so "Admin"
    // comes first; without an exact match the lowest UserID wins.
    return QStringLiteral("SELECT %1 FROM Sys_Users WHERE lower(UserZhangHao) = lower(:Account) "
                          "ORDER BY CASE WHEN UserZhangHao = :AccountExact THEN 0 ELSE 1 END, UserID LIMIT 1")
        .arg(columns);
}

std::optional<int> FindUserId(const QSqlDatabase& db, const QString& account, QString* error)
{
    QSqlQuery q = Exec(db, SelectUserByAccount(QStringLiteral("UserID")),
                       {AccountBinding(account), AccountExactBinding(account)});
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

} // namespace tarvex

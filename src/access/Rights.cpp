/*
 * Answers what an account may do by reading Staff_Privilege and Sys_Users. The database lookups
 * share the select from Accounts, so they settle on the same row for the same text, while the
 * administrator check compares the text alone. Nothing is kept between calls.
 */
#include "access/Rights.h"

#include "access/Accounts.h"
#include "access/Session.h"
#include "foundation/database/Database.h"

namespace tarvex {

bool HasRight(const QSqlDatabase& db, const QString& account, int right)
{
    // The account is matched as at login, so a user who typed another letter
    // case gets the rights of the row that let them in.
    const QVariant v =
        ScalarValue(db,
                    QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege "
                                   "WHERE PRIVILEGE_ID = :PRIVILEGE_ID AND PARTY_ROLE_ID = (%1)")
                        .arg(SelectUserByAccount(QStringLiteral("UserID"))),
                    {{QStringLiteral(":PRIVILEGE_ID"), right}, AccountBinding(account), AccountExactBinding(account)});
    // The test is for presence, not truth: the select returns the right's own number, so right 0
    // would count as held too.
    return v.isValid() && !v.isNull();
}

QSet<int> AccountRights(const QSqlDatabase& db, const QString& account)
{
    QSet<int> out;
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege WHERE PARTY_ROLE_ID = (%1)")
                           .arg(SelectUserByAccount(QStringLiteral("UserID"))),
                       {AccountBinding(account), AccountExactBinding(account)});
    // A null would become 0 in toInt and show up as right 0, so it is skipped. Duplicate rows fold
    // into one entry of the set.
    while (q.next())
        if (!q.value(0).isNull())
            out.insert(q.value(0).toInt());
    return out;
}

bool HasRight(int right)
{
    return HasRight(MainDatabase(), CurrentSession().CurrentAccount, right);
}

QString NoRightMessage()
{
    return QStringLiteral("您没有此项操作的权限！");
}

bool IsAdminAccount(const QString& account)
{
    // The letter case counts here, unlike in the lookups: "admin" can find the row of "Admin" and
    // still gives false.
    return account == QLatin1String("Admin");
}

bool MayChangePassword(const QSqlDatabase& db, const QString& account)
{
    const QVariant v = ScalarValue(db, SelectUserByAccount(QStringLiteral("ChangPass")),
                                   {AccountBinding(account), AccountExactBinding(account)});
    return !v.toBool();
}

} // namespace tarvex

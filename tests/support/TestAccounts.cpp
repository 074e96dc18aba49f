/*
 * Gives test accounts their rights straight in the database and marks the current session as
 * logged in, without a password check. LogInWithEveryRight() works on the main database, which
 * must already be open.
 */
#include "TestAccounts.h"

#include "access/Session.h"
#include "foundation/base/Privileges.h"
#include "foundation/database/Database.h"

namespace tarvex::test {

bool GrantRights(const QSqlDatabase& db, const QString& account, const QList<int>& rights)
{
    const QVariant user = ScalarValue(db, QStringLiteral("SELECT UserID FROM Sys_Users WHERE UserZhangHao = :a"),
                                      {{QStringLiteral(":a"), account}});
    // An unknown account gives no row and so an invalid value; rights are then left unchanged.
    if (!user.isValid() || user.isNull())
        return false;
    for (int right : rights) {
        const Bindings pair{{QStringLiteral(":u"), user}, {QStringLiteral(":r"), right}};
        // A right already held is skipped, so repeated calls add no duplicate pair.
        if (ScalarValue(db,
                        QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege "
                                       "WHERE PARTY_ROLE_ID = :u AND PRIVILEGE_ID = :r"),
                        pair)
                .isValid())
            continue;
        if (!ExecOk(db, QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (:u, :r)"),
                    pair))
            return false;
    }
    return true;
}

bool GrantEveryRight(const QSqlDatabase& db, const QString& account)
{
    QList<int> rights;
    for (const PrivilegeDef& p : PrivilegeTree())
        rights << p.id;
    return GrantRights(db, account, rights);
}

bool LogInWithEveryRight(const QString& account)
{
    // Rights come first: if granting fails, the session stays as it was.
    if (!GrantEveryRight(MainDatabase(), account))
        return false;
    Session& s = CurrentSession();
    s.CurrentAccount = account;
    s.LoggedIn = true;
    return true;
}

} // namespace tarvex::test

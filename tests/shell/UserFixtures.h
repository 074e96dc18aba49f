#pragma once

#include "foundation/database/Database.h"
#include "shell/Passwords.h"

#include <QList>

namespace tarvex::test {

// A Sys_Users row; pass is stored as given (null, empty, digits or a hash).
inline bool addUser(const QSqlDatabase& db, int id, const QString& account, const QVariant& pass,
                    const QVariant& state = 0, const QVariant& group = QVariant(QMetaType::fromType<int>()))
{
    return ExecOk(
        db,
        QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState, UserSetID) "
                       "VALUES (:id, :acc, :name, :pass, :state, :grp)"),
        {{QStringLiteral(":id"), id},
         {QStringLiteral(":acc"), account},
         {QStringLiteral(":name"), account},
         {QStringLiteral(":pass"), pass},
         {QStringLiteral(":state"), state},
         {QStringLiteral(":grp"), group}});
}

// Makes the database one of an older program that may hold an account twice:
// such a database has no unique index of accounts until the repeats are mended.
inline bool allowRepeatedAccounts(const QSqlDatabase& db)
{
    QSqlQuery q(db); // PostgreSQL prepares no DDL
    return q.exec(QStringLiteral("DROP INDEX IF EXISTS ux_Sys_Users_UserZhangHao"));
}

inline QString hashOf(const QString& password)
{
    return HashPassword(password).value_or(QString());
}

inline bool grant(const QSqlDatabase& db, int userId, const QList<int>& rights)
{
    for (int r : rights) {
        if (!ExecOk(db, QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (:u, :r)"),
                    {{QStringLiteral(":u"), userId}, {QStringLiteral(":r"), r}}))
            return false;
    }
    return true;
}

inline QList<int> heldRights(const QSqlDatabase& db, int userId)
{
    QList<int> out;
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege WHERE PARTY_ROLE_ID = :u "
                                      "ORDER BY PRIVILEGE_ID"),
                       {{QStringLiteral(":u"), userId}});
    while (q.next())
        out.append(q.value(0).toInt());
    return out;
}

inline QVariant storedPassword(const QSqlDatabase& db, int userId)
{
    return ScalarValue(db, QStringLiteral("SELECT UserPass FROM Sys_Users WHERE UserID = :u"),
                       {{QStringLiteral(":u"), userId}});
}

} // namespace tarvex::test

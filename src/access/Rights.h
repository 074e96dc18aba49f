#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// Whether the account holds right n (a Staff_Privilege row for the account's
// Sys_Users row, found as at login: without regard to letter case).
bool HasRight(const QSqlDatabase& db, const QString& account, int right);

// Every right the account holds, found as HasRight finds one, in one statement:
// the menus ask for dozens at each login. Empty when the account has none or
// the rights cannot be read.
QSet<int> AccountRights(const QSqlDatabase& db, const QString& account);

// HasRight for CurrentSession().CurrentAccount on the main connection.
bool HasRight(int right);

// What a refused command or window tells the user.
QString NoRightMessage();

// "用户管理" is for the account typed exactly "Admin".
bool IsAdminAccount(const QString& account);

// Whether the account's user may change the password (ChangPass false).
bool MayChangePassword(const QSqlDatabase& db, const QString& account);

} // namespace tarvex

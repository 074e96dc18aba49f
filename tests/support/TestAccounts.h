#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tarvex::test {

// Gives the account's Sys_Users row every right of the rights tree (on top of
// what it holds), so that a test of a window can reach it through its command.
bool GrantEveryRight(const QSqlDatabase& db, const QString& account = QStringLiteral("Admin"));

// Gives the account these rights (on top of what it holds).
bool GrantRights(const QSqlDatabase& db, const QString& account, const QList<int>& rights);

// Logs the account in on the main connection holding every right.
bool LogInWithEveryRight(const QString& account = QStringLiteral("Admin"));

} // namespace tarvex::test

#pragma once

#include "foundation/database/Database.h"

#include <optional>

namespace tarvex {

// Accounts are compared without regard to letter case, as the older databases
// did; when several rows match, the one spelled exactly as typed wins.
//
// A select of `columns` from that one Sys_Users row. Bind :Account and
// :AccountExact to the account text (the two helpers below).
QString SelectUserByAccount(const QString& columns);

inline Binding AccountBinding(const QString& account)
{
    return {QStringLiteral(":Account"), account};
}
inline Binding AccountExactBinding(const QString& account)
{
    return {QStringLiteral(":AccountExact"), account};
}

// The UserID of the account's row; empty when there is none or on error (error set).
std::optional<int> FindUserId(const QSqlDatabase& db, const QString& account, QString* error = nullptr);

} // namespace tarvex

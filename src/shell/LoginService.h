#pragma once

#include "foundation/database/Database.h"

#include <QStringList>

namespace tarvex {

enum class LoginResult {
    Ok,
    UnknownAccount, // counted
    NotAuthorised,  // UserState 1; not counted
    Suspended,      // UserState 2; not counted
    WrongPassword,  // counted
    DatabaseError,  // not counted
};

// The rules of the login dialog, without the dialog.
class LoginService
{
public:
    // Counted failures before the one that closes the dialog.
    static constexpr int AllowedFailures = 3;

    explicit LoginService(QSqlDatabase db) : m_db(std::move(db)) {}

    // The accounts offered in the account box, ordered by the users' names.
    // False (error set) when the list cannot be read.
    bool accounts(QStringList* out, QString* error) const;

    // One press of "登 录". On success with a password still in the older digit
    // encoding, the stored value is replaced by a hash (a failure to do so is
    // logged and does not refuse the login).
    LoginResult attempt(const QString& account, const QString& password);

    // The failures counted so far, and whether the last one used up the attempts.
    int countedFailures() const { return m_counted; }
    bool exhausted() const { return m_counted > AllowedFailures; }
    QString errorText() const { return m_error; }

private:
    QSqlDatabase m_db;
    int m_counted = 0;
    QString m_error;
};

} // namespace tarvex

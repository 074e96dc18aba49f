/*
 * Checks a login against Sys_Users and lists the accounts to offer. An attempt looks up the row,
 * refuses by state, verifies the password and then replaces an older stored form with a hash.
 * Unknown accounts and wrong passwords raise a counter that is never reset here.
 */
#include "shell/LoginService.h"

#include "access/Accounts.h"
#include "foundation/base/Log.h"
#include "foundation/records/RecordWriter.h"
#include "shell/Passwords.h"

namespace tarvex {

// The list is cleared only once the query has succeeded, so a failed read leaves the caller's
// entries as they were.
bool LoginService::accounts(QStringList* out, QString* error) const
{
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT UserZhangHao FROM Sys_Users ORDER BY UserName"));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    out->clear();
    while (q.next())
        out->append(q.value(0).toString());
    return true;
}

LoginResult LoginService::attempt(const QString& account, const QString& password)
{
    m_error.clear();
    QSqlQuery q = Exec(m_db, SelectUserByAccount(QStringLiteral("UserID, UserPass, UserState")),
                       {AccountBinding(account), AccountExactBinding(account)});
    if (q.lastError().isValid()) {
        m_error = EngineErrorText(q.lastError());
        return LoginResult::DatabaseError;
    }
    if (!q.next()) {
        ++m_counted;
        return LoginResult::UnknownAccount;
    }
    const int userId = q.value(0).toInt();
    const QVariant stored = q.value(1);
    const QString state = q.value(2).isNull() ? QString() : q.value(2).toString().trimmed();
    // The three values are copied out first, because finish() drops the result before the later
    // update uses the same connection.
    q.finish();
    // The state is checked before the password, and such presses are not counted.
    if (!state.isEmpty()) {
        // States that are not numbers, or are numbers other than 1 and 2, go on to the password
        // check.
        bool numeric = false;
        const int value = state.toInt(&numeric);
        if (numeric && value == 1)
            return LoginResult::NotAuthorised;
        if (numeric && value == 2)
            return LoginResult::Suspended;
    }
    if (!VerifyPassword(password, stored)) {
        ++m_counted;
        return LoginResult::WrongPassword;
    }
    if (IsLegacyPassword(stored)) {
        const std::optional<QString> hash = HashPassword(password);
        WriteOutcome written;
        // Kept when HashPassword gives no value; otherwise the update's outcome replaces the whole
        // object.
        written.error = QStringLiteral("password hashing failed");
        if (hash)
            written = RecordWriter(m_db, QStringLiteral("Sys_Users"))
                          .update({{QStringLiteral("UserPass"), *hash}}, {{QStringLiteral("UserID"), userId}});
        if (!written.ok)
            WriteLog(written.message());
    }
    return LoginResult::Ok;
}

} // namespace tarvex

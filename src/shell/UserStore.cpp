/*
 * Reads and writes the users in Sys_Users, their rights in Staff_Privilege and the functions their
 * group brings in Sys_UsersFunc. Saving a user, deleting one and saving rights each run in a
 * Transaction and return without committing when a step fails. Saving a user also brings the
 * functions in line with the group. Reads go through failed() and most writes through wrote(),
 * which put the message into the optional error text.
 */
#include "shell/UserStore.h"

#include "access/Accounts.h"
#include "foundation/records/RecordWriter.h"
#include "shell/Passwords.h"

namespace tarvex {

namespace {

// The user's row, its fields named as the user dialog names them.
RecordWriter userWriter(const QSqlDatabase& db)
{
    RecordWriter writer(db, QStringLiteral("Sys_Users"));
    writer.label(QStringLiteral("UserZhangHao"), QStringLiteral("登录名"))
        .label(QStringLiteral("UserName"), QStringLiteral("真实姓名"))
        .label(QStringLiteral("Sex"), QStringLiteral("性别"))
        .label(QStringLiteral("Dept"), QStringLiteral("部门"))
        .label(QStringLiteral("Duty"), QStringLiteral("职务"))
        .label(QStringLiteral("E_mail"), QStringLiteral("电子信箱"));
    return writer;
}

// True when done; else the message (a refused value's, or the database's) in error.
bool wrote(const WriteOutcome& written, QString* error)
{
    if (!written.ok && error)
        *error = written.message();
    return written.ok;
}

// For binding: a missing value becomes a null that still has the type int, so the column is set to
// NULL and not to 0.
QVariant nullableInt(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<int>());
    return value.toInt();
}

// For reading: NULL becomes an invalid variant, so that "no value" stays distinct from a stored 0.
QVariant intOrNull(const QVariant& stored)
{
    return stored.isNull() ? QVariant() : QVariant(stored.toInt());
}

// Returns true on an error, the opposite sense of wrote().
bool failed(const QSqlQuery& q, QString* error)
{
    if (!q.lastError().isValid())
        return false;
    if (error)
        *error = EngineErrorText(q.lastError());
    return true;
}

// The order must match the indexes 0 to 9 in readUser(); a column added here needs its line there.
// UserPass is not among them, so a loaded record carries no password.
const QString userColumns =
    QStringLiteral("UserID, UserZhangHao, UserName, UserSetID, UserState, Sex, Dept, Duty, E_mail, ChangPass");

UserRecord readUser(const QSqlQuery& q)
{
    UserRecord u;
    u.userId = q.value(0).toInt();
    u.account = q.value(1).toString();
    u.name = q.value(2).toString();
    u.userSetId = intOrNull(q.value(3));
    u.userState = intOrNull(q.value(4));
    u.sex = q.value(5).toString();
    u.dept = q.value(6).toString();
    u.duty = q.value(7).toString();
    u.email = q.value(8).toString();
    u.changPass = q.value(9).toBool();
    return u;
}
} // namespace

QString UserStateText(const QVariant& state)
{
    if (state.isNull() || !state.isValid())
        return {};
    bool ok = false;
    // Goes through trimmed text, so a number and a text such as " 2 " are read alike. Text that is
    // no number gives an empty result, as does an unknown state.
    const int value = state.toString().trimmed().toInt(&ok);
    if (!ok)
        return {};
    switch (value) {
    case UserState::InUse:
        return QStringLiteral("使用中");
    case UserState::NotAuthorised:
        return QStringLiteral("未授权");
    case UserState::Suspended:
        return QStringLiteral("暂停使用");
    default:
        return {};
    }
}

bool IsAdminAnyCase(const QString& account)
{
    return account.toLower() == QLatin1String("admin");
}

// The admin account, a missing state and a state that is not a number return the buttons as
// default-built. Otherwise each known state allows removal and exactly one of the other three:
// Suspended, for example, gives remove and resume.
UserButtons ButtonStatesFor(const QString& account, const QVariant& state)
{
    UserButtons b;
    if (IsAdminAnyCase(account) || state.isNull() || !state.isValid())
        return b;
    bool ok = false;
    const int value = state.toString().trimmed().toInt(&ok);
    if (!ok)
        return b;
    b.remove = value == UserState::InUse || value == UserState::NotAuthorised || value == UserState::Suspended;
    b.suspend = value == UserState::InUse;
    b.authorise = value == UserState::NotAuthorised;
    b.resume = value == UserState::Suspended;
    return b;
}

// The output list is replaced only after the query has succeeded.
bool UserStore::list(QList<UserRecord>* out, QString* error) const
{
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT %1 FROM Sys_Users ORDER BY UserID").arg(userColumns));
    if (failed(q, error))
        return false;
    out->clear();
    while (q.next())
        out->append(readUser(q));
    return true;
}

// Both a database error and an unknown id give an empty optional. Only the database error writes
// to the error text, so clear it beforehand to tell the two apart.
std::optional<UserRecord> UserStore::load(int userId, QString* error) const
{
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT %1 FROM Sys_Users WHERE UserID = :UserID").arg(userColumns),
                       {{QStringLiteral(":UserID"), userId}});
    if (failed(q, error) || !q.next())
        return std::nullopt;
    return readUser(q);
}

// Compares without regard to case, so "Admin" collides with "admin". The user being edited is left
// out through exceptUserId, otherwise their own row would count as a clash. The flag is set only
// when the function returns true.
bool UserStore::accountTaken(const QString& account, int exceptUserId, bool* taken, QString* error) const
{
    QSqlQuery q = Exec(m_db,
                       QStringLiteral("SELECT UserID FROM Sys_Users WHERE lower(UserZhangHao) = lower(:UserZhangHao) "
                                      "AND UserID <> :UserID"),
                       {{QStringLiteral(":UserZhangHao"), account}, {QStringLiteral(":UserID"), exceptUserId}});
    if (failed(q, error))
        return false;
    *taken = q.next();
    return true;
}

// Inserts when loaded is null, otherwise updates the row of loaded->userId. Returns the user's id,
// or 0 on failure. The loaded record must still hold the values from before the edit, because its
// account and group decide which functions are taken away.
int UserStore::saveUser(const UserRecord& user, const UserRecord* loaded, const std::optional<QString>& newPassword,
                        QString* error, bool* accountTaken)
{
    if (accountTaken)
        *accountTaken = false;
    // Null keeps the stored password.
    QVariant password(QMetaType::fromType<QString>());
    // An existing user without a new password skips this and keeps the old one. A new user without
    // a password gets the empty text, which HashPassword returns for empty input.
    if (newPassword || !loaded) {
        const std::optional<QString> hash = HashPassword(newPassword.value_or(QString()));
        if (!hash) {
            if (error)
                *error = QStringLiteral("password hashing failed");
            return 0;
        }
        password = *hash;
    }
    const QString account = user.account.trimmed();
    const QVariant group = nullableInt(user.userSetId);
    const QVariant state = nullableInt(user.userState);

    // Started after the hashing, which is slow on purpose, so the transaction stays short.
    Transaction t(m_db);
    if (!t.isActive()) {
        if (error)
            *error = t.errorText();
        return 0;
    }
    QList<Binding> values{
        {QStringLiteral("UserZhangHao"), account},     {QStringLiteral("UserName"), user.name.trimmed()},
        {QStringLiteral("UserSetID"), group},          {QStringLiteral("UserState"), state},
        {QStringLiteral("Sex"), user.sex.trimmed()},   {QStringLiteral("Dept"), user.dept.trimmed()},
        {QStringLiteral("Duty"), user.duty.trimmed()}, {QStringLiteral("E_mail"), user.email.trimmed()},
        {QStringLiteral("ChangPass"), user.changPass}};
    // A variant made from a type alone is null, but one holding a QString is not, even when the
    // text is empty. An empty new password is therefore written, while an unchanged one leaves
    // UserPass out of the update.
    if (!password.isNull())
        values << Binding{QStringLiteral("UserPass"), password};
    const RecordWriter writer = userWriter(m_db);
    const WriteOutcome written = loaded ? writer.update(values, {{QStringLiteral("UserID"), loaded->userId}})
                                        : writer.insertNextNumber(QStringLiteral("UserID"), values);
    if (!written.ok) {
        // Lets the caller tell a duplicate from other failures.
        if (accountTaken)
            *accountTaken = !written.duplicate.isEmpty();
        if (error)
            *error = written.message();
        return 0;
    }
    const int userId = loaded ? loaded->userId : written.key.toInt();
    // The update succeeded but matched no row, so the user was removed after being loaded. Without
    // this check the save would report success.
    if (loaded && written.rows == 0) {
        if (error)
            *error = QStringLiteral("user %1 no longer exists").arg(userId);
        return 0;
    }
    // For a new user the old account is empty and the old group invalid, so nothing is taken away.
    // The trimmed account is passed, the same text that was just written to Sys_Users.
    if (!syncGroupFunctions(loaded ? loaded->account : QString(), loaded ? loaded->userSetId : QVariant(), account,
                            user.userSetId, error))
        return 0;
    if (!t.commit()) {
        if (error)
            *error = t.errorText();
        return 0;
    }
    return userId;
}

// Takes away the old group's functions when the group changes, then adds those of the new group
// that are missing. With an old group of functions 1, 2, 3 and a new one of 2, 4, it removes 1, 2,
// 3 and inserts 2 and 4; a function 9 held besides these stays. It opens no transaction itself and
// relies on the one in saveUser().
bool UserStore::syncGroupFunctions(const QString& oldAccount, const QVariant& oldGroup, const QString& account,
                                   const QVariant& group, QString* error)
{
    auto functionsOf = [&](const QVariant& setId, QList<int>* out) {
        QSqlQuery q = Exec(m_db, QStringLiteral("SELECT FuncID FROM Sys_UsersSetFunc WHERE UserSetID = :UserSetID"),
                           {{QStringLiteral(":UserSetID"), setId.toInt()}});
        if (failed(q, error))
            return false;
        while (q.next())
            out->append(q.value(0).toInt());
        return true;
    };
    const bool hadGroup = oldGroup.isValid() && !oldGroup.isNull();
    const bool hasGroup = group.isValid() && !group.isNull();
    // An unchanged group skips the removal but still reaches the insert loop, so saving a user
    // again fills in functions added to the group since.
    if (hadGroup && (!hasGroup || oldGroup.toInt() != group.toInt())) {
        QList<int> functions;
        if (!functionsOf(oldGroup, &functions))
            return false;
        for (int f : functions) {
            if (!wrote(RecordWriter(m_db, QStringLiteral("Sys_UsersFunc"))
                           .remove({{QStringLiteral("UserZhangHao"), oldAccount}, {QStringLiteral("FuncID"), f}}),
                       error))
                return false;
        }
    }
    // A user who has left a group without joining another is done after the removal.
    if (!hasGroup)
        return true;
    QList<int> functions;
    if (!functionsOf(group, &functions))
        return false;
    for (int f : functions) {
        const Bindings key = {{QStringLiteral(":UserZhangHao"), account}, {QStringLiteral(":FuncID"), f}};
        QSqlQuery q = Exec(
            m_db,
            QStringLiteral("SELECT FuncID FROM Sys_UsersFunc WHERE UserZhangHao = :UserZhangHao AND FuncID = :FuncID"),
            key);
        if (failed(q, error))
            return false;
        // The user already holds this function, perhaps apart from the group; inserting it again
        // would make a second row for the same pair.
        if (q.next())
            continue;
        if (!wrote(RecordWriter(m_db, QStringLiteral("Sys_UsersFunc"))
                       .insert({{QStringLiteral("UserZhangHao"), account}, {QStringLiteral("FuncID"), f}}),
                   error))
            return false;
    }
    return true;
}

bool UserStore::deleteUser(int userId, QString* error)
{
    Transaction t(m_db);
    if (!t.isActive()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    // The rights go first and the user's row last, inside one transaction. The || stops at the
    // first failure, so the user is not removed when the rights could not be.
    if (!wrote(
            RecordWriter(m_db, QStringLiteral("Staff_Privilege")).remove({{QStringLiteral("PARTY_ROLE_ID"), userId}}),
            error) ||
        !wrote(userWriter(m_db).remove({{QStringLiteral("UserID"), userId}}), error))
        return false;
    if (!t.commit()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    return true;
}

bool UserStore::setState(int userId, int state, QString* error)
{
    return wrote(userWriter(m_db).update({{QStringLiteral("UserState"), state}}, {{QStringLiteral("UserID"), userId}}),
                 error);
}

// Applies only the rights listed in ticks; others the user holds are left alone. A user holding 5
// and 8, saved with 3 held and 5 not held, ends up with 3 and 8. Removals run before inserts, all
// within one transaction.
bool UserStore::saveRights(int userId, const std::vector<RightTick>& ticks, QString* error)
{
    Transaction t(m_db);
    if (!t.isActive()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    for (const RightTick& r : ticks) {
        if (r.held)
            continue;
        if (!wrote(RecordWriter(m_db, QStringLiteral("Staff_Privilege"))
                       .remove({{QStringLiteral("PARTY_ROLE_ID"), userId}, {QStringLiteral("PRIVILEGE_ID"), r.id}}),
                   error))
            return false;
    }
    for (const RightTick& r : ticks) {
        if (!r.held)
            continue;
        const Bindings pair = {{QStringLiteral(":PARTY_ROLE_ID"), userId}, {QStringLiteral(":PRIVILEGE_ID"), r.id}};
        QSqlQuery q =
            Exec(m_db,
                 QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege WHERE PARTY_ROLE_ID = :PARTY_ROLE_ID "
                                "AND PRIVILEGE_ID = :PRIVILEGE_ID"),
                 pair);
        if (failed(q, error))
            return false;
        // A right that is already held needs no second row.
        if (q.next())
            continue;
        if (!wrote(RecordWriter(m_db, QStringLiteral("Staff_Privilege"))
                       .insert({{QStringLiteral("PARTY_ROLE_ID"), userId}, {QStringLiteral("PRIVILEGE_ID"), r.id}}),
                   error))
            return false;
    }
    if (!t.commit()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    return true;
}

// The output is replaced only when the query succeeds; a user without rights gives an empty list
// and true.
bool UserStore::rightsOf(int userId, QList<int>* out, QString* error) const
{
    QSqlQuery q = Exec(m_db,
                       QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege WHERE PARTY_ROLE_ID = :PARTY_ROLE_ID "
                                      "ORDER BY PRIVILEGE_ID"),
                       {{QStringLiteral(":PARTY_ROLE_ID"), userId}});
    if (failed(q, error))
        return false;
    out->clear();
    while (q.next())
        out->append(q.value(0).toInt());
    return true;
}

// The old password is checked before the two new entries are compared, so a wrong old password is
// reported even when the confirmation differs too. Failed covers database and hashing errors, with
// the message in error.
PasswordChange UserStore::changePassword(const QString& account, const QString& oldPassword, const QString& newPassword,
                                         const QString& confirmation, QString* error)
{
    QSqlQuery q = Exec(m_db, SelectUserByAccount(QStringLiteral("UserID, UserPass")),
                       {AccountBinding(account), AccountExactBinding(account)});
    if (failed(q, error))
        return PasswordChange::Failed;
    // An unknown account gives the same answer as a wrong password. The order matters: the value
    // may be read only after next() has reached a row.
    if (!q.next() || !VerifyPassword(oldPassword, q.value(1)))
        return PasswordChange::WrongOldPassword;
    const int userId = q.value(0).toInt();
    // Releases the result before the update on the same connection; the id has been copied out
    // already.
    q.finish();
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    const std::optional<QString> hash = HashPassword(newPassword);
    if (!hash) {
        if (error)
            *error = QStringLiteral("password hashing failed");
        return PasswordChange::Failed;
    }
    if (!wrote(userWriter(m_db).update({{QStringLiteral("UserPass"), *hash}}, {{QStringLiteral("UserID"), userId}}),
               error))
        return PasswordChange::Failed;
    return PasswordChange::Changed;
}

} // namespace tarvex

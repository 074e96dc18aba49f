#pragma once

#include "foundation/database/Database.h"

#include <QList>
#include <optional>
#include <vector>

namespace tarvex {

// Sys_Users.UserState.
namespace UserState {
enum : int { InUse = 0, NotAuthorised = 1, Suspended = 2 };
}

// "使用中", "未授权", "暂停使用" for 0, 1, 2; blank for anything else.
QString UserStateText(const QVariant& state);

// Whether the account is Admin's in any letter case; such a row cannot be
// deleted, suspended or renamed.
bool IsAdminAnyCase(const QString& account);

// One Sys_Users row as the user manager and the user dialog edit it.
struct UserRecord
{
    int userId = 0;
    QString account;                       // UserZhangHao
    QString name;                          // UserName
    QVariant userSetId;                    // null: no group
    QVariant userState = UserState::InUse; // null: none
    QString sex, dept, duty, email;
    bool changPass = false; // true: the user may not change the password
};

// Which of the manager's four state buttons apply to a row.
struct UserButtons
{
    bool remove = false;
    bool authorise = false;
    bool suspend = false;
    bool resume = false;
};
UserButtons ButtonStatesFor(const QString& account, const QVariant& state);

// A node of the rights tree and whether it is held (ticked or partly ticked).
struct RightTick
{
    int id;
    bool held;
};

enum class PasswordChange { Changed, WrongOldPassword, Mismatch, Failed };

// The rules of the user manager, the user dialog and the change-password dialog.
// Nothing here talks to the user: failures come back as error texts.
class UserStore
{
public:
    explicit UserStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every user, by UserID.
    bool list(QList<UserRecord>* out, QString* error) const;
    std::optional<UserRecord> load(int userId, QString* error = nullptr) const;

    // Whether another row (not exceptUserId) has the account, in any letter case.
    bool accountTaken(const QString& account, int exceptUserId, bool* taken, QString* error) const;

    // Saves the user in one transaction: a new row keyed by the next UserID when
    // loaded is null, else the row loaded. Texts are stored trimmed. newPassword
    // empty keeps the stored password (a new user gets the empty one). The
    // group's functions follow a change of group. Returns the UserID, 0 on error.
    // accountTaken is set when another user stored the same account meanwhile.
    int saveUser(const UserRecord& user, const UserRecord* loaded, const std::optional<QString>& newPassword,
                 QString* error, bool* accountTaken = nullptr);

    // The user's row and rights together.
    bool deleteUser(int userId, QString* error);
    bool setState(int userId, int state, QString* error);

    // One transaction: an unheld node's pair is removed, a held one's added when
    // missing. Rights not in the list stay as they are.
    bool saveRights(int userId, const std::vector<RightTick>& ticks, QString* error);

    // The held rights of a user.
    bool rightsOf(int userId, QList<int>* out, QString* error) const;

    // The old password is checked like a login; the new one is stored hashed.
    PasswordChange changePassword(const QString& account, const QString& oldPassword, const QString& newPassword,
                                  const QString& confirmation, QString* error);

private:
    bool syncGroupFunctions(const QString& oldAccount, const QVariant& oldGroup, const QString& account,
                            const QVariant& group, QString* error);

    QSqlDatabase m_db;
};

} // namespace tarvex

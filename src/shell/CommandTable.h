#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

namespace tarvex {

// What decides whether a menu or command may be used by the logged-in account.
enum class CommandGate {
    Always,         // no right needed
    Right,          // the right `right`
    RightOrAdmin,   // the right `right`, or the account typed exactly "Admin"
    AdminAccount,   // only the account typed exactly "Admin"
    ChangePassword, // the account's user may change the password
};

// One entry of the main window's menus: a menu (top level or submenu) or a command.
struct CommandDef
{
    bool isMenu = false;
    QString objectName; // "Menu_YeWuTaiZhang", "Act_YiQiSheBeiTaiZhang"
    QString caption;
    QString parent; // objectName of the enclosing menu; empty: the menu bar (menus) or no bar (commands)
    bool beginsGroup = false;
    CommandGate gate = CommandGate::Always;
    int right = 0;
};

// A toolbar button mirroring a menu command.
struct ToolButtonDef
{
    QString objectName; // "ToolBt_YiQiTaiZhang"
    QString caption;
    QString command; // objectName of the mirrored command; empty: the button that is always disabled
    bool beginsGroup = false;
};

// The menus and commands in the order they are shown; a menu comes before its contents.
const std::vector<CommandDef>& CommandTable();
const std::vector<ToolButtonDef>& ToolBarTable();

// The account's facts that gating needs, asked only when an entry needs them.
struct GateFacts
{
    QString account;
    std::function<bool(int right)> hasRight;
    std::function<bool()> mayChangePassword;
};

// The facts of the account on db, each read once, when an entry first needs it:
// the rights in one statement rather than one per entry. Nobody logged in (an
// empty account) reads nothing.
GateFacts AccountGateFacts(const QSqlDatabase& db, const QString& account);

// Whether the entry may be used. Nobody logged in (an empty account) may use only
// the entries that need nothing.
bool IsPermitted(const CommandDef& def, const GateFacts& facts);

} // namespace tarvex

#pragma once

#include <QKeySequence>
#include <QList>
#include <QStringList>

class QObject;
class QWidget;

namespace tarvex {

// A key of the usual record commands and the objectNames of the commands it
// runs, the first one a window has: Ctrl+S "BarBt_Save", Ctrl+N "BarBt_Add",
// Ctrl+F the find box "Edit_Find", F5 "BarBt_Refresh" or "BarBt_Query".
struct CommandShortcut
{
    QKeySequence key;
    QStringList names;
};

const QList<CommandShortcut>& CommandShortcuts();

// A command marked with this property (true) takes no key: a "查询" that opens
// another window instead of running the query again.
inline constexpr char kNoCommandShortcut[] = "noCommandShortcut";

// The action, button or find box of the window the shortcut runs; null when
// the window has none.
QObject* CommandShortcutTarget(const QWidget* window, const CommandShortcut& shortcut);

// Runs the shortcut's command when it is enabled (a find box gets the focus,
// its page shown first); false when there is nothing to run.
bool RunCommandShortcut(QWidget* window, const CommandShortcut& shortcut);

// Gives the window the keys, active while the focus is inside it, so that
// windows side by side in the main window keep their own commands.
void InstallCommandShortcuts(QWidget* window);

// Adds the key to the tooltips of the window's commands ("保存 (Ctrl+S)").
void ShowShortcutsInToolTips(const QWidget* window);

} // namespace tarvex

#pragma once

#include "foundation/base/TParaPack.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

namespace tarvex {

// What a subsystem sees of the main window. A subsystem gives the menu commands
// of its windows their openers, opens another subsystem's window by running that
// subsystem's command, and adds the checks that run once a user has logged in;
// it never includes the main window nor another subsystem's windows.
class CommandHost
{
public:
    // What choosing a command does; `request` names the record to open on
    // (the default TParaPack when chosen from a menu or the toolbar).
    using CommandOpener = std::function<void(CommandHost& host, const TParaPack& request)>;
    // Runs after each login at start-up, once the commands follow the new account's rights.
    using LoginCheck = std::function<void(CommandHost& host)>;

    virtual ~CommandHost() = default;

    // Gives the command with this caption (the menu's caption, e.g. "仪器设备台帐")
    // its opener. A command without one stays disabled whatever the rights; an
    // empty opener takes it away again. False when no command has the caption.
    virtual bool registerCommand(const QString& caption, CommandOpener opener) = 0;
    // Runs the command's opener with the request when the logged-in account may
    // run the command now (its rights as the database holds them at this moment,
    // whatever the menu shows); otherwise tells the user so and opens nothing.
    // False when the command has no opener or was refused.
    virtual bool runCommand(const QString& caption, const TParaPack& request = {}) = 0;
    // Whether the logged-in account may run the command now; asks nothing of the user.
    virtual bool mayRunCommand(const QString& caption) const = 0;
    // Adds a check for the start-up login; checks run in the order they were added.
    virtual void registerLoginCheck(LoginCheck check) = 0;

    // Where the record windows live.
    virtual QMdiArea* mdiArea() const = 0;
    // The parent for the commands' modal dialogs.
    virtual QWidget* hostWindow() = 0;

    // registerCommand with an opener that shows the child window of class T once
    // and brings it forward afterwards (OpenChildWindow); factory defaults to new T.
    template <class T> bool registerChildWindow(const QString& caption, std::function<T*()> factory = {})
    {
        return registerCommand(caption, [factory](CommandHost& host, const TParaPack&) {
            T* window = nullptr;
            OpenChildWindow<T>(host.mdiArea(), window, factory);
        });
    }

    // Shows a short note in the status bar for a few seconds.
    virtual void showNote(const QString& text) { (void)text; }

    // The host whose window holds the widget (a record window inside the MDI
    // area); null when it is shown elsewhere.
    static CommandHost* of(const QWidget* widget);
    // Tells the user in the host's status bar that a save of the widget's window worked.
    static void reportSaved(const QWidget* widget);
};

} // namespace tarvex

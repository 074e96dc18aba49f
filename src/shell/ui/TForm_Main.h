#pragma once

#include "foundation/database/Reconnect.h"
#include "foundation/ui/windows/CommandHost.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace tarvex {

struct CommandDef;
class MainBackdrop;
class WindowMenu;

// The frame of the application: an MDI parent holding every record window, the
// menus and toolbar of the command table, the status bar, the background picture
// with the titles, and the start-up login. It has the openers of its own windows;
// the subsystems register theirs through the CommandHost interface.
class TForm_Main : public QMainWindow, public CommandHost
{
    Q_OBJECT
public:
    using LoginRunner = std::function<bool(QWidget* parent)>;

    explicit TForm_Main(QWidget* parent = nullptr);
    ~TForm_Main() override;

    // CommandHost
    bool registerCommand(const QString& caption, CommandOpener opener) override;
    bool runCommand(const QString& caption, const TParaPack& request = {}) override;
    bool mayRunCommand(const QString& caption) const override;
    void registerLoginCheck(LoginCheck check) override;
    QMdiArea* mdiArea() const override { return m_mdi; }
    QWidget* hostWindow() override { return this; }
    // In the status bar's middle panel, for a few seconds.
    void showNote(const QString& text) override;

    // The command's action by its caption; null when there is none.
    QAction* commandAction(const QString& caption) const;

    // Enables every menu and command from the logged-in account's rights; the
    // toolbar buttons follow their commands.
    void ApplyCommandGating();
    // Shows S_UIConfigure's first row: the company name, the program's title and
    // the background picture, each only when set; then lays out the titles.
    void ApplyInterfaceConfiguration();
    // Centres the titles over the background picture.
    void LayoutTitles();

    // Whether the first show starts the login (on by default).
    void setAutoLogin(bool on) { m_autoLogin = on; }
    // Replaces the login dialog (tests).
    void setLoginRunner(LoginRunner runner);

    // "重新登录": true when a user logged in; then the status bar and the commands follow the new account.
    bool relogin();

    // The status bar clock's text, e.g. "2024年3月5日 07:08:09".
    static QString ClockText(const QDateTime& time);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The bars cannot be hidden or customised.
    QMenu* createPopupMenu() override { return nullptr; }

private:
    struct Command
    {
        const CommandDef* def;
        QAction* action;
        CommandOpener opener;
        bool permitted = false;
    };

    const Command* findCommand(const QString& caption) const;
    void buildBars();
    void buildWindowMenu();
    void buildStatusBar();
    void buildBackdrop();
    void updateCommandState(Command& command);
    void loginAtStartup();
    void showAccount();
    void updateClock();
    void showConnectionState(ConnectionWatch::State state);

    QMdiArea* m_mdi;
    MainBackdrop* m_imageMain = nullptr;
    QLabel* m_labSoftName = nullptr;
    QLabel* m_labCompanyName = nullptr;
    QToolBar* m_toolBar = nullptr;
    WindowMenu* m_windowMenu = nullptr;
    QTimer* m_timerLogin = nullptr;
    QTimer* m_clockTimer = nullptr;
    QTimer* m_noteTimer = nullptr;
    std::vector<QLabel*> m_panels;
    std::vector<Command> m_commands;
    std::vector<LoginCheck> m_loginChecks;
    QHash<QString, QMenu*> m_menus; // by objectName
    LoginRunner m_login;
    bool m_autoLogin = true;
    bool m_shown = false;
    bool m_connectionDown = false;
    QString m_noteStyle;
};

} // namespace tarvex

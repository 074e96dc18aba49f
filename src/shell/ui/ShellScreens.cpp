#include "shell/ui/ShellScreens.h"

#include "foundation/ui/ScreenCatalog.h"
#include "shell/Session.h"
#include "shell/ui/TAboutBox.h"
#include "shell/ui/TForm_Main.h"
#include "shell/ui/TSys_UIConfigure_Form.h"
#include "shell/ui/UserScreens.h"

#include <QAction>
#include <QSysInfo>

namespace tarvex {

namespace {
void logInAsAdmin()
{
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    CurrentSession().LoggedIn = true;
    CurrentSession().ConfirmExit = false; // the tool closes windows without questions
}
} // namespace

void RegisterShellScreens()
{
    Screen main;
    main.name = QStringLiteral("main-window");
    main.size = QSize(1280, 800);
    main.make = [] {
        logInAsAdmin();
        auto* w = new TForm_Main;
        w->setAutoLogin(false);
        w->setLoginRunner([](QWidget*) {
            logInAsAdmin();
            return true;
        });
        w->ApplyInterfaceConfiguration();
        return w;
    };
    main.prepare = [](QWidget* w) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin(); // shows the account and applies the rights
        form->LayoutTitles();
    };
    AddScreen(main);

    // After login, with a child window open inside.
    Screen withChild = main;
    withChild.name = QStringLiteral("main-window-child");
    withChild.prepare = [](QWidget* w) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin(); // shows the account and applies the rights
        form->LayoutTitles();
        form->runCommand(QStringLiteral("仪器状态"));
    };
    AddScreen(withChild);

    Screen config;
    config.name = QStringLiteral("interface-configuration");
    config.make = [] { return new TSys_UIConfigure_Form; };
    AddScreen(config);

    Screen about;
    about.name = QStringLiteral("about");
    about.make = [] { return new TAboutBox(QSysInfo::prettyProductName()); };
    AddScreen(about);

    RegisterUserScreens();
}

} // namespace tarvex

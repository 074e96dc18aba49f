/*
 * Adds the configuration and about dialogs to the screenshot catalog and leaves the user dialogs
 * to RegisterUserScreens.
 */
#include "shell/ui/ShellScreens.h"

#include "foundation/ui/windows/ScreenCatalog.h"
#include "shell/ui/TAboutBox.h"
#include "shell/ui/TSys_UIConfigure_Form.h"
#include "shell/ui/UserScreens.h"

#include <QSysInfo>

namespace tarvex {

void RegisterShellScreens()
{
    Screen config;
    config.name = QStringLiteral("interface-configuration");
    config.make = [] { return new TSys_UIConfigure_Form; };
    AddScreen(config);

    Screen about;
    about.name = QStringLiteral("about");
    // Names the system it runs on, so the picture differs between machines.
    about.make = [] { return new TAboutBox(QSysInfo::prettyProductName()); };
    AddScreen(about);

    RegisterUserScreens();
}

} // namespace tarvex

/*
 * Binds the main window's own command names to actions on that window, ignoring the host and
 * parameters each call passes in.
 */
#include "shell/ui/ShellCommands.h"

#include "shell/ui/TAboutBox.h"
#include "shell/ui/TForm_Main.h"
#include "shell/ui/TSys_ChangePass_Form.h"
#include "shell/ui/TSys_UIConfigure_Form.h"
#include "shell/ui/TSys_UserManager_Form.h"

namespace tarvex {

void RegisterShellCommands(TForm_Main& main)
{
    // Copied into each lambda, so the window must live as long as its commands can run.
    TForm_Main* m = &main;
    main.registerCommand(QStringLiteral("重新登录"), [m](CommandHost&, const TParaPack&) { m->relogin(); });
    main.registerCommand(QStringLiteral("更改密码"), [m](CommandHost&, const TParaPack&) { OpenChangePassword(m); });
    main.registerCommand(QStringLiteral("退出系统"), [m](CommandHost&, const TParaPack&) { m->close(); });
    main.registerCommand(QStringLiteral("用户管理"), [m](CommandHost&, const TParaPack&) { OpenUserManager(m); });
    main.registerCommand(QStringLiteral("界面配置"), [m](CommandHost&, const TParaPack&) {
        // A false result leaves the current interface as it is.
        if (OpenInterfaceConfiguration(m))
            m->ApplyInterfaceConfiguration();
    });
    main.registerCommand(QStringLiteral("版本信息"), [m](CommandHost&, const TParaPack&) { ShowAboutBox(m); });
}

} // namespace tarvex

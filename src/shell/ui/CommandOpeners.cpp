/*
 * Binds the main window's own command names to their actions, then lets each subsystem add its own
 * to the same window. The lambdas capture nothing: they act on the window passed in when the
 * command runs, so they hold no pointer that could go stale.
 */
#include "shell/ui/CommandOpeners.h"

#include "basicdata/ui/BasicDataCommands.h"
#include "basicdata/ui/NameDictionaryCommands.h"
#include "ledger/ui/LedgerCommands.h"
#include "ledger/ui/QueryCommands.h"
#include "reminders/ui/ReminderCommands.h"

#include "shell/ui/TAboutBox.h"
#include "shell/ui/TForm_Main.h"
#include "shell/ui/TSys_ChangePass_Form.h"
#include "shell/ui/TSys_UIConfigure_Form.h"
#include "shell/ui/TSys_UserManager_Form.h"

namespace tarvex {

void RegisterCommandOpeners(TForm_Main& main)
{
    main.registerCommand(QStringLiteral("重新登录"), [](TForm_Main& m) { m.relogin(); });
    main.registerCommand(QStringLiteral("更改密码"), [](TForm_Main& m) { OpenChangePassword(&m); });
    main.registerCommand(QStringLiteral("退出系统"), [](TForm_Main& m) { m.close(); });
    main.registerCommand(QStringLiteral("用户管理"), [](TForm_Main& m) { OpenUserManager(&m); });
    main.registerCommand(QStringLiteral("界面配置"), [](TForm_Main& m) {
        // The new configuration is applied only when the dialog returns true; otherwise the window
        // keeps its present look.
        if (OpenInterfaceConfiguration(&m))
            m.ApplyInterfaceConfiguration();
    });
    main.registerCommand(QStringLiteral("版本信息"), [](TForm_Main& m) { ShowAboutBox(&m); });

    // Each subsystem registers the commands of the windows it has.
    RegisterBasicDataCommands(main);
    RegisterNameDictionaryCommands(main);
    RegisterLedgerCommands(main);
    RegisterQueryCommands(main);
    RegisterReminderCommands(main);
}

} // namespace tarvex

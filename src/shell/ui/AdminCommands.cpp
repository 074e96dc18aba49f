#include "shell/ui/AdminCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "shell/ui/BackupRestore.h"
#include "shell/ui/TConfigParam_Form.h"

namespace tarvex {

void RegisterAdminCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("备份数据"),
                         [](CommandHost& h, const TParaPack&) { RunBackup(h.hostWindow()); });
    host.registerCommand(QStringLiteral("还原数据"), [](CommandHost& h, const TParaPack&) { RunRestore(h); });
    // New settings move the main connection: the dialog closes the record windows on it, on 确定 only.
    host.registerCommand(QStringLiteral("配置参数"),
                         [](CommandHost& h, const TParaPack&) { RunParameterDialog(h.hostWindow(), h.mdiArea()); });
}

} // namespace tarvex

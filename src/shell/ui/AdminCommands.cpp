#include "shell/ui/AdminCommands.h"

#include "foundation/ui/CommandHost.h"
#include "shell/ui/BackupRestore.h"
#include "shell/ui/TConfigParam_Form.h"

#include <QMdiArea>

namespace tarvex {

void RegisterAdminCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("备份数据"),
                         [](CommandHost& h, const TParaPack&) { RunBackup(h.hostWindow()); });
    host.registerCommand(QStringLiteral("还原数据"), [](CommandHost& h, const TParaPack&) { RunRestore(h); });
    host.registerCommand(QStringLiteral("配置参数"), [](CommandHost& h, const TParaPack&) {
        // New settings move the main connection: the record windows on it close
        // first (asking about unsaved changes); one that stays open stops the command.
        if (QMdiArea* mdi = h.mdiArea()) {
            mdi->closeAllSubWindows();
            if (!mdi->subWindowList().isEmpty())
                return;
        }
        RunParameterDialog(h.hostWindow());
    });
}

} // namespace tarvex

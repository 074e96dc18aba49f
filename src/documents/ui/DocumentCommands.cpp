/*
 * Registers a command that opens the document manager in the host's MDI area; the surrounding
 * QMdiSubWindow is maximized, not the form, because the frame is what the area lays out.
 */
#include "documents/ui/DocumentCommands.h"

#include "documents/ui/TSys_FileManage_Form.h"
#include "foundation/ui/windows/CommandHost.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterDocumentCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("文件管理"), [](CommandHost& h, const TParaPack&) {
        TSys_FileManage_Form* window = nullptr;
        if (OpenChildWindow<TSys_FileManage_Form>(h.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace tarvex

/*
 * Installs the handler that opens the instrument-name window in the MDI area of the host running
 * the command.
 */
#include "basicdata/ui/NameDictionaryCommands.h"

#include "basicdata/ui/TJiChu_SheBeiMingCheng_Form.h"
#include "foundation/ui/windows/CommandHost.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterNameDictionaryCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("仪器名称"), [](CommandHost& h, const TParaPack&) {
        TJiChu_SheBeiMingCheng_Form* window = nullptr;
        // The window pointer is used only after a true result; without an MDI sub-window as parent
        // nothing is maximised.
        if (OpenChildWindow<TJiChu_SheBeiMingCheng_Form>(h.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace tarvex

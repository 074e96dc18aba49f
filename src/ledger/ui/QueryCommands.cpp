/*
 * Registers the command that opens the instrument query window in the host's MDI area, and
 * maximizes the window when it sits in an MDI subwindow.
 */
#include "ledger/ui/QueryCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "ledger/ui/TYiQiSheBei_Query_Form.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterQueryCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("仪器设备查询"), [](CommandHost& h, const TParaPack&) {
        TYiQiSheBei_Query_Form* window = nullptr;
        OpenChildWindow<TYiQiSheBei_Query_Form>(h.mdiArea(), window);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    });
}

} // namespace tarvex

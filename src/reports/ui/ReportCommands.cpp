/*
 * Registers one command per summary descriptor, each of which activates its open window or creates
 * it.
 */
#include "reports/ui/ReportCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "reports/SummaryDescriptors.h"
#include "reports/ui/SummaryWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tarvex {

void RegisterReportCommands(CommandHost& host)
{
    for (const SummaryDescriptor& d : SummaryDescriptors()) {
        // Copied so that the handler, which runs later, owns its key and does not refer to the
        // loop variable.
        const QString windowClass = d.windowClass;
        host.registerCommand(d.command, [windowClass](CommandHost& h, const TParaPack&) {
            // The eight windows share one class: an open one is found by its name.
            for (QMdiSubWindow* sub : h.mdiArea()->subWindowList()) {
                if (sub->widget() && sub->widget()->objectName() == windowClass) {
                    ActivateChildWindow(h.mdiArea(), sub);
                    return;
                }
            }
            // Reached only when no subwindow's widget bears the class name; the descriptor is
            // looked up again by that name.
            auto* window = new SummaryWindow(*FindSummaryDescriptor(windowClass), MainDatabase());
            if (QMdiSubWindow* sub = AddChildWindow(h.mdiArea(), window))
                sub->showMaximized();
        });
    }
}

} // namespace tarvex

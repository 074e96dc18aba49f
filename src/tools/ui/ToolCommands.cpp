/*
 * Registers the four ledger and query commands, with one template supplying the handler for each
 * window class.
 */
#include "tools/ui/ToolCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "tools/ui/TBiaoZhunWuZhi_Query_Form.h"
#include "tools/ui/TForm_StandardGoodsCurtain.h"

#include <QMdiSubWindow>

namespace tarvex {

namespace {

template <class T> void registerMaximized(CommandHost& host, const QString& caption)
{
    // The lambda captures nothing, because the window class is fixed by the template argument.
    host.registerCommand(caption, [](CommandHost& h, const TParaPack&) {
        T* window = nullptr;
        // An MDI child's parent widget is its QMdiSubWindow, and that frame is what has to be
        // maximized, not the form inside it.
        if (OpenChildWindow<T>(h.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace

void RegisterToolCommands(CommandHost& host)
{
    registerMaximized<TForm_StandardGoodsCurtain>(host, ToolKindOf(ToolType::Tool).ledgerCommand);
    registerMaximized<TTaiZhang_JiaJu_Form>(host, ToolKindOf(ToolType::Fixture).ledgerCommand);
    registerMaximized<TBiaoZhunWuZhi_Query_Form>(host, ToolKindOf(ToolType::Tool).queryCommand);
    registerMaximized<TQuery_JiaJu_Form>(host, ToolKindOf(ToolType::Fixture).queryCommand);
}

} // namespace tarvex

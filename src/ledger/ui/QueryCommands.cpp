#include "ledger/ui/QueryCommands.h"

#include "ledger/ui/TYiQiSheBei_Query_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterQueryCommands(TForm_Main& main)
{
    main.registerCommand(QStringLiteral("仪器设备查询"), [](TForm_Main& m) {
        TYiQiSheBei_Query_Form* window = nullptr;
        OpenChildWindow<TYiQiSheBei_Query_Form>(m.mdiArea(), window);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    });
}

} // namespace tarvex

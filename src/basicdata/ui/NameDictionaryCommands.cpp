#include "basicdata/ui/NameDictionaryCommands.h"

#include "basicdata/ui/TJiChu_SheBeiMingCheng_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterNameDictionaryCommands(TForm_Main& main)
{
    main.registerCommand(QStringLiteral("仪器名称"), [](TForm_Main& m) {
        TJiChu_SheBeiMingCheng_Form* window = nullptr;
        if (OpenChildWindow<TJiChu_SheBeiMingCheng_Form>(m.mdiArea(), window))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->showMaximized();
    });
}

} // namespace tarvex

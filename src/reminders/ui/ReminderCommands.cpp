#include "reminders/ui/ReminderCommands.h"

#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"
#include "shell/ui/TForm_Main.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterReminderCommands(TForm_Main& main)
{
    main.registerCommand(QStringLiteral("仪器提醒"), [](TForm_Main& m) {
        TSys_WakenCheck_Form* window = nullptr;
        if (OpenChildWindow<TSys_WakenCheck_Form>(m.mdiArea(), window))
            QObject::connect(window, &TSys_WakenCheck_Form::ledgerRequested, &m, [&m](int bianHao, int catalogId) {
                ShowEquipmentCurtain(m, TParaPack{bianHao, catalogId});
            });
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    });
    main.registerCommand(QStringLiteral("提醒配置"), [](TForm_Main& m) {
        TSys_WakenConfig_Form dialog(&m);
        dialog.exec();
    });
}

} // namespace tarvex

#include "reminders/ui/ReminderCommands.h"

#include "foundation/ui/CommandHost.h"
#include "reminders/ReminderChecks.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"

#include <QMdiSubWindow>

namespace tarvex {

void RegisterReminderCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("仪器提醒"), [](CommandHost& h, const TParaPack&) {
        TSys_WakenCheck_Form* window = nullptr;
        if (OpenChildWindow<TSys_WakenCheck_Form>(h.mdiArea(), window))
            QObject::connect(window, &TSys_WakenCheck_Form::ledgerRequested, window, [&h](int bianHao, int catalogId) {
                h.runCommand(QStringLiteral("仪器设备台帐"), TParaPack{bianHao, catalogId});
            });
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    });
    host.registerCommand(QStringLiteral("提醒配置"), [](CommandHost& h, const TParaPack&) {
        TSys_WakenConfig_Form dialog(h.hostWindow());
        dialog.exec();
    });
    // After login, each reminder window with something due opens by itself.
    host.registerLoginCheck([](CommandHost& h) {
        if (InstrumentReminderCheck())
            h.runCommand(QStringLiteral("仪器提醒"));
        if (CertificateReminderCheck())
            h.runCommand(QStringLiteral("证书提醒"));
        if (StandardReminderCheck())
            h.runCommand(QStringLiteral("标准提醒"));
    });
}

} // namespace tarvex

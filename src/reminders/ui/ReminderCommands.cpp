/*
 * Puts four commands and one login check into the host. The window commands get their form from
 * OpenChildWindow, connect its double-click signal when that returns true, and maximize the
 * sub-window around it. The signal leads back into the host, which runs a register's command with
 * the row's key and CatalogID. The login check opens windows through the same commands by name, so
 * its captions must match the registered ones.
 */
#include "reminders/ui/ReminderCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "reminders/ReminderChecks.h"
#include "reminders/ui/TSys_BiaoZhunWakenCheck_Form.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"
#include "reminders/ui/TSys_ZhengShuWakenCheck_Form.h"

#include <QMdiSubWindow>

namespace tarvex {

namespace {

// A certificate or standard reminder window: a double click opens the register on the row.
template <class T>
void registerValidityWindow(CommandHost& host, const QString& caption, const QString& registerCommand)
{
    // The register's name is captured by value because the host keeps the lambda after this
    // function has returned.
    host.registerCommand(caption, [registerCommand](CommandHost& h, const TParaPack&) {
        T* window = nullptr;
        // A second connection on the same window would run the register's command twice for one
        // double click, so it depends on the result. The pointer is used below in either case.
        if (OpenChildWindow<T>(h.mdiArea(), window))
            QObject::connect(window, &TSys_WakenCheck_Form::openRequested, window,
                             [&h, registerCommand](const QString&, int key, int catalogId) {
                                 h.runCommand(registerCommand, TParaPack{key, catalogId});
                             });
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            sub->showMaximized();
    });
}

} // namespace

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
    registerValidityWindow<TSys_ZhengShuWakenCheck_Form>(host, QStringLiteral("证书提醒"), QStringLiteral("证书管理"));
    registerValidityWindow<TSys_BiaoZhunWakenCheck_Form>(host, QStringLiteral("标准提醒"), QStringLiteral("标准管理"));
    // After login, each reminder window with something due opens by itself, for
    // an account that may open it; the others are not even asked what is due.
    host.registerLoginCheck([](CommandHost& h) {
        const QString instruments = QStringLiteral("仪器提醒");
        const QString certificates = QStringLiteral("证书提醒");
        const QString standards = QStringLiteral("标准提醒");
        if (h.mayRunCommand(instruments) && InstrumentReminderCheck())
            h.runCommand(instruments);
        // A failing certificate check skips the standard check.
        bool failed = false;
        // An account that may not open certificates never reaches the check, so failed stays false
        // and the standard check still gets its turn.
        if (h.mayRunCommand(certificates) && CertificateReminderCheck(&failed))
            h.runCommand(certificates);
        if (!failed && h.mayRunCommand(standards) && StandardReminderCheck())
            h.runCommand(standards);
    });
}

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// "仪器提醒" (the reminder window, maximized; its ledger requests run the
// ledger's command) and "提醒配置" (the dialog); and the login-time check that
// opens the reminder windows with something due.
void RegisterReminderCommands(CommandHost& host);

} // namespace tarvex

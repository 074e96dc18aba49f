#pragma once

namespace tarvex {

class TForm_Main;

// "仪器提醒" (the reminder window, maximized) and "提醒配置" (the dialog).
void RegisterReminderCommands(TForm_Main& main);

} // namespace tarvex

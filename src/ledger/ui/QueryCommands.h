#pragma once

namespace tarvex {

class CommandHost;

// "仪器设备查询" (the toolbar's "仪器查询" runs the same command): the query
// window, opened once and maximized in the main window.
void RegisterQueryCommands(CommandHost& host);

} // namespace tarvex

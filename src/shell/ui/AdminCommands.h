#pragma once

namespace tarvex {

class CommandHost;

// Gives "备份数据", "还原数据" and "配置参数" their openers.
void RegisterAdminCommands(CommandHost& host);

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// "工具台帐", "夹具台帐", "工具查询" and "夹具查询": each opens its window
// once, maximized, and brings it forward afterwards.
void RegisterToolCommands(CommandHost& host);

} // namespace tarvex

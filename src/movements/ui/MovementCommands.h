#pragma once

namespace tarvex {

class CommandHost;

// "出入库登记表" (and its toolbar button) and "仪器借用".
void RegisterMovementCommands(CommandHost& host);

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// Gives the dictionary commands of the basic data menu, and those placed on no
// bar, their editors (each opened once, maximised in the MDI area).
void RegisterBasicDataCommands(CommandHost& host);

} // namespace tarvex

#pragma once

namespace tarvex {

class TForm_Main;

// Gives the dictionary commands of the basic data menu, and those placed on no
// bar, their editors (each opened once, maximised in the MDI area).
void RegisterBasicDataCommands(TForm_Main& main);

} // namespace tarvex

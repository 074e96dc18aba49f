#pragma once

namespace tarvex {

class TForm_Main;

// Gives the main window's own commands (login, password, users, interface,
// about) their openers; the main window calls it once.
void RegisterShellCommands(TForm_Main& main);

} // namespace tarvex

#pragma once

namespace tarvex {

// Adds the shell's dialogs (login, users, configuration, about) to the screenshot catalog;
// the main window with every command is the application's screen (app/Screens).
void RegisterShellScreens();

} // namespace tarvex

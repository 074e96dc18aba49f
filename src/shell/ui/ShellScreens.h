#pragma once

namespace tarvex {

// Adds the shell's windows (main window, login, users, configuration) to the screenshot catalog.
void RegisterShellScreens();

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// Gives each command whose window exists its opener and adds the login-time
// checks: every subsystem's registration, called once for each main window.
// A subsystem that adds a window registers its command in its own Register...Commands
// function, called from here.
void RegisterCommandOpeners(CommandHost& host);

} // namespace tarvex

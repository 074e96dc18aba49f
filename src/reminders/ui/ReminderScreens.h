#pragma once

namespace tarvex {

// The reminder window's pages and tabs and the configuration dialog, on the demo database.
void RegisterReminderScreens();

} // namespace tarvex

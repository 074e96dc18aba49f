#pragma once

namespace tarvex {

// Adds the login, user manager, user dialog and change-password windows to the
// screenshot catalog.
void RegisterUserScreens();

} // namespace tarvex

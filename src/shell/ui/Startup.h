#pragma once

namespace tarvex {

// Connects the main database, reporting a failure to the user. Returns false
// when the program must end.
bool StartupConnect();

// Routes log failures to the user as message boxes.
void InstallLogFailureMessages();

} // namespace tarvex

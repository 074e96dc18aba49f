#pragma once

namespace tarvex {

// Adds the connection dialogs (parameters, set-up wizard, server browser) to the screenshot catalog.
void RegisterAdminScreens();

} // namespace tarvex

#pragma once

namespace tarvex {

// Adds the document subsystem's windows to the screenshot catalog.
void RegisterDocumentsScreens();

} // namespace tarvex

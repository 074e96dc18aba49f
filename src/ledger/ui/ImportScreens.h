#pragma once

namespace tarvex {

// The import's preview on the demo database, for tarvex-shots.
void RegisterImportScreens();

} // namespace tarvex

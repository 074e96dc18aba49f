#pragma once

namespace tarvex {

// The instrument query window on the demo database.
void RegisterQueryScreens();

} // namespace tarvex

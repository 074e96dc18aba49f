#pragma once

namespace tarvex {

// The tools and fixtures ledgers and queries for tarvex-shots.
void RegisterToolScreens();

} // namespace tarvex

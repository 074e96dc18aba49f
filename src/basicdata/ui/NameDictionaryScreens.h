#pragma once

namespace tarvex {

// The instrument-name dictionary and its add dialog, for the screenshot tool.
void RegisterNameDictionaryScreens();

} // namespace tarvex

#pragma once

namespace tarvex {

// Adds the pickers and their add dialogs to the screenshot catalog.
void RegisterPickerScreens();

} // namespace tarvex

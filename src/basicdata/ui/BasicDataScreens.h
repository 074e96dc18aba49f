#pragma once

namespace tarvex {

// Adds every dictionary editor to the screenshot catalog ("dict_<table>").
void RegisterBasicDataScreens();

} // namespace tarvex

#pragma once

namespace tarvex {

class TForm_Main;

// Gives each command whose window exists its action; every main window calls it
// once. A subsystem that adds a window registers its command here.
void RegisterCommandOpeners(TForm_Main& main);

} // namespace tarvex

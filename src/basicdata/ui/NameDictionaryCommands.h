#pragma once

namespace tarvex {

class TForm_Main;

// The main window's command "仪器名称": the instrument-name dictionary, once, maximized.
void RegisterNameDictionaryCommands(TForm_Main& main);

} // namespace tarvex

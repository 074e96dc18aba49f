#pragma once

namespace tarvex {

class CommandHost;

// The main window's command "仪器名称": the instrument-name dictionary, once, maximized.
void RegisterNameDictionaryCommands(CommandHost& host);

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// "文件管理": the document manager, maximized.
void RegisterDocumentCommands(CommandHost& host);

} // namespace tarvex

#pragma once

namespace tarvex {

class CommandHost;

// The summary windows' commands: each opens its window once, maximized, and brings it forward afterwards.
void RegisterReportCommands(CommandHost& host);

} // namespace tarvex

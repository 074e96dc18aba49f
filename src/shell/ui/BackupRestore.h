#pragma once

class QWidget;

namespace tarvex {

class CommandHost;

// "备份数据": a backup of the open database under a name the user chooses
// (proposed in Backup/, created at first use). An existing file is never
// overwritten. True when a backup was written.
bool RunBackup(QWidget* parent);

// "还原数据": after the question, a safety copy of the open database, then the
// backup the user chooses replaces it. Record windows are closed first (their
// unsaved changes asked for). On success the program ends without the exit
// question; on failure it stays open on the old database. True when restored.
bool RunRestore(CommandHost& host);

} // namespace tarvex

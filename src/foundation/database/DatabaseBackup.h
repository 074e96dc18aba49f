#pragma once

#include "foundation/database/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tarvex {

// Backups of the configured database and restoring one: on SQLite a consistent
// copy of the file taken while it is in use, on PostgreSQL a pg_dump archive.
// Nothing here shows a message; the error texts are for the user.

enum class BackupPurpose {
    Routine,       // "备份数据"
    BeforeRestore, // the safety copy a restore takes first
};

// AppFolder()/Backup, where backups are proposed.
QString BackupFolderPath();
// Creates the backup folder when missing; false when it cannot be made.
bool EnsureBackupFolder();
// The proposed file name: the purpose's prefix and the moment as
// "yyyy年MM月dd日 HH时mm分ss秒.bak".
QString ProposedBackupName(BackupPurpose purpose, const QDateTime& at);

// Writes a backup of the database open under connectionName to target. An
// existing target is never touched: the backup is written beside it as a
// partial file (target + ".part", removed at the next start when the program
// is killed meanwhile) and moved to the name only when complete and when the
// name is still free. The file is readable by its owner only.
bool BackupDatabase(const QString& connectionName, const QString& target, QString* error);

// Whether file is a backup of this program's database for the engine of params:
// a SQLite database or a pg_dump archive holding the program's tables (of this
// or an older version), accounts, and nothing that is not ours (BackupContents.h).
// error says why not, naming the engine of a backup of the other one. For an
// archive, useList gets the entries a restore hands to pg_restore.
bool CheckBackupFile(const ConnectionParams& params, const QString& file, QString* error,
                     QByteArray* useList = nullptr);

enum class RestoreOutcome {
    Restored, // the database is the backup's; the connection is open on it (upgraded when older)
    Refused,  // the file is not a backup of this program; nothing was touched
    Failed,   // nothing was replaced; the connection is open again on the old database
    Closed,   // as Failed, or restored, but the connection could not be opened again
};

// Replaces the database open under connectionName with the backup: the file is
// checked first, the connection is closed, the database replaced as a whole (a
// SQLite file by an atomic rename of a complete copy checked again, PostgreSQL
// in one transaction that checks the loaded rows before it commits) and the
// connection opened again, which upgrades an older schema.
// The caller takes the safety copy before.
RestoreOutcome RestoreDatabase(const QString& connectionName, const QString& file, QString* error);

} // namespace tarvex

#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// The files of the SQLite databases this process has open: no reader or writer
// of a user's file may open them. On POSIX a close() of any descriptor of a
// file drops every lock the process holds on it, the engine's included (see
// DatabaseFiles.h). Qt Core only, so that the workbook readers' fuzzing builds
// take it alone.

// The engine's files beside a SQLite database: its write-ahead log, the log's
// shared index and the rollback journal.
QStringList SqliteCompanionPaths(const QString& databasePath);

// Noted and forgotten by the database layer for every open connection.
void NoteOpenDatabaseFile(const QString& connectionName, const QString& databasePath);
void ForgetOpenDatabaseFile(const QString& connectionName);

// Whether path names (by device and inode, so through links and other
// spellings too) a database this process has open, or one of its companions.
bool IsOpenDatabaseFile(const QString& path);
// The message for a path that must not be opened here; empty when it may.
QString OpenDatabaseFileRefusal(const QString& path);

} // namespace tarvex

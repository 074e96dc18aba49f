#pragma once

#include "foundation/database/OpenDatabaseFiles.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tarvex {

// The files of the SQLite databases this process has open, and the guard that
// keeps them from being opened any other way.
//
// On POSIX a close() of any descriptor of a file drops every lock the process
// holds on that file, SQLite's included, while SQLite still believes it holds
// them. Another program that then opens and closes the database finds nobody
// else using it, folds the write-ahead log into the file and deletes the log,
// and this process keeps writing into the deleted one. So while a connection
// lives, the program reads and writes these files only through SQLite
// (OpenDatabaseFiles.h guards them), and each commit checks they are still there.

// Called by OpenDatabase and CloseDatabase for every SQLite connection.
void NoteSqliteConnection(const QSqlDatabase& db, const QString& databasePath);
void ForgetSqliteConnection(const QString& connectionName);

// The log or its index was unlinked (or replaced) while the connection had it
// open. Writes on such a connection are refused by the engine until
// RecoverSqliteLog has run: they would land only in the deleted file.
bool SqliteLogLost(const QSqlDatabase& db);
// When the log was lost: folds what the deleted log holds into the database
// file and reopens the connection on the file's real log. Refuses (false,
// error set) while another program has started a log of its own, because the
// two histories cannot be merged. True when nothing was lost or after the
// repair. Statements prepared on the connection before a repair must be
// prepared again.
bool RecoverSqliteLog(QSqlDatabase db, QString* error = nullptr);
// Runs RecoverSqliteLog on every open SQLite connection of this thread (the
// main window's timer).
void RecoverLostSqliteLogs();

// What the user reads when a write was refused for a lost log.
QString LostLogText();
// True when the error is the engine refusing a commit for a lost log.
bool IsLostLogRefusal(const QSqlError& error);

// Other processes (or this one) that hold the database's log or index open
// after it was deleted: each entry "PID (program)". Linux only; empty elsewhere
// or where /proc cannot be read.
QStringList ProcessesHoldingDeletedLog(const QString& databasePath);

} // namespace tarvex

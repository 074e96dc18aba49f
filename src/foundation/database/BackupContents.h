#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// What a backup may hold to be restored: this program's tables, views, indexes,
// sequences and due-date triggers, and nothing else. An archive or file with a
// function, trigger, rule, extension or table of someone else's is refused, as
// is one that lacks a table of ours.

// Reads a pg_dump archive's table of contents (`pg_restore --list`). True when
// every entry is ours and every table present; useList then gets the entries
// to restore (grants left out, as --no-privileges would). False with why.
bool CheckArchiveContents(const QByteArray& list, QByteArray* useList, QString* why);

// The same for a SQLite database (its sqlite_master).
bool CheckSqliteContents(const QSqlDatabase& db, QString* why);

// PostgreSQL, run in the restore's transaction: remembers the functions,
// triggers, rules, event triggers and extensions the database holds besides
// ours before the tables are dropped...
QString RememberForeignObjectsStatement();
// ...and, after loading, fails the transaction with a text beginning with
// RestoreCheckMarker when the loaded rows hold no account, the schema version
// is unreadable or newer, or an object came in that is not ours.
QString RestoreCheckStatement();
inline constexpr char RestoreCheckMarker[] = "tarvex-check: ";

} // namespace tarvex

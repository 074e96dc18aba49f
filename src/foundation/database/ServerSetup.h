#pragma once

#include "foundation/database/Database.h"

#include <QString>
#include <QStringList>

namespace tarvex {

// What the set-up wizard does on a PostgreSQL server, without windows: list its
// databases, tell a system database, create the program's database. Each call
// opens a connection of its own to the server's maintenance database
// "postgres" and closes it again; the main connection is never touched.

// The server as the wizard's fields give it: "host" or "host:port" (a socket
// folder as host), the login and its password. False when the port is no number.
bool ServerParams(const QString& server, const QString& user, const QString& password, ConnectionParams* out,
                  QString* error = nullptr);

// Logs in to the server; false with the server's error text when refused.
bool CanLogIn(const ConnectionParams& server, QString* error);

// The server's databases, templates left out, by name.
bool ListServerDatabases(const ConnectionParams& server, QStringList* names, QString* error);

// postgres, template0, template1 (and the names the older engine kept for
// itself), compared trimmed and without regard to letter case.
bool IsSystemDatabaseName(const QString& name);

// Whether the database exists (the name compared exactly); -1 with error when
// the server cannot be asked.
int ServerDatabaseExists(const ConnectionParams& server, const QString& name, QString* error);

// Creates the database with this program's tables, views and initial rows
// (Admin holding every right). A database whose schema cannot be made is
// dropped again, so nothing half-made remains.
bool CreateProgramDatabase(const ConnectionParams& server, const QString& name, QString* error);

} // namespace tarvex

#pragma once

#include "foundation/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvex {

// The PostgreSQL client programs (pg_dump, pg_restore, psql) that backup and
// restore run. They come from the newest installed PostgreSQL version (a newer
// pg_dump reads older servers), else from PATH; TARVEX_PG_BIN names a folder
// to use instead. Empty, with error set, when the program is not installed.
QString FindPgProgram(const QString& name, QString* error);

// Runs a client program against the database of `params`. The connection goes
// through the child's environment (PGHOST, PGPORT, PGUSER, PGDATABASE and the
// password as PGPASSWORD), never its command line, and the program never asks
// for a password. False, with error holding what the program said, when it
// could not start or did not exit with 0. stdoutData gets its output.
bool RunPgProgram(const QString& program, const QStringList& arguments, const ConnectionParams& params,
                  QString* error, QByteArray* stdoutData = nullptr);

} // namespace tarvex

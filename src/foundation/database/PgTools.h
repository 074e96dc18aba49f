#pragma once

#include "foundation/database/Database.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvex {

// The PostgreSQL client programs (pg_dump, pg_restore, psql) that backup and
// restore run. They come from the newest installed PostgreSQL version (a newer
// pg_dump reads older servers), else from PATH; TARVEX_PG_BIN names a folder
// to use instead. Empty, with error set, when the program is not installed.
QString FindPgProgram(const QString& name, QString* error);

// One client program run against the database of `params`. The connection goes
// through the child's environment (PGHOST, PGPORT, PGUSER, PGDATABASE and the
// password as PGPASSWORD), never its command line, and the program never asks
// for a password. The child runs in a process group of its own and dies with
// this program (the parent-death signal on Linux): a backup cut short by a
// kill or a crash leaves no pg_dump writing on. Destroying a PgChild that still
// runs kills its whole group.
class PgChild
{
public:
    explicit PgChild(const ConnectionParams& params);
    ~PgChild();
    PgChild(const PgChild&) = delete;
    PgChild& operator=(const PgChild&) = delete;

    bool start(const QString& program, const QStringList& arguments, QString* error);
    QProcess& process() { return m_process; }
    // Kills the child's process group and waits for the child.
    void kill();
    // Waits for the end; false, with error holding what the program said, when it
    // did not exit with 0.
    bool finish(QString* error);

private:
    QProcess m_process;
    QString m_name;
};

// Runs a client program to its end. False, with error holding what the program
// said, when it could not start or did not exit with 0. stdoutData gets its output.
bool RunPgProgram(const QString& program, const QStringList& arguments, const ConnectionParams& params, QString* error,
                  QByteArray* stdoutData = nullptr);

} // namespace tarvex

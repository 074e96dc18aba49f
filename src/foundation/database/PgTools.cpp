/*
 * Finds the PostgreSQL client programs and runs them as child processes. FindPgProgram yields the
 * path; a PgChild then takes the connection into its environment when constructed, is launched by
 * start(), and is judged by finish(). RunPgProgram goes through that sequence for callers that
 * need no streaming.
 */
#include "foundation/database/PgTools.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace tarvex {

namespace {
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Folders in order of preference, since FindPgProgram takes the first match. The folder from the
// environment comes first, and a program absent there is still looked for in the rest.
QStringList candidateFolders()
{
    QStringList folders;
    const QString own = qEnvironmentVariable("TARVEX_PG_BIN");
    if (!own.isEmpty())
        folders << own;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Numeric mode compares digits as numbers, so 16 sorts ahead of 9; plain text order would put
    // 9 first.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
              [&](const QString& a, const QString& b) { return numeric.compare(a, b) > 0; });
    for (const QString& v : versions)
        folders << QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
    return folders;
}
} // namespace

QString FindPgProgram(const QString& name, QString* error)
{
    for (const QString& folder : candidateFolders()) {
        const QFileInfo info(QDir(folder).filePath(name));
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    setError(error, QStringLiteral("找不到 PostgreSQL 客户端程序 %1，请安装 postgresql-client").arg(name));
    return {};
}

PgChild::PgChild(const ConnectionParams& params)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty value removes the variable, so a PGHOST or PGPASSWORD inherited from this program's
    // own environment cannot stand in for a parameter left unset.
    const auto put = [&env](const QString& key, const QString& value) {
        if (value.isEmpty())
            env.remove(key);
        else
            env.insert(key, value);
    };
    put(QStringLiteral("PGHOST"), params.host);
    // Port 0 or below removes PGPORT, which leaves the choice to libpq's default.
    put(QStringLiteral("PGPORT"), params.port > 0 ? QString::number(params.port) : QString());
    put(QStringLiteral("PGUSER"), params.user);
    put(QStringLiteral("PGDATABASE"), params.database);
    put(QStringLiteral("PGPASSWORD"), params.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("tarvex"));
    // Another session holding a table must not make the restore wait for ever.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=15000"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    m_process.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    // Read before the fork and captured by value, so the child can compare it with getppid() and
    // notice that its parent has gone.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec: async-signal-safe calls only.
    m_process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent died before the signal was armed.
        if (::getppid() != parent)
            ::_exit(127);
#endif
    });
#endif
}

PgChild::~PgChild()
{
    kill();
}

bool PgChild::start(const QString& program, const QStringList& arguments, QString* error)
{
    m_name = QFileInfo(program).fileName();
    m_process.setProgram(program);
    // Makes the program fail instead of waiting at a password prompt nobody would answer.
    m_process.setArguments(QStringList{QStringLiteral("--no-password")} + arguments);
    m_process.start();
    if (!m_process.waitForStarted()) {
        setError(error, QStringLiteral("无法启动 %1：%2").arg(m_name, m_process.errorString()));
        return false;
    }
    return true;
}

void PgChild::kill()
{
    // Without a running child there is no process id to signal.
    if (m_process.state() == QProcess::NotRunning)
        return;
#ifdef Q_OS_UNIX
    const qint64 pid = m_process.processId();
    // The child made itself a group leader with setpgid, so its process id is also the group's id;
    // the negative number signals every process in the group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    m_process.kill();
    // Waits without a time limit so that the child has ended before m_process is destroyed.
    m_process.waitForFinished(-1);
}

bool PgChild::finish(QString* error)
{
    // Returns at once when the child has already ended, so calling it after an earlier wait does
    // no harm.
    m_process.waitForFinished(-1);
    const QString err = QString::fromUtf8(m_process.readAllStandardError()).trimmed();
    // A child ended by a signal counts as failed whatever its exit code says. The error is its
    // stderr text or, if that is empty, the exit code.
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        setError(error,
                 QStringLiteral("%1 失败：%2")
                     .arg(m_name, err.isEmpty() ? QStringLiteral("退出状态 %1").arg(m_process.exitCode()) : err));
        return false;
    }
    return true;
}

bool RunPgProgram(const QString& program, const QStringList& arguments, const ConnectionParams& params, QString* error,
                  QByteArray* stdoutData)
{
    PgChild child(params);
    if (!child.start(program, arguments, error))
        return false;
    // Closes the child's standard input, so a program that reads it meets the end of input instead
    // of waiting.
    child.process().closeWriteChannel();
    child.process().waitForFinished(-1);
    // Read after the end, so the output is complete, but all of it is held in memory until then.
    // It is handed over even when finish() goes on to report a failure.
    if (stdoutData)
        *stdoutData = child.process().readAllStandardOutput();
    return child.finish(error);
}

} // namespace tarvex

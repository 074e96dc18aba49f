/*
 * Finds a PostgreSQL client program and runs it to completion against a given database.
 * FindPgProgram tries the candidate folders in order of preference and then PATH; its result is
 * what RunPgProgram expects as program. RunPgProgram blocks the calling thread until the child
 * exits, then turns its exit state and error output into a result and a message.
 */
#include "foundation/PgTools.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace tarvex {

namespace {
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QStringList candidateFolders()
{
    QStringList folders;
    const QString own = qEnvironmentVariable("TARVEX_PG_BIN");
    if (!own.isEmpty())
        folders << own;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    // Numeric mode compares digits as numbers, newest first: 9, 10 and 16 become 16, 10, 9, where
    // plain text order would put 9 in front.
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
        // A folder lacking the program is passed over, so one named by TARVEX_PG_BIN that holds
        // only some of the tools still lets the others be found further on.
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

bool RunPgProgram(const QString& program, const QStringList& arguments, const ConnectionParams& params,
                  QString* error, QByteArray* stdoutData)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty parameter removes the variable instead of leaving it, or a PGHOST or PGPASSWORD
    // inherited from the parent would silently take its place.
    const auto put = [&env](const QString& key, const QString& value) {
        if (value.isEmpty())
            env.remove(key);
        else
            env.insert(key, value);
    };
    put(QStringLiteral("PGHOST"), params.host);
    put(QStringLiteral("PGPORT"), params.port > 0 ? QString::number(params.port) : QString());
    put(QStringLiteral("PGUSER"), params.user);
    put(QStringLiteral("PGDATABASE"), params.database);
    put(QStringLiteral("PGPASSWORD"), params.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("5"));
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("tarvex"));
    // Another session holding a table must not make the restore wait for ever.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=15000"));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("--no-password")} + arguments);
    process.start();
    if (!process.waitForStarted()) {
        setError(error, QStringLiteral("无法启动 %1：%2").arg(QFileInfo(program).fileName(), process.errorString()));
        return false;
    }
    // Closing standard input gives the child end-of-file, so it cannot hang waiting for input.
    process.closeWriteChannel();
    // The default limit is 30 seconds, which a large dump can exceed; -1 waits without limit.
    process.waitForFinished(-1);
    const QByteArray out = process.readAllStandardOutput();
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (stdoutData)
        *stdoutData = out;
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        setError(error, QStringLiteral("%1 失败：%2")
                            .arg(QFileInfo(program).fileName(),
                                 err.isEmpty() ? QStringLiteral("退出状态 %1").arg(process.exitCode()) : err));
        return false;
    }
    return true;
}

} // namespace tarvex

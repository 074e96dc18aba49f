/*
 * Keeps a process-wide table of the SQLite files in use, one path per connection name, and tells
 * whether a given path is one of them or a companion. A file is protected only between
 * NoteOpenDatabaseFile and ForgetOpenDatabaseFile for its connection.
 */
#include "foundation/database/OpenDatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tarvex {

namespace {

// Guards openPaths(), which hands out a bare reference: hold this for as long as the reference is
// used.
QMutex pathsMutex;
QHash<QString, QString>& openPaths()
{
    static QHash<QString, QString> paths; // connection name -> absolute path
    return paths;
}

// The same file, by identity where the system has one.
bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_UNIX
    struct stat sa;
    struct stat sb;
    // stat follows symbolic links, so a link to the database matches. If either file is missing
    // the answer is false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
    return QFileInfo(a).canonicalFilePath().compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

} // namespace

QStringList SqliteCompanionPaths(const QString& databasePath)
{
    return {databasePath + QStringLiteral("-wal"), databasePath + QStringLiteral("-shm"),
            databasePath + QStringLiteral("-journal")};
}

void NoteOpenDatabaseFile(const QString& connectionName, const QString& databasePath)
{
    QMutexLocker lock(&pathsMutex);
    // Made absolute now, so a later change of working directory does not alter it.
    openPaths().insert(connectionName, QFileInfo(databasePath).absoluteFilePath());
}

void ForgetOpenDatabaseFile(const QString& connectionName)
{
    QMutexLocker lock(&pathsMutex);
    openPaths().remove(connectionName);
}

bool IsOpenDatabaseFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList databases;
    {
        QMutexLocker lock(&pathsMutex);
        // Copied so that the file system calls below run without the mutex.
        databases = openPaths().values();
    }
    for (const QString& database : databases) {
        const QStringList files = QStringList{database} + SqliteCompanionPaths(database);
        for (const QString& file : files)
            if (absolute == file || sameFile(absolute, file))
                return true;
    }
    return false;
}

QString OpenDatabaseFileRefusal(const QString& path)
{
    if (!IsOpenDatabaseFile(path))
        return {};
    return QStringLiteral("%1 是本程序正在使用的数据库文件（或它的日志），不能在这里打开或写入。\n"
                          "复制数据库请用“备份数据”。")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

} // namespace tarvex

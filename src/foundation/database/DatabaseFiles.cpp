#include "foundation/database/DatabaseFiles.h"

#include "foundation/base/Log.h"
#include "foundation/database/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>
#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tarvex {

namespace {

// A file by its identity, which survives renames and tells a deleted and
// re-created file from the one the engine holds.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;
    bool exists = false;

    bool operator==(const FileId& o) const { return exists == o.exists && device == o.device && inode == o.inode; }
    bool operator!=(const FileId& o) const { return !(*this == o); }
};

FileId fileId(const QString& path)
{
    FileId id;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        id.device = quint64(st.st_dev);
        id.inode = quint64(st.st_ino);
        id.exists = true;
    }
#else
    id.exists = QFileInfo::exists(path);
#endif
    return id;
}

QString walPath(const QString& db)
{
    return db + QStringLiteral("-wal");
}
QString shmPath(const QString& db)
{
    return db + QStringLiteral("-shm");
}

struct Connection
{
    QString name;
    QString path; // absolute
    QThread* thread = nullptr;
    bool walMode = false;
    FileId db, wal, shm;
    std::atomic<bool> lost{false};
    std::atomic<bool> logged{false};
};

QMutex registryMutex;
QHash<QString, std::shared_ptr<Connection>>& registry()
{
    static QHash<QString, std::shared_ptr<Connection>> connections;
    return connections;
}

std::shared_ptr<Connection> find(const QString& name)
{
    QMutexLocker lock(&registryMutex);
    return registry().value(name);
}

// The files the connection opened are still the ones its paths name.
bool filesIntact(const Connection& c)
{
    if (fileId(c.path) != c.db)
        return false;
    return !c.walMode || (fileId(walPath(c.path)) == c.wal && fileId(shmPath(c.path)) == c.shm);
}

void noteLost(Connection& c)
{
    c.lost = true;
    if (!c.logged.exchange(true))
        WriteLog(QStringLiteral(
                     "SQLite %1: 数据库的预写日志或其索引在程序打开期间被删除或替换；拒绝写入，直到重新打开数据库")
                     .arg(QDir::toNativeSeparators(c.path)));
}

// Before every commit, whatever wrote: a commit into a deleted log would be
// lost at the next crash and invisible to every other program.
int commitHook(void* context)
{
    Connection& c = *static_cast<Connection*>(context);
    if (!c.lost && filesIntact(c))
        return 0;
    noteLost(c);
    return 1; // the engine rolls the statement or transaction back
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString lower(const QString& text)
{
    return text.toLower();
}

// The processes with a descriptor on one of the targets (as /proc shows
// them, deleted files with " (deleted)"): "PID (program)" each. Linux only.
QStringList processesHolding(const QStringList& targets, bool skipSelf = false)
{
    QStringList holders;
#ifdef Q_OS_LINUX
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        pid.toLongLong(&number);
        if (!number || (skipSelf && pid == self))
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        bool holds = false;
        // Descriptors are links, most of them to files that are not there.
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
            if (n > 0 && targets.contains(QFile::decodeName(QByteArray(target, int(n))))) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        // /proc/PID/comm names the program; a pseudo file, never the database's.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        QString name;
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        holders << (name.isEmpty() ? pid : QStringLiteral("%1 (%2)").arg(pid, name));
    }
#else
    Q_UNUSED(targets);
    Q_UNUSED(skipSelf);
#endif
    return holders;
}

// A log another program left beside the file after only reading it: empty,
// and held by nobody. Its history holds nothing to lose.
bool emptyLeftOverLog(const QString& database)
{
#ifdef Q_OS_LINUX
    const QString base = QFileInfo(database).canonicalFilePath();
    return QFileInfo(walPath(base)).size() == 0 && processesHolding({walPath(base), shmPath(base)}, true).isEmpty();
#else
    Q_UNUSED(database);
    return false;
#endif
}

} // namespace

void NoteSqliteConnection(const QSqlDatabase& db, const QString& databasePath)
{
    auto c = std::make_shared<Connection>();
    c->name = db.connectionName();
    c->path = QFileInfo(databasePath).absoluteFilePath();
    c->thread = QThread::currentThread();
    QSqlQuery q(db);
    c->walMode = q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next() &&
                 lower(q.value(0).toString()) == QLatin1String("wal");
    // The log and its index are made by the first read in WAL mode.
    if (c->walMode)
        q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    q.finish();
    c->db = fileId(c->path);
    if (c->walMode) {
        c->wal = fileId(walPath(c->path));
        c->shm = fileId(shmPath(c->path));
        if (!c->wal.exists || !c->shm.exists)
            c->walMode = false;
    }
    if (sqlite3* handle = handleOf(db))
        sqlite3_commit_hook(handle, &commitHook, c.get());
    NoteOpenDatabaseFile(c->name, c->path);
    QMutexLocker lock(&registryMutex);
    registry().insert(c->name, c);
}

void ForgetSqliteConnection(const QString& connectionName)
{
    ForgetOpenDatabaseFile(connectionName);
    QMutexLocker lock(&registryMutex);
    registry().remove(connectionName);
}

bool SqliteLogLost(const QSqlDatabase& db)
{
    const auto c = find(db.connectionName());
    if (!c)
        return false;
    if (!c->lost && !filesIntact(*c))
        noteLost(*c);
    return c->lost;
}

bool RecoverSqliteLog(QSqlDatabase db, QString* error)
{
    const auto c = find(db.connectionName());
    if (!c || !SqliteLogLost(db))
        return true;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Reopening would end the transaction under its owner.
    if (Transaction::inTransaction(db))
        return fail(LostLogText());
    const FileId wal = fileId(walPath(c->path));
    const FileId shm = fileId(shmPath(c->path));
    if (((wal.exists && wal != c->wal) || (shm.exists && shm != c->shm)) && !emptyLeftOverLog(c->path))
        return fail(QStringLiteral("数据库 %1 的日志在本程序运行中被删除，另一个程序已开始了新的日志。"
                                   "为免损坏数据库，本程序暂不写入：请关闭其他使用该数据库的程序，然后再保存。")
                        .arg(QDir::toNativeSeparators(c->path)));
    // Nobody else has the file open: what the deleted log holds goes into the
    // file, through the descriptors the engine still has, before the log goes.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) || !q.next())
        return fail(
            QStringLiteral("无法把日志写回数据库 %1：%2").arg(QDir::toNativeSeparators(c->path), q.lastError().text()));
    if (q.value(0).toInt() != 0)
        return fail(QStringLiteral("数据库 %1 正在被本程序读取，日志暂时无法写回，请稍后再保存。")
                        .arg(QDir::toNativeSeparators(c->path)));
    q.finish();
    QString reopenError;
    if (!ReopenSqliteConnection(db, &reopenError))
        return fail(QStringLiteral("无法重新打开数据库 %1：%2").arg(QDir::toNativeSeparators(c->path), reopenError));
    WriteLog(QStringLiteral("SQLite %1: 已把被删除的日志写回数据库文件并重新打开数据库")
                 .arg(QDir::toNativeSeparators(c->path)));
    return true;
}

void RecoverLostSqliteLogs()
{
    QList<std::shared_ptr<Connection>> mine;
    {
        QMutexLocker lock(&registryMutex);
        for (const auto& c : registry())
            if (c->thread == QThread::currentThread())
                mine << c;
    }
    for (const auto& c : mine) {
        if (!QSqlDatabase::contains(c->name))
            continue;
        QString error;
        QSqlDatabase db = QSqlDatabase::database(c->name, false);
        if (db.isOpen() && !RecoverSqliteLog(db, &error) && !c->logged.exchange(true))
            WriteLog(error);
    }
}

QString LostLogText()
{
    return QStringLiteral("数据库的日志文件在程序运行中被删除了（另一个程序或文件对话框所致）：为免数据丢失，"
                          "这次更改没有写入。程序会重新打开数据库，请稍后再保存一次；"
                          "如仍不行，请关闭其他使用该数据库的程序。");
}

bool IsLostLogRefusal(const QSqlError& error)
{
    // SQLITE_CONSTRAINT_COMMITHOOK: only the hook above refuses commits.
    return error.isValid() && error.nativeErrorCode() == QString::number(SQLITE_CONSTRAINT_COMMITHOOK);
}

QStringList ProcessesHoldingDeletedLog(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString base = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString deleted = QStringLiteral(" (deleted)");
    return processesHolding({walPath(base) + deleted, shmPath(base) + deleted});
}

} // namespace tarvex

#include "foundation/DatabaseBackup.h"

#include "foundation/AppPaths.h"
#include "foundation/DatabaseFiles.h"
#include "foundation/DueDates.h"
#include "foundation/PgTools.h"
#include "foundation/Schema.h"
#include "foundation/SchemaModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace tarvex {

namespace {
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An empty file beside target, readable by its owner only, for the backup to be
// written into before it takes target's name.
QString makePartFile(const QString& target, QString* error)
{
    const QFileInfo info(target);
    QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    part.setAutoRemove(false);
    if (!part.open()) {
        setError(error, QStringLiteral("无法在 %1 中写入文件：%2").arg(native(info.absolutePath()), part.errorString()));
        return {};
    }
    part.close();
    return part.fileName();
}

// Gives the complete backup its name unless the name was taken meanwhile.
bool claimTarget(const QString& part, const QString& target, QString* error)
{
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        setError(error, QFileInfo::exists(target) ? QStringLiteral("文件已存在：%1").arg(native(target))
                                                  : QStringLiteral("无法写入文件：%1").arg(native(target)));
        return false;
    }
    return true;
}

bool backupSqlite(const ConnectionParams& params, const QString& connectionName, const QString& part, QString* error)
{
    // A connection of its own: VACUUM INTO reads one snapshot in its own read
    // transaction, whatever the program's connection is doing, and writes a
    // complete, consistent database.
    const QString name = connectionName + QStringLiteral("_backup");
    bool ok = OpenDatabase(params, name, error);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        q.prepare(QStringLiteral("VACUUM INTO :file"));
        q.bindValue(QStringLiteral(":file"), part);
        ok = q.exec();
        if (!ok)
            setError(error, ErrorText(q.lastError()));
    }
    CloseDatabase(name);
    return ok;
}

bool backupPostgres(const ConnectionParams& params, const QString& part, QString* error)
{
    const QString pgDump = FindPgProgram(QStringLiteral("pg_dump"), error);
    if (pgDump.isEmpty())
        return false;
    return RunPgProgram(pgDump, {QStringLiteral("--format=custom"), QStringLiteral("--file=") + part}, params, error);
}

// Opens a SQLite file read-only under a connection of its own and tells whether
// it holds the program's tables, of this version or an older one.
bool checkSqliteFile(const QString& file, QString* error)
{
    // A file in WAL mode may hold committed rows in its log; a copy of the file
    // alone would lose them.
    const QString wal = file + QStringLiteral("-wal");
    const QString shm = file + QStringLiteral("-shm");
    if (QFileInfo(wal).size() > 0) {
        setError(error, QStringLiteral("%1 正被其他程序使用，或它的日志 %2 中还有数据：请先关闭使用它的程序")
                            .arg(native(file), native(wal)));
        return false;
    }
    // Reading a file in WAL mode, even read-only, makes these two beside it.
    const bool hadWal = QFileInfo::exists(wal);
    const bool hadShm = QFileInfo::exists(shm);
    const QString name = QStringLiteral("tarvex_restore_check");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QString why;
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
                why = q.lastError().text();
            else if (q.value(0).toString() != QLatin1String("ok"))
                why = QStringLiteral("文件已损坏（%1）").arg(q.value(0).toString());
        }
        if (why.isEmpty()) {
            const int version = DatabaseSchemaVersion(db, &why);
            if (version == 0)
                why = QStringLiteral("其中没有本程序的数据表");
            else if (version > CurrentSchemaVersion)
                why = QStringLiteral("它的结构版本为 %1，高于本程序支持的版本 %2").arg(version).arg(CurrentSchemaVersion);
            else if (version > 0)
                ok = true;
        }
        db.close();
        if (!ok)
            setError(error, QStringLiteral("%1 不是本程序的数据库备份：%2").arg(native(file), why));
    }
    QSqlDatabase::removeDatabase(name);
    if (!hadWal && QFileInfo::exists(wal) && QFileInfo(wal).size() == 0) {
        QFile::remove(wal);
        if (!hadShm)
            QFile::remove(shm);
    }
    return ok;
}

bool checkPostgresArchive(const ConnectionParams& params, const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取 %1：%2").arg(native(file), f.errorString()));
        return false;
    }
    if (f.read(5) != "PGDMP") {
        setError(error, QStringLiteral("%1 不是本程序的数据库备份（不是 pg_dump 的存档）").arg(native(file)));
        return false;
    }
    f.close();
    const QString pgRestore = FindPgProgram(QStringLiteral("pg_restore"), error);
    if (pgRestore.isEmpty())
        return false;
    QByteArray list;
    if (!RunPgProgram(pgRestore, {QStringLiteral("--list"), file}, params, error, &list))
        return false;
    // The table of contents names each table as "TABLE public <name> <owner>".
    for (const char* table : {"sys_users", "d_yiqishebei"}) {
        if (!list.contains(QByteArray(" TABLE public ") + table + ' ')) {
            setError(error, QStringLiteral("%1 不是本程序的数据库备份（其中没有本程序的数据表）").arg(native(file)));
            return false;
        }
    }
    return true;
}

// Reopens the connection and prepares the schema (an older backup is upgraded).
bool reopen(const ConnectionParams& params, const QString& connectionName, QString* error)
{
    if (!OpenDatabase(params, connectionName, error))
        return false;
    if (!PrepareSchema(QSqlDatabase::database(connectionName, false), false, error)) {
        CloseDatabase(connectionName);
        return false;
    }
    return true;
}

RestoreOutcome failedAndReopened(const ConnectionParams& params, const QString& connectionName, const QString& why,
                                 QString* error)
{
    QString reopenError;
    if (!reopen(params, connectionName, &reopenError)) {
        setError(error, why + QStringLiteral("；重新连接数据库失败：") + reopenError);
        return RestoreOutcome::Closed;
    }
    setError(error, why);
    return RestoreOutcome::Failed;
}

RestoreOutcome restoreSqlite(const ConnectionParams& params, const QString& connectionName, const QString& file,
                             QString* error)
{
    const QString dbPath = QFileInfo(params.sqlitePath).absoluteFilePath();
    if (QFileInfo(file).absoluteFilePath() == dbPath) {
        setError(error, QStringLiteral("所选文件就是正在使用的数据库：%1").arg(native(file)));
        return RestoreOutcome::Refused;
    }
    // The copy is written completely beside the database first; only the final
    // rename replaces it, so a failure half-way leaves the old file as it was.
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取 %1：%2").arg(native(file), source.errorString()));
        return RestoreOutcome::Failed;
    }
    QSaveFile copy(dbPath);
    copy.setDirectWriteFallback(false);
    if (!copy.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("无法写入 %1：%2").arg(native(dbPath), copy.errorString()));
        return RestoreOutcome::Failed;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (copy.write(block) != block.size())
            break;
    }
    if (source.error() != QFileDevice::NoError || copy.error() != QFileDevice::NoError) {
        const QString why = source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        copy.cancelWriting();
        setError(error, QStringLiteral("复制备份文件失败：%1").arg(why));
        return RestoreOutcome::Failed;
    }
    const QFileDevice::Permissions keep = QFile::permissions(dbPath);
    copy.setPermissions(keep ? keep : kOwnerOnly);

    CloseDatabase(connectionName);
    // A journal left by another program's unfinished write would be played into
    // the restored file at its next opening. The write-ahead log stays while any
    // other program has the file open (the last one to close removes it), and
    // that program's shared index would then describe another file.
    for (const char* suffix : {"-journal", "-wal"}) {
        if (QFileInfo::exists(dbPath + QLatin1String(suffix))) {
            copy.cancelWriting();
            const QString doing = QLatin1String(suffix) == QLatin1String("-wal") ? QStringLiteral("使用")
                                                                                  : QStringLiteral("写入");
            return failedAndReopened(params, connectionName,
                                     QStringLiteral("数据库正被其他程序%1（存在 %2），请关闭其他程序后再还原")
                                         .arg(doing, native(dbPath + QLatin1String(suffix))),
                                     error);
        }
    }
    if (!copy.commit())
        return failedAndReopened(params, connectionName,
                                 QStringLiteral("替换数据库文件失败：%1").arg(copy.errorString()), error);
    QString reopenError;
    if (!reopen(params, connectionName, &reopenError)) {
        setError(error, QStringLiteral("数据库已还原，但无法打开：") + reopenError);
        return RestoreOutcome::Closed;
    }
    return RestoreOutcome::Restored;
}

// Our tables and views, dropped in the restore's transaction so that the
// database holds exactly what the backup holds (its upgrade adds what is newer).
QString dropStatement()
{
    QStringList views = ViewNames();
    QStringList tables;
    for (const TableDef& t : schemaTables())
        tables << QString::fromLatin1(t.name);
    // The due-date triggers' functions too: the backup brings its own.
    return QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE; DROP TABLE IF EXISTS %2 CASCADE; %3;")
        .arg(views.join(QStringLiteral(", ")), tables.join(QStringLiteral(", ")), DropDueDateFunctionsStatement());
}

RestoreOutcome restorePostgres(const ConnectionParams& params, const QString& connectionName, const QString& file,
                               QString* error)
{
    const QString pgRestore = FindPgProgram(QStringLiteral("pg_restore"), error);
    const QString psql = pgRestore.isEmpty() ? QString() : FindPgProgram(QStringLiteral("psql"), error);
    if (psql.isEmpty())
        return RestoreOutcome::Failed;
    // The archive becomes a script first (private, removed afterwards); psql runs
    // it with the old tables dropped, all in one transaction.
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/tarvex-restore-XXXXXX.sql"));
    if (!script.open()) {
        setError(error, QStringLiteral("无法建立临时文件：%1").arg(script.errorString()));
        return RestoreOutcome::Failed;
    }
    script.close();
    if (!RunPgProgram(pgRestore,
                      {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                       QStringLiteral("--file=") + script.fileName(), file},
                      params, error))
        return RestoreOutcome::Failed;

    CloseDatabase(connectionName);
    QString why;
    if (!RunPgProgram(psql,
                      {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                       QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--command=") + dropStatement(),
                       QStringLiteral("--file=") + script.fileName()},
                      params, &why))
        return failedAndReopened(params, connectionName, why, error);
    QString reopenError;
    if (!reopen(params, connectionName, &reopenError)) {
        setError(error, QStringLiteral("数据库已还原，但无法打开：") + reopenError);
        return RestoreOutcome::Closed;
    }
    return RestoreOutcome::Restored;
}
} // namespace

QString BackupFolderPath()
{
    return AppFilePath(QStringLiteral("Backup"));
}

bool EnsureBackupFolder()
{
    const QString folder = BackupFolderPath();
    return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

QString ProposedBackupName(BackupPurpose purpose, const QDateTime& at)
{
    const QString prefix = purpose == BackupPurpose::Routine ? QStringLiteral("tarv_Ver1.0日常备份_")
                                                             : QStringLiteral("tarv_Ver1.0还原数据前备份_");
    return prefix + at.toString(QStringLiteral("yyyy年MM月dd日 HH时mm分ss秒")) + QStringLiteral(".bak");
}

bool BackupDatabase(const QString& connectionName, const QString& target, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(connectionName, &params)) {
        setError(error, QStringLiteral("数据库没有连接"));
        return false;
    }
    if (target.trimmed().isEmpty()) {
        setError(error, QStringLiteral("没有指定备份文件"));
        return false;
    }
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink()) {
        setError(error, QStringLiteral("文件已存在：%1").arg(native(info.absoluteFilePath())));
        return false;
    }
    if (params.engine == Engine::SQLite && info.absoluteFilePath() == QFileInfo(params.sqlitePath).absoluteFilePath()) {
        setError(error, QStringLiteral("备份文件不能是数据库文件本身"));
        return false;
    }
    const QString part = makePartFile(info.absoluteFilePath(), error);
    if (part.isEmpty())
        return false;
    const bool written = params.engine == Engine::SQLite ? backupSqlite(params, connectionName, part, error)
                                                         : backupPostgres(params, part, error);
    if (!written) {
        QFile::remove(part);
        return false;
    }
    QFile::setPermissions(part, kOwnerOnly);
    return claimTarget(part, info.absoluteFilePath(), error);
}

bool CheckBackupFile(const ConnectionParams& params, const QString& file, QString* error)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        setError(error, QStringLiteral("文件不存在：%1").arg(native(file)));
        return false;
    }
    // Read outside the engine, the open database's own files would lose their locks.
    if (IsOpenDatabaseFile(file)) {
        setError(error, QStringLiteral("所选文件就是正在使用的数据库或它的日志：%1").arg(native(info.absoluteFilePath())));
        return false;
    }
    return params.engine == Engine::SQLite ? checkSqliteFile(info.absoluteFilePath(), error)
                                           : checkPostgresArchive(params, info.absoluteFilePath(), error);
}

RestoreOutcome RestoreDatabase(const QString& connectionName, const QString& file, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(connectionName, &params)) {
        setError(error, QStringLiteral("数据库没有连接"));
        return RestoreOutcome::Failed;
    }
    if (!CheckBackupFile(params, file, error))
        return RestoreOutcome::Refused;
    const QString path = QFileInfo(file).absoluteFilePath();
    return params.engine == Engine::SQLite ? restoreSqlite(params, connectionName, path, error)
                                           : restorePostgres(params, connectionName, path, error);
}

} // namespace tarvex

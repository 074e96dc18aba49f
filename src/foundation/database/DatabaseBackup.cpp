#include "foundation/database/DatabaseBackup.h"

#include "foundation/base/AppPaths.h"
#include "foundation/database/BackupContents.h"
#include "foundation/database/DatabaseFiles.h"
#include "foundation/database/PgTools.h"
#include "foundation/schema/DueDates.h"
#include "foundation/schema/Schema.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/sheets/PartialFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

// An empty file beside target (target + ".part"), readable by its owner only,
// for the backup to be written into before it takes target's name. It is noted
// as partial, so that a program killed while writing it has it removed at the
// next start.
QString makePartFile(const QString& target, QString* error)
{
    if (!BeginPartialFile(target, error))
        return {};
    const QString part = PartialPath(target);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
        setError(error, QStringLiteral("无法在 %1 中写入文件：%2")
                            .arg(native(QFileInfo(target).absolutePath()), file.errorString()));
        EndPartialFile(target);
        return {};
    }
    return part;
}

void dropPartFile(const QString& target)
{
    QFile::remove(PartialPath(target));
    QFile::remove(PartialPath(target) + QStringLiteral("-journal"));
    EndPartialFile(target);
}

// Gives the complete backup its name unless the name was taken meanwhile.
bool claimTarget(const QString& target, QString* error)
{
    const bool moved = QFile::rename(PartialPath(target), target);
    if (!moved)
        QFile::remove(PartialPath(target));
    EndPartialFile(target);
    if (!moved) {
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

const QByteArray kSqliteMagic("SQLite format 3\0", 16);
const QByteArray kArchiveMagic("PGDMP");

QByteArray fileStart(const QString& file, int size, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取 %1：%2").arg(native(file), f.errorString()));
        return {};
    }
    const QByteArray start = f.read(size);
    return start.isNull() ? QByteArray("") : start;
}

// Opens a SQLite file read-only under a connection of its own and tells whether
// it holds the program's tables, of this version or an older one, and nothing else.
bool checkSqliteFile(const QString& file, QString* error)
{
    const QByteArray start = fileStart(file, 16, error);
    if (start.isNull())
        return false;
    if (start.startsWith(kArchiveMagic)) {
        setError(error, QStringLiteral("%1 是 PostgreSQL 服务器数据库的备份（pg_dump 存档），当前使用的是 SQLite "
                                       "数据库文件：请在连接 PostgreSQL 服务器时还原它")
                            .arg(native(file)));
        return false;
    }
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
                why =
                    QStringLiteral("它的结构版本为 %1，高于本程序支持的版本 %2").arg(version).arg(CurrentSchemaVersion);
            else if (version > 0 && CheckSqliteContents(db, &why)) {
                const int accounts =
                    ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Sys_Users"), {}, &why).toInt();
                if (why.isEmpty() && accounts == 0)
                    why = QStringLiteral("其中没有用户账号，还原后将无法登录");
                ok = why.isEmpty();
            }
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

// Checks the archive's table of contents; useList gets the entries to restore.
bool checkPostgresArchive(const ConnectionParams& params, const QString& file, QString* error,
                          QByteArray* useList = nullptr)
{
    const QByteArray start = fileStart(file, 16, error);
    if (start.isNull())
        return false;
    if (start == kSqliteMagic) {
        setError(error, QStringLiteral("%1 是 SQLite 数据库文件的备份，当前使用的是 PostgreSQL 服务器：请在使用 "
                                       "SQLite 数据库文件时还原它")
                            .arg(native(file)));
        return false;
    }
    if (!start.startsWith(kArchiveMagic)) {
        setError(error, QStringLiteral("%1 不是本程序的数据库备份（不是 pg_dump 的存档）").arg(native(file)));
        return false;
    }
    const QString pgRestore = FindPgProgram(QStringLiteral("pg_restore"), error);
    if (pgRestore.isEmpty())
        return false;
    QByteArray list;
    if (!RunPgProgram(pgRestore, {QStringLiteral("--list"), file}, params, error, &list))
        return false;
    QString why;
    if (!CheckArchiveContents(list, useList, &why)) {
        setError(error, QStringLiteral("%1 不是本程序的数据库备份：%2").arg(native(file), why));
        return false;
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
                                 QString* error, RestoreOutcome outcome = RestoreOutcome::Failed)
{
    QString reopenError;
    if (!reopen(params, connectionName, &reopenError)) {
        setError(error, why + QStringLiteral("；重新连接数据库失败：") + reopenError);
        return RestoreOutcome::Closed;
    }
    setError(error, why);
    return outcome;
}

// Copies file to part completely, on disk before it returns.
bool copyWhole(const QString& file, const QString& part, QString* error)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取 %1：%2").arg(native(file), source.errorString()));
        return false;
    }
    QFile copy(part);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, QStringLiteral("无法写入 %1：%2").arg(native(part), copy.errorString()));
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (copy.write(block) != block.size())
            break;
    }
    if (source.error() == QFileDevice::NoError && copy.error() == QFileDevice::NoError)
        copy.flush();
#ifdef Q_OS_UNIX
    if (copy.error() == QFileDevice::NoError && ::fsync(copy.handle()) != 0) {
        setError(error, QStringLiteral("复制备份文件失败：无法写入磁盘"));
        return false;
    }
#endif
    if (source.error() != QFileDevice::NoError || copy.error() != QFileDevice::NoError) {
        const QString why = source.error() != QFileDevice::NoError ? source.errorString() : copy.errorString();
        setError(error, QStringLiteral("复制备份文件失败：%1").arg(why));
        return false;
    }
    return true;
}

RestoreOutcome restoreSqlite(const ConnectionParams& params, const QString& connectionName, const QString& file,
                             QString* error)
{
    const QString dbPath = QFileInfo(params.sqlitePath).absoluteFilePath();
    if (QFileInfo(file).absoluteFilePath() == dbPath) {
        setError(error, QStringLiteral("所选文件就是正在使用的数据库：%1").arg(native(file)));
        return RestoreOutcome::Refused;
    }
    // The copy is written completely beside the database first (noted as
    // partial, so that a killed restore leaves nothing) and checked again as
    // the file that will be used; only the final rename replaces the database,
    // so a failure half-way leaves the old file as it was.
    const QString part = makePartFile(dbPath, error);
    if (part.isEmpty())
        return RestoreOutcome::Failed;
    if (!copyWhole(file, part, error)) {
        dropPartFile(dbPath);
        return RestoreOutcome::Failed;
    }
    QString why;
    if (!checkSqliteFile(part, &why)) {
        dropPartFile(dbPath);
        setError(error, why.replace(native(part), native(file)));
        return RestoreOutcome::Refused;
    }
    const QFileDevice::Permissions keep = QFile::permissions(dbPath);
    QFile::setPermissions(part, keep ? keep : kOwnerOnly);

    CloseDatabase(connectionName);
    // A journal left by another program's unfinished write would be played into
    // the restored file at its next opening. The write-ahead log stays while any
    // other program has the file open (the last one to close removes it), and
    // that program's shared index would then describe another file.
    for (const char* suffix : {"-journal", "-wal"}) {
        if (QFileInfo::exists(dbPath + QLatin1String(suffix))) {
            dropPartFile(dbPath);
            const QString doing =
                QLatin1String(suffix) == QLatin1String("-wal") ? QStringLiteral("使用") : QStringLiteral("写入");
            return failedAndReopened(params, connectionName,
                                     QStringLiteral("数据库正被其他程序%1（存在 %2），请关闭其他程序后再还原")
                                         .arg(doing, native(dbPath + QLatin1String(suffix))),
                                     error);
        }
    }
    std::error_code renameError;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(dbPath).toStdString(),
                            renameError);
    if (renameError) {
        dropPartFile(dbPath);
        return failedAndReopened(
            params, connectionName,
            QStringLiteral("替换数据库文件失败：%1").arg(QString::fromLocal8Bit(renameError.message().c_str())), error);
    }
    EndPartialFile(dbPath);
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

// What psql said, the check's own reason when it refused the loaded rows.
QString psqlReason(const QString& said, bool* refused)
{
    const QString marker = QString::fromLatin1(RestoreCheckMarker);
    const qsizetype at = said.indexOf(marker);
    *refused = at >= 0;
    if (!*refused)
        return said;
    QString reason = said.mid(at + marker.size());
    reason = reason.left(reason.indexOf(QLatin1Char('\n')) >= 0 ? reason.indexOf(QLatin1Char('\n')) : reason.size());
    return reason.trimmed();
}

// pg_restore turns the checked entries of the archive into SQL that goes
// straight into psql, between our own statements: the old tables dropped
// first, the loaded rows checked last, and COMMIT written only when pg_restore
// ended well. No script is written anywhere; a kill at any moment takes both
// programs with it and the server rolls the transaction back.
RestoreOutcome restorePostgres(const ConnectionParams& params, const QString& connectionName, const QString& file,
                               const QByteArray& useList, QString* error)
{
    const QString pgRestore = FindPgProgram(QStringLiteral("pg_restore"), error);
    const QString psqlProgram = pgRestore.isEmpty() ? QString() : FindPgProgram(QStringLiteral("psql"), error);
    if (psqlProgram.isEmpty())
        return RestoreOutcome::Failed;

    CloseDatabase(connectionName);
    PgChild psql(params);
    psql.process().setStandardOutputFile(QProcess::nullDevice());
    QString why;
    if (!psql.start(psqlProgram,
                    {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                     QStringLiteral("--file=-")},
                    &why))
        return failedAndReopened(params, connectionName, why, error);
    PgChild restore(params);
    if (!restore.start(pgRestore,
                       {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                        QStringLiteral("--use-list=/dev/stdin"), QStringLiteral("--file=-"), file},
                       &why))
        return failedAndReopened(params, connectionName, why, error);
    QProcess& in = restore.process();
    QProcess& out = psql.process();
    in.write(useList);
    in.closeWriteChannel();
    out.write(QStringLiteral("SET client_min_messages = warning;\nBEGIN;\n%1;\n%2\n")
                  .arg(RememberForeignObjectsStatement(), dropStatement())
                  .toUtf8());

    in.setReadChannel(QProcess::StandardOutput);
    const qint64 kBuffered = 4 << 20;
    while (out.state() == QProcess::Running) {
        if (in.bytesAvailable() == 0) {
            if (in.state() == QProcess::NotRunning)
                break;
            in.waitForReadyRead(200);
        }
        const QByteArray chunk = in.read(1 << 20);
        if (!chunk.isEmpty())
            out.write(chunk);
        while (out.bytesToWrite() > kBuffered && out.state() == QProcess::Running)
            out.waitForBytesWritten(200);
    }
    if (out.state() != QProcess::Running) {
        // psql stopped at an error of the loading: nothing more to read.
        restore.kill();
        QString said;
        psql.finish(&said);
        bool refused = false;
        return failedAndReopened(params, connectionName, psqlReason(said, &refused), error);
    }
    if (!restore.finish(&why)) {
        psql.kill(); // without COMMIT: the server rolls back
        return failedAndReopened(
            params, connectionName,
            QStringLiteral("无法读完备份文件 %1，它可能不完整或已损坏（%2）").arg(native(file), why), error);
    }
    out.write(QStringLiteral("%1;\nCOMMIT;\n").arg(RestoreCheckStatement()).toUtf8());
    out.closeWriteChannel();
    if (!psql.finish(&why)) {
        bool refused = false;
        const QString reason = psqlReason(why, &refused);
        return failedAndReopened(params, connectionName,
                                 refused ? QStringLiteral("%1 不是本程序的数据库备份：%2").arg(native(file), reason)
                                         : reason,
                                 error, refused ? RestoreOutcome::Refused : RestoreOutcome::Failed);
    }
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
    const QString path = info.absoluteFilePath();
    const QString part = makePartFile(path, error);
    if (part.isEmpty())
        return false;
    const bool written = params.engine == Engine::SQLite ? backupSqlite(params, connectionName, part, error)
                                                         : backupPostgres(params, part, error);
    if (!written) {
        dropPartFile(path);
        return false;
    }
    QFile::setPermissions(part, kOwnerOnly);
    return claimTarget(path, error);
}

bool CheckBackupFile(const ConnectionParams& params, const QString& file, QString* error, QByteArray* useList)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        setError(error, QStringLiteral("文件不存在：%1").arg(native(file)));
        return false;
    }
    // Read outside the engine, the open database's own files would lose their locks.
    if (IsOpenDatabaseFile(file)) {
        setError(error,
                 QStringLiteral("所选文件就是正在使用的数据库或它的日志：%1").arg(native(info.absoluteFilePath())));
        return false;
    }
    return params.engine == Engine::SQLite ? checkSqliteFile(info.absoluteFilePath(), error)
                                           : checkPostgresArchive(params, info.absoluteFilePath(), error, useList);
}

RestoreOutcome RestoreDatabase(const QString& connectionName, const QString& file, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(connectionName, &params)) {
        setError(error, QStringLiteral("数据库没有连接"));
        return RestoreOutcome::Failed;
    }
    QByteArray useList;
    if (!CheckBackupFile(params, file, error, &useList))
        return RestoreOutcome::Refused;
    const QString path = QFileInfo(file).absoluteFilePath();
    return params.engine == Engine::SQLite ? restoreSqlite(params, connectionName, path, error)
                                           : restorePostgres(params, connectionName, path, useList, error);
}

} // namespace tarvex

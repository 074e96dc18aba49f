/*
 * Backs up one database to a file: options pick the database, an optional account is checked, a
 * target path is settled and BackupDatabase writes there. OpenDatabaseAsIs opens the connection
 * that run() then uses under the name CliConnection(), and from that point each exit path closes
 * it. Failures are reported on err and success on out, with status 2 for bad arguments and 1 for
 * failed work.
 */
#include "cli/BackupCommand.h"

#include "cli/CliAccount.h"
#include "cli/CliOptions.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Privileges.h"
#include "foundation/database/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

namespace tarvex {

int OpenDatabaseAsIs(const QCommandLineParser& parser, const QString& connection, const QString& prefix,
                     QTextStream& err, ConnectionParams* params)
{
    bool given = false;
    if (!DatabaseFromOptions(parser, prefix, err, params, &given))
        return 2;
    QString error;
    // Settings are read only when no option named a database, so --sqlite or --pg does not depend
    // on the configuration. The order matters: ParamsFromSettings works on what
    // ReadConnectionSettings loaded, and error keeps the message of whichever failed.
    if (!given && (!ReadConnectionSettings(&error) || !ParamsFromSettings(Settings(), params, &error))) {
        err << prefix << ": " << error << "\n";
        return 1;
    }
    if (!OpenDatabase(*params, connection, &error)) {
        err << prefix << ": 无法连接数据库: " << error << "\n";
        return 1;
    }
    return 0;
}

BackupCommand::BackupCommand()
    : Command(QStringLiteral("backup"),
              QStringLiteral("备份数据库 (SQLite 文件的一致副本, 或 PostgreSQL 的 pg_dump 存档)"))
{
}

void BackupCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("备份数据库, 与“备份数据”相同: SQLite 数据库在使用中也得到一致的副本,\n"
                       "PostgreSQL 数据库写成 pg_dump 存档 (需要 postgresql-client)。已有的文件不会被覆盖。\n"
                       "不给 --out 时写到程序文件夹的 Backup/ 中, 文件名带当时的时间。\n"
                       "用 \"tarvex-cli restore 文件 --yes\" 还原。\n"
                       "\n"
                       "退出状态:\n"
                       "  0  已备份 (输出备份文件的路径)\n"
                       "  1  出错 (无法连接数据库、文件已存在、写入失败)\n"
                       "  2  参数错误"));
    parser.addOption({QStringLiteral("out"), QStringLiteral("备份文件 (不能已存在)。"), QStringLiteral("FILE")});
    AddAccountOptions(parser);
    AddDatabaseOptions(parser);
}

int BackupCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    QString target = parser.value(QStringLiteral("out"));
    // value() is empty both for a missing --out and for --out "", so isSet tells them apart: the
    // first goes on to the default name below, the second, or one of blanks only, ends with 2.
    if (parser.isSet(QStringLiteral("out")) && target.trimmed().isEmpty()) {
        io.err << errorPrefix() << ": --out 不能为空\n";
        return 2;
    }
    ConnectionParams params;
    const int opened = OpenDatabaseAsIs(parser, CliConnection(), errorPrefix(), io.err, &params);
    if (opened != 0)
        return opened;
    // The handle is a temporary, so no QSqlDatabase copy made here is alive when CloseDatabase
    // runs.
    if (!AccountMayRun(parser, QSqlDatabase::database(CliConnection(), false), {Right::Backup}, errorPrefix(), io)) {
        CloseDatabase(CliConnection());
        return 1;
    }
    if (target.isEmpty()) {
        if (!EnsureBackupFolder()) {
            io.err << errorPrefix() << ": 无法建立文件夹 " << QDir::toNativeSeparators(BackupFolderPath()) << "\n";
            CloseDatabase(CliConnection());
            return 1;
        }
        target =
            QDir(BackupFolderPath()).filePath(ProposedBackupName(BackupPurpose::Routine, QDateTime::currentDateTime()));
    }
    // A relative path is taken from the working directory: a.db given in /tmp becomes /tmp/a.db,
    // which the success line then prints.
    target = QFileInfo(target).absoluteFilePath();
    QString error;
    const bool ok = BackupDatabase(CliConnection(), target, &error);
    CloseDatabase(CliConnection());
    if (!ok) {
        io.err << errorPrefix() << ": 备份数据库失败: " << error << "\n";
        return 1;
    }
    io.out << "已把 " << params.describe() << " 备份到 " << QDir::toNativeSeparators(target) << "\n";
    return 0;
}

} // namespace tarvex

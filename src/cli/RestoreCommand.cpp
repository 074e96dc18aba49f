/*
 * Turns the command line into a guarded replacement of a database. run() checks the arguments,
 * opens the connection, tests the account's right to restore, checks the backup file, writes the
 * safety copy and only then calls RestoreDatabase. A failing step ends the command, so the
 * replacement cannot begin before a copy of the present data has been written. The steps share the
 * one connection named by CliConnection(), and each exit after it has been opened closes it.
 */
#include "cli/RestoreCommand.h"

#include "cli/BackupCommand.h"
#include "cli/CliAccount.h"
#include "cli/CliOptions.h"
#include "foundation/base/Privileges.h"
#include "foundation/database/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

namespace tarvex {

RestoreCommand::RestoreCommand()
    : Command(QStringLiteral("restore"), QStringLiteral("用备份文件还原数据库 (先把现在的数据库备份到 Backup/)"))
{
}

void RestoreCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("用备份文件替换数据库, 与“还原数据”相同: 先检查文件是本程序的数据库备份,\n"
                       "再把现在的数据库备份到程序文件夹的 Backup/ 中 (文件名带当时的时间), 然后整体替换;\n"
                       "中途失败时数据库保持原样。较早版本的备份在还原后升级到本程序的结构。\n"
                       "还原前请让其他用户退出程序。\n"
                       "\n"
                       "退出状态:\n"
                       "  0  已还原\n"
                       "  1  出错 (文件不是本程序的备份、无法连接数据库、安全备份或还原失败)\n"
                       "  2  参数错误 (例如缺少 --yes)"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("备份文件。"));
    parser.addOption({QStringLiteral("yes"), QStringLiteral("确认替换数据库 (必须给出)。")});
    AddAccountOptions(parser);
    AddDatabaseOptions(parser);
}

int RestoreCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        io.err << errorPrefix() << ": 请给出一个备份文件\n";
        return 2;
    }
    if (!parser.isSet(QStringLiteral("yes"))) {
        io.err << errorPrefix() << ": 还原会替换数据库中的全部数据; 确认时请加 --yes\n";
        return 2;
    }
    // Made absolute once, so that the check, the restore and the closing message all name the same
    // full path.
    const QString file = QFileInfo(files.first()).absoluteFilePath();
    ConnectionParams params;
    // A non-zero result is already the exit status and is passed on. params receives the
    // connection that was opened; the file check and the last message need it.
    const int opened = OpenDatabaseAsIs(parser, CliConnection(), errorPrefix(), io.err, &params);
    if (opened != 0)
        return opened;
    if (!AccountMayRun(parser, QSqlDatabase::database(CliConnection(), false), {Right::Restore}, errorPrefix(), io)) {
        CloseDatabase(CliConnection());
        return 1;
    }
    QString error;
    // For failures while the connection is open: closes it, prints the text and yields exit status
    // 1.
    const auto fail = [&](const QString& text) {
        CloseDatabase(CliConnection());
        io.err << errorPrefix() << ": " << text << "\n";
        return 1;
    };
    // Checked before the safety copy, so that a wrong file leaves no trace.
    if (!CheckBackupFile(params, file, &error))
        return fail(QStringLiteral("还原数据库失败: ") + error);
    if (!EnsureBackupFolder())
        return fail(QStringLiteral("无法建立文件夹 ") + QDir::toNativeSeparators(BackupFolderPath()));
    const QString proposed =
        QDir(BackupFolderPath())
            .filePath(ProposedBackupName(BackupPurpose::BeforeRestore, QDateTime::currentDateTime()));
    // Two restores within a second propose the same name; the second gets a number.
    QString safety = proposed;
    // chopped(4) takes off ".bak", so the proposal "X.bak" is followed by "X (2).bak", then "X
    // (3).bak".
    for (int n = 2; QFileInfo::exists(safety) && n < 100; ++n)
        safety = proposed.chopped(4) + QStringLiteral(" (%1).bak").arg(n);
    if (!BackupDatabase(CliConnection(), safety, &error))
        return fail(QStringLiteral("备份数据库失败, 没有还原: ") + error);
    io.out << "已把现在的数据库备份到 " << QDir::toNativeSeparators(safety) << "\n";
    const RestoreOutcome outcome = RestoreDatabase(CliConnection(), file, &error);
    CloseDatabase(CliConnection());
    if (outcome != RestoreOutcome::Restored) {
        io.err << errorPrefix() << ": 还原数据库失败: " << error << "\n";
        return 1;
    }
    io.out << "已用 " << QDir::toNativeSeparators(file) << " 还原 " << params.describe() << "\n";
    return 0;
}

} // namespace tarvex

/*
 * Upgrades the structure of one database and reports the result as text and exit status. run()
 * takes the connection from the options or, if they name none, from the saved settings, opens it,
 * and leaves the work to UpgradeSchema. The switch turns its result into a message, and the
 * connection is closed for each of the results.
 */
#include "cli/UpgradeCommand.h"

#include "cli/CliOptions.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/schema/Schema.h"

namespace tarvex {

UpgradeCommand::UpgradeCommand()
    : Command(QStringLiteral("upgrade"), QStringLiteral("把旧版本程序的数据库升级到本程序的结构 (保留全部数据)"))
{
}

void UpgradeCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("把旧版本程序建立的数据库升级到本程序的结构版本 %1: 重建视图, 补上缺少的表、列和索引,\n"
                       "保留全部数据; 全部在一个事务中完成。程序打开数据库时也会这样升级。\n"
                       "\n"
                       "退出状态:\n"
                       "  0  已升级, 或已是本程序的版本\n"
                       "  1  出错 (无法连接数据库、没有数据表、数据库版本高于本程序、升级失败)\n"
                       "  2  参数错误")
            .arg(CurrentSchemaVersion));
    AddDatabaseOptions(parser);
}

int UpgradeCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    ConnectionParams p;
    bool given = false;
    // given tells whether the options named a database; if it stays false, the saved settings fill
    // p below.
    if (!DatabaseFromOptions(parser, errorPrefix(), io.err, &p, &given))
        return 2;
    QString error;
    // Opened plainly: the configured database's usual opening would upgrade it unseen.
    if (!given && (!ReadConnectionSettings(&error) || !ParamsFromSettings(Settings(), &p, &error))) {
        io.err << errorPrefix() << ": " << error << "\n";
        return 1;
    }
    if (!OpenDatabase(p, CliConnection(), &error)) {
        io.err << errorPrefix() << ": 无法连接数据库: " << error << "\n";
        return 1;
    }
    int rc = 0;
    {
        // The block ends the life of this handle before CloseDatabase: Qt expects no handle to be
        // left when a connection is removed.
        const QSqlDatabase db = QSqlDatabase::database(CliConnection(), false);
        int from = 0;
        QStringList notes;
        // from is printed only after an upgrade; the two failing results share one message and
        // exit status 1.
        switch (UpgradeSchema(db, &error, &from, &notes)) {
        case SchemaUpgrade::Current:
            io.out << p.describe() << " 已是本程序的结构版本 " << CurrentSchemaVersion << ", 没有改动。\n";
            break;
        case SchemaUpgrade::Upgraded:
            io.out << "已把 " << p.describe() << " 从结构版本 " << from << " 升级到 " << CurrentSchemaVersion << "。\n";
            for (const QString& note : notes)
                io.out << note << "\n";
            break;
        case SchemaUpgrade::TooNew:
        case SchemaUpgrade::Failed:
            io.err << errorPrefix() << ": " << p.describe() << ": " << error << "\n";
            rc = 1;
            break;
        }
    }
    CloseDatabase(CliConnection());
    return rc;
}

} // namespace tarvex

/*
 * Creates the tables, views and first rows in a database that has none. The connection comes from
 * the options or, without them, from the stored settings. A database that already has tables is
 * left as it is and reported with status 1. Once the connection is open, all outcomes meet at the
 * end, where it is closed.
 */
#include "cli/InitCommand.h"

#include "cli/CliOptions.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/schema/Schema.h"

namespace tarvex {

InitCommand::InitCommand()
    : Command(QStringLiteral("init"), QStringLiteral("建立数据库: 全部表、视图和初始数据"),
              QStringLiteral("tarvex-cli"))
{
}

void InitCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("建立数据库: 全部表、视图和初始数据 (用户 Admin, 空密码, 拥有全部权限)。"));
    AddDatabaseOptions(parser);
}

int InitCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    ConnectionParams p;
    bool given = false;
    if (!DatabaseFromOptions(parser, errorPrefix(), io.err, &p, &given))
        return 2;
    if (!given) {
        QString error;
        if (!ReadConnectionSettings(&error) || !ParamsFromSettings(Settings(), &p, &error)) {
            io.err << "tarvex-cli: " << error << "\n";
            return 1;
        }
    }
    QString error;
    // For SQLite the last argument is true here whether the database came from options or
    // settings.
    if (!OpenDatabase(p, CliConnection(), &error, p.engine == Engine::SQLite)) {
        io.err << "tarvex-cli: 无法连接数据库: " << error << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(CliConnection(), false);
    int rc = 0;
    if (SchemaInstalled(db)) {
        io.err << "tarvex-cli: " << p.describe() << " 已经有数据表, 没有改动。\n";
        rc = 1;
    } else if (!CreateSchema(db, &error, NewDatabaseRights::AdminHoldsAll)) {
        io.err << "tarvex-cli: 建立数据库失败: " << error << "\n";
        rc = 1;
    } else {
        io.out << "已建立数据库: " << p.describe() << "\n";
    }
    // The handle has to be cleared before the connection it refers to is removed.
    db = QSqlDatabase();
    CloseDatabase(CliConnection());
    return rc;
}

} // namespace tarvex

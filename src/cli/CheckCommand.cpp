#include "cli/CheckCommand.h"

#include "cli/CliOptions.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/Schema.h"

namespace tarvex {

CheckCommand::CheckCommand()
    : Command(QStringLiteral("check"), QStringLiteral("连接数据库并报告连接到了什么"), QStringLiteral("tarvex-cli"))
{
}

void CheckCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(QStringLiteral("连接数据库并报告连接到了什么 (不显示密码)。"));
    AddDatabaseOptions(parser);
}

int CheckCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    ConnectionParams p;
    bool given = false;
    if (!DatabaseFromOptions(parser, errorPrefix(), io.err, &p, &given))
        return 2;
    QString error;
    bool ok;
    if (given) {
        ok = OpenDatabase(p, CliConnection(), &error);
    } else {
        ok = ConnectConfiguredDatabase(CliConnection(), &error, &p);
        if (Settings().ConfigFileFound) {
            io.out << "配置文件: " << ConfigFilePath() << "\n";
            if (Settings().PasswordUndecipherable)
                io.out << "警告: 配置文件中的密码无法解密, 按空密码连接。\n";
        } else {
            io.out << "配置文件: 无 (使用内置数据库)\n";
        }
    }
    if (!ok) {
        const bool known = p.engine == Engine::PostgreSQL || !p.sqlitePath.isEmpty();
        io.err << "tarvex-cli check: 无法连接数据库" << (known ? " (" + p.describe() + ")" : QString()) << ": " << error
               << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(CliConnection(), false);
    io.out << "已连接: " << p.describe() << "\n";
    int rc = 0;
    if (!SchemaInstalled(db)) {
        io.out << "数据库中没有本程序的数据表 (可用 tarvex-cli init 建立)。\n";
        rc = 1;
    } else {
        io.out << "用户: " << ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt() << "\n";
        io.out << "仪器: " << ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt() << "\n";
    }
    db = QSqlDatabase();
    CloseDatabase(CliConnection());
    return rc;
}

} // namespace tarvex

#include "cli/CheckCommand.h"

#include "cli/CliOptions.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/IniFile.h"
#include "foundation/Schema.h"

#include <QFileInfo>

namespace tarvex {

namespace {
// Whether the configuration file names a database type this build opens (0 or 1); typeText gets the value found.
// A file that cannot be read counts as usable here: connecting then says why it failed.
bool namesUsableDatabaseType(const QString& path, QString* typeText)
{
    IniFile ini;
    if (!ini.load(path))
        return true;
    *typeText = ini.value(QStringLiteral("DataBaseConnect"), QStringLiteral("DatabaseType")).trimmed();
    bool number = false;
    const int type = typeText->toInt(&number);
    return number && (type == 0 || type == 1);
}
} // namespace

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
        const QString config = ConfigFilePath();
        const bool configFound = QFileInfo::exists(config);
        io.out << "配置文件: " << (configFound ? config : QStringLiteral("无 (使用内置数据库)")) << "\n";
        QString typeText;
        if (configFound && !namesUsableDatabaseType(config, &typeText)) {
            io.err << "tarvex-cli check: " << config << " 中的数据库类型 DatabaseType="
                   << (typeText.isEmpty() ? QStringLiteral("(空)") : typeText)
                   << " 不可用 (0: SQLite 数据库文件, 1: PostgreSQL 服务器), 没有连接数据库。\n";
            return 1;
        }
        ok = ConnectConfiguredDatabase(CliConnection(), &error, &p);
        if (Settings().ConfigFileFound && Settings().PasswordUndecipherable)
            io.out << "警告: 配置文件中的密码无法解密, 按空密码连接。\n";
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

#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/ExportCommand.h"
#include "cli/RemindersCommand.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/Schema.h"
#include "ledger/DemoData.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>

namespace tarvex {

namespace {

const QString kCliConnection = QStringLiteral("tarvex_cli");

const char* const kUsage =
    "用法: tarvex-cli 命令 [选项]\n"
    "\n"
    "命令:\n"
    "  init     建立数据库: 全部表、视图和初始数据\n"
    "  config   写入 ConfigParam.ini (数据库连接设置)\n"
    "  check    连接数据库并报告连接到了什么\n"
    "  demo     在数据库中生成演示数据 (仪器、检定、借用等记录)\n"
    "  reminders 列出到期或超期的检定、期间核查和附件检定 (有到期项时退出码为 3)\n"
    "  export   把仪器设备查询的列表导出为 Excel 工作簿 (全部仪器或一个仪器类别)\n"
    "\n"
    "每个命令默认使用程序文件夹中 ConfigParam.ini 配置的数据库,\n"
    "或用 --sqlite PATH / --pg CONNINFO 指定另一个数据库。\n"
    "程序文件夹: 可执行文件所在文件夹, 或环境变量 TARVEX_HOME。\n"
    "\"tarvex-cli 命令 --help\" 显示该命令的选项。\n";

struct Context {
    QTextStream& out;
    QTextStream& err;
    QTextStream& in;
};

// Parses the options; returns -1 to go on, or an exit status.
int parse(QCommandLineParser& parser, const QStringList& args, Context& c)
{
    switch (ParseCommandLine(parser, args, QStringLiteral("tarvex-cli"), c.out, c.err)) {
    case CliParse::Bad:
        return 2;
    case CliParse::Help:
        return 0;
    case CliParse::Go:
        break;
    }
    return -1;
}

// The database named on the command line, if any.
bool explicitParams(const QCommandLineParser& parser, ConnectionParams* p, bool* given, Context& c)
{
    return DatabaseFromOptions(parser, QStringLiteral("tarvex-cli"), c.err, p, given);
}

int cmdInit(const QStringList& args, Context& c)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("建立数据库: 全部表、视图和初始数据 (用户 Admin, 空密码)。"));
    AddDatabaseOptions(parser);
    if (int rc = parse(parser, args, c); rc >= 0)
        return rc;
    ConnectionParams p;
    bool given = false;
    if (!explicitParams(parser, &p, &given, c))
        return 2;
    if (!given) {
        QString error;
        if (!ReadConnectionSettings(&error) || !ParamsFromSettings(Settings(), &p, &error)) {
            c.err << "tarvex-cli: " << error << "\n";
            return 1;
        }
    }
    QString error;
    if (!OpenDatabase(p, kCliConnection, &error, p.engine == Engine::SQLite)) {
        c.err << "tarvex-cli: 无法连接数据库: " << error << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(kCliConnection, false);
    int rc = 0;
    if (SchemaInstalled(db)) {
        c.err << "tarvex-cli: " << p.describe() << " 已经有数据表, 没有改动。\n";
        rc = 1;
    } else if (!CreateSchema(db, &error)) {
        c.err << "tarvex-cli: 建立数据库失败: " << error << "\n";
        rc = 1;
    } else {
        c.out << "已建立数据库: " << p.describe() << "\n";
    }
    db = QSqlDatabase();
    CloseDatabase(kCliConnection);
    return rc;
}

int cmdConfig(const QStringList& args, Context& c)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("写入程序文件夹中的 ConfigParam.ini。\n"
                       "  tarvex-cli config --sqlite PATH\n"
                       "  tarvex-cli config --server HOST[:PORT] --database NAME --user NAME --password-stdin\n"
                       "密码从标准输入的第一行读入, 加密后保存; 文件只有所有者可读。"));
    parser.addOption({QStringLiteral("sqlite"), QStringLiteral("SQLite 数据库文件。"), QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("server"), QStringLiteral("PostgreSQL 服务器 (HOST 或 HOST:PORT)。"),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("database"), QStringLiteral("数据库名。"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("user"), QStringLiteral("登录用户名。"), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("password-stdin"), QStringLiteral("从标准输入读入密码。")});
    if (int rc = parse(parser, args, c); rc >= 0)
        return rc;

    ConnectionConfig config;
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    const bool server = parser.isSet(QStringLiteral("server"));
    if (sqlite == server) {
        c.err << "tarvex-cli config: 请指定 --sqlite PATH 或 --server HOST[:PORT] (二者取一)\n";
        return 2;
    }
    if (sqlite) {
        if (parser.isSet(QStringLiteral("database")) || parser.isSet(QStringLiteral("user"))) {
            c.err << "tarvex-cli config: --database 和 --user 只用于 --server\n";
            return 2;
        }
        config.databaseType = 0;
        config.databasePath = QFileInfo(parser.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else {
        config.databaseType = 1;
        config.serverName = parser.value(QStringLiteral("server")).trimmed();
        config.databaseName = parser.value(QStringLiteral("database")).trimmed();
        config.userName = parser.value(QStringLiteral("user")).trimmed();
        ConnectionParams check;
        if (config.serverName.isEmpty() || !check.setServer(config.serverName)) {
            c.err << "tarvex-cli config: 服务器无效: " << config.serverName << "\n";
            return 2;
        }
        if (config.databaseName.isEmpty()) {
            c.err << "tarvex-cli config: 请用 --database 指定数据库名\n";
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("password-stdin"))) {
        QString password = c.in.readLine();
        if (password.endsWith(QLatin1Char('\r')))
            password.chop(1);
        config.password = password;
    }
    QString error;
    if (!SaveConnectionConfig(config, &error)) {
        c.err << "tarvex-cli config: " << error << "\n";
        return 1;
    }
    c.out << "已写入 " << ConfigFilePath() << "\n";
    return 0;
}

int cmdCheck(const QStringList& args, Context& c)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("连接数据库并报告连接到了什么 (不显示密码)。"));
    AddDatabaseOptions(parser);
    if (int rc = parse(parser, args, c); rc >= 0)
        return rc;
    ConnectionParams p;
    bool given = false;
    if (!explicitParams(parser, &p, &given, c))
        return 2;
    QString error;
    bool ok;
    if (given) {
        ok = OpenDatabase(p, kCliConnection, &error);
    } else {
        ok = ConnectConfiguredDatabase(kCliConnection, &error, &p);
        if (Settings().ConfigFileFound) {
            c.out << "配置文件: " << ConfigFilePath() << "\n";
            if (Settings().PasswordUndecipherable)
                c.out << "警告: 配置文件中的密码无法解密, 按空密码连接。\n";
        } else {
            c.out << "配置文件: 无 (使用内置数据库)\n";
        }
    }
    if (!ok) {
        const bool known = p.engine == Engine::PostgreSQL || !p.sqlitePath.isEmpty();
        c.err << "tarvex-cli check: 无法连接数据库" << (known ? " (" + p.describe() + ")" : QString()) << ": " << error
              << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(kCliConnection, false);
    c.out << "已连接: " << p.describe() << "\n";
    int rc = 0;
    if (!SchemaInstalled(db)) {
        c.out << "数据库中没有本程序的数据表 (可用 tarvex-cli init 建立)。\n";
        rc = 1;
    } else {
        c.out << "用户: " << ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).toInt() << "\n";
        c.out << "仪器: " << ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt() << "\n";
    }
    db = QSqlDatabase();
    CloseDatabase(kCliConnection);
    return rc;
}

int cmdDemo(const QStringList& args, Context& c)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("生成演示数据: 一个单位的用户、全部字典、仪器类别树、仪器及其检定、借用、维修、保养、\n"
                       "期间核查、随机资料、附件、停用、报废记录, 以及工具夹具、证书、标准和出入库登记。\n"
                       "部分仪器在30天内到期, 部分已过期。同样的仪器数量在同一天生成同样的数据。\n"
                       "数据库没有数据表时先建立数据表 (SQLite 文件不存在时新建)。\n"
                       "数据库中已有仪器、字典或其他用户等数据时拒绝生成, 除非给出 --force:\n"
                       "那时先清空这些表 (仅保留初始用户 Admin), 再生成; 全部在一个事务中完成。"));
    AddDatabaseOptions(parser);
    parser.addOption({QStringLiteral("instruments"), QStringLiteral("仪器台数 (默认 200)。"), QStringLiteral("N"),
                      QStringLiteral("200")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("先清空已有的仪器、字典和用户等数据再生成。")});
    if (int rc = parse(parser, args, c); rc >= 0)
        return rc;
    bool numberOk = false;
    const int instruments = parser.value(QStringLiteral("instruments")).toInt(&numberOk);
    if (!numberOk || instruments < 0 || instruments > 1000000) {
        c.err << "tarvex-cli demo: --instruments 应为 0 到 1000000 之间的整数: "
              << parser.value(QStringLiteral("instruments")) << "\n";
        return 2;
    }
    ConnectionParams p;
    bool given = false;
    if (!explicitParams(parser, &p, &given, c))
        return 2;
    QString error;
    const bool ok = given ? OpenDatabase(p, kCliConnection, &error, p.engine == Engine::SQLite)
                          : ConnectConfiguredDatabase(kCliConnection, &error, &p);
    if (!ok) {
        c.err << "tarvex-cli demo: 无法连接数据库: " << error << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(kCliConnection, false);
    const auto done = [&](int rc) {
        db = QSqlDatabase();
        CloseDatabase(kCliConnection);
        return rc;
    };
    if (!SchemaInstalled(db)) {
        if (!CreateSchema(db, &error)) {
            c.err << "tarvex-cli demo: 建立数据库失败: " << error << "\n";
            return done(1);
        }
        c.out << "已建立数据表: " << p.describe() << "\n";
    }
    const bool force = parser.isSet(QStringLiteral("force"));
    QStringList inUse = DemoTablesInUse(db, &error);
    // Name the owners first: the instruments, then the rest.
    if (inUse.removeAll(QStringLiteral("D_YiQiSheBei")))
        inUse.prepend(QStringLiteral("D_YiQiSheBei"));
    if (!error.isEmpty()) {
        c.err << "tarvex-cli demo: " << error << "\n";
        return done(1);
    }
    if (!inUse.isEmpty() && !force) {
        c.err << "tarvex-cli demo: " << p.describe() << " 已经有数据 (" << inUse.mid(0, 5).join(QStringLiteral(", "))
              << (inUse.size() > 5 ? QStringLiteral(" 等") : QString())
              << "), 没有改动。用 --force 清空这些表后再生成。\n";
        return done(1);
    }

    DemoOptions options;
    options.instruments = instruments;
    options.replaceExisting = force;
    if (instruments >= 20000) {
        options.progress = [&c](int written, int total) {
            if (written % 10000 == 0 || written == total) {
                c.err << "  " << written << " / " << total << "\n";
                c.err.flush();
            }
        };
    }
    DemoCounts n;
    QElapsedTimer timer;
    timer.start();
    if (!GenerateDemoData(db, options, &n, &error)) {
        c.err << "tarvex-cli demo: 生成演示数据失败, 没有改动: " << error << "\n";
        return done(1);
    }
    c.out << "已生成演示数据: " << p.describe() << "\n"
          << "  仪器 " << n.instruments << ", 检定记录 " << n.calibrations << ", 借用记录 " << n.borrowings
          << " (未归还 " << n.openBorrowings << ")\n"
          << "  维修记录 " << n.repairs << ", 保养记录 " << n.maintenance << ", 期间核查 " << n.checks
          << ", 随机资料 " << n.documents << "\n"
          << "  附件 " << n.accessories << " (附件检定记录 " << n.accessoryCalibrations << "), 停用记录 " << n.stops
          << ", 报废记录 " << n.scraps << "\n"
          << "  工具夹具 " << n.tools << ", 证书 " << n.certificates << ", 标准 " << n.standards << ", 出入库登记 "
          << n.registrations << "\n"
          << "  用时 " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " 秒\n";
    return done(0);
}

} // namespace

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream& in)
{
    Context c{out, err, in};
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h") ||
        args[1] == QLatin1String("help")) {
        (args.size() < 2 ? err : out) << kUsage;
        return args.size() < 2 ? 2 : 0;
    }
    const QString command = args[1];
    // The parser sees "tarvex-cli COMMAND" as the program name.
    QStringList rest = args.mid(2);
    rest.prepend(args[0] + QLatin1Char(' ') + command);
    if (command == QLatin1String("init"))
        return cmdInit(rest, c);
    if (command == QLatin1String("config"))
        return cmdConfig(rest, c);
    if (command == QLatin1String("check"))
        return cmdCheck(rest, c);
    if (command == QLatin1String("demo"))
        return cmdDemo(rest, c);
    if (command == QLatin1String("reminders"))
        return RunRemindersCommand(rest, out, err);
    if (command == QLatin1String("export"))
        return RunExportCommand(rest, out, err);
    err << "tarvex-cli: 未知命令: " << command << "\n\n" << kUsage;
    return 2;
}

} // namespace tarvex

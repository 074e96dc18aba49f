/*
 * Turns an argument list into one command's exit status. CliCommands() builds the command objects
 * once and keeps them; usage() and FindCliCommand() walk that same list, so a command added there
 * appears in the help and can be run without further changes. RunCli() handles help and unknown
 * names itself and hands the remaining arguments to Command::execute().
 */
#include "cli/Cli.h"

#include "cli/BackupCommand.h"
#include "cli/CheckCommand.h"
#include "cli/ConfigCommand.h"
#include "cli/DemoCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/InitCommand.h"
#include "cli/RemindersCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/UpgradeCommand.h"

namespace tarvex {

namespace {

// `tarvex-cli --help`: the commands as the registry lists them.
QString usage()
{
    QString text = QStringLiteral("用法: tarvex-cli 命令 [选项]\n\n命令:\n");
    // leftJustified pads but does not cut: "backup" gets two spaces plus the separator, while a
    // name longer than eight shifts its description to the right.
    for (const auto& command : CliCommands())
        text += QStringLiteral("  ") + command->name().leftJustified(8) + QLatin1Char(' ') + command->description() +
                QLatin1Char('\n');
    return text + QStringLiteral("\n"
                                 "每个命令默认使用程序文件夹中 ConfigParam.ini 配置的数据库,\n"
                                 "或用 --sqlite PATH / --pg CONNINFO 指定另一个数据库。\n"
                                 "程序文件夹: 可执行文件所在文件夹, 或环境变量 TARVEX_HOME。\n"
                                 "\"tarvex-cli 命令 --help\" 显示该命令的选项。\n");
}

} // namespace

const std::vector<std::unique_ptr<Command>>& CliCommands()
{
    // Filled through push_back because an initializer list would copy its elements, and unique_ptr
    // cannot be copied. Being static, the list lives until exit, so pointers from FindCliCommand
    // stay valid.
    static const std::vector<std::unique_ptr<Command>> commands = [] {
        std::vector<std::unique_ptr<Command>> out;
        out.push_back(std::make_unique<InitCommand>());
        out.push_back(std::make_unique<ConfigCommand>());
        out.push_back(std::make_unique<CheckCommand>());
        out.push_back(std::make_unique<DemoCommand>());
        out.push_back(std::make_unique<RemindersCommand>());
        out.push_back(std::make_unique<ExportCommand>());
        out.push_back(std::make_unique<ImportCommand>());
        out.push_back(std::make_unique<UpgradeCommand>());
        out.push_back(std::make_unique<BackupCommand>());
        out.push_back(std::make_unique<RestoreCommand>());
        return out;
    }();
    return commands;
}

const Command* FindCliCommand(const QString& name)
{
    for (const auto& command : CliCommands())
        if (command->name() == name)
            return command.get();
    return nullptr;
}

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err, QTextStream& in)
{
    // No command at all is an error, with the usage on err and status 2; a request for help is
    // answered on out with 0.
    if (args.size() < 2 || args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h") ||
        args[1] == QLatin1String("help")) {
        (args.size() < 2 ? err : out) << usage();
        return args.size() < 2 ? 2 : 0;
    }
    const QString name = args[1];
    const Command* command = FindCliCommand(name);
    if (!command) {
        err << "tarvex-cli: 未知命令: " << name << "\n\n" << usage();
        return 2;
    }
    // The parser sees "tarvex-cli COMMAND" as the program name.
    QStringList rest = args.mid(2);
    // For {tarvex-cli, backup, --out, a.db}, rest becomes {"tarvex-cli backup", --out, a.db}.
    // parse() skips the first element, so without the prepended name --out would be lost.
    rest.prepend(args[0] + QLatin1Char(' ') + name);
    CliStreams io{out, err, in};
    return command->execute(rest, io);
}

} // namespace tarvex

/*
 * Checks connection settings given as options and stores them as the program's configuration.
 * run() fills a ConnectionConfig for either SQLite or a server, tests its text values, then reads
 * the password and saves. Nothing is written until these checks have passed, so bad arguments
 * (status 2) leave an existing file as it was; a failed save gives 1. run() itself does not try to
 * connect.
 */
#include "cli/ConfigCommand.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/IniFile.h"

#include <QFileInfo>

namespace tarvex {

ConfigCommand::ConfigCommand()
    : Command(QStringLiteral("config"), QStringLiteral("写入 ConfigParam.ini (数据库连接设置)"),
              QStringLiteral("tarvex-cli"))
{
}

void ConfigCommand::addOptions(QCommandLineParser& parser) const
{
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
}

int ConfigCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{

    ConnectionConfig config;
    const bool sqlite = parser.isSet(QStringLiteral("sqlite"));
    const bool server = parser.isSet(QStringLiteral("server"));
    // Equal flags cover both wrong cases at once: neither option (false, false) and both (true,
    // true).
    if (sqlite == server) {
        io.err << "tarvex-cli config: 请指定 --sqlite PATH 或 --server HOST[:PORT] (二者取一)\n";
        return 2;
    }
    if (sqlite) {
        // Server-only options are refused rather than dropped, so a mixed-up command line does not
        // save just part of what was typed.
        if (parser.isSet(QStringLiteral("database")) || parser.isSet(QStringLiteral("user"))) {
            io.err << "tarvex-cli config: --database 和 --user 只用于 --server\n";
            return 2;
        }
        config.databaseType = 0;
        // Stored as an absolute path, because a relative one would mean another file when the
        // program starts in a different folder.
        config.databasePath = QFileInfo(parser.value(QStringLiteral("sqlite"))).absoluteFilePath();
    } else {
        config.databaseType = 1;
        config.serverName = parser.value(QStringLiteral("server")).trimmed();
        config.databaseName = parser.value(QStringLiteral("database")).trimmed();
        config.userName = parser.value(QStringLiteral("user")).trimmed();
        // check serves only to test whether setServer accepts the address; the trimmed text itself
        // is what gets saved. An empty user name is let through, unlike an empty server or
        // database name.
        ConnectionParams check;
        if (config.serverName.isEmpty() || !check.setServer(config.serverName)) {
            io.err << "tarvex-cli config: 服务器无效: " << config.serverName << "\n";
            return 2;
        }
        if (config.databaseName.isEmpty()) {
            io.err << "tarvex-cli config: 请用 --database 指定数据库名\n";
            return 2;
        }
    }
    // A line break would add keys of its own to the file.
    const std::pair<const char*, QString> values[] = {{"--sqlite", config.databasePath},
                                                      {"--server", config.serverName},
                                                      {"--database", config.databaseName},
                                                      {"--user", config.userName}};
    // Options not given are empty strings here, for example the three server values with --sqlite,
    // and go through the same test.
    for (const auto& [option, value] : values) {
        QString why;
        if (!IniFile().canHold(value, &why)) {
            io.err << "tarvex-cli config: " << option << " " << why << "\n";
            return 2;
        }
    }
    // stdin is read last, so a wrong argument is reported without waiting for a password. Without
    // the option config.password keeps its initial value.
    if (parser.isSet(QStringLiteral("password-stdin"))) {
        QString password = io.in.readLine();
        if (password.endsWith(QLatin1Char('\r')))
            password.chop(1);
        config.password = password;
    }
    QString error;
    if (!SaveConnectionConfig(config, &error)) {
        io.err << "tarvex-cli config: " << error << "\n";
        return 1;
    }
    io.out << "已写入 " << ConfigFilePath() << "\n";
    return 0;
}

} // namespace tarvex

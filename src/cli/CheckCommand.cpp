/*
 * Connects to the database chosen by options or configuration and prints what was found there,
 * turning problems into exit status 1. After connecting, run() warns about a deleted SQLite log,
 * counts users and instruments, and then optionally calls refillDueDates and thoroughCheck, in
 * that order so that the thorough check judges the recalculated dates. The helpers share the open
 * connection, print their own findings and return false for a problem; run() records that in rc
 * and carries on, so one run shows as much as possible.
 */
#include "cli/CheckCommand.h"

#include "cli/CliOptions.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/IniFile.h"
#include "foundation/database/DatabaseFiles.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/schema/DueDates.h"
#include "foundation/schema/Schema.h"

#include <QFileInfo>
#include <QSqlQuery>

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
    // toInt clears number for empty or non-numeric text, which would otherwise read as type 0. So
    // "1" passes, "2" parses but is refused, and "" is refused with typeText left empty for the
    // caller to show.
    bool number = false;
    const int type = typeText->toInt(&number);
    return number && (type == 0 || type == 1);
}
QString dateText(const QVariant& v)
{
    const QDateTime d = ToDateTime(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("(空)");
}

// The stored due dates against their derivation from the records.
bool checkDueDates(const QSqlDatabase& db, CliStreams& io)
{
    QList<DueDateMismatch> wrong;
    QString error;
    // Being unable to compare counts as a failure too: false means the dates were not shown to be
    // right, not necessarily that a mismatch was found.
    if (!CheckDueDates(db, &wrong, &error)) {
        io.out << "无法核对存储的到期日期: " << error << "\n";
        return false;
    }
    if (wrong.isEmpty()) {
        io.out << "存储的到期日期: 与检定、核查记录一致\n";
        return true;
    }
    io.out << "存储的到期日期与记录推算的不一致 (可用 tarvex-cli check --refill-due-dates 重新计算):\n";
    for (const DueDateMismatch& m : wrong)
        io.out << "  " << m.table << " 编号 " << m.key.toString() << " " << m.column << ": 存储 " << dateText(m.stored)
               << ", 应为 " << dateText(m.derived) << "\n";
    return false;
}

bool refillDueDates(const QSqlDatabase& db, CliStreams& io)
{
    QString error;
    // thoroughCheck treats a negative version as unreadable; such a value differs from
    // CurrentSchemaVersion as well, so nothing is recalculated unless the schema is known to be
    // the current one.
    if (DatabaseSchemaVersion(db, &error) != CurrentSchemaVersion) {
        io.out << "数据库结构版本不是 " << CurrentSchemaVersion << ", 请先用 tarvex-cli upgrade 升级。\n";
        return false;
    }
    Transaction t(db);
    // Dropping and recreating the triggers also mends a database whose triggers went missing.
    if (!t.isActive() || !ResumeDueDateUpkeep(db, &error) || !t.commit()) {
        // An empty error is taken to mean that the transaction's own begin or commit failed, and
        // these report through t.errorText().
        io.out << "重新计算存储的到期日期失败: " << (error.isEmpty() ? t.errorText() : error) << "\n";
        return false;
    }
    io.out << "已按记录重新计算存储的到期日期。\n";
    return true;
}

// Asks the engine whether the database is sound; prints what it says in plain
// words. False when anything is wrong.
bool thoroughCheck(const QSqlDatabase& db, CliStreams& io)
{
    bool sound = true;
    const auto damaged = [&](const QString& what) {
        io.out << "数据库文件已损坏: " << what << "\n";
        sound = false;
    };
    if (EngineOf(db) == Engine::SQLite) {
        // integrity_check reads every page and index; it reports at most 100 problems.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            damaged(q.lastError().text());
        } else {
            QStringList problems;
            // A sound file yields the single row "ok"; other rows describe problems. next() also
            // returns false on an error, so lastError() is needed after the loop to tell a broken
            // read from the end of the rows.
            while (q.next())
                if (q.value(0).toString() != QLatin1String("ok"))
                    problems << q.value(0).toString();
            if (q.lastError().isValid())
                problems << q.lastError().text();
            if (problems.isEmpty())
                io.out << "完整性检查: 通过 (SQLite integrity_check)\n";
            else
                damaged(QStringLiteral("SQLite 完整性检查发现 %1 处问题:\n  ").arg(problems.size()) +
                        problems.join(QStringLiteral("\n  ")));
        }
    } else {
        const QString server = ScalarValue(db, QStringLiteral("SELECT version()")).toString();
        if (server.isEmpty()) {
            io.out << "服务器没有应答。\n";
            sound = false;
        } else {
            // Only the text up to the first comma is kept: "PostgreSQL 15.4 on
            // x86_64-pc-linux-gnu, compiled by gcc" prints as "PostgreSQL 15.4 on
            // x86_64-pc-linux-gnu".
            io.out << "服务器: " << server.section(QLatin1Char(','), 0, 0) << "\n";
        }
    }
    QString error;
    const int version = DatabaseSchemaVersion(db, &error);
    if (version < 0) {
        io.out << "无法读取数据库结构版本: " << error << "\n";
        sound = false;
    } else if (version != CurrentSchemaVersion) {
        io.out << "数据库结构版本 " << version << ", 本程序为 " << CurrentSchemaVersion
               << (version < CurrentSchemaVersion ? " (可用 tarvex-cli upgrade 升级)" : " (数据库属于更新的程序)")
               << "\n";
        sound = false;
    } else {
        io.out << "数据库结构版本: " << version << "\n";
    }
    // Every table is read through once: a damaged or missing one is named.
    QStringList unreadable;
    for (const TableDef& t : schemaTables()) {
        QSqlQuery q(db);
        // Forward-only has to be set before exec(); it spares Qt from caching rows that are never
        // revisited, which matters for large tables.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(t.name)))) {
            unreadable << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(t.name), q.lastError().text());
            continue;
        }
        // The empty loop is the test itself: damage in a later row may appear only when that row
        // is fetched, after exec() has succeeded.
        while (q.next()) {
        }
        if (q.lastError().isValid())
            unreadable << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(t.name), q.lastError().text());
    }
    if (!unreadable.isEmpty()) {
        io.out << "无法完整读取的数据表:\n  " << unreadable.join(QStringLiteral("\n  ")) << "\n";
        sound = false;
    }
    // Due dates are compared only on the current schema; a different or unreadable version has
    // already cleared sound above.
    if (version == CurrentSchemaVersion && !checkDueDates(db, io))
        sound = false;
    io.out << (sound ? "检查结果: 数据库完好。\n" : "检查结果: 数据库有问题, 请用备份恢复或联系管理员。\n");
    return sound;
}

} // namespace

// The error prefix is "tarvex-cli" without the command name, so option errors from
// DatabaseFromOptions start with "tarvex-cli: ", whereas run() writes "tarvex-cli check: " itself.
CheckCommand::CheckCommand()
    : Command(QStringLiteral("check"), QStringLiteral("连接数据库并报告连接到了什么"), QStringLiteral("tarvex-cli"))
{
}

void CheckCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(QStringLiteral("连接数据库并报告连接到了什么 (不显示密码)。"));
    AddDatabaseOptions(parser);
    parser.addOption(QCommandLineOption(QStringLiteral("thorough"),
                                        QStringLiteral("让数据库引擎检查数据库: SQLite 文件的完整性, 服务器的应答; "
                                                       "以及结构版本、每个数据表能否读出和存储的到期日期")));
    parser.addOption(QCommandLineOption(QStringLiteral("refill-due-dates"),
                                        QStringLiteral("按检定、核查记录重新计算存储的到期日期")));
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
            io.err << "tarvex-cli check: " << config
                   << " 中的数据库类型 DatabaseType=" << (typeText.isEmpty() ? QStringLiteral("(空)") : typeText)
                   << " 不可用 (0: SQLite 数据库文件, 1: PostgreSQL 服务器), 没有连接数据库。\n";
            return 1;
        }
        ok = ConnectConfiguredDatabase(CliConnection(), &error, &p);
        // Printed before ok is looked at, so that when a server refuses the empty password the
        // reason already stands above the error.
        if (Settings().ConfigFileFound && Settings().PasswordUndecipherable)
            io.out << "警告: 配置文件中的密码无法解密, 按空密码连接。\n";
    }
    if (!ok) {
        // describe() is used only if there is something to describe: a failure before the
        // parameters were filled leaves an empty SQLite path, and the parentheses are dropped.
        const bool known = p.engine == Engine::PostgreSQL || !p.sqlitePath.isEmpty();
        io.err << "tarvex-cli check: 无法连接数据库" << (known ? " (" + p.describe() + ")" : QString()) << ": " << error
               << "\n";
        if (IsDamagedDatabaseText(error))
            io.err << "tarvex-cli check: " << DamagedDatabaseText() << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(CliConnection(), false);
    io.out << "已连接: " << p.describe() << "\n";
    int rc = 0;
    if (p.engine == Engine::SQLite) {
        // Their changes since then lie only in the deleted log: no other program sees them, a crash loses them.
        const QStringList holders = ProcessesHoldingDeletedLog(p.sqlitePath);
        if (!holders.isEmpty()) {
            io.out << "警告: 数据库的日志在以下程序打开期间被删除, 它们此后保存的内容不在数据库文件中: "
                   << holders.join(QStringLiteral(", "))
                   << "\n  Tarvex 会自行把日志写回; 其他程序请保存后正常退出, 不要强行结束。\n";
            rc = 1;
        }
    }
    // Without the tables, counting, refilling and the thorough check are all skipped, and the
    // status is 1 whatever options were given.
    if (!SchemaInstalled(db)) {
        io.out << "数据库中没有本程序的数据表 (可用 tarvex-cli init 建立)。\n";
        rc = 1;
    } else {
        // A count that cannot be read is reported, never shown as 0.
        const auto count = [&](const char* caption, const QString& table) {
            QString countError;
            // An invalid QVariant marks a failed query, distinct from a valid count of 0. The
            // table name goes into the SQL as it is, so pass only fixed names such as the two
            // below.
            const QVariant n = ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM ") + table, {}, &countError);
            if (n.isValid()) {
                io.out << caption << n.toInt() << "\n";
            } else {
                io.out << caption << "无法读取 (" << countError << ")\n";
                rc = 1;
            }
        };
        count("用户: ", QStringLiteral("Sys_Users"));
        count("仪器: ", QStringLiteral("D_YiQiSheBei"));
        if (parser.isSet(QStringLiteral("refill-due-dates")) && !refillDueDates(db, io))
            rc = 1;
        if (parser.isSet(QStringLiteral("thorough")) && !thoroughCheck(db, io))
            rc = 1;
    }
    // The local handle is dropped first because Qt regards a connection as still in use while a
    // QSqlDatabase copy of it exists.
    db = QSqlDatabase();
    CloseDatabase(CliConnection());
    return rc;
}

} // namespace tarvex

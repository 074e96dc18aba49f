/*
 * Generates a demo data set in a database, creating the tables first where there are none. The
 * count is checked before connecting; run then prepares the tables, asks which ones already hold
 * data, and stops there unless --force is set. Only then does GenerateDemoData write, and its
 * counts are printed at the end. Bad arguments return 2 and other failures 1. Once the connection
 * is open, every return passes through done, which releases it.
 */
#include "cli/DemoCommand.h"

#include "cli/CliOptions.h"
#include "demo/DemoData.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/schema/Schema.h"

#include <QElapsedTimer>

namespace tarvex {

DemoCommand::DemoCommand()
    : Command(QStringLiteral("demo"), QStringLiteral("在数据库中生成演示数据 (仪器、检定、借用等记录)"),
              QStringLiteral("tarvex-cli"))
{
}

void DemoCommand::addOptions(QCommandLineParser& parser) const
{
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
}

int DemoCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    bool numberOk = false;
    const int instruments = parser.value(QStringLiteral("instruments")).toInt(&numberOk);
    // toInt gives 0 for text that is not a number, so without numberOk an entry such as "abc"
    // would pass as 0, which is itself a valid count.
    if (!numberOk || instruments < 0 || instruments > 1000000) {
        io.err << "tarvex-cli demo: --instruments 应为 0 到 1000000 之间的整数: "
               << parser.value(QStringLiteral("instruments")) << "\n";
        return 2;
    }
    ConnectionParams p;
    bool given = false;
    if (!DatabaseFromOptions(parser, errorPrefix(), io.err, &p, &given))
        return 2;
    QString error;
    const bool ok = given ? OpenDatabase(p, CliConnection(), &error, p.engine == Engine::SQLite)
                          : ConnectConfiguredDatabase(CliConnection(), &error, &p);
    if (!ok) {
        io.err << "tarvex-cli demo: 无法连接数据库: " << error << "\n";
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(CliConnection(), false);
    // Drops the local handle before closing, because Qt requires that no QSqlDatabase copy remains
    // when a connection is removed. It hands rc back so that a return can close and report in one
    // step.
    const auto done = [&](int rc) {
        db = QSqlDatabase();
        CloseDatabase(CliConnection());
        return rc;
    };
    if (!SchemaInstalled(db)) {
        if (!CreateSchema(db, &error)) {
            io.err << "tarvex-cli demo: 建立数据库失败: " << error << "\n";
            return done(1);
        }
        io.out << "已建立数据表: " << p.describe() << "\n";
    } else if (!PrepareSchema(db, false, &error)) {
        io.err << "tarvex-cli demo: " << error << "\n";
        return done(1);
    }
    const bool force = parser.isSet(QStringLiteral("force"));
    QStringList inUse = DemoTablesInUse(db, &error);
    // Name the owners first: the instruments, then the rest.
    if (inUse.removeAll(QStringLiteral("D_YiQiSheBei")))
        inUse.prepend(QStringLiteral("D_YiQiSheBei"));
    // A failed read is reported through error, so that is checked before an empty list is taken to
    // mean an empty database.
    if (!error.isEmpty()) {
        io.err << "tarvex-cli demo: " << error << "\n";
        return done(1);
    }
    // At most five tables are named: with seven in use, five appear, followed by 等.
    if (!inUse.isEmpty() && !force) {
        io.err << "tarvex-cli demo: " << p.describe() << " 已经有数据 (" << inUse.mid(0, 5).join(QStringLiteral(", "))
               << (inUse.size() > 5 ? QStringLiteral(" 等") : QString())
               << "), 没有改动。用 --force 清空这些表后再生成。\n";
        return done(1);
    }

    DemoOptions options;
    options.instruments = instruments;
    options.replaceExisting = force;
    // Progress lines start at 20000 instruments and go to the error stream, leaving standard
    // output to the results. With 25000, calls at 10000, 20000 and 25000 print. The lambda holds
    // io by reference, so it must not be called after run returns.
    if (instruments >= 20000) {
        options.progress = [&io](int written, int total) {
            if (written % 10000 == 0 || written == total) {
                io.err << "  " << written << " / " << total << "\n";
                io.err.flush();
            }
        };
    }
    DemoCounts n;
    QElapsedTimer timer;
    timer.start();
    if (!GenerateDemoData(db, options, &n, &error)) {
        io.err << "tarvex-cli demo: 生成演示数据失败, 没有改动: " << error << "\n";
        return done(1);
    }
    io.out << "已生成演示数据: " << p.describe() << "\n"
           << "  仪器 " << n.instruments << ", 检定记录 " << n.calibrations << ", 借用记录 " << n.borrowings
           << " (未归还 " << n.openBorrowings << ")\n"
           << "  维修记录 " << n.repairs << ", 保养记录 " << n.maintenance << ", 期间核查 " << n.checks << ", 随机资料 "
           << n.documents << "\n"
           << "  附件 " << n.accessories << " (附件检定记录 " << n.accessoryCalibrations << "), 停用记录 " << n.stops
           << ", 报废记录 " << n.scraps << "\n"
           << "  工具夹具 " << n.tools << ", 证书 " << n.certificates << ", 标准 " << n.standards << ", 出入库登记 "
           << n.registrations << "\n"
           << "  用时 " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " 秒\n";
    return done(0);
}

} // namespace tarvex

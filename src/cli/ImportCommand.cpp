/*
 * Imports instruments from an Excel workbook in two phases: prepare reads and checks it into a
 * plan, and write stores that plan. run checks the arguments and opens the connection, then
 * importWorkbook tests the tables, the category and the account before the workbook is read. A
 * blocking problem, an empty plan or --dry-run ends the command before write, so those cases add
 * no instruments. The connection is closed by run after importWorkbook has returned, on success
 * and failure alike.
 */
#include "cli/ImportCommand.h"

#include "cli/CliAccount.h"
#include "cli/CliOptions.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Privileges.h"
#include "foundation/database/Database.h"
#include "foundation/schema/Schema.h"
#include "ledger/InstrumentImport.h"

#include <QFileInfo>

namespace tarvex {

namespace {

const QString kConnection = QStringLiteral("tarvex_cli_import");

// Problems in the workbook have their own status, so a script can tell them from a failing
// database (1) or a wrong call (2). The help text repeats the numbers.
enum ImportExit { ImportDone = 0, ImportDatabaseError = 1, ImportBadArguments = 2, ImportProblems = 4 };

QString osAccount()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("tarvex-cli") : name;
}

int importWorkbook(const QSqlDatabase& db, const QString& path, int category, const QCommandLineParser& parser,
                   CliStreams& io)
{
    QTextStream& out = io.out;
    QTextStream& err = io.err;
    if (!SchemaInstalled(db)) {
        err << "tarvex-cli import: 数据库中没有本程序的数据表\n";
        return ImportDatabaseError;
    }
    // 0 stands for the root of the tree and skips the lookup. For other IDs an invalid QVariant is
    // taken as a missing category.
    if (category != 0 && !ScalarValue(db, QStringLiteral("SELECT ID FROM J_YiQiType WHERE ID = :ID"),
                                      {{QStringLiteral(":ID"), category}})
                              .isValid()) {
        err << "tarvex-cli import: --category: 没有 ID 为 " << category << " 的仪器类别\n";
        return ImportBadArguments;
    }
    // As the ledger's "导入": the ledger and its editing.
    QString account;
    if (!AccountMayRun(parser, db, {Right::InstrumentLedger, Right::LedgerEdit}, QStringLiteral("tarvex-cli import"),
                       io, &account))
        return ImportDatabaseError;
    // An empty account means that no program login was used, so the system user is recorded
    // instead.
    InstrumentImport import(db);
    import.setAccount(account.isEmpty() ? osAccount() : account);
    const ImportPlan plan = import.prepare(path, category);
    // plan.error concerns the import as a whole, while plan.problems holds single findings; either
    // can end the command with status 4.
    if (!plan.error.isEmpty()) {
        err << "tarvex-cli import: " << plan.error << "\n";
        return ImportProblems;
    }
    // Every finding is printed, but only blocking ones stop the import. With two hints and one
    // blocking problem, three lines appear, then the count 1, and nothing is written.
    for (const ImportProblem& p : plan.problems)
        err << "tarvex-cli import: " << (p.blocking ? QString() : QStringLiteral("提示: ")) << p.text() << "\n";
    if (plan.hasBlockingProblems()) {
        err << "tarvex-cli import: 发现 " << plan.blockingCount() << " 个问题, 没有导入任何仪器\n";
        return ImportProblems;
    }
    // Having no rows counts as success, and is tested before --dry-run, so a dry run of an empty
    // workbook prints the same message.
    if (plan.rows.isEmpty()) {
        out << "没有数据导入！\n";
        return ImportDone;
    }
    if (parser.isSet(QStringLiteral("dry-run"))) {
        out << "检查通过: " << plan.rows.size() << " 台仪器可以导入 (--dry-run, 没有写入)\n";
        return ImportDone;
    }
    const ImportResult result = import.write(plan);
    if (!result.error.isEmpty()) {
        err << "tarvex-cli import: " << result.error << "\n";
        return ImportDatabaseError;
    }
    out << "已导入 " << result.written << " 台仪器, 每台另有一条检定记录和一条借用记录\n";
    return ImportDone;
}

} // namespace

ImportCommand::ImportCommand()
    : Command(QStringLiteral("import"),
              QStringLiteral("从 Excel 工作簿 (.xls / .xlsx) 导入仪器, 先检查, 全部导入或一台也不导入"))
{
}

void ImportCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("从 Excel 工作簿导入仪器, 与台帐的“导入”相同: 每个工作表从第4行读起, 到统一编号或\n"
                       "仪器名称为空的行为止; 各列与“仪器设备查询”导出的工作表相同。写入前检查每一行\n"
                       "(重复的统一编号、日期、数字、长度), 有问题就一台也不导入, 问题逐行写到标准错误。\n"
                       "\n"
                       "退出状态:\n"
                       "  0  已导入 (--dry-run: 检查通过)\n"
                       "  1  数据库出错 (无法连接、没有数据表、写入失败) 或 --account 不能导入, 没有导入任何仪器\n"
                       "  2  参数错误 (没有文件、不存在的仪器类别)\n"
                       "  4  工作簿有问题或无法读取, 没有导入任何仪器"));
    // positionalArguments() in the header returns 1 for this argument and must agree with it.
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("要导入的工作簿 (.xls 或 .xlsx)。"));
    parser.addOption({QStringLiteral("category"),
                      QStringLiteral("导入到此仪器类别 (J_YiQiType 的 ID; 默认 0, 即目录树的根)。"),
                      QStringLiteral("ID")});
    parser.addOption({QStringLiteral("dry-run"), QStringLiteral("只读取和检查, 不写入。")});
    AddAccountOptions(parser, QStringLiteral("以本程序的此账户登录导入, 记为录入员; 须有仪器设备台帐及其修改的权限\n"
                                             "(默认: 以数据库本身的连接导入, 录入员记为当前系统用户名)。"));
    AddDatabaseOptions(parser);
}

int ImportCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    QTextStream& err = io.err;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        err << "tarvex-cli import: 请给出一个要导入的工作簿 (tarvex-cli import FILE)\n";
        return ImportBadArguments;
    }
    const QFileInfo file(files.first());
    if (!file.isFile()) {
        err << "tarvex-cli import: 找不到文件 " << files.first() << "\n";
        return ImportBadArguments;
    }
    int category = 0;
    if (parser.isSet(QStringLiteral("category"))) {
        bool ok = false;
        category = parser.value(QStringLiteral("category")).trimmed().toInt(&ok);
        // toInt gives 0 on failure, which is the root; without ok, a mistyped ID would import
        // there.
        if (!ok || category < 0) {
            err << "tarvex-cli import: --category 应为仪器类别的 ID (不小于 0 的整数): "
                << parser.value(QStringLiteral("category")) << "\n";
            return ImportBadArguments;
        }
    }
    ConnectionParams p;
    switch (ConnectFromOptions(parser, kConnection, errorPrefix(), err, &p)) {
    case CliConnect::BadArguments:
        return ImportBadArguments;
    case CliConnect::Failed:
        return ImportDatabaseError;
    case CliConnect::Connected:
        break;
    }
    // The handle is confined to the block below so that it is gone when CloseDatabase removes the
    // connection.
    int rc;
    {
        const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        rc = importWorkbook(db, file.absoluteFilePath(), category, parser, io);
    }
    CloseDatabase(kConnection);
    return rc;
}

int RunImportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // none is declared before in because the stream keeps a pointer to it.
    QString none;
    QTextStream in(&none, QIODevice::ReadOnly);
    CliStreams io{out, err, in};
    return ImportCommand().execute(args, io);
}

} // namespace tarvex

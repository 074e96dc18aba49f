/*
 * Writes the instrument query's rows to an .xlsx workbook. run checks the arguments first, opens
 * the connection under kConnection, and hands the handle to exportSheet, which builds the query,
 * reads its totals, opens its rows and passes them to the spreadsheet writer. exportSheet returns
 * an exit status and leaves closing to run, so its query objects are gone before the connection
 * is. RunExportCommand runs the same command for callers that have only two output streams.
 */
#include "cli/ExportCommand.h"

#include "cli/CliOptions.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/Database.h"
#include "foundation/schema/Schema.h"
#include "ledger/InstrumentQuery.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace tarvex {

namespace {

const QString kConnection = QStringLiteral("tarvex_cli_export");

// The help text in addOptions lists these numbers for scripts, so the two must change together.
enum ExportExit { ExportDone = 0, ExportError = 1, ExportBadArguments = 2 };

// The maker of a sheet written by a script: the account that runs it.
QString osAccount()
{
    // USERNAME is the Windows variable, tried when USER is unset or empty; the program name is the
    // last resort, so the result is never empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("tarvex-cli") : name;
}

int exportSheet(const QSqlDatabase& db, const QCommandLineParser& parser, std::optional<int> category, QTextStream& out,
                QTextStream& err)
{
    if (!SchemaInstalled(db)) {
        err << "tarvex-cli export: 数据库中没有本程序的数据表\n";
        return ExportError;
    }
    InstrumentQueryCriteria criteria;
    if (category) {
        QString error;
        // The IDs are used only to see whether the category exists; an empty list ends as a bad
        // argument, not a database error.
        if (InstrumentCategoryIDs(db, *category, &error).isEmpty()) {
            err << "tarvex-cli export: --category: " << error << "\n";
            return ExportBadArguments;
        }
        criteria.categoryId = *category;
    }
    InstrumentQueryStatement statement;
    QueryTotals totals;
    QString error;
    QSqlQuery rows;
    // The later steps need the statement that BuildInstrumentQuery fills, and || stops at the
    // first failure, so error describes the step that failed.
    if (!BuildInstrumentQuery(db, criteria, &statement, &error) || !ReadQueryTotals(db, statement, &totals, &error) ||
        !OpenQueryRows(db, statement, QueryReadOrder({}, statement), &rows, &error)) {
        err << "tarvex-cli export: 查询失败: " << error << "\n";
        return ExportError;
    }
    const QString account =
        parser.isSet(QStringLiteral("account")) ? parser.value(QStringLiteral("account")) : osAccount();
    const QString path = QFileInfo(parser.value(QStringLiteral("out"))).absoluteFilePath();
    // QueryRowSource takes a pointer to rows, so the query must stay alive until WriteSpreadsheet
    // returns.
    const SheetResult result = WriteSpreadsheet(path, QuerySheetSettings(totals, account, QDateTime::currentDateTime()),
                                                QueryRowSource(&rows, InstrumentQueryColumns()));
    if (!result.ok) {
        err << "tarvex-cli export: " << result.error << "\n";
        return ExportError;
    }
    out << "已导出 " << result.rows << " 台仪器到 " << path << "\n";
    return ExportDone;
}

} // namespace

ExportCommand::ExportCommand()
    : Command(QStringLiteral("export"),
              QStringLiteral("把仪器设备查询的列表导出为 Excel 工作簿 (全部仪器或一个仪器类别)"))
{
}

void ExportCommand::addOptions(QCommandLineParser& parser) const
{
    parser.setApplicationDescription(
        QStringLiteral("把仪器设备查询的列表导出为 Excel 工作簿 (.xlsx), 与查询窗口的“导出Excel”相同:\n"
                       "全部仪器, 或一个仪器类别及其全部下级类别的仪器, 按统一编号排序,\n"
                       "表下为数量、原值汇总、制单员和打印时间。文件写完整后才替换同名文件。\n"
                       "\n"
                       "退出状态:\n"
                       "  0  已导出\n"
                       "  1  出错 (无法连接数据库、没有数据表、查询失败、无法写入文件)\n"
                       "  2  参数错误 (包括不存在的仪器类别)"));
    parser.addOption({QStringLiteral("out"), QStringLiteral("写入此文件。"), QStringLiteral("FILE.xlsx")});
    parser.addOption({QStringLiteral("category"),
                      QStringLiteral("只导出此仪器类别 (J_YiQiType 的 ID; 0 为全部) 及其下级类别的仪器。"),
                      QStringLiteral("ID")});
    parser.addOption({QStringLiteral("account"), QStringLiteral("“制单员”一栏的名字 (默认: 当前系统用户名)。"),
                      QStringLiteral("NAME")});
    AddDatabaseOptions(parser);
}

int ExportCommand::run(const QCommandLineParser& parser, CliStreams& io) const
{
    const QString prefix = errorPrefix();
    QTextStream& out = io.out;
    QTextStream& err = io.err;
    if (parser.value(QStringLiteral("out")).trimmed().isEmpty()) {
        err << "tarvex-cli export: 请用 --out FILE.xlsx 指定要写入的文件\n";
        return ExportBadArguments;
    }
    std::optional<int> category;
    if (parser.isSet(QStringLiteral("category"))) {
        bool ok = false;
        const int id = parser.value(QStringLiteral("category")).trimmed().toInt(&ok);
        // The ok flag matters here: toInt gives 0 for "abc", and 0 would export every instrument.
        if (!ok || id < 0) {
            err << "tarvex-cli export: --category 应为仪器类别的 ID (不小于 0 的整数): "
                << parser.value(QStringLiteral("category")) << "\n";
            return ExportBadArguments;
        }
        if (id != 0) // 0 is the root: every instrument
            category = id;
    }
    ConnectionParams p;
    switch (ConnectFromOptions(parser, kConnection, prefix, err, &p)) {
    case CliConnect::BadArguments:
        return ExportBadArguments;
    case CliConnect::Failed:
        return ExportError;
    case CliConnect::Connected:
        break;
    }
    // rc outlives the inner block, whose end destroys db; Qt wants no handle left when
    // CloseDatabase removes the connection.
    int rc;
    {
        const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        rc = exportSheet(db, parser, category, out, err);
    }
    CloseDatabase(kConnection);
    return rc;
}

int RunExportCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // The command expects an input stream; one over an empty string ends at once instead of
    // waiting for a terminal.
    QString none;
    QTextStream in(&none, QIODevice::ReadOnly);
    CliStreams io{out, err, in};
    return ExportCommand().execute(args, io);
}

} // namespace tarvex

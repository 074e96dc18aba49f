/*
 * Measures how long a workbook of made-up instruments takes to import, and how much memory the
 * process holds on the way. RunImportBench writes the workbook once, then in each run prepares a
 * plan from it, writes the plan to the database and deletes the imported rows again. Reading and
 * writing are timed apart and also together, the sum being what has a goal. Timings reach the
 * caller only when every run succeeded.
 */
#include "bench/ImportBench.h"

#include "foundation/database/Database.h"
#include "foundation/records/RecordWriter.h"
#include "foundation/sheets/Spreadsheet.h"
#include "ledger/InstrumentImport.h"
#include "ledger/InstrumentQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace tarvex {

namespace {

// removeImported finds its rows by this prefix alone, so no instrument to be kept may have a code
// that starts with it.
const QString kCodePrefix = QStringLiteral("IMPBENCH-");

// A list sheet as the query writes it, of instruments the database does not hold.
bool writeWorkbook(const QString& path, int rows, QString* error)
{
    // Counts the rows handed out. The source fills one row per call and returns false after the
    // last, so the sheet is never held here as a whole.
    int n = 0;
    const QDate base(2020, 1, 1);
    const SheetRowSource source = [&](QVariantList& row) {
        if (n >= rows)
            return false;
        ++n;
        // Dates repeat after 1500 rows: row 1 gets 2020-01-02, row 1500 gets 2020-01-01 again.
        const QString day = base.addDays(n % 1500).toString(QStringLiteral("yyyy-MM-dd"));
        // The values stand in the order of the query sheet's columns; moving one puts it under
        // another heading. Codes are padded to six digits, so row 42 is IMPBENCH-000042.
        row = {kCodePrefix + QString::number(n).rightJustified(6, QLatin1Char('0')),
               QStringLiteral("GZ-%1").arg(n),
               QStringLiteral("数字万用表"),
               QStringLiteral("福禄克"),
               QStringLiteral("SN%1").arg(n * 7919),
               QStringLiteral("F-17B"),
               QStringLiteral("0.5级"),
               QStringLiteral("A"),
               day,
               1000.0 + n % 500,
               day,
               QStringLiteral("福禄克测试仪器"),
               QStringLiteral("电学"),
               QStringLiteral("在用"),
               QStringLiteral("三楼 302"),
               QStringLiteral("计量室"),
               QStringLiteral("检测一部"),
               QStringLiteral("张三"),
               day,
               QStringLiteral("010-6666 1234"),
               12,
               day,
               QString(),
               QStringLiteral("ZS-%1").arg(n),
               QStringLiteral("省计量院"),
               QStringLiteral("合格"),
               QStringLiteral("准用"),
               QStringLiteral("李四")};
        return true;
    };
    const SheetResult result = WriteSpreadsheet(
        path, QuerySheetSettings({rows, 0}, QStringLiteral("bench"), QDateTime::currentDateTime()), source);
    if (!result.ok)
        *error = result.error;
    return result.ok;
}

// Deletes the imported instruments with their rows in the two C_ tables, in one transaction.
bool removeImported(const QSqlDatabase& db, QString* error)
{
    Transaction t(db);
    const QString keys = QStringLiteral("SELECT BianHao FROM D_YiQiSheBei WHERE SheBeiBianHao LIKE :p");
    const QList<Binding> prefix = {{QStringLiteral(":p"), kCodePrefix + QLatin1Char('%')}};
    // Passes a success through; on a failure the comma expression stores the message and yields
    // false.
    const auto wrote = [&](const WriteOutcome& w) { return w.ok || (*error = w.message(), false); };
    // The instruments go last, because the first two deletes find their keys through them. The &&
    // chain stops at the first failure, so the commit is reached only when all three deletes went
    // through.
    return wrote(RecordWriter(db, QStringLiteral("C_JianDingRiQi"))
                     .removeWhereInQuery(QStringLiteral("SBBH"), keys, prefix)) &&
           wrote(RecordWriter(db, QStringLiteral("C_JieYongJiLv"))
                     .removeWhereInQuery(QStringLiteral("SBBH"), keys, prefix)) &&
           wrote(RecordWriter(db, QStringLiteral("D_YiQiSheBei"))
                     .removeWhere(QStringLiteral("SheBeiBianHao LIKE :p"), prefix)) &&
           (t.commit() || (*error = t.errorText(), false));
}

} // namespace

bool RunImportBench(const QSqlDatabase& db, const ImportBenchOptions& options, QList<BenchTiming>* timings,
                    ImportBenchResult* result, QString* error)
{
    // Stays empty when a folder is given. Otherwise it lives until the function returns and then
    // removes the folder with the workbook; a workbook in a given folder stays there.
    std::optional<QTemporaryDir> temp;
    QString folder = options.workDir;
    if (folder.isEmpty()) {
        temp.emplace();
        folder = temp->path();
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("import-%1.xlsx").arg(options.rows));
    // Rows of an earlier, interrupted run have the same codes as the workbook and must be gone
    // before the first import.
    if (!writeWorkbook(path, options.rows, error) || !removeImported(db, error))
        return false;
    result->fileBytes = QFileInfo(path).size();
    const int category =
        ScalarValue(db, Dialect(db).limitOne(QStringLiteral("SELECT ID FROM J_YiQiType ORDER BY ID"))).toInt();

    const QString rows = QString::number(options.rows);
    BenchTiming read{QStringLiteral("import: read and check %1 rows").arg(rows), {}, 0};
    BenchTiming write{QStringLiteral("import: write %1 instruments (one transaction)").arg(rows), {}, 0};
    BenchTiming whole{QStringLiteral("import: %1 rows read, checked, written").arg(rows), {}, 10000};
    InstrumentImport import(db);
    import.setAccount(QStringLiteral("bench"));
    // Each run overwrites the memory figures, so the summary shows those of the last one.
    for (int run = 0; run < options.runs; ++run) {
        result->rssBefore = ResidentKiB();
        ImportPlan plan;
        QElapsedTimer timer;
        timer.start();
        plan = import.prepare(path, category);
        read.samples << timer.nsecsElapsed() / 1e6;
        result->rssAfterRead = ResidentKiB();
        // The row count must match too: a plan with fewer rows would pass for a faster import.
        if (!plan.error.isEmpty() || plan.hasBlockingProblems() || plan.rows.size() != options.rows) {
            *error = QStringLiteral("import: the workbook was refused: %1%2")
                         .arg(plan.error, plan.problems.isEmpty() ? QString() : plan.problems.first().text());
            return false;
        }
        // The first timer keeps running, so the whole covers reading, the check of the plan and
        // writing: 4 s and 5 s give a little over 9 s.
        QElapsedTimer writeTimer;
        writeTimer.start();
        const ImportResult written = import.write(plan);
        write.samples << writeTimer.nsecsElapsed() / 1e6;
        whole.samples << timer.nsecsElapsed() / 1e6;
        result->rssAfterWrite = ResidentKiB();
        if (!written.error.isEmpty()) {
            *error = QStringLiteral("import: ") + written.error;
            return false;
        }
        // Outside both timers, and needed so that the next run again imports instruments the
        // database does not hold.
        if (!removeImported(db, error))
            return false;
    }
    *timings << read << write << whole;
    return true;
}

// The file size is cut to whole KiB, while memory goes from KiB to MiB with one decimal.
QString FormatImportBenchSummary(const ImportBenchResult& result)
{
    return QStringLiteral("import workbook: %1 KiB; resident memory before reading %2 MiB, after reading and "
                          "checking %3 MiB, after writing %4 MiB\n")
        .arg(result.fileBytes / 1024)
        .arg(result.rssBefore / 1024.0, 0, 'f', 1)
        .arg(result.rssAfterRead / 1024.0, 0, 'f', 1)
        .arg(result.rssAfterWrite / 1024.0, 0, 'f', 1);
}

} // namespace tarvex

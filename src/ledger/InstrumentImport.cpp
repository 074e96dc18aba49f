#include "ledger/InstrumentImport.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/database/NextNumber.h"
#include "foundation/records/RowsInsert.h"
#include "foundation/schema/UniqueValues.h"
#include "foundation/sheets/Spreadsheet.h"
#include "foundation/sheets/WorkbookRows.h"
#include "ledger/InstrumentRules.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace tarvex {

namespace {

// Reading reports its progress every so many rows.
constexpr int kProgressStep = 50;

// A column outside the sheet's own values. {CatalogID, 7} puts 7 in each inserted row, while
// {BianHao, {}} puts in the key belonging to that row.
struct FixedValue
{
    QString field;
    QVariant value;
};

// The fields of a table that the columns fill, with the column index for each.
QList<std::pair<QString, int>> targetsOf(ImportTable table)
{
    // Fields come out in sheet order, and a column with two targets appears in the lists of both
    // tables. For Borrowing the result is JieYongBuMen with index 15, JieYongRen 16, JieYongRiQi
    // 17 and JieYongLinkmanTel 18.
    QList<std::pair<QString, int>> out;
    const QList<ImportColumn>& columns = ImportColumns();
    for (int i = 0; i < columns.size(); ++i)
        for (const ImportTarget& t : columns[i].targets)
            if (t.table == table)
                out.append({t.field, i});
    return out;
}

// Why the database did not take a row, for the user: the refused value's column as the sheet names it
// ("“统一编号”…"), or a word that the write failed; the engine's own words go to the log.
QString writeFailure(const QSqlError& error, ImportTable table, const ImportRow& row)
{
    QList<Binding> written;
    QHash<QString, QString> captions;
    for (const auto& [field, index] : targetsOf(table)) {
        written << Binding{field, row.values.value(index)};
        captions.insert(field.toLower(), ImportColumns().value(index).caption);
    }
    const QString tableName = ImportTableName(table);
    WriteLog(QStringLiteral("%1: %2").arg(tableName, ErrorText(error)));
    const auto refusal =
        ReadEngineRefusal(error, tableName, written, [&](const QString& c) { return captions.value(c.toLower()); });
    return refusal ? refusal->message : QStringLiteral("写入数据库出错（原因已记入日志）。");
}

// Rows written per statement: one round trip to the server for many rows.
constexpr int kBatchRows = 50;

// An insert of the columns' values into one table for one or several rows at
// once, through the core's batch insert.
class RowInsert
{
public:
    RowInsert(const QSqlDatabase& db, ImportTable table, QList<FixedValue> fixed)
        : m_targets(targetsOf(table)), m_fixed(std::move(fixed)),
          m_insert(db, ImportTableName(table), columnsOf(m_fixed, m_targets))
    {
    }

    // Inserts rows[i] with keys[i] (the instrument's BianHao, or the record's SBBH).
    QSqlError run(const QList<const ImportRow*>& rows, const QList<int>& keys)
    {
        QList<QVariantList> values;
        values.reserve(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            QVariantList row;
            row.reserve(m_fixed.size() + m_targets.size());
            for (const FixedValue& f : m_fixed)
                row.append(f.value.isValid() ? f.value : QVariant(keys[r]));
            for (const auto& [field, index] : m_targets)
                row.append(rows[r]->values.value(index));
            values.append(std::move(row));
        }
        return m_insert.run(values);
    }

private:
    static QStringList columnsOf(const QList<FixedValue>& fixed, const QList<std::pair<QString, int>>& targets)
    {
        QStringList fields;
        for (const FixedValue& f : fixed)
            fields.append(f.field);
        for (const auto& [field, index] : targets)
            fields.append(field);
        return fields;
    }

    QList<std::pair<QString, int>> m_targets;
    QList<FixedValue> m_fixed; // an invalid value takes the row's key
    RowsInsert m_insert;
};

} // namespace

QString ImportProblem::text() const
{
    // Each part of the place is added only when it is set; a problem with the chosen category has
    // none and shows its reason alone.
    QString where;
    if (!sheet.isEmpty())
        where = QStringLiteral("工作表“%1”").arg(sheet);
    if (row > 0)
        where += QStringLiteral("第%1行").arg(row);
    if (column > 0) {
        const int index = ImportColumnIndex(column);
        where += QStringLiteral(" %1列").arg(SheetColumnLetters(column));
        // A column the import does not read has no caption and is shown by its letters only.
        if (index >= 0)
            where += QStringLiteral("(%1)").arg(ImportColumns()[index].caption);
    }
    return where.isEmpty() ? reason : where + QStringLiteral("：") + reason;
}

bool ImportPlan::hasBlockingProblems() const
{
    return blockingCount() > 0;
}

int ImportPlan::blockingCount() const
{
    return omittedProblems +
           int(std::count_if(problems.cbegin(), problems.cend(), [](const ImportProblem& p) { return p.blocking; }));
}

void ImportPlan::addProblem(ImportProblem problem)
{
    // A workbook wrong in every row of a million would otherwise fill memory with its problems.
    if (problems.size() < MaxProblems)
        problems.append(std::move(problem));
    else if (problem.blocking)
        ++omittedProblems;
}

int ImportPlan::rowsOfSheet(int sheet) const
{
    return rows.rowsOfSheet(sheet);
}

InstrumentImport::InstrumentImport(QSqlDatabase db) : m_db(std::move(db)) {}

// The test is for null, not for empty: an account set to a non-null empty string is used as given.
// The session is asked at the time of writing, not when the object is made.
QString InstrumentImport::account() const
{
    return m_account.isNull() ? CurrentSession().CurrentAccount : m_account;
}

ImportPlan InstrumentImport::prepare(const QString& path, int catalogId, const ImportProgress& progress) const
{
    ImportPlan plan;
    plan.path = path;
    plan.catalogId = catalogId;
    FirstRows seen;
    if (!readWorkbook(plan, progress, &seen) || !plan.rows.errorString().isEmpty()) {
        if (plan.error.isEmpty() && !plan.cancelled)
            plan.error = plan.rows.errorString();
        plan.rows.clear();
        plan.problems.clear();
        return plan;
    }
    checkDatabase(plan, seen);
    return plan;
}

bool InstrumentImport::readWorkbook(ImportPlan& plan, const ImportProgress& progress, FirstRows* firstRows) const
{
    WorkbookRows book;
    if (!book.open(plan.path)) {
        plan.error = book.errorString();
        return false;
    }
    plan.sheets = book.sheetNames();
    const QList<ImportColumn>& columns = ImportColumns();
    FirstRows& seen = *firstRows;
    int read = 0;
    for (int s = 0; s < plan.sheets.size(); ++s) {
        const QString sheetName = plan.sheets[s];
        int expected = kImportFirstRow; // the row that continues the sheet
        bool ended = false;
        int endRow = 0;
        const auto endAt = [&](int row) {
            ended = true;
            endRow = row;
        };
        const bool ok = book.readRows(s, kImportLastColumn, [&](int row, const QVector<WorkbookCell>& cells) {
            if (row < kImportFirstRow)
                return true;
            if (progress && ++read % kProgressStep == 0 && !progress(read, 0)) {
                plan.cancelled = true;
                return false;
            }
            const QString code = cells[kImportCodeColumn - 1].text.trimmed();
            const QString name = cells[kImportNameColumn - 1].text.trimmed();
            // A row without any cell is not reported: it ended the sheet.
            if (!ended && row > expected)
                endAt(expected);
            if (!ended && (code.isEmpty() || name.isEmpty()))
                endAt(row);
            if (ended) {
                // Tell when what follows still looks like instruments; then this sheet is done.
                if (!code.isEmpty() && !name.isEmpty()) {
                    plan.addProblem({sheetName, endRow, 0, ImportText::SheetEndsEarly(row), false});
                    return false;
                }
                return true;
            }
            expected = row + 1;

            ImportRow r;
            r.sheet = s;
            r.row = row;
            r.values.resize(columns.size());
            for (int i = 0; i < columns.size(); ++i) {
                const ImportValue v = ReadImportCell(columns[i], cells[columns[i].column - 1]);
                if (!v.problem.isEmpty())
                    plan.addProblem({sheetName, row, columns[i].column, v.problem});
                r.values[i] = v.value;
            }
            const auto first = seen.constFind(code);
            if (first != seen.constEnd()) {
                plan.addProblem({sheetName, row, kImportCodeColumn,
                                 ImportText::DuplicateInFile(code, plan.sheets[first->first], first->second)});
            } else {
                seen.insert(code, {s, row});
            }
            plan.rows.append(r);
            return true;
        });
        if (plan.cancelled)
            return false;
        if (!ok) {
            plan.error = book.errorString();
            return false;
        }
    }
    return true;
}

void InstrumentImport::checkDatabase(ImportPlan& plan, const FirstRows& codes) const
{
    // The category the instruments are filed under: the root (0) only while a category exists.
    QString error;
    if (plan.catalogId == 0) {
        const QVariant count = ScalarValue(m_db, QStringLiteral("SELECT COUNT(*) FROM J_YiQiType"), {}, &error);
        if (error.isEmpty() && count.toInt() == 0)
            plan.problems.prepend({{}, 0, 0, LedgerText::NoCategory});
    } else {
        const QVariant found = ScalarValue(m_db, QStringLiteral("SELECT ID FROM J_YiQiType WHERE ID = :ID"),
                                           {{QStringLiteral(":ID"), plan.catalogId}}, &error);
        if (error.isEmpty() && !found.isValid())
            plan.problems.prepend({{}, 0, 0, ImportText::NoSuchCategory});
    }
    if (!error.isEmpty()) {
        plan.error = error;
        return;
    }

    // Codes already in the ledger, compared exactly as the ledger's save compares them.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei WHERE SheBeiBianHao IS NOT NULL"))) {
        plan.error = EngineErrorText(q.lastError());
        return;
    }
    QSet<QString> existing;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (codes.contains(code))
            existing.insert(code);
    }
    // The rows are read back only when a code is taken.
    for (qsizetype i = 0; !existing.isEmpty() && i < plan.rows.size(); ++i) {
        const ImportRow r = plan.rows.at(i);
        const QString code = r.value(kImportCodeColumn).toString();
        if (existing.contains(code))
            plan.addProblem({plan.sheets[r.sheet], r.row, kImportCodeColumn, ImportText::DuplicateInDatabase(code)});
    }
    if (!plan.rows.errorString().isEmpty())
        plan.error = plan.rows.errorString();
    // Sheet by sheet, row by row, whatever check found it.
    std::stable_sort(plan.problems.begin(), plan.problems.end(), [&](const ImportProblem& a, const ImportProblem& b) {
        const int sa = plan.sheets.indexOf(a.sheet);
        const int sb = plan.sheets.indexOf(b.sheet);
        return sa != sb ? sa < sb : a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    if (plan.omittedProblems > 0)
        plan.problems.append({{}, 0, 0, ImportText::MoreProblems(plan.omittedProblems), false});
}

ImportResult InstrumentImport::write(const ImportPlan& plan, const ImportProgress& progress) const
{
    ImportResult result;
    if (!plan.error.isEmpty() || plan.cancelled || plan.hasBlockingProblems()) {
        result.error = QStringLiteral("工作簿有问题，没有导入。");
        return result;
    }
    if (plan.rows.isEmpty())
        return result;
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        result.error = transaction.errorText();
        return result;
    }
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // The values a new instrument of the ledger gets, with its key and category.
    RowInsert instrument(m_db, ImportTable::Instrument,
                         {{QStringLiteral("BianHao"), {}},
                          {QStringLiteral("CatalogID"), plan.catalogId},
                          {QStringLiteral("LuRuYuan"), account()},
                          {QStringLiteral("LuRuRiQi"), today},
                          {QStringLiteral("JiLiang"), true},
                          {QStringLiteral("IsNoInfoCar"), false},
                          {QStringLiteral("IsNoCheck"), false}});
    RowInsert calibration(m_db, ImportTable::Calibration, {{QStringLiteral("SBBH"), {}}});
    RowInsert borrowing(m_db, ImportTable::Borrowing, {{QStringLiteral("SBBH"), {}}, {QStringLiteral("JiLvType"), 1}});
    const int total = int(plan.rows.size());
    const auto failed = [&](const ImportRow& row, const QString& why) {
        result.error = QStringLiteral("工作表“%1”第%2行(统一编号“%3”)无法导入：%4\n没有导入任何仪器。")
                           .arg(plan.sheets.value(row.sheet))
                           .arg(row.row)
                           .arg(row.value(kImportCodeColumn).toString(), why);
        result.written = 0;
        return result;
    };
    // One row at a time: the key by the next-number machinery (which also keeps
    // other users of the program from numbering until the transaction ends),
    // then its two records. Used for the first row and to find the row that
    // makes a batch fail.
    int lastKey = 0;
    const auto writeOne = [&](const ImportRow& row) -> QString {
        QString error;
        QSqlError sqlError;
        const int key = InsertWithNextNumber(
            m_db, QStringLiteral("BianHao"), QStringLiteral("D_YiQiSheBei"),
            [&](int k) { return sqlError = instrument.run({&row}, {k}); }, &error, lastKey + 1);
        // Another user stored the code after the check: the check's own words.
        if (key == 0 && ViolatedUniqueValue(sqlError, QStringLiteral("D_YiQiSheBei")))
            return ImportText::DuplicateInDatabase(row.value(kImportCodeColumn).toString());
        if (key == 0)
            return sqlError.isValid() ? writeFailure(sqlError, ImportTable::Instrument, row) : error;
        lastKey = key;
        ImportTable failedTable = ImportTable::Calibration;
        sqlError = QSqlError();
        WithSavepoint(m_db, [&] {
            sqlError = calibration.run({&row}, {key});
            if (!sqlError.isValid()) {
                failedTable = ImportTable::Borrowing;
                sqlError = borrowing.run({&row}, {key});
            }
            return !sqlError.isValid();
        });
        return sqlError.isValid() ? writeFailure(sqlError, failedTable, row) : QString();
    };
    QList<ImportRow> batch; // read back from the plan's store, a batch at a time
    for (int i = 0; i < total;) {
        const int n = i == 0 ? 1 : std::min(kBatchRows, total - i);
        batch.clear();
        QList<const ImportRow*> rows;
        QList<int> keys;
        for (int j = 0; j < n; ++j) {
            batch.append(plan.rows.at(i + j));
            keys.append(lastKey + 1 + j);
        }
        if (!plan.rows.errorString().isEmpty()) {
            result.error = QStringLiteral("导入失败，没有导入任何仪器：%1").arg(plan.rows.errorString());
            return result;
        }
        for (const ImportRow& row : batch)
            rows.append(&row);
        // The numbering is ours until the transaction ends, so the keys after
        // the last one are free unless a program outside took them: then, or on
        // any other error, the batch is written again row by row.
        QSqlError batchError;
        if (i > 0) {
            WithSavepoint(m_db, [&] {
                batchError = instrument.run(rows, keys);
                if (!batchError.isValid())
                    batchError = calibration.run(rows, keys);
                if (!batchError.isValid())
                    batchError = borrowing.run(rows, keys);
                return !batchError.isValid();
            });
        }
        if (i == 0 || batchError.isValid()) {
            for (const ImportRow* row : rows) {
                const QString error = writeOne(*row);
                if (!error.isEmpty())
                    return failed(*row, error);
            }
        } else {
            lastKey = keys.last();
        }
        i += n;
        if (progress && !progress(i, total)) {
            result.cancelled = true;
            return result;
        }
    }
    if (!transaction.commit()) {
        result.error = QStringLiteral("导入失败，没有导入任何仪器：%1").arg(transaction.errorText());
        return result;
    }
    result.written = total;
    return result;
}

} // namespace tarvex

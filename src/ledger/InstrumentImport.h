#pragma once

#include "ledger/ImportRowStore.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tarvex {

// Something the import found: where (sheet name, row, column; 0 when not
// tied to one) and why. A blocking problem stops the import as a whole; a
// notice only tells (a sheet ending before rows that look like instruments).
struct ImportProblem
{
    QString sheet;
    int row = 0;
    int column = 0;
    QString reason;
    bool blocking = true;

    // "工作表“Sheet1”第5行 J列(原值(元))：…"
    QString text() const;
};

// What a workbook holds for the ledger, checked and not yet written.
struct ImportPlan
{
    QString path;
    int catalogId = 0;
    QStringList sheets;
    ImportRowStore rows;           // in a temporary file: memory holds only where each row lies
    QList<ImportProblem> problems; // at most MaxProblems, then a notice of how many more
    int omittedProblems = 0;       // blocking problems found past MaxProblems
    QString error;                 // the workbook could not be read (nothing else is set then)
    bool cancelled = false;        // reading was cancelled

    static constexpr int MaxProblems = 10'000;
    // Lists the problem, or counts it once MaxProblems are listed.
    void addProblem(ImportProblem problem);

    bool hasBlockingProblems() const;
    int blockingCount() const;
    int rowsOfSheet(int sheet) const;
};

struct ImportResult
{
    int written = 0;
    bool cancelled = false;
    QString error; // empty on success; names the row that failed
};

// Progress of reading (total 0: not known) or writing; false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

// Reads instruments from a workbook (.xls or .xlsx, every sheet in order, rows
// from 4, a sheet ending at the first row whose code or name is empty), checks
// every row against the ledger's rules and the database before anything is
// written, and writes them all in one transaction, each with one calibration
// record and one borrowing record made from the same row.
class InstrumentImport
{
public:
    explicit InstrumentImport(QSqlDatabase db);

    // The account recorded as LuRuYuan; the logged-in account unless set.
    void setAccount(const QString& account) { m_account = account; }

    // Reads and checks the workbook for the category (0: the tree's root).
    ImportPlan prepare(const QString& path, int catalogId, const ImportProgress& progress = {}) const;
    // Writes the rows of a plan without blocking problems, all or nothing.
    ImportResult write(const ImportPlan& plan, const ImportProgress& progress = {}) const;

private:
    using FirstRows = QHash<QString, std::pair<int, int>>; // code -> (sheet, row) of its first row
    bool readWorkbook(ImportPlan& plan, const ImportProgress& progress, FirstRows* seen) const;
    void checkDatabase(ImportPlan& plan, const FirstRows& codes) const;
    QString account() const;

    QSqlDatabase m_db;
    QString m_account;
};

} // namespace tarvex

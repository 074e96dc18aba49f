#pragma once

#include "foundation/database/Database.h"
#include "foundation/sheets/Spreadsheet.h"
#include "reports/SummaryDescriptor.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariant>

namespace tarvex {

// What the criteria bar holds.
struct SummaryCriteria
{
    bool yearTicked = true;
    QDate from;
    QDate to;
    QString text;          // trimmed before use; empty: no text condition
    QDateTime calculation; // the depreciation ledger's calculation date, with its time

    // Ticked, 1 January to 31 December of the year.
    static SummaryCriteria forYear(int year);
};

// The list statement without ORDER BY, with its parameters: the date range and
// the text are bound, never written into the text.
struct SummaryStatement
{
    QString sql;
    QList<Binding> params;
};
SummaryStatement BuildSummaryQuery(const SummaryDescriptor& d, const SummaryCriteria& c, const Dialect& dialect);
// The ORDER BY clause without the keywords (the key last, so equal rows keep their place).
QString SummaryOrderBy(const SummaryDescriptor& d, const Dialect& dialect);

// Runs the list statement in the list's order, forward-only, for an export
// that reads every row once. False with `error` when it failed.
bool OpenSummaryRows(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c, QSqlQuery* query,
                     QString* error = nullptr);

// The number of rows and the totals of the footer's Sum columns (by field).
struct SummaryTotals
{
    int count = 0;
    QHash<QString, QVariant> sums; // lower-case field -> total (null when no row has a value)
};
// Whether the footer totals a column; without one the list's own row count is the footer's count.
bool HasSummarySums(const SummaryDescriptor& d);
bool ReadSummaryTotals(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c,
                       SummaryTotals* totals, QString* error = nullptr);
// The footer's texts by list column (index in d.columns).
QHash<int, QString> SummaryFooterTexts(const SummaryDescriptor& d, const SummaryTotals& totals);

// The drop-down entries of the text criterion; empty for a text box.
QStringList ReadCriterionChoices(const QSqlDatabase& db, const SummaryTextCriterion& criterion,
                                 QString* error = nullptr);

// The list sheet: the caption in the title cell (size 22, bold), bold captions
// in row 3, data bordered to borderLastColumn (text as text, dates as dates, numbers
// and money as numbers), then an empty row and the maker with "打印时间：" + now as
// yyyy-mm-dd in G. A list with money columns gets a total row under the data: the
// footer's texts (the count of `totals`) and a sum under each money column.
// The depreciation ledger also gets A2 = "计算日期：" + the calculation date as
// yyyy-mm-dd (size 10).
SheetSettings SummarySheet(const SummaryDescriptor& d, const QString& account, const QDateTime& now,
                           const QDateTime& calculation = {}, const SummaryTotals& totals = {});

// The printed summary of the rows (cell texts in list-column order): the year
// as "yyyy年度" under the title, the closing total row and the signature line.
TableContent SummaryReportContent(const SummaryDescriptor& d, const QList<QStringList>& rows,
                                  const SummaryTotals& totals, int year, const QDate& printed,
                                  const QString& organisation = {});

// The organisation's name of the interface configuration (its first row); empty when there is none.
QString ReadOrganisationName(const QSqlDatabase& db, QString* error = nullptr);

} // namespace tarvex

#pragma once

#include "foundation/Database.h"
#include "foundation/Spreadsheet.h"
#include "reports/SummaryDescriptor.h"

#include <QDate>
#include <QHash>
#include <QVariant>

namespace tarvex {

// What the criteria bar holds.
struct SummaryCriteria
{
    bool yearTicked = true;
    QDate from;
    QDate to;
    QString text; // trimmed before use; empty: no text condition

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

// The number of rows and the totals of the footer's Sum columns (by field).
struct SummaryTotals
{
    int count = 0;
    QHash<QString, QVariant> sums; // lower-case field -> total (null when no row has a value)
};
bool ReadSummaryTotals(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c,
                       SummaryTotals* totals, QString* error = nullptr);
// The footer's texts by list column (index in d.columns).
QHash<int, QString> SummaryFooterTexts(const SummaryDescriptor& d, const SummaryTotals& totals);

// The drop-down entries of the text criterion; empty for a text box.
QStringList ReadCriterionChoices(const QSqlDatabase& db, const SummaryTextCriterion& criterion,
                                 QString* error = nullptr);

// The list sheet: the caption in the title cell (size 22, bold), bold captions
// in row 3, data as text bordered to borderLastColumn, then an empty row and the
// maker with "打印时间：" + now as yyyy-mm-dd in G.
SheetSettings SummarySheet(const SummaryDescriptor& d, const QString& account, const QDateTime& now);

// The printed summary of the rows (cell texts in list-column order): the year
// as "yyyy年度" under the title, the closing total row and the signature line.
TableContent SummaryReportContent(const SummaryDescriptor& d, const QList<QStringList>& rows,
                                  const SummaryTotals& totals, int year, const QDate& printed,
                                  const QString& organisation = {});

} // namespace tarvex

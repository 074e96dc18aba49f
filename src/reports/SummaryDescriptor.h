#pragma once

#include "foundation/records/RecordSet.h"
#include "reports/TableReport.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvex {

// The text criterion of a summary window: matched anywhere in its column.
struct SummaryTextCriterion
{
    QString caption;       // "检定单位"
    QString column;        // the view's column, also the parameter's name
    QString choicesTable;  // a drop-down of this table's names (free text still taken); empty: a text box
    QString choicesColumn; // the names' column, listed in its order
};

// A cell of the footer row under the list.
struct SummaryFooterCell
{
    enum class Kind {
        Text,  // `text` as it is
        Count, // `text` with %1 replaced by the number of rows
        Sum,   // the total of the column it sits under, as the grid shows its values
    };
    QString field; // the list column it sits under
    Kind kind = Kind::Text;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Where the list's rows come from.
enum class SummarySource {
    View,         // the view's rows as they are, read page by page as the grid shows them
    Depreciation, // each instrument with its depreciation computed for the calculation date
};

// What the window's second button does with the list.
enum class SummaryOutput {
    Spreadsheet, // "导出Excel": the list sheet
    Report,      // "打印预览": a printed summary through the report renderer
};

// The printed summary: a ruled table with a line number, the list's columns,
// a closing "合计" row holding the footer's totals and the signature line.
struct SummaryReportLayout
{
    QString title;                  // "测量仪器检定费用汇总表"
    bool organisationFirst = false; // the organisation's name goes before the title
    QList<double> widths;           // millimetres: the line number, then each list column
    QString columnGroup;            // a heading over every list column but the first; empty: none
    QString totalCaption = QStringLiteral("合计");
    bool landscape = false;
    // Column groups each repeating every list column but the first (the usage
    // report's periods); empty: the list's own columns once.
    QStringList periodGroups;
};

// One summary window, written as data: a criteria bar (the year tick with its
// date range, the text criterion), a read-only list with a footer and one output.
struct SummaryDescriptor
{
    QString id; // stable name, "calibrationFees"
    SummarySource source = SummarySource::View;
    QString windowClass; // TBaoBiao_JianDingFeiYongHuiZong_Form
    QString caption;     // window title, also the sheet's title
    QString command;     // the main window's command that opens it
    QString view;        // the rows read
    QString keyColumn;   // one row's key in the view
    QString condition;   // fixed condition, always applied
    QString dateColumn;  // limited to the date range while the year is ticked; empty: the year only names the report
    SummaryTextCriterion text;
    // The criteria bar holds "汇总年度" with its dates; otherwise a calculation
    // date with its time ("计算日期"), and picking a name or changing the date reruns the list.
    bool yearCriterion = true;
    QStringList selectFields; // the view's columns read; empty: all
    QStringList order;        // the list's order; the key follows as a tie-break
    // A first column numbering the rows in the list's order ("序号"); empty: none.
    QString rowNumberField;
    QList<GridColumn> columns;
    QList<SummaryFooterCell> footer;

    SummaryOutput output = SummaryOutput::Spreadsheet;
    // Spreadsheet: where the title goes and where the borders end.
    QString titleCell = QStringLiteral("D1");
    QString borderLastColumn;
    // Report
    SummaryReportLayout report;

    // Index of a list column by field, -1 when the list does not show it.
    int columnIndex(const QString& field) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

} // namespace tarvex

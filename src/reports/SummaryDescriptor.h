#pragma once

#include "foundation/RecordSet.h"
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
};

// One summary window, written as data: a criteria bar (the year tick with its
// date range, the text criterion), a read-only list with a footer and one output.
struct SummaryDescriptor
{
    QString id;          // stable name, "calibrationFees"
    QString windowClass; // TBaoBiao_JianDingFeiYongHuiZong_Form
    QString caption;     // window title, also the sheet's title
    QString view;        // the rows read
    QString keyColumn;   // one row's key in the view
    QString condition;   // fixed condition, always applied
    QString dateColumn;  // limited to the date range while the year is ticked; empty: the year only names the report
    SummaryTextCriterion text;
    QStringList order;   // the list's order; the key follows as a tie-break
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

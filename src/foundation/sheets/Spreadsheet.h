#pragma once

#include "foundation/records/RecordSet.h"
#include "foundation/sheets/SheetColumnNames.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;
class QSqlQuery;

namespace tarvex {

// How the cells of a data column are written.
enum class SheetCellKind {
    Text,      // the value as text, in a cell formatted as text ("@")
    PlainText, // the value as text, general format (what a leading apostrophe gives)
    Value,     // as it comes: numbers stay numbers, anything else is text
    Number,    // kept numeric with the column's number format; a non-number is written as text
    Date,      // a date cell ("yyyy-mm-dd", or the column's format); a value that is no date is written as text
};

struct SheetColumn
{
    SheetColumn() = default;
    SheetColumn(QString caption, SheetCellKind kind = SheetCellKind::Text, QString numberFormat = {})
        : caption(std::move(caption)), kind(kind), numberFormat(std::move(numberFormat))
    {
    }

    QString caption;
    SheetCellKind kind = SheetCellKind::Text;
    QString numberFormat; // Number columns, e.g. "#,##0.00"; empty: general. Date columns: empty "yyyy-mm-dd"
    QString fixedText;    // written on every data row whatever the value, as a grid column of one text shows it
    bool summed = false;  // the total row holds the sum of its numbers
};

// The sheet column of a grid column: dates and date-times as date cells, money as numbers in "#,##0.00",
// numbers as numbers; text and ticks of `textKind`.
SheetColumn SheetColumnFor(const GridColumn& column, SheetCellKind textKind = SheetCellKind::Text);
QList<SheetColumn> SheetColumnsFor(const QList<GridColumn>& columns, SheetCellKind textKind = SheetCellKind::Text);

// A cell of a row outside the data: its column letters ("A", "G", "AB") and text.
struct SheetCell
{
    QString column;
    QString text;
};

// A row outside the data (title, sub-title, summary, footer). Its font applies
// to the whole row, as when a row is formatted before its cells are filled.
struct SheetRow
{
    QList<SheetCell> cells;
    double fontSize = 10;
    bool bold = false;
    double height = 0; // points; 0 fits the font
};

// The layout of one exported sheet. Rows are numbered from 1, columns from A. Every sheet prints
// landscape, one page wide, with the rows from 1 to the header row repeated on each page.
struct SheetSettings
{
    QString sheetName = QStringLiteral("Sheet1");
    QString fileTitle;       // base of the file name; empty: the first text of the top rows
    QList<SheetRow> topRows; // rows 1, 2, ... above the header row

    int headerRow = 3; // the captions; the data follow from the next row
    double headerFontSize = 10;
    bool headerBold = false;
    bool headerCentered = false; // centred both ways and wrapped

    QList<SheetColumn> columns; // from column A
    double dataFontSize = 10;
    bool dataWrapped = false;  // wrapped and centred vertically
    bool ticksAsYesNo = false; // true/false values and texts "true"/"false" (any case) become 是/否

    // Thin borders around every cell from A<headerRow> to this column of the
    // last data row (the header row when there are none). Empty: the last
    // column of `columns`; "-": no borders.
    QString borderLastColumn;

    QList<double> columnWidths; // widths of A, B, ... in characters (0: Excel's default)
    // Columns holding a caption or data are widened to fit the header and data
    // rows (a CJK character counts two); the rows above and below do not count.
    bool fitColumns = true;

    // The row right after the data, bold and bordered as the data: its texts and, under each `summed`
    // column, a SUM of the column's data as a number in the column's format. Neither texts nor summed
    // columns, or no data rows: no such row.
    SheetRow totalRow;

    QList<SheetRow> rowsAfterData; // [0] is the first row after the data (and its total row), [1] the second...
};

// One data row at a time: fill `row` (one value per column, missing ones empty)
// and return true, or return false when there are no more rows.
using SheetRowSource = std::function<bool(QVariantList& row)>;
// Called every few hundred rows and once at the end with the data rows written
// so far; returning false cancels the export.
using SheetProgress = std::function<bool(qint64 rowsWritten)>;

struct SheetResult
{
    bool ok = false;
    bool cancelled = false; // the progress callback stopped it; no file is left
    QString path;
    QString error;       // why it failed, for the user
    qint64 rows = 0;     // data rows written
    int lastDataRow = 0; // sheet row of the last data row; the header row when there are none
    int totalRow = 0;    // sheet row of the total row; 0 when there is none
};

// Writes the sheet to `path` (an .xlsx workbook with this one sheet), streaming
// the rows to disk so long lists need little memory. A file already at `path`
// is replaced only by a complete workbook; on failure or cancel nothing is
// left behind.
SheetResult WriteSpreadsheet(const QString& path, const SheetSettings& settings, const SheetRowSource& rows,
                             const SheetProgress& progress = {});

// ---- Helpers for the callers' settings ----

// Dates in footers: "yyyy-mm-dd" (padded) or "yyyy-m-d".
QString SheetDate(const QDate& date, bool padded);

// The usual footer: A = "制单员：" + account, and in `dateColumn` the date caption
// ("打印日期：" or "打印时间：") + the date text.
SheetRow MakerRow(const QString& account, const QString& dateColumn, const QString& dateCaption,
                  const QString& dateText);

// Columns from captions, all of one kind.
QList<SheetColumn> SheetColumns(const QStringList& captions, SheetCellKind kind = SheetCellKind::Text);

// A list sheet: title in `titleCell` of row 1 (size `titleSize`, bold or not),
// row 2 empty, captions in row 3, data from row 4, every data cell as text,
// borders from A3 to `lastColumn`. Callers add their summary and footer rows.
SheetSettings ListSheet(const QString& title, const QString& titleCell, double titleSize, bool titleBold,
                        const QList<SheetColumn>& columns, const QString& lastColumn);

// The instrument query's list: F1 = "仪器设备查询" (size 22), text cells except
// `moneyColumn` (0-based; -1 none) kept numeric as "#,##0.00", borders to AB;
// then A = "仪器设备数量统计:" + count + "台", G = "仪器原值汇总:" + sum + "元";
// then the maker with "打印时间：" + now as yyyy-mm-dd in G.
SheetSettings InstrumentQuerySheet(const QStringList& captions, int moneyColumn, const QString& countText,
                                   const QString& sumText, const QString& account, const QDateTime& now);
// The same with columns of their own kinds.
SheetSettings InstrumentQuerySheet(const QList<SheetColumn>& columns, const QString& countText, const QString& sumText,
                                   const QString& account, const QDateTime& now);

// The reminder lists: C1 = title (size 18), text cells, borders to `lastColumn`;
// first row after the data empty, second: maker with "打印日期：" + today as yyyy-m-d in D.
SheetSettings ReminderListSheet(const QString& title, const QStringList& captions, const QString& account,
                                const QDate& today, const QString& lastColumn = QStringLiteral("G"));

// One instrument's register: B1 = title (height 30, size 18), A2 = "统一编号：" + code
// + "　仪器名称：" + name (height 20), values as they come with ticks as 是/否,
// borders to `lastColumn`; second row after the data: maker with "打印日期：" + today
// as yyyy-m-d in C.
SheetSettings RecordSheet(const QString& title, const QString& instrumentCode, const QString& instrumentName,
                          const QStringList& captions, const QString& lastColumn, const QString& account,
                          const QDate& today);

// The instrument name list: captions in row 1 (size 12, bold, centred, wrapped),
// data from row 2 as wrapped text, widths A 10, B 15, C 30, D 30, E 30 (widened
// where the contents need it), borders from A1 to E, and in the row after the data
// E = "打印时间：" + today as yyyy-m-d.
SheetSettings NameListSheet(const QStringList& captions, const QDate& today);

// ---- Row sources ----

// The model's rows in the given columns (all when empty), as the view shows
// them: display texts; tick columns as true/false; for Number and Value
// columns of `sheetColumns` the numeric value behind the text.
SheetRowSource ModelRowSource(const QAbstractItemModel* model, QList<int> modelColumns = {},
                              QList<SheetColumn> sheetColumns = {});

// The remaining rows of an executed query (forward-only for long lists): per
// grid column its field as the grid shows it (RecordSet::displayText), except
// numbers and money kept numeric and ticks as true/false.
SheetRowSource QueryRowSource(QSqlQuery* query, const QList<GridColumn>& columns);

// A file name in `folder` made of the title (characters a file name cannot hold
// replaced) and the time, ".xlsx"; a number is added when the name is taken.
QString SpreadsheetFilePath(const QString& folder, const QString& title,
                            const QDateTime& when = QDateTime::currentDateTime());

// Width of a text in spreadsheet column units, a CJK character counting two.
int SheetTextUnits(const QString& text);

} // namespace tarvex

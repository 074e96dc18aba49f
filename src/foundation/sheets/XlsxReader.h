#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

struct zip;

namespace tarvex {

// The formatting of a cell as far as the program cares.
struct XlsxCellStyle
{
    int numberFormatId = 0;
    QString numberFormat = QStringLiteral("General"); // the format code
    bool textFormat = false;                          // "@"
    bool dateFormat = false;                          // a date or time format
    QString fontName;
    double fontSize = 11;
    bool bold = false;
    bool border = false; // a line on at least one side
    bool wrap = false;
    QString horizontal; // "", "left", "center", "right"...
    QString vertical;   // "" (bottom), "top", "center"...
};

struct XlsxCell
{
    enum class Type { Empty, Text, Number, Boolean, Error };
    Type type = Type::Empty;
    QVariant value; // QString, double or bool; an error's text ("#N/A")
    int style = 0;  // index into the workbook's cell formats
};

// How a worksheet prints, as far as the program sets it.
struct XlsxPrintSetup
{
    bool landscape = false;
    bool fitToPage = false; // scaled to fitToWidth x fitToHeight pages (0: as many as it takes)
    int fitToWidth = 1;
    int fitToHeight = 1;
    QString titleRows; // rows repeated on each page, e.g. "$1:$3"; empty: none
};

// A cell of a row handed out while a sheet is streamed.
struct XlsxRowCell
{
    int column = 0;
    XlsxCell cell;
};
// Called once per row holding a cell, in the sheet's order; false stops reading.
using XlsxRowHandler = std::function<bool(int row, const QVector<XlsxRowCell>& cells)>;

// Reads the worksheets of an .xlsx workbook: cell values (shared and inline
// strings, numbers, booleans), their formats, column widths and row heights.
// Rows and columns are numbered from 1. The sheet's XML is streamed from the
// archive and only the cells present are kept, whatever dimension the sheet
// claims; a damaged archive or sheet is an error with a message, never a crash.
class XlsxReader
{
public:
    XlsxReader();
    ~XlsxReader();
    XlsxReader(XlsxReader&&) noexcept;
    XlsxReader& operator=(XlsxReader&&) noexcept;

    // Reads the sheet at `sheetIndex` (0 = the first) and keeps its cells. False with errorString() on failure.
    bool open(const QString& path, int sheetIndex = 0);
    QString errorString() const { return m_error; }
    QStringList sheetNames() const { return m_sheetNames; }

    // Opens the workbook (sheet list, formats, shared strings) without reading a sheet.
    bool openWorkbook(const QString& path);
    // Streams the sheet's rows to onRow, cells of columns above maxColumn left
    // out; nothing is kept. False with errorString() on a damaged sheet (not
    // when onRow stops). Needs openWorkbook().
    bool readRows(int sheetIndex, const XlsxRowHandler& onRow, int maxColumn = 16384);
    // The text a spreadsheet shows for a cell read by readRows (see text()).
    QString displayText(const XlsxCell& cell) const;
    // A number in a date or time format.
    bool isDate(const XlsxCell& cell) const;

    // The most cells open() keeps of one sheet; a larger sheet is refused.
    static constexpr qsizetype MaxStoredCells = 2'000'000;

    int rowCount() const { return m_rowCount; }       // the last row holding a cell
    int columnCount() const { return m_columnCount; } // the last column holding a cell

    XlsxCell cell(int row, int column) const;
    QVariant value(int row, int column) const { return cell(row, column).value; }
    // The text a spreadsheet shows, roughly: texts as they are, dates as
    // yyyy-MM-dd (with the time when there is one), numbers by their format's
    // decimals and thousands separator.
    QString text(int row, int column) const;
    const XlsxCellStyle& style(int row, int column) const;
    bool isTextFormatted(int row, int column) const { return style(row, column).textFormat; }
    bool hasBorder(int row, int column) const { return style(row, column).border; }

    // Width in characters as a spreadsheet program shows it (whole pixels of
    // 7 per character plus 5 of padding); 0 when the sheet sets none.
    double columnWidth(int column) const;
    double rowHeight(int row) const; // points; 0 when the sheet sets none
    double defaultRowHeight() const { return m_defaultRowHeight; }

    const XlsxPrintSetup& printSetup() const { return m_print; }

    // "AB12" -> row 12, column 28.
    static bool parseCellReference(const QString& ref, int* row, int* column);

private:
    struct ZipCloser
    {
        void operator()(zip* z) const;
    };

    bool readStyles(const QByteArray& xml);
    bool readSharedStrings(const QString& part); // streamed from the archive
    QString sharedString(qsizetype index) const;
    const XlsxCellStyle& styleAt(int index) const;

    QString m_path;
    std::unique_ptr<zip, ZipCloser> m_zip;
    QStringList m_sheetParts;        // the part of each sheet, in the workbook's order
    QHash<int, QString> m_titleRows; // sheet index -> rows repeated on each page
    QString m_error;
    QStringList m_sheetNames;
    // The shared strings packed in one text, each ending at its m_sharedEnds entry: a
    // million rows' worth of strings then take a few bytes each beside their characters.
    QString m_sharedText;
    QList<quint32> m_sharedEnds;
    QList<XlsxCellStyle> m_styles;
    QHash<qint64, XlsxCell> m_cells; // row * 16384 + column - 1 -> cell
    int m_rowCount = 0;
    int m_columnCount = 0;
    QList<std::pair<std::pair<int, int>, double>> m_columnWidths; // (min, max) -> width
    QHash<int, double> m_rowHeights;
    double m_defaultRowHeight = 15;
    XlsxPrintSetup m_print;
};

} // namespace tarvex

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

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

// Reads one worksheet of an .xlsx workbook: cell values (shared and inline
// strings, numbers, booleans), their formats, column widths and row heights.
// Rows and columns are numbered from 1.
class XlsxReader
{
public:
    // Reads the sheet at `sheetIndex` (0 = the first). False with errorString() on failure.
    bool open(const QString& path, int sheetIndex = 0);
    QString errorString() const { return m_error; }
    QStringList sheetNames() const { return m_sheetNames; }

    int rowCount() const { return int(m_rows.size()); } // the last row holding a cell
    int columnCount() const { return m_columnCount; }   // the last column holding a cell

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
    bool readStyles(const QByteArray& xml);
    bool readSharedStrings(const QByteArray& xml);
    bool readSheet(const QByteArray& xml);

    QString m_error;
    QStringList m_sheetNames;
    QStringList m_sharedStrings;
    QList<XlsxCellStyle> m_styles;
    QVector<QVector<XlsxCell>> m_rows;
    int m_columnCount = 0;
    QList<std::pair<std::pair<int, int>, double>> m_columnWidths; // (min, max) -> width
    QVector<double> m_rowHeights;
    double m_defaultRowHeight = 15;
    XlsxPrintSetup m_print;
};

} // namespace tarvex

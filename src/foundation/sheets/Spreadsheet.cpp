/*
 * Writes rows of values into a formatted .xlsx workbook through libxlsxwriter, and builds the
 * layouts and row sources such exports use. A caller takes settings from one of the layout
 * functions and a row source over a model or a query, then hands both to WriteSpreadsheet, where a
 * SheetWriter pulls the rows one at a time. The sheet is written strictly from top to bottom: rows
 * above the captions, captions, data, total, closing rows. Column widths and sums are gathered
 * while the cells pass, because written rows cannot be read back. The finished file takes its real
 * name only after it has been closed without error.
 */
#include "foundation/sheets/Spreadsheet.h"

#include "foundation/database/OpenDatabaseFiles.h"
#include "foundation/sheets/PartialFiles.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvex {

namespace {

const char* const kFontName = "宋体";
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;
constexpr double kMaxWidth = 255;
// Rows between two progress calls. A cancel request takes effect at these calls, so a larger value
// makes cancelling slower to respond.
constexpr int kProgressEvery = 256;
constexpr uint8_t kTextFormatIndex = 49; // Excel's built-in "@"

// Describes a cell format by value, so that two cells wanting the same look can be matched without
// comparing library formats. The font name is the same for the whole workbook and is therefore not
// part of it.
struct CellStyle
{
    double fontSize = 10;
    bool bold = false;
    bool border = false;
    int numberKind = 0; // 0 general, 1 text "@", 2 custom
    QString numberFormat;
    bool wrap = false;
    bool centered = false; // horizontally
    bool vcentered = false;

    // Each field that FormatCache::get() turns into a format property has to appear here. A field
    // added to the struct but left out of the key would make two different styles share whichever
    // format was made first.
    QString key() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(fontSize)
            .arg(bold)
            .arg(border)
            .arg(numberKind)
            .arg(numberFormat)
            .arg(wrap)
            .arg(centered)
            .arg(vcentered);
    }
};

// Formats belong to the workbook; equal styles share one.
class FormatCache
{
public:
    // The workbook is borrowed and owns the formats made through it, so pointers handed out by
    // get() are dead once the workbook is closed or freed.
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* get(const CellStyle& style)
    {
        const QString key = style.key();
        // value() gives a null pointer for an unknown key, so the pointer itself tells whether the
        // style was met before.
        if (lxw_format* f = m_formats.value(key))
            return f;
        lxw_format* f = workbook_add_format(m_wb);
        format_set_font_name(f, kFontName);
        format_set_font_size(f, style.fontSize);
        if (style.bold)
            format_set_bold(f);
        if (style.border)
            format_set_border(f, LXW_BORDER_THIN);
        if (style.numberKind == 1)
            format_set_num_format_index(f, kTextFormatIndex);
        else if (style.numberKind == 2)
            format_set_num_format(f, style.numberFormat.toUtf8().constData());
        if (style.wrap)
            format_set_text_wrap(f);
        if (style.centered)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (style.vcentered)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        m_formats.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<QString, lxw_format*> m_formats;
};

// A number that is there: a null of a numeric type (an empty money field) is not.
bool isNumeric(const QVariant& v)
{
    if (v.isNull())
        return false;
    // Bool is not in the list, so a boolean in a Value column falls through to valueText() and
    // becomes True or False. A QString of digits is not numeric here either; toNumber() is the one
    // that reads texts.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Tells the characters that take about two Latin widths, mainly CJK, Hangul and full-width forms.
// It takes a whole code point because the last range lies above 0xFFFF; surrogate pairs must be
// joined first, as SheetTextUnits() does.
bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0 allows, so
// they stay in the text.
bool xmlUnsafe(ushort u)
{
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
}

// Cell text: at most Excel's limit, without characters XML cannot carry.
QString cellText(QString text)
{
    // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair. If unit 32 767
    // is the first half of a pair, it is dropped as well and 32 766 units remain, instead of half
    // a character that has no valid UTF-8 form.
    if (text.size() > kMaxCellText) {
        text.truncate(kMaxCellText);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    // Most texts need no change: look before writing, which would copy the text.
    const QChar* const data = text.constData();
    qsizetype i = 0;
    while (i < text.size() && !xmlUnsafe(data[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    // The non-const data() detaches the shared text here, and the loop resumes at the first bad
    // unit since those before it were checked. One unit is replaced by one space, so the length
    // limit applied above still holds.
    for (QChar* c = text.data() + i; c != text.data() + text.size(); ++c) {
        if (xmlUnsafe(c->unicode()))
            *c = QLatin1Char(' ');
    }
    return text;
}

// The text form of a value that writeCell() does not store as a number or a date. Formats are
// fixed rather than taken from the user's locale, so an export reads the same on every machine.
// Null and invalid values give an empty text, which becomes a blank cell.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight is taken for a plain date and shown without 00:00:00.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, not
        // 0.30000000000000004.
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// The tick replacement of the record sheet: a boolean or a text true/false.
bool tickText(const QVariant& v, QString* out)
{
    // The real type decides, so a number 1 or 0 is not a tick. When nothing matches, *out stays
    // untouched and false lets writeCell() go on to the column's own kind.
    if (v.metaType().id() == QMetaType::Bool) {
        *out = v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        return true;
    }
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            *out = QStringLiteral("是");
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            *out = QStringLiteral("否");
            return true;
        }
    }
    return false;
}

// A number from a value or from a text such as "1,234.50".
bool toNumber(const QVariant& v, double* out)
{
    if (isNumeric(v)) {
        *out = v.toDouble();
        // A worksheet number cannot be NaN or infinite. Returning false for these makes
        // writeCell() fall back to text.
        return std::isfinite(*out);
    }
    if (v.metaType().id() != QMetaType::QString)
        return false;
    QString t = v.toString().trimmed();
    // Commas go before parsing: " 1,234.50 " is trimmed, becomes "1234.50" and gives 1234.5. An
    // empty text is no number, so the cell stays blank instead of showing 0.
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return false;
    bool ok = false;
    *out = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(*out);
}

// "yyyy-MM-dd", "yyyy/M/d", each optionally followed by " HH:mm[:ss]" or "THH:mm[:ss]"; read by hand because
// a long export repeats this for every cell.
bool parseDateText(QStringView t, lxw_datetime* out, bool* hasTime)
{
    // Up to six numbers are collected in the order year, month, day, hour, minute, second. count
    // is the number of parts already closed and digits the length of the one being read.
    // "2024/3/5" closes 2024 and 3 at the slashes and 5 at the end of the text, leaving count at
    // 3.
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    int digits = 0;
    qsizetype i = 0;
    // The loop runs one step past the end, where a null character stands in for a separator.
    // Without that step the last number would not be closed and counted.
    for (; i <= t.size() && count < 6; ++i) {
        const QChar c = i < t.size() ? t[i] : QChar();
        if (c.isDigit() && c.unicode() < 128) {
            // The year may have up to four digits and the other parts up to two. This also keeps
            // the sums in parts[] far from overflowing.
            if (++digits > (count == 0 ? 4 : 2))
                return false;
            parts[count] = parts[count] * 10 + (c.unicode() - '0');
            continue;
        }
        // A separator with no digits before it means an empty part, as in "2024--5" or a text
        // ending in "-".
        if (digits == 0)
            return false;
        // Which separator is allowed depends on how many parts were closed before this one, so
        // these three tests must come before count is raised.
        const bool dateSep = count < 2 && (c == QLatin1Char('-') || c == QLatin1Char('/'));
        const bool middle = count == 2 && (c == QLatin1Char(' ') || c == QLatin1Char('T'));
        const bool timeSep = (count == 3 || count == 4) && c == QLatin1Char(':');
        ++count;
        digits = 0;
        // A fraction after the seconds is accepted and ignored: "08:30:15.250" keeps 15 seconds.
        // Another character in that place, such as a zone letter, matches no separator test below
        // and refuses the text.
        if (i == t.size() || (count == 6 && c == QLatin1Char('.')))
            break;
        if (!dateSep && !middle && !timeSep)
            return false;
    }
    // Three parts are a date, five add hour and minute, six add the seconds. Four would be an hour
    // without minutes and is refused.
    if (count != 3 && count != 5 && count != 6)
        return false;
    const QDate date(parts[0], parts[1], parts[2]);
    // QDate checks the length of the month and leap years. No upper limit for the year is needed
    // because four digits end at 9999. Midnight leaves hasTime false, so such a value gets the
    // date-only format.
    if (parts[0] < 1900 || !date.isValid() || parts[3] > 23 || parts[4] > 59 || parts[5] > 59)
        return false;
    *out = {parts[0], uint8_t(parts[1]), uint8_t(parts[2]), uint8_t(parts[3]), uint8_t(parts[4]), double(parts[5])};
    *hasTime = count > 3 && (parts[3] || parts[4] || parts[5]);
    return true;
}

// A date or date-time value, or a text of one; Excel counts from 1900.
bool toDate(const QVariant& v, lxw_datetime* out, bool* hasTime)
{
    // Whatever is refused here is not lost: writeCell() then writes the value as text. That
    // applies to years outside 1900 to 9999, which Excel's calendar cannot show, and to texts
    // parseDateText() cannot read.
    if (v.isNull() || !v.isValid())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid() || d.year() < 1900 || d.year() > 9999)
            return false;
        *out = {d.year(), uint8_t(d.month()), uint8_t(d.day()), 0, 0, 0};
        *hasTime = false;
        return true;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        if (!dt.isValid() || d.year() < 1900 || d.year() > 9999)
            return false;
        *out = {d.year(),          uint8_t(d.month()),  uint8_t(d.day()),
                uint8_t(t.hour()), uint8_t(t.minute()), double(t.second())};
        *hasTime = t != QTime(0, 0);
        return true;
    }
    case QMetaType::QString:
        // The view points into the temporary string from toString(), which lives until the end of
        // this full expression. Splitting the line into two statements would leave the view
        // dangling.
        return parseDateText(QStringView(v.toString()).trimmed(), out, hasTime);
    default:
        return false;
    }
}

// Turns text units into a column width: font size 10 is the base, bold adds a tenth, 1.5 is
// padding. Eight units at size 12 in bold give 8 * 1.2 * 1.1 + 1.5 = 12.06. Zero units give 0,
// which setWidths() reads as no wish for a width; other results lie between 2 and 255.
double fittedWidth(int units, double fontSize, bool bold)
{
    if (units <= 0)
        return 0;
    const double w = units * fontSize / 10.0 * (bold ? 1.1 : 1.0) + 1.5;
    return std::min(std::max(w, 2.0), kMaxWidth);
}

// A height set on the row wins. Otherwise fonts up to 11 keep the default height and larger ones
// get 1.3 times the size plus 2, rounded: size 22 gives 30.6, so 31.
double rowHeight(const SheetRow& row)
{
    if (row.height > 0)
        return row.height;
    if (row.fontSize <= 11)
        return LXW_DEF_ROW_HEIGHT;
    return std::round(row.fontSize * 1.3 + 2);
}

// Makes a name Excel accepts for a sheet: no characters from the list, no apostrophe at the start
// or end, at most 31 characters. "A/B" becomes "A_B", and a name with nothing left becomes Sheet1.
QString sheetName(QString name)
{
    static const QString bad = QStringLiteral("[]:*?/\\");
    for (QChar& c : name) {
        if (bad.contains(c))
            c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Performs one export and is meant for a single run(). It keeps a reference to the settings, so
// they must outlive it. The step methods return false on failure with the reason in m_result, and
// run() then leaves through fail(), which cleans up.
class SheetWriter
{
public:
    // The workbook is written beside `path` and renamed when complete, so a
    // failed or cancelled export neither leaves a partial file nor replaces one.
    SheetWriter(const QString& path, const SheetSettings& s) : m_path(path), m_partPath(PartialPath(path)), m_s(s) {}
    ~SheetWriter()
    {
        // The returns of run() all leave m_wb null, so this frees the workbook when run() is left
        // by an exception, for instance one thrown by the row source.
        if (m_wb)
            lxw_workbook_free(m_wb);
    }

    // The order of the steps is fixed by the constant-memory mode chosen in setUp(): once a later
    // row is begun, an earlier one can no longer be written. Widths come after the rows because
    // they depend on the texts met there, and before the close, which writes the file.
    SheetResult run(const SheetRowSource& rows, const SheetProgress& progress)
    {
        m_result.path = m_path;
        if (!setUp())
            return fail();
        if (!writeTopRows() || !writeHeader())
            return fail();
        if (!writeData(rows, progress))
            return fail();
        if (!writeRowsAfterData())
            return fail();
        setWidths();
        const lxw_error e = workbook_close(m_wb);
        // workbook_close() frees the workbook even when it reports an error. The pointer must be
        // cleared before fail() runs, or the workbook would be freed twice.
        m_wb = nullptr;
        if (e != LXW_NO_ERROR) {
            m_result.error =
                QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(m_path), libraryError(e));
            return fail();
        }
        // QFile::rename() does not overwrite an existing file, so the old one has to go first.
        // This happens only after the new workbook has been closed without error.
        if (QFile::exists(m_path) && !QFile::remove(m_path)) {
            m_result.error = QStringLiteral("无法替换文件 %1。").arg(QDir::toNativeSeparators(m_path));
            return fail();
        }
        if (!QFile::rename(m_partPath, m_path)) {
            m_result.error = QStringLiteral("无法写入文件 %1。").arg(QDir::toNativeSeparators(m_path));
            return fail();
        }
        EndPartialFile(m_path);
        m_result.ok = true;
        return m_result;
    }

private:
    bool setUp()
    {
        // The header row counts from 1 and must leave at least one row below it in the sheet.
        if (m_s.headerRow < 1 || m_s.headerRow >= kMaxRows) {
            m_result.error = QStringLiteral("表头行号无效。");
            return false;
        }
        m_columnCount = int(m_s.columns.size());
        // "-" means no borders, an empty value borders exactly the data columns, and letters name
        // the last bordered column, so "AB" covers 28. That can exceed the number of columns; the
        // extra cells are then written blank just to carry the border.
        if (m_s.borderLastColumn == QLatin1String("-"))
            m_borderColumns = 0;
        else if (m_s.borderLastColumn.isEmpty())
            m_borderColumns = m_columnCount;
        else
            m_borderColumns = SheetColumnNumber(m_s.borderLastColumn);
        if (m_columnCount > kMaxColumns || m_borderColumns > kMaxColumns) {
            m_result.error = QStringLiteral("列数超过Excel的上限。");
            return false;
        }
        // Sized by the data columns, not by the bordered ones, which is why writeCell() checks c
        // against m_columnCount before touching m_units.
        m_units.fill(0, m_columnCount);

        // Replacing the open database (or its log) would lose it.
        m_result.error = OpenDatabaseFileRefusal(m_path);
        if (!m_result.error.isEmpty())
            return false;
        // A partial file of this name left by a killed export goes; one being written by a running program stays.
        if (!BeginPartialFile(m_path, &m_result.error))
            return false;
        // Set only once BeginPartialFile() has succeeded. fail() relies on it to leave alone a
        // partial file that another running export is writing.
        m_begun = true;
        lxw_workbook_options options = {};
        // Each row goes to disk when the next one begins, so memory does not grow with the length
        // of the export. The price is that rows must be written in ascending order.
        options.constant_memory = LXW_TRUE;
        // Kept in a member so that the pointer passed to the library stays valid as long as this
        // object.
        m_pathBytes = QFile::encodeName(m_partPath);
        m_wb = workbook_new_opt(m_pathBytes.constData(), &options);
        if (!m_wb) {
            m_result.error = QStringLiteral("无法建立工作簿。");
            return false;
        }
        m_sheet = workbook_add_worksheet(m_wb, sheetName(m_s.sheetName).toUtf8().constData());
        if (!m_sheet) {
            m_result.error = QStringLiteral("无法建立工作表。");
            return false;
        }
        m_formats = std::make_unique<FormatCache>(m_wb);
        return setUpPrinting();
    }

    // Printed landscape, one page wide, the rows down to the captions repeated on every page.
    bool setUpPrinting()
    {
        worksheet_set_landscape(m_sheet);
        // One page wide and 0 pages high, where 0 means as many as the rows need.
        worksheet_fit_to_pages(m_sheet, 1, 0);
        // The library counts rows from 0: a header in row 3 repeats rows 0 to 2.
        return check(worksheet_repeat_rows(m_sheet, 0, lxw_row_t(m_s.headerRow - 1)));
    }

    // Keeps the first error message, since later ones may be mere consequences of it.
    bool check(lxw_error e)
    {
        if (e == LXW_NO_ERROR)
            return true;
        if (m_result.error.isEmpty())
            m_result.error = libraryError(e);
        return false;
    }

    // Writes one row above or below the data; row counts from 1. A row without cells writes
    // nothing yet still takes up its number, which is how the layouts get their empty spacer
    // lines.
    bool writeOutsideRow(int row, const SheetRow& r)
    {
        if (r.cells.isEmpty())
            return true;
        CellStyle style;
        style.fontSize = r.fontSize;
        style.bold = r.bold;
        lxw_format* f = m_formats->get(style);
        if (!check(worksheet_set_row(m_sheet, lxw_row_t(row - 1), rowHeight(r), f)))
            return false;
        // Cells must go in column order within a row.
        QList<SheetCell> cells = r.cells;
        // The sort is stable, so two cells naming the same column keep the order in which they
        // were given.
        std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
            return SheetColumnNumber(a.column) < SheetColumnNumber(b.column);
        });
        for (const SheetCell& c : cells) {
            const int col = SheetColumnNumber(c.column);
            // A column name that gives no valid number skips this cell and does not fail the
            // export.
            if (col < 1 || col > kMaxColumns)
                continue;
            if (!check(worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(col - 1),
                                              cellText(c.text).toUtf8().constData(), f)))
                return false;
        }
        return true;
    }

    bool writeTopRows()
    {
        // Top rows stop short of the header: with the header in row 3, two are written and further
        // ones are ignored. With the header in row 1 there are none.
        for (int i = 0; i < m_s.topRows.size() && i + 1 < m_s.headerRow; ++i) {
            if (!writeOutsideRow(i + 1, m_s.topRows[i]))
                return false;
        }
        return true;
    }

    bool writeHeader()
    {
        // Counted from 0 here, unlike the row arguments of writeOutsideRow() and writeCell().
        const int row = m_s.headerRow - 1;
        CellStyle style;
        style.fontSize = m_s.headerFontSize;
        style.bold = m_s.headerBold;
        style.wrap = m_s.headerCentered;
        style.centered = m_s.headerCentered;
        style.vcentered = m_s.headerCentered;
        if (m_s.headerFontSize > 11 &&
            !check(worksheet_set_row(m_sheet, lxw_row_t(row), std::round(m_s.headerFontSize * 1.3 + 2), nullptr)))
            return false;
        const int last = std::max(m_columnCount, m_borderColumns);
        for (int c = 0; c < last; ++c) {
            style.border = c < m_borderColumns;
            lxw_format* f = m_formats->get(style);
            if (c < m_columnCount) {
                const QString caption = cellText(m_s.columns[c].caption);
                // Captions are measured separately from the data because setWidths() scales them
                // by the header's own font size and boldness. Columns are visited in order, so the
                // index in the list is the column.
                m_headerUnits.append(SheetTextUnits(caption));
                if (!check(
                        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(c), caption.toUtf8().constData(), f)))
                    return false;
            } else if (!check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(c), f))) {
                return false;
            }
        }
        // With no data rows this value stays, and the closing rows follow directly below the
        // captions.
        m_result.lastDataRow = m_s.headerRow;
        return true;
    }

    CellStyle dataStyle(int c) const
    {
        CellStyle style;
        style.fontSize = m_s.dataFontSize;
        style.border = c < m_borderColumns;
        style.wrap = m_s.dataWrapped;
        style.vcentered = m_s.dataWrapped;
        if (c < m_columnCount) {
            const SheetColumn& col = m_s.columns[c];
            // The text format keeps codes such as "00123" from turning into the number 123 when
            // someone edits the cell in Excel.
            if (col.kind == SheetCellKind::Text)
                style.numberKind = 1;
        }
        return style;
    }

    // The format of a data cell of column c, or of a number in a Number column
    // with its own format. Looked up once per column (on first use, so formats
    // are made in the same order as cell by cell) rather than once per cell.
    lxw_format* dataFormat(int c, bool formattedNumber)
    {
        // f refers to the list's slot, so assigning it below fills the cache. writeData() sizes
        // these lists to the bordered width too, which makes c valid for border-only columns;
        // those come with formattedNumber false and do not reach m_s.columns.
        lxw_format*& f = (formattedNumber ? m_numberFormats : m_dataFormats)[c];
        if (!f) {
            CellStyle style = dataStyle(c);
            if (formattedNumber) {
                style.numberKind = 2;
                style.numberFormat = m_s.columns[c].numberFormat;
            }
            f = m_formats->get(style);
        }
        return f;
    }

    // A date cell of column c, with or without its time.
    lxw_format* dateFormat(int c, bool withTime)
    {
        // Two slots per column, because the default code differs with and without a time and one
        // column can hold both. Only data columns get here, since writeCell() treats those beyond
        // as text.
        lxw_format*& f = (withTime ? m_dateTimeFormats : m_dateFormats)[c];
        if (!f) {
            CellStyle style = dataStyle(c);
            style.numberKind = 2;
            style.numberFormat = dateFormatCode(c, withTime);
            f = m_formats->get(style);
        }
        return f;
    }

    // The column's own code applies whether or not the value has a time. writeCell() also uses the
    // length of the code as the width of the shown date: 10 units for the short default, 19 for
    // the long one.
    QString dateFormatCode(int c, bool withTime) const
    {
        const QString& own = m_s.columns[c].numberFormat;
        if (!own.isEmpty())
            return own;
        return withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
    }

    // Writes one cell; row counts from 1 and c from 0. The first match decides: the column's fixed
    // text, then a tick, then a number, then a date, and what is left becomes text. A value that
    // does not fit its column's kind is thus still shown and stops nothing.
    bool writeCell(int row, int c, const QVariant& v)
    {
        const SheetCellKind kind = c < m_columnCount ? m_s.columns[c].kind : SheetCellKind::Text;
        QString text;
        double number = 0;
        bool numeric = false;
        bool formattedNumber = false;
        bool withTime = false;
        const bool tick = m_s.ticksAsYesNo && tickText(v, &text);
        // Fixed text comes before the tick test, replacing whatever tickText() may have stored in
        // text.
        if (c < m_columnCount && !m_s.columns[c].fixedText.isEmpty()) {
            text = cellText(m_s.columns[c].fixedText);
        } else if (tick) {
            // the text is set
        } else if (kind == SheetCellKind::Number && toNumber(v, &number)) {
            numeric = true;
            formattedNumber = !m_s.columns[c].numberFormat.isEmpty();
        } else if (kind == SheetCellKind::Value && isNumeric(v) && std::isfinite(v.toDouble())) {
            numeric = true;
            number = v.toDouble();
        } else if (lxw_datetime when; kind == SheetCellKind::Date && toDate(v, &when, &withTime)) {
            lxw_format* f = dateFormat(c, withTime);
            m_units[c] = std::max(m_units[c], int(dateFormatCode(c, withTime).size()));
            return check(worksheet_write_datetime(m_sheet, lxw_row_t(row - 1), lxw_col_t(c), &when, f));
        } else {
            text = cellText(valueText(v));
        }
        lxw_format* f = dataFormat(c, formattedNumber);
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t col = lxw_col_t(c);
        if (numeric) {
            if (c < m_columnCount) {
                // A formatted number shows two decimals and a separator every three digits.
                const QString shown =
                    formattedNumber ? QLocale::c().toString(number, 'f', 2) : QLocale::c().toString(number, 'g', 15);
                // One unit is added per four characters to make room for the separators: 1234567.5
                // is measured as "1234567.50", 10 characters plus 2, which matches the 12 of
                // "1,234,567.50".
                const int units = int(shown.size()) + (formattedNumber ? int(shown.size()) / 4 : 0);
                m_units[c] = std::max(m_units[c], units);
            }
            // Only values stored as numbers are added, just as SUM skips texts, so the value
            // stored with the total formula agrees with what Excel computes from the cells.
            if (c < m_columnCount && m_s.columns[c].summed)
                m_sums[c] += number;
            return check(worksheet_write_number(m_sheet, r, col, number, f));
        }
        // Written even though it is empty, because the format carries the border.
        if (text.isEmpty())
            return check(worksheet_write_blank(m_sheet, r, col, f));
        if (c < m_columnCount)
            m_units[c] = std::max(m_units[c], SheetTextUnits(text));
        return check(worksheet_write_string(m_sheet, r, col, text.toUtf8().constData(), f));
    }

    bool writeData(const SheetRowSource& rows, const SheetProgress& progress)
    {
        const int last = std::max(m_columnCount, m_borderColumns);
        m_dataFormats.fill(nullptr, last);
        m_numberFormats.fill(nullptr, last);
        m_dateFormats.fill(nullptr, last);
        m_dateTimeFormats.fill(nullptr, last);
        m_sums.fill(0, m_columnCount);
        // Rows are set aside for the total and the closing lines: with two closing rows and a
        // total, data may reach row 1 048 576 - 2 - 1 = 1 048 573.
        const int maxDataRow = kMaxRows - int(m_s.rowsAfterData.size()) - (hasTotalRow() ? 1 : 0);
        QVariantList values;
        int row = m_s.headerRow;
        qint64 written = 0;
        while (rows) {
            // The row sources append to the list, so the values of the previous row must go first.
            values.clear();
            if (!rows(values))
                break;
            // Tested after a row has arrived, so a source that ends exactly at the limit passes
            // and only a row too many fails the export.
            if (row + 1 > maxDataRow) {
                m_result.error = QStringLiteral("数据行数超过Excel的上限（%1行）。").arg(kMaxRows);
                return false;
            }
            ++row;
            for (int c = 0; c < last; ++c) {
                // A source row shorter than the sheet is filled up with blanks; surplus values are
                // ignored.
                const QVariant v = c < values.size() ? values[c] : QVariant();
                if (!writeCell(row, c, v))
                    return false;
            }
            ++written;
            m_result.rows = written;
            m_result.lastDataRow = row;
            if (progress && written % kProgressEvery == 0 && !progress(written)) {
                m_result.cancelled = true;
                return false;
            }
        }
        // A last call with the exact count, made even when there were no rows. It is the last
        // chance to cancel before the target file is replaced.
        if (progress && !progress(written)) {
            m_result.cancelled = true;
            return false;
        }
        return true;
    }

    // writeData() reserves a row by this test and writeTotalRow() writes one by it, so both must
    // keep using the same condition.
    bool hasTotalRow() const
    {
        return !m_s.totalRow.cells.isEmpty() ||
               std::any_of(m_s.columns.cbegin(), m_s.columns.cend(), [](const SheetColumn& c) { return c.summed; });
    }

    // Texts where the row says, a SUM formula (with its value, for readers that do not compute) under
    // each summed column, borders as the data.
    bool writeTotalRow()
    {
        if (!hasTotalRow() || m_result.rows == 0) // nothing to total
            return true;
        const int row = m_result.lastDataRow + 1;
        m_result.totalRow = row;
        // Keyed by the column counted from 0. If two cells name the same column, the later text
        // wins.
        QHash<int, QString> texts;
        for (const SheetCell& cell : m_s.totalRow.cells) {
            const int col = SheetColumnNumber(cell.column);
            if (col >= 1 && col <= kMaxColumns)
                texts.insert(col - 1, cellText(cell.text));
        }
        int last = std::max(m_columnCount, m_borderColumns);
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            last = std::max(last, it.key() + 1);
        const lxw_row_t r = lxw_row_t(row - 1);
        for (int c = 0; c < last; ++c) {
            CellStyle style;
            style.fontSize = m_s.totalRow.fontSize;
            style.bold = true;
            style.border = c < m_borderColumns;
            const bool summed = c < m_columnCount && m_s.columns[c].summed;
            // In a summed column the formula takes the place of any text given for it. With the
            // header in row 3 and data down to row 13, column G gets =SUM(G4:G13).
            if (summed) {
                const SheetColumn& col = m_s.columns[c];
                style.numberKind = col.numberFormat.isEmpty() ? 0 : 2;
                style.numberFormat = col.numberFormat;
                lxw_format* f = m_formats->get(style);
                const QString letters = SheetColumnLetters(c + 1);
                const QString formula =
                    QStringLiteral("=SUM(%1%2:%1%3)").arg(letters).arg(m_s.headerRow + 1).arg(m_result.lastDataRow);
                if (!check(worksheet_write_formula_num(m_sheet, r, lxw_col_t(c), formula.toUtf8().constData(), f,
                                                       m_sums[c])))
                    return false;
                continue;
            }
            lxw_format* f = m_formats->get(style);
            const QString text = texts.value(c);
            if (text.isEmpty()) {
                // Columns without border or text get no cell at all.
                if (style.border && !check(worksheet_write_blank(m_sheet, r, lxw_col_t(c), f)))
                    return false;
            } else if (!check(worksheet_write_string(m_sheet, r, lxw_col_t(c), text.toUtf8().constData(), f))) {
                return false;
            }
        }
        return true;
    }

    bool writeRowsAfterData()
    {
        if (!writeTotalRow())
            return false;
        // Continues below whichever row was written last: with data to row 13 and a total in row
        // 14, the first closing row is 15.
        const int first = std::max(m_result.lastDataRow, m_result.totalRow) + 1;
        for (int i = 0; i < m_s.rowsAfterData.size(); ++i) {
            if (!writeOutsideRow(first + i, m_s.rowsAfterData[i]))
                return false;
        }
        return true;
    }

    void setWidths()
    {
        // Widths may be given for more columns than there are captions. Those extra columns take
        // the given width but are not fitted, since nothing was measured for them. A width of 0
        // leaves the library's default.
        const int count = std::max<int>(m_columnCount, int(m_s.columnWidths.size()));
        for (int c = 0; c < count; ++c) {
            double width = c < m_s.columnWidths.size() ? m_s.columnWidths[c] : 0;
            if (m_s.fitColumns && c < m_columnCount) {
                const double header = fittedWidth(m_headerUnits.value(c), m_s.headerFontSize, m_s.headerBold);
                const double data = fittedWidth(m_units[c], m_s.dataFontSize, false);
                // A set width is kept as the least, so a fitted column never gets narrower.
                width = std::max({width, header, data});
            }
            if (width > 0)
                worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::min(width, kMaxWidth), nullptr);
        }
    }

    // The common way out after a failure or a cancel. A cancelled export returns with cancelled
    // set and no error text made up here, so the caller can tell it from a failure.
    SheetResult fail()
    {
        if (m_wb) {
            lxw_workbook_free(m_wb);
            m_wb = nullptr;
        }
        // Without this test, an export refused because the same file is already being written
        // would delete the other export's partial file.
        if (m_begun) {
            QFile::remove(m_partPath);
            EndPartialFile(m_path);
        }
        m_result.ok = false;
        if (m_result.error.isEmpty() && !m_result.cancelled)
            m_result.error = QStringLiteral("导出失败。");
        return m_result;
    }

    QString m_path;
    QString m_partPath;
    bool m_begun = false; // the partial file is ours
    QByteArray m_pathBytes;
    const SheetSettings& m_s;
    SheetResult m_result;
    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::unique_ptr<FormatCache> m_formats;
    int m_columnCount = 0;
    int m_borderColumns = 0;
    QList<int> m_headerUnits;
    // The widest text seen so far in each data column, in the units of SheetTextUnits().
    QList<int> m_units;
    QList<lxw_format*> m_dataFormats;     // per column, made on first use
    QList<lxw_format*> m_numberFormats;   // per column: numbers with the column's format
    QList<lxw_format*> m_dateFormats;     // per column: dates
    QList<lxw_format*> m_dateTimeFormats; // per column: dates with a time
    QList<double> m_sums;                 // per column: the numbers written in a summed column
};

} // namespace

SheetResult WriteSpreadsheet(const QString& path, const SheetSettings& settings, const SheetRowSource& rows,
                             const SheetProgress& progress)
{
    // The writer holds settings by reference, which works because it ends with this call. Rows are
    // pulled and progress is reported on the calling thread before the function returns.
    SheetWriter writer(path, settings);
    return writer.run(rows, progress);
}

// The fifth of March ends in 03-05 when padded and in 3-5 when not.
QString SheetDate(const QDate& date, bool padded)
{
    return date.toString(padded ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-M-d"));
}

SheetRow MakerRow(const QString& account, const QString& dateColumn, const QString& dateCaption,
                  const QString& dateText)
{
    SheetRow row;
    row.cells = {{QStringLiteral("A"), QStringLiteral("制单员：") + account}, {dateColumn, dateCaption + dateText}};
    return row;
}

QList<SheetColumn> SheetColumns(const QStringList& captions, SheetCellKind kind)
{
    QList<SheetColumn> columns;
    for (const QString& c : captions)
        columns.append({c, kind, {}});
    return columns;
}

SheetColumn SheetColumnFor(const GridColumn& column, SheetCellKind textKind)
{
    // Money becomes a Number column, where texts such as "1,234.50" are parsed as well. Number
    // becomes Value, where only real numeric values turn into number cells and texts stay as they
    // are.
    switch (column.kind) {
    case GridColumn::Kind::Date:
        return {column.caption, SheetCellKind::Date};
    case GridColumn::Kind::DateTime:
        // With a format of its own the column shows 00:00:00 at midnight too, where the default
        // code would drop the time.
        return {column.caption, SheetCellKind::Date, QStringLiteral("yyyy-mm-dd hh:mm:ss")};
    case GridColumn::Kind::Money:
        return {column.caption, SheetCellKind::Number, QStringLiteral("#,##0.00")};
    case GridColumn::Kind::Number:
        return {column.caption, SheetCellKind::Value};
    case GridColumn::Kind::Text:
    case GridColumn::Kind::Check:
        break;
    }
    return {column.caption, textKind};
}

QList<SheetColumn> SheetColumnsFor(const QList<GridColumn>& columns, SheetCellKind textKind)
{
    QList<SheetColumn> out;
    for (const GridColumn& c : columns)
        out.append(SheetColumnFor(c, textKind));
    return out;
}

SheetSettings ListSheet(const QString& title, const QString& titleCell, double titleSize, bool titleBold,
                        const QList<SheetColumn>& columns, const QString& lastColumn)
{
    SheetSettings s;
    s.fileTitle = title;
    SheetRow top;
    // "F1" -> column "F"
    QString column = titleCell;
    // Only the letters of the cell name count; the title goes into the first row whatever number
    // follows them.
    while (!column.isEmpty() && column.back().isDigit())
        column.chop(1);
    top.cells = {{column, title}};
    top.fontSize = titleSize;
    top.bold = titleBold;
    // The second row is an empty spacer that keeps the captions in row 3. RecordSheet() fills it
    // and relies on both entries being here.
    s.topRows = {top, SheetRow()};
    s.headerRow = 3;
    s.columns = columns;
    s.borderLastColumn = lastColumn;
    return s;
}

SheetSettings InstrumentQuerySheet(const QStringList& captions, int moneyColumn, const QString& countText,
                                   const QString& sumText, const QString& account, const QDateTime& now)
{
    QList<SheetColumn> columns = SheetColumns(captions);
    // An index outside the captions, such as -1, leaves the sheet without a money column.
    if (moneyColumn >= 0 && moneyColumn < columns.size()) {
        columns[moneyColumn].kind = SheetCellKind::Number;
        columns[moneyColumn].numberFormat = QStringLiteral("#,##0.00");
    }
    return InstrumentQuerySheet(columns, countText, sumText, account, now);
}

SheetSettings InstrumentQuerySheet(const QList<SheetColumn>& columns, const QString& countText, const QString& sumText,
                                   const QString& account, const QDateTime& now)
{
    SheetSettings s =
        ListSheet(QStringLiteral("仪器设备查询"), QStringLiteral("F1"), 22, false, columns, QStringLiteral("AB"));
    SheetRow summary;
    // Count and sum arrive as finished texts from the caller; they are not worked out from the
    // rows written.
    summary.cells = {{QStringLiteral("A"), QStringLiteral("仪器设备数量统计:") + countText + QStringLiteral("台")},
                     {QStringLiteral("G"), QStringLiteral("仪器原值汇总:") + sumText + QStringLiteral("元")}};
    s.rowsAfterData = {
        summary, MakerRow(account, QStringLiteral("G"), QStringLiteral("打印时间："), SheetDate(now.date(), true))};
    return s;
}

SheetSettings ReminderListSheet(const QString& title, const QStringList& captions, const QString& account,
                                const QDate& today, const QString& lastColumn)
{
    SheetSettings s = ListSheet(title, QStringLiteral("C1"), 18, false, SheetColumns(captions), lastColumn);
    s.rowsAfterData = {SheetRow(),
                       MakerRow(account, QStringLiteral("D"), QStringLiteral("打印日期："), SheetDate(today, false))};
    return s;
}

SheetSettings RecordSheet(const QString& title, const QString& instrumentCode, const QString& instrumentName,
                          const QStringList& captions, const QString& lastColumn, const QString& account,
                          const QDate& today)
{
    // Value columns let numbers from the source stay numbers in the sheet, while its other
    // contents become text.
    SheetSettings s =
        ListSheet(title, QStringLiteral("B1"), 18, false, SheetColumns(captions, SheetCellKind::Value), lastColumn);
    s.topRows[0].height = 30;
    SheetRow second;
    second.height = 20;
    second.cells = {{QStringLiteral("A"),
                     QStringLiteral("统一编号：") + instrumentCode + QStringLiteral("　仪器名称：") + instrumentName}};
    s.topRows[1] = second;
    s.ticksAsYesNo = true;
    s.rowsAfterData = {SheetRow(),
                       MakerRow(account, QStringLiteral("C"), QStringLiteral("打印日期："), SheetDate(today, false))};
    return s;
}

SheetSettings NameListSheet(const QStringList& captions, const QDate& today)
{
    SheetSettings s;
    s.fileTitle = QStringLiteral("仪器名称");
    // With the captions in row 1, writeTopRows() has no room for a title; fileTitle is set without
    // appearing in the sheet.
    s.headerRow = 1;
    s.headerFontSize = 12;
    s.headerBold = true;
    s.headerCentered = true;
    s.columns = SheetColumns(captions);
    s.dataWrapped = true;
    s.borderLastColumn = QStringLiteral("E");
    // Five fixed widths for columns A to E, the same span as the borders.
    s.columnWidths = {10, 15, 30, 30, 30};
    SheetRow footer;
    footer.cells = {{QStringLiteral("E"), QStringLiteral("打印时间：") + SheetDate(today, false)}};
    s.rowsAfterData = {footer};
    return s;
}

SheetRowSource ModelRowSource(const QAbstractItemModel* model, QList<int> modelColumns, QList<SheetColumn> sheetColumns)
{
    // An empty list means the model's columns as they are now; columns added later are not picked
    // up.
    if (modelColumns.isEmpty()) {
        for (int c = 0; c < model->columnCount(); ++c)
            modelColumns.append(c);
    }
    // The lambda holds the model by pointer, so the model must outlive the export. The next row
    // number lives in the lambda itself, which makes a source good for one pass.
    return [model, modelColumns, sheetColumns, row = 0](QVariantList& out) mutable {
        if (row >= model->rowCount()) {
            auto* m = const_cast<QAbstractItemModel*>(model);
            // Models that load in portions report only the rows fetched so far. Fetching repeats
            // until the wanted row exists or the model has no more; stopping at rowCount() would
            // cut the export short.
            while (row >= model->rowCount() && m->canFetchMore({}))
                m->fetchMore({});
            if (row >= model->rowCount())
                return false;
        }
        for (int i = 0; i < modelColumns.size(); ++i) {
            const QModelIndex idx = model->index(row, modelColumns[i]);
            const QVariant shown = idx.data(Qt::DisplayRole);
            const QVariant check = idx.data(Qt::CheckStateRole);
            // A check box without text is exported as a boolean, with a partial check counting as
            // false. If the cell also has text, the text is exported.
            if (check.isValid() && shown.toString().isEmpty()) {
                out.append(check.toInt() == Qt::Checked);
                continue;
            }
            // sheetColumns is matched by position in the output, not by the model's column number.
            // Positions beyond its end count as Text.
            const SheetCellKind kind = i < sheetColumns.size() ? sheetColumns[i].kind : SheetCellKind::Text;
            if (kind == SheetCellKind::Number || kind == SheetCellKind::Value) {
                // The display text may be rounded or carry separators, so number columns take the
                // raw edit value. If that is not numeric, the shown text is used after all.
                const QVariant edit = idx.data(Qt::EditRole);
                if (isNumeric(edit)) {
                    out.append(edit);
                    continue;
                }
            }
            out.append(shown);
        }
        ++row;
        return true;
    };
}

namespace {

// RecordSet::displayText of dates and times given as text (SQLite's), kept per
// text: reading a date-time in local time costs the time zone rules every time,
// and a long list repeats the same dates over and over.
class DateTextCache
{
public:
    QString text(const QVariant& v, GridColumn::Kind kind)
    {
        if (v.metaType().id() != QMetaType::QString)
            return RecordSet::displayText(v, kind);
        // One text can be shown differently as a date and as a date-time, so the two kinds must
        // not share entries.
        QHash<QString, QString>& cache = kind == GridColumn::Kind::Date ? m_dates : m_dateTimes;
        const QString raw = v.toString();
        const auto it = cache.constFind(raw);
        if (it != cache.cend())
            return it.value();
        // Emptying the whole cache at the limit keeps memory bounded without tracking which
        // entries are old; frequent texts come back at once.
        if (cache.size() >= kLimit)
            cache.clear();
        const QString shown = RecordSet::displayText(v, kind);
        cache.insert(raw, shown);
        return shown;
    }

private:
    static constexpr qsizetype kLimit = 20000;
    QHash<QString, QString> m_dates;
    QHash<QString, QString> m_dateTimes;
};

} // namespace

SheetRowSource QueryRowSource(QSqlQuery* query, const QList<GridColumn>& columns)
{
    // Shared, so that copies of the returned function use the same cache.
    auto dates = std::make_shared<DateTextCache>();
    // The query is borrowed and must stay alive and active until the export ends. Each call moves
    // it forward by one row, so nothing else may step it meanwhile.
    return [query, columns, positions = QList<int>(), dates](QVariantList& out) mutable {
        if (!query->next())
            return false;
        // Field positions are looked up on the first row and reused, instead of searching by name
        // for each cell. A field the query does not have gives -1 and an empty cell.
        if (positions.isEmpty()) {
            const QSqlRecord rec = query->record();
            for (const GridColumn& c : columns)
                positions.append(rec.indexOf(c.field));
        }
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = positions[i] >= 0 ? query->value(positions[i]) : QVariant();
            switch (columns[i].kind) {
            case GridColumn::Kind::Number:
            case GridColumn::Kind::Money:
                out.append(v.isNull() ? QVariant() : v);
                break;
            case GridColumn::Kind::Check:
                out.append(v.isNull() ? QVariant() : QVariant(v.toBool()));
                break;
            case GridColumn::Kind::Date:
            case GridColumn::Kind::DateTime:
                // Dates travel on as text. In a Date column writeCell() turns them into real dates
                // again where parseDateText() can read them.
                out.append(v.isNull() ? QString() : dates->text(v, columns[i].kind));
                break;
            default:
                out.append(RecordSet::displayText(v, columns[i].kind));
            }
        }
        return true;
    };
}

QString SpreadsheetFilePath(const QString& folder, const QString& title, const QDateTime& when)
{
    QString base = title.trimmed();
    static const QString bad = QStringLiteral("<>:\"/\\|?*");
    for (QChar& c : base) {
        if (bad.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Windows drops dots and spaces at the end of names, so they are removed here, before the name
    // is cut to 80 characters.
    while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.left(80);
    if (base.isEmpty())
        base = QStringLiteral("导出");
    base += QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString dir = folder;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString path = dir + base + QStringLiteral(".xlsx");
    // If the name is taken, numbering starts with _2 and goes up to the first free one, so an
    // earlier export is not overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir + base + QStringLiteral("_%1.xlsx").arg(n);
    return path;
}

// Measures the widest line of a text, since a cell with line breaks is as wide as its longest
// line. Wide characters count 2 and others 1: "宋体10" gives 2 + 2 + 1 + 1 = 6.
int SheetTextUnits(const QString& text)
{
    int best = 0;
    int units = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t c = it->unicode();
        // A pair is joined into one code point and counted once; a lone half counts as a single
        // narrow character.
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        if (c == '\n') {
            best = std::max(best, units);
            units = 0;
            continue;
        }
        units += isWide(c) ? 2 : 1;
    }
    // The last line has no line feed to close it, so it is compared here.
    return std::max(best, units);
}

} // namespace tarvex

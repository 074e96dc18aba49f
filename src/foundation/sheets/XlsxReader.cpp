/*
 * Reads .xlsx workbooks by unpacking entries with libzip and parsing their XML with
 * QXmlStreamReader. Opening goes in a fixed order: the sheet list, the relationships that map
 * sheets to parts, the cell formats, then the shared strings, because the sheet parser needs the
 * last two to turn a cell's indexes into values. readRows() then streams one sheet and hands over
 * a row at a time; open() is built on it and stores those rows in m_cells, which the lookups by
 * row and column read. Helpers that fetch a part return null both for a missing part and for a
 * failure, so callers tell them apart by whether m_error is still empty.
 */
#include "foundation/sheets/XlsxReader.h"

#include "foundation/base/Log.h"
#include "foundation/sheets/SheetColumnNames.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace tarvex {

namespace {

// The sheet limits of the .xlsx format: row 1048576 and column XFD. kMaxColumns is also the factor
// in the m_cells key, so a column beyond it would collide with a cell of the next row.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Parts other than sheets are read whole; a workbook whose formats or shared
// strings unpack to more than this is not one a lab keeps its instruments in.
constexpr zip_uint64_t kMaxPartSize = 256ull * 1024 * 1024;

// Turns a libzip error code into words that end up inside the message of openWorkbook(). Codes for
// a damaged archive share one text; a code not listed falls back to libzip's own wording.
QString zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("不是Excel工作簿(.xlsx)，或文件不完整");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("文件不完整或已损坏");
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
        return QStringLiteral("文件不存在或无法打开");
    case ZIP_ER_READ:
        return QStringLiteral("读文件出错");
    default: {
        // The text is copied into a QString before zip_error_fini(), since the string belongs to
        // the zip_error_t and goes with it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return text;
    }
    }
}

// An entry of the archive streamed as it unpacks, so that a sheet of any size
// is parsed without holding its XML.
class ZipEntryDevice : public QIODevice
{
public:
    // Takes ownership of the open entry; the destructor closes it, so callers must not call
    // zip_fclose() themselves. Unbuffered keeps QIODevice from holding a second copy of the data.
    // The device must be gone before the archive is closed.
    explicit ZipEntryDevice(zip_file_t* file) : m_file(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    // Turns true only once zip_fread() has reported the end or an error. If the last bytes exactly
    // fill a request, the end is noticed by the following read, which returns 0.
    bool atEnd() const override { return m_eof; }
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_eof)
            return -1;
        // The XML reader takes a short read for the end of the data: fill the request.
        qint64 total = 0;
        while (total < maxSize) {
            const zip_int64_t n = zip_fread(m_file, data + total, zip_uint64_t(maxSize - total));
            // The XML parser sees a failed read merely as data that ends too early, so the
            // library's text is kept in failure() for the caller to look at before it blames the
            // XML. Bytes already gathered in this call are dropped.
            if (n < 0) {
                m_failure = QString::fromUtf8(zip_file_strerror(m_file));
                m_eof = true;
                return -1;
            }
            if (n == 0) {
                m_eof = true;
                break;
            }
            total += n;
        }
        return total;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file;
    bool m_eof = false;
    QString m_failure;
};

// A part of the workbook that cannot be read: the user reads which part in Chinese, the log keeps
// the library's own (English) words for whoever looks into it.
QString damagedPart(const QString& part, const QString& detail)
{
    // The two-argument arg() fills both places in one pass, so a percent sign and digit inside a
    // part name is not taken for a placeholder.
    WriteLog(QStringLiteral("读取工作簿 %1 出错：%2").arg(part, detail));
    return QStringLiteral("工作簿已损坏，无法读取：%1。").arg(part);
}

QString xmlPosition(const QXmlStreamReader& xml)
{
    return QStringLiteral("第%1行第%2列").arg(xml.lineNumber()).arg(xml.columnNumber());
}

// An entry of the archive opened for reading: null when it is missing (*error
// unchanged) or cannot be read, or is larger than any part we read (*error set).
zip_file_t* openEntry(zip_t* zip, const QString& name, QString* error)
{
    // Names are compared without regard to case, as the spelling in the relationships may differ
    // in case from the archive's directory.
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return nullptr;
    // The size is checked only when the archive states it; readEntry() and readSharedStrings()
    // therefore count again while they unpack. The caller owns the returned file and closes it.
    zip_stat_t st;
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > kMaxPartSize) {
        *error = QStringLiteral("工作簿的 %1 过大，无法读取。").arg(name);
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file)
        *error = damagedPart(name + QStringLiteral(" 不完整或已损坏"), QString::fromUtf8(zip_strerror(zip)));
    return file;
}

// An entry of the archive, or a null array when it is missing.
QByteArray readEntry(zip_t* zip, const QString& name, QString* error)
{
    zip_file_t* file = openEntry(zip, name, error);
    if (!file)
        return {};
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            *error = damagedPart(name + QStringLiteral(" 不完整或已损坏"), QString::fromUtf8(zip_file_strerror(file)));
            zip_fclose(file);
            return {};
        }
        if (n == 0)
            break;
        // Checked before appending, so the array never grows beyond kMaxPartSize even when the
        // directory gives no size or too small a one.
        if (zip_uint64_t(data.size()) + zip_uint64_t(n) > kMaxPartSize) {
            *error = QStringLiteral("工作簿的 %1 过大，无法读取。").arg(name);
            zip_fclose(file);
            return {};
        }
        data.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    // An entry that exists but holds no bytes must not look like a missing one: callers test
    // isNull(), and QByteArray("") is empty without being null.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

// "xl/" + target, or the absolute target without its leading slash.
QString partPath(const QString& target)
{
    // Relationship targets are relative to the folder of workbook.xml unless they begin with a
    // slash: "/xl/styles.xml" gives "xl/styles.xml", and "./worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml". Names in the archive have no leading slash.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QString t = target;
    while (t.startsWith(QLatin1String("./")))
        t = t.mid(2);
    return QStringLiteral("xl/") + t;
}

// The caller passes the meaning of an absent attribute, because it differs: a bare b element in a
// font means bold, while an alignment without wrapText does not wrap. A present attribute with
// another value counts as false.
bool attrTrue(const QXmlStreamAttributes& a, const QString& name, bool whenAbsent)
{
    if (!a.hasAttribute(name))
        return whenAbsent;
    const QStringView v = a.value(name);
    return v == u"1" || v == u"true" || v == u"on";
}

// Built-in formats are referred to by number alone, and the workbook need not spell out their
// codes. An id without an entry here gives General; isDateFormat() still recognises some of those
// as dates from the id itself.
QString builtinFormat(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("m/d/yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("m/d/yyyy h:mm");
    case 37:
        return QStringLiteral("#,##0 ;(#,##0)");
    case 38:
        return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mmss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QStringLiteral("General");
    }
}

bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    // Drop quoted text, escaped characters and [..] parts (colours, locales).
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
        } else if (c == QLatin1Char('\\')) {
            // Skips the character after the backslash too, so an escaped letter such as \d does
            // not count as a day symbol.
            ++i;
        } else if (c == QLatin1Char('[')) {
            ++bracket;
        } else if (c == QLatin1Char(']')) {
            // A closing bracket without an opening one must not take the depth below zero, or the
            // nonzero depth would hide the rest of the code.
            bracket = std::max(0, bracket - 1);
        } else if (!bracket) {
            plain += c.toLower();
        }
    }
    if (plain == QLatin1String("general"))
        return false;
    for (QChar c : plain) {
        if (c == u'y' || c == u'd' || c == u'h' || c == u's' || c == u'm')
            return true;
    }
    return false;
}

// A single static object, so that styleAt() can return a reference even for an index the workbook
// does not define.
const XlsxCellStyle& defaultStyle()
{
    static const XlsxCellStyle style;
    return style;
}

// Approximates the cell's format: only sign, grouping, number of decimals and percent are taken
// from the code. With "#,##0.00" the value 1234567.891 becomes "1,234,567.89", and 0.256 with
// "0.0%" becomes "25.6%".
QString numberText(double v, const XlsxCellStyle& style)
{
    QString code = style.numberFormat;
    // Only the section before the first semicolon is used, for negative values too, which then
    // show a minus sign instead of the parentheses or colour of the second section.
    const int semicolon = code.indexOf(QLatin1Char(';'));
    if (semicolon >= 0)
        code.truncate(semicolon);
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || style.textFormat) {
        // Whole numbers print without exponent or decimals. The bound of 1e15 lies within the
        // range where a double holds integers exactly and keeps the conversion to qint64 from
        // overflowing. Others get 15 significant digits, which hides binary noise:
        // 0.30000000000000004 prints as "0.3".
        if (v == std::floor(v) && std::fabs(v) < 1e15)
            return QString::number(qint64(v));
        return QLocale::c().toString(v, 'g', 15);
    }
    const bool percent = code.contains(QLatin1Char('%'));
    if (percent)
        v *= 100;
    int decimals = 0;
    const int dot = code.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        // Counts the run of digit places directly after the point and stops at the first other
        // character, so "0.00%" gives 2.
        for (int i = dot + 1; i < code.size() && (code[i] == u'0' || code[i] == u'#' || code[i] == u'?'); ++i)
            ++decimals;
    }
    // A comma means grouping only when it stands before the decimal point.
    const bool thousands = code.left(dot >= 0 ? dot : code.size()).contains(QLatin1Char(','));
    // The C locale leaves out group separators by default, so the options have to be cleared
    // explicitly when the format asks for thousands. Using this locale also keeps the output
    // independent of the user's settings.
    QLocale locale = QLocale::c();
    if (!thousands)
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions({});
    QString text = locale.toString(v, 'f', decimals);
    if (percent)
        text += QLatin1Char('%');
    return text;
}

QString dateText(double serial)
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // Beyond the years 1900 to 9999 a spreadsheet shows no date either.
    if (!(serial > -1 && serial < 2958466))
        return QStringLiteral("#####");
    // The whole part of the serial counts days and the fraction is the time of day. A fraction
    // such as 1/3 has no exact binary form, so the product is rounded; cutting it off could land a
    // millisecond early and show the previous second.
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    const QDateTime dt = base.addMSecs(ms);
    const bool hasTime = dt.time() != QTime(0, 0);
    // A value such as 0.5 is a time without a date, so printing the base date with it would
    // mislead.
    if (serial >= 0 && serial < 1 && hasTime)
        return dt.toString(QStringLiteral("HH:mm:ss"));
    return dt.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}

// Text of an <si> or <is> element: its <t>, or the <t> of every run, without phonetic runs.
QString readStringItem(QXmlStreamReader& xml)
{
    // The reader must stand on the start of the element; its name is remembered so that one loop
    // serves both kinds, and on return the reader stands on its end. Two runs "ab" and "c" give
    // "abc". On malformed XML the text so far is returned, and the caller has to check hasError().
    const QString end = xml.name().toString();
    QString text;
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++skipDepth;
            else if (xml.name() == u"t" && !skipDepth)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --skipDepth;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

} // namespace

// Splits a reference such as "AB12" into its leading letters (column 28) and the number after them
// (row 12). On false the outputs keep their old values. The upper column limit is not tested here;
// readRows() does that.
bool XlsxReader::parseCellReference(const QString& ref, int* row, int* column)
{
    int i = 0;
    while (i < ref.size() && ref[i].isLetter())
        ++i;
    const int col = SheetColumnNumber(ref.left(i));
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (col < 1 || !ok || r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *column = col;
    return true;
}

// zip_discard() closes the archive without trying to write anything back, which suits one that is
// only read.
void XlsxReader::ZipCloser::operator()(zip* z) const
{
    zip_discard(z);
}

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;
XlsxReader::XlsxReader(XlsxReader&&) noexcept = default;
// openWorkbook() relies on this assignment to put the whole reader back to its initial state.
XlsxReader& XlsxReader::operator=(XlsxReader&&) noexcept = default;

// Loads what the sheets share, but no sheet. The reset at the start drops the previous workbook
// even if the new one fails to open, and it empties m_error, which the checks below use to tell a
// missing part from an unreadable one.
bool XlsxReader::openWorkbook(const QString& path)
{
    *this = XlsxReader();
    m_path = path;
    int errorCode = 0;
    m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode));
    if (!m_zip) {
        m_error = QStringLiteral("无法打开工作簿 %1：%2。").arg(path, zipErrorText(errorCode));
        return false;
    }

    const QByteArray workbook = readEntry(m_zip.get(), QStringLiteral("xl/workbook.xml"), &m_error);
    if (workbook.isNull()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 不是Excel工作簿。").arg(path);
        return false;
    }
    QStringList sheetRelIds;
    {
        QXmlStreamReader xml(workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                m_sheetNames.append(xml.attributes().value(QStringLiteral("name")).toString());
                QString id;
                // The relationship id carries a namespace prefix that a file may choose freely, so
                // it is found by local name. The sheetId attribute has a different local name and
                // does not match.
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == u"id")
                        id = a.value().toString();
                }
                sheetRelIds.append(id);
            } else if (xml.isStartElement() && xml.name() == u"definedName" &&
                       xml.attributes().value(QStringLiteral("name")) == u"_xlnm.Print_Titles") {
                // localSheetId is the zero-based position in the sheet list, the same index open()
                // uses. Only the text after the last exclamation mark is kept:
                // "Data!$A:$B,Data!$1:$2" gives "$1:$2", the rows without the repeated columns.
                const int sheet = xml.attributes().value(QStringLiteral("localSheetId")).toInt();
                const QString ref = xml.readElementText();
                m_titleRows.insert(sheet, ref.mid(ref.lastIndexOf(QLatin1Char('!')) + 1));
            }
        }
        if (xml.hasError()) {
            m_error = damagedPart(QStringLiteral("工作表目录的内容有误（xl/workbook.xml，%1）").arg(xmlPosition(xml)),
                                  path + QStringLiteral(": ") + xml.errorString());
            return false;
        }
    }

    QHash<QString, QString> targets; // relationship id -> part
    // These customary paths stay in force when the relationships name no other part.
    QString stylesPart = QStringLiteral("xl/styles.xml");
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    const QByteArray rels = readEntry(m_zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), &m_error);
    if (!m_error.isEmpty())
        return false;
    {
        QXmlStreamReader xml(rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship") {
                const QXmlStreamAttributes a = xml.attributes();
                const QString part = partPath(a.value(QStringLiteral("Target")).toString());
                const QStringView type = a.value(QStringLiteral("Type"));
                targets.insert(a.value(QStringLiteral("Id")).toString(), part);
                // Only the end of the type is compared, because the URI before it differs between
                // the strict and the transitional form of the format.
                if (type.endsWith(u"/styles"))
                    stylesPart = part;
                else if (type.endsWith(u"/sharedStrings"))
                    stringsPart = part;
            }
        }
    }
    // Appends one part per sheet in list order, so m_sheetParts and m_sheetNames share their
    // indexes. A sheet without a known relationship gets the customary name by position, the first
    // being sheet1.xml.
    for (int i = 0; i < sheetRelIds.size(); ++i)
        m_sheetParts.append(targets.value(sheetRelIds[i], QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));

    const QByteArray styles = readEntry(m_zip.get(), stylesPart, &m_error);
    // A workbook without styles is accepted: m_styles stays empty and styleAt() answers with the
    // default style.
    if (!m_error.isEmpty() || (!styles.isNull() && !readStyles(styles)))
        return false;
    return readSharedStrings(stringsPart);
}

// Loads one sheet completely, for access by row and column. Callers that need only a pass over the
// rows can use openWorkbook() and readRows(), which leave m_cells empty.
bool XlsxReader::open(const QString& path, int sheetIndex)
{
    if (!openWorkbook(path))
        return false;
    if (sheetIndex < 0 || sheetIndex >= m_sheetParts.size()) {
        m_error = QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1);
        return false;
    }
    m_print.titleRows = m_titleRows.value(sheetIndex);
    bool tooMany = false;
    const bool ok = readRows(sheetIndex, [&](int row, const QVector<XlsxRowCell>& cells) {
        // Tested before the row is stored, so m_cells never exceeds MaxStoredCells. Stopping
        // through the handler is not a failure for readRows(), which then returns true; the flag
        // is what turns it into an error below.
        if (m_cells.size() + cells.size() > MaxStoredCells) {
            tooMany = true;
            return false;
        }
        for (const XlsxRowCell& c : cells) {
            // One number per position: A1 is 1 * 16384 + 0 = 16384 and B2 is 2 * 16384 + 1 =
            // 32769. cell() must build its key the same way.
            m_cells.insert(qint64(row) * kMaxColumns + c.column - 1, c.cell);
            // Formatted cells without a value are delivered as well, so the row and column counts
            // include them.
            m_columnCount = std::max(m_columnCount, c.column);
        }
        m_rowCount = std::max(m_rowCount, row);
        return true;
    });
    if (tooMany) {
        m_error = QStringLiteral("工作表“%1”的单元格超过%2个，无法读取。")
                      .arg(m_sheetNames.value(sheetIndex))
                      .arg(MaxStoredCells);
        return false;
    }
    return ok;
}

// Resolves each cell format as soon as it is met, so number formats, fonts and borders must come
// earlier in the part, as the schema orders them. The position in m_styles is the number a cell's
// s attribute refers to.
bool XlsxReader::readStyles(const QByteArray& data)
{
    QHash<int, QString> formats;
    struct Font
    {
        QString name;
        double size = 11;
        bool bold = false;
    };
    QList<Font> fonts;
    QList<bool> borders;
    QString section;

    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"numFmts" || name == u"fonts" || name == u"borders" || name == u"cellXfs" ||
            name == u"cellStyleXfs" || name == u"dxfs" || name == u"fills" || name == u"cellStyles") {
            // Elements such as font, border and xf also occur in other lists, for example under
            // dxfs or cellStyleXfs. Remembering the current list keeps those out; otherwise they
            // would shift the positions that fontId, borderId and the cells count by.
            section = name.toString();
        } else if (name == u"numFmt" && section == u"numFmts") {
            formats.insert(a.value(QStringLiteral("numFmtId")).toInt(),
                           a.value(QStringLiteral("formatCode")).toString());
        } else if (name == u"font" && section == u"fonts") {
            Font font;
            while (xml.readNextStartElement()) {
                const QXmlStreamAttributes fa = xml.attributes();
                if (xml.name() == u"sz")
                    font.size = fa.value(QStringLiteral("val")).toDouble();
                else if (xml.name() == u"b")
                    font.bold = attrTrue(fa, QStringLiteral("val"), true);
                else if (xml.name() == u"name")
                    font.name = fa.value(QStringLiteral("val")).toString();
                // Moves to the end of the child element; without it the next
                // readNextStartElement() would descend into the child instead of going on to its
                // sibling.
                xml.skipCurrentElement();
            }
            fonts.append(font);
        } else if (name == u"border" && section == u"borders") {
            bool any = false;
            while (xml.readNextStartElement()) {
                const QStringView side = xml.name();
                const QStringView style = xml.attributes().value(QStringLiteral("style"));
                if ((side == u"left" || side == u"right" || side == u"top" || side == u"bottom") && !style.isEmpty() &&
                    style != u"none")
                    any = true;
                xml.skipCurrentElement();
            }
            // Appended for a border without lines too, since borderId is a position in this list.
            borders.append(any);
        } else if (name == u"xf" && section == u"cellXfs") {
            XlsxCellStyle style;
            style.numberFormatId = a.value(QStringLiteral("numFmtId")).toInt();
            // A code defined in the workbook takes precedence over the built-in one with the same
            // id.
            style.numberFormat = formats.value(style.numberFormatId, builtinFormat(style.numberFormatId));
            style.textFormat = style.numberFormatId == 49 || style.numberFormat == QLatin1String("@");
            style.dateFormat = !style.textFormat && isDateFormat(style.numberFormatId, style.numberFormat);
            // A missing fontId counts as 0, and an id outside the list yields a default Font: no
            // name, size 11, not bold.
            const Font font = fonts.value(a.value(QStringLiteral("fontId")).toInt());
            style.fontName = font.name;
            style.fontSize = font.size;
            style.bold = font.bold;
            style.border = borders.value(a.value(QStringLiteral("borderId")).toInt());
            while (xml.readNextStartElement()) {
                if (xml.name() == u"alignment") {
                    const QXmlStreamAttributes al = xml.attributes();
                    style.wrap = attrTrue(al, QStringLiteral("wrapText"), false);
                    style.horizontal = al.value(QStringLiteral("horizontal")).toString();
                    style.vertical = al.value(QStringLiteral("vertical")).toString();
                }
                xml.skipCurrentElement();
            }
            m_styles.append(style);
        }
    }
    if (xml.hasError()) {
        m_error = damagedPart(QStringLiteral("样式表的内容有误（%1）").arg(xmlPosition(xml)), xml.errorString());
        return false;
    }
    return true;
}

// Keeps the strings in one long text with the end position of each, instead of a QString apiece.
// The strings "ab", "" and "cde" become "abcde" with the ends 2, 2 and 5. An empty string still
// gets its entry, because cells refer to strings by position.
bool XlsxReader::readSharedStrings(const QString& part)
{
    zip_file_t* file = openEntry(m_zip.get(), part, &m_error);
    if (!file)
        return m_error.isEmpty(); // a workbook without shared strings
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si") {
            m_sharedText += readStringItem(xml);
            // Also where the archive does not tell the part's size: the text stays far below 4 G characters.
            if (zip_uint64_t(m_sharedText.size()) > kMaxPartSize) {
                m_error = QStringLiteral("工作簿的 %1 过大，无法读取。").arg(part);
                return false;
            }
            m_sharedEnds.append(quint32(m_sharedText.size()));
        }
    }
    // Asked before the XML error, because a failed read also makes the XML end early and would be
    // reported as faulty content.
    if (!device.failure().isEmpty()) {
        m_error = damagedPart(part + QStringLiteral(" 不完整或已损坏"), device.failure());
        return false;
    }
    if (xml.hasError()) {
        m_error = damagedPart(QStringLiteral("共享字符串表的内容有误（%1）").arg(xmlPosition(xml)), xml.errorString());
        return false;
    }
    // Gives back the spare room left from growing, as both stay in memory as long as the workbook
    // is open.
    m_sharedText.squeeze();
    m_sharedEnds.squeeze();
    return true;
}

QString XlsxReader::sharedString(qsizetype index) const
{
    // A string starts where the one before it ends: with the ends 2, 2 and 5, index 2 starts at 2
    // and has 3 characters. The index must lie within m_sharedEnds; readRows() checks it before
    // calling.
    const quint32 start = index > 0 ? m_sharedEnds[index - 1] : 0;
    return m_sharedText.mid(start, m_sharedEnds[index] - start);
}

// Parses the sheet in one pass and calls onRow with the cells of a row once the row is complete.
// Rows that have no cell up to maxColumn are not reported. If onRow returns false the parsing ends
// there and the result is true, so settings that stand after the rows, such as pageSetup, are then
// not read.
bool XlsxReader::readRows(int sheetIndex, const XlsxRowHandler& onRow, int maxColumn)
{
    if (!m_zip) {
        m_error = QStringLiteral("工作簿未打开。");
        return false;
    }
    if (sheetIndex < 0 || sheetIndex >= m_sheetParts.size()) {
        m_error = QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1);
        return false;
    }
    const QString sheetPart = m_sheetParts[sheetIndex];
    const QString sheetName = m_sheetNames.value(sheetIndex);
    const zip_int64_t index = zip_name_locate(m_zip.get(), sheetPart.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) {
        m_error = QStringLiteral("工作簿中缺少工作表“%1”(%2)。").arg(sheetName, sheetPart);
        return false;
    }
    zip_file_t* file = zip_fopen_index(m_zip.get(), zip_uint64_t(index), 0);
    if (!file) {
        m_error = damagedPart(QStringLiteral("工作表“%1”（%2）不完整或已损坏").arg(sheetName, sheetPart),
                              QString::fromUtf8(zip_strerror(m_zip.get())));
        return false;
    }
    ZipEntryDevice device(file);
    QXmlStreamReader xml(&device);

    int currentRow = 0;
    int nextColumn = 1;
    int pendingRow = 0;
    QVector<XlsxRowCell> pending;
    bool stopped = false;
    // Delivers the gathered row, if there is one. After a stop it only clears, so onRow is not
    // called again once it has returned false.
    const auto flush = [&] {
        if (!pending.isEmpty() && !stopped && !onRow(pendingRow, pending))
            stopped = true;
        pending.clear();
    };
    const auto fail = [&](const QString& what) {
        m_error = QStringLiteral("工作表“%1”的内容有误：%2").arg(sheetName, what);
        return false;
    };

    while (!stopped && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row") {
            flush();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        if (name == u"pageSetUpPr") {
            m_print.fitToPage = a.value(QStringLiteral("fitToPage")) == u"1";
        } else if (name == u"pageSetup") {
            m_print.landscape = a.value(QStringLiteral("orientation")) == u"landscape";
            if (a.hasAttribute(QStringLiteral("fitToWidth")))
                m_print.fitToWidth = a.value(QStringLiteral("fitToWidth")).toInt();
            if (a.hasAttribute(QStringLiteral("fitToHeight")))
                m_print.fitToHeight = a.value(QStringLiteral("fitToHeight")).toInt();
        } else if (name == u"sheetFormatPr") {
            if (a.hasAttribute(QStringLiteral("defaultRowHeight")))
                m_defaultRowHeight = a.value(QStringLiteral("defaultRowHeight")).toDouble();
        } else if (name == u"col") {
            const int min = a.value(QStringLiteral("min")).toInt();
            const int max = a.value(QStringLiteral("max")).toInt();
            if (a.hasAttribute(QStringLiteral("width")) && min >= 1 && max >= min)
                m_columnWidths.append({{min, max}, a.value(QStringLiteral("width")).toDouble()});
        } else if (name == u"row") {
            // Delivers cells that stood outside a row element before this one starts.
            flush();
            // A row without a number follows the previous one, so after row 5 it is row 6. An
            // unreadable number becomes 0 and is refused by the range check.
            currentRow = a.hasAttribute(QStringLiteral("r")) ? a.value(QStringLiteral("r")).toInt() : currentRow + 1;
            if (currentRow < 1 || currentRow > kMaxRows)
                return fail(QStringLiteral("行号无效：%1").arg(a.value(QStringLiteral("r"))));
            nextColumn = 1;
            if (a.hasAttribute(QStringLiteral("ht")))
                m_rowHeights.insert(currentRow, a.value(QStringLiteral("ht")).toDouble());
        } else if (name == u"c") {
            // A cell without a reference takes the row of its element and the column after the
            // previous cell: after C5 comes D5.
            int row = currentRow;
            int column = nextColumn;
            if (a.hasAttribute(QStringLiteral("r")) &&
                !parseCellReference(a.value(QStringLiteral("r")).toString(), &row, &column))
                return fail(QStringLiteral("单元格位置无效：%1").arg(a.value(QStringLiteral("r"))));
            // Row 0 arises when a cell without a reference stands before the first row element.
            // The column limit keeps the m_cells key unique.
            if (row < 1 || column < 1 || column > kMaxColumns)
                return fail(QStringLiteral("单元格位置无效。"));
            nextColumn = column + 1;
            XlsxCell cell;
            cell.style = a.value(QStringLiteral("s")).toInt();
            const QString type = a.value(QStringLiteral("t")).toString();
            QString raw;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            // Reads through to the end of the cell before anything is decided, so the loop
            // continues properly whichever branch follows. A formula is skipped, and the result
            // stored beside it is used.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v") {
                    raw = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == u"is") {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            // Leaves the main loop, and the error is reported after it; the row being gathered is
            // not delivered.
            if (xml.hasError())
                break;
            // Comes after nextColumn has been advanced and before the value is interpreted, so a
            // cell beyond the wanted columns still counts for the position of the next one, but a
            // bad string index in it does not fail the sheet.
            if (column > maxColumn)
                continue;
            if (type == u"inlineStr") {
                // With neither an inline text nor a value the cell keeps its initial type, like
                // other cells without content.
                if (hasInline || hasValue) {
                    cell.type = XlsxCell::Type::Text;
                    cell.value = hasInline ? inlineText : raw;
                }
            } else if (!hasValue) {
                // a formatted empty cell
            } else if (type == u"s") {
                // The value is a position in the shared strings, not the text itself. It is
                // checked here because sharedString() indexes without a test.
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!ok || index < 0 || index >= m_sharedEnds.size())
                    return fail(QStringLiteral("单元格 %1 引用的字符串不存在。")
                                    .arg(SheetColumnLetters(column) + QString::number(row)));
                cell.type = XlsxCell::Type::Text;
                cell.value = sharedString(index);
            } else if (type == u"str" || type == u"d") {
                cell.type = XlsxCell::Type::Text;
                cell.value = raw;
            } else if (type == u"b") {
                cell.type = XlsxCell::Type::Boolean;
                cell.value = raw.trimmed() == QLatin1String("1");
            } else if (type == u"e") {
                cell.type = XlsxCell::Type::Error;
                cell.value = raw;
            } else {
                bool ok = false;
                // Cells without a type, or marked as numbers, arrive here. Text that is no number
                // leaves the cell with its style but without a value.
                const double v = raw.toDouble(&ok);
                if (ok) {
                    cell.type = XlsxCell::Type::Number;
                    cell.value = v;
                }
            }
            // A cell outside any <row> element, or of another row than its element's.
            if (row != pendingRow && !pending.isEmpty())
                flush();
            pendingRow = row;
            pending.append({column, cell});
        }
    }
    // An error counts only if the handler did not stop the reading. As with the shared strings, a
    // failure of the archive is reported ahead of the XML error it causes.
    if (xml.hasError() && !stopped) {
        if (!device.failure().isEmpty()) {
            m_error = damagedPart(QStringLiteral("工作表“%1”（%2）不完整或已损坏").arg(sheetName, sheetPart),
                                  device.failure());
            return false;
        }
        m_error =
            damagedPart(QStringLiteral("工作表“%1”的内容有误（%2，%3）").arg(sheetName, sheetPart, xmlPosition(xml)),
                        xml.errorString());
        return false;
    }
    // Delivers cells left over when no end of a row followed them; after a stop it does nothing.
    flush();
    return true;
}

// The reference points into m_styles or to the static default. Opening another workbook with this
// reader invalidates the former.
const XlsxCellStyle& XlsxReader::styleAt(int index) const
{
    return index >= 0 && index < m_styles.size() ? m_styles[index] : defaultStyle();
}

// Looks in m_cells, which only open() fills. A position outside the sheet or without a stored cell
// gives a default-constructed XlsxCell.
XlsxCell XlsxReader::cell(int row, int column) const
{
    if (row < 1 || column < 1 || column > kMaxColumns)
        return {};
    return m_cells.value(qint64(row) * kMaxColumns + column - 1);
}

const XlsxCellStyle& XlsxReader::style(int row, int column) const
{
    return styleAt(cell(row, column).style);
}

// Dates are stored as plain numbers, so only the format tells them apart. A text cell that carries
// a date format is not a date.
bool XlsxReader::isDate(const XlsxCell& c) const
{
    return c.type == XlsxCell::Type::Number && styleAt(c.style).dateFormat;
}

// Text and error cells show their stored string, without regard to the number format. Numbers take
// the date route when their style is a date format, and otherwise go through numberText().
QString XlsxReader::displayText(const XlsxCell& c) const
{
    switch (c.type) {
    case XlsxCell::Type::Empty:
        return {};
    case XlsxCell::Type::Text:
    case XlsxCell::Type::Error:
        return c.value.toString();
    case XlsxCell::Type::Boolean:
        return c.value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case XlsxCell::Type::Number:
        break;
    }
    const XlsxCellStyle& s = styleAt(c.style);
    const double v = c.value.toDouble();
    return s.dateFormat ? dateText(v) : numberText(v, s);
}

QString XlsxReader::text(int row, int column) const
{
    return displayText(cell(row, column));
}

double XlsxReader::columnWidth(int column) const
{
    // The first stored range that covers the column decides, and 0 means that none does. A stored
    // width of 9.140625 gives 64 pixels and (64 - 5) / 7 = 8.43; a width of 1 gives 7 pixels and 7
    // / 12 = 0.58. Both formulas yield 1 at 12 pixels, so the result does not jump there.
    for (const auto& [range, width] : m_columnWidths) {
        if (column < range.first || column > range.second)
            continue;
        // The file stores the width with its padding, as a fraction of 256.
        const double pixels = std::round(width * 7);
        if (pixels <= 12)
            return std::round(pixels / 12 * 100) / 100;
        return std::round((pixels - 5) / 7 * 100) / 100;
    }
    return 0;
}

// Returns 0 when the row states no height of its own; the sheet's default height is not filled in
// here.
double XlsxReader::rowHeight(int row) const
{
    return m_rowHeights.value(row, 0);
}

} // namespace tarvex

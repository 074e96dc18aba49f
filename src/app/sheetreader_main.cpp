// tarvex-sheetreader: reads an .xls workbook with libfreexl for the program,
// in a process of its own, so that a fault in the library ends only this
// reading. The program starts it with limits on memory and time and reads the
// result from standard output (foundation/SheetFrames.h):
//
//   tarvex-sheetreader --sheets FILE            the sheet names
//   tarvex-sheetreader --rows SHEET COLUMNS FILE  the rows of one sheet (0 = the first)
//
// Exit status: 0 all written, 1 the workbook was refused (an error frame says
// why), 2 bad arguments, 3 out of memory.
#include "foundation/sheets/SheetFrames.h"
#include "foundation/sheets/XlsReader.h"

#include <QFile>
#include <QLocale>

#include <freexl.h>

#include <cmath>
#include <cstdio>
#include <new>

using namespace tarvex;

namespace {

// Writes one frame to the buffered output. A short write ends the process on the spot, so callers
// have nothing to check. Bytes still in the buffer may fail later, which is why run looks at the
// result of its last flush.
void put(const QByteArray& frame)
{
    if (std::fwrite(frame.constData(), 1, size_t(frame.size()), stdout) != size_t(frame.size()))
        std::exit(1); // the program stopped reading
}

// Sends the reason and gives back the exit status in one step, so callers can write "return
// refuse(...)". Row frames written earlier stay in front of the error frame.
int refuse(const QString& message)
{
    put(SheetFrames::error(message));
    std::fflush(stdout);
    return 1;
}

// Turns a library code into the text shown to the user. Codes without a case of their own keep
// their number in the message, so the cause can still be told.
QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在或无法打开");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("工作簿过大，内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("不是Excel 97-2003工作簿(.xls)");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("工作簿的文字编码无法识别");
    default:
        return QStringLiteral("文件不完整或已损坏 (错误 %1)").arg(code);
    }
}

QString numberText(double v)
{
    // Whole numbers lose their decimals: 12.0 gives "12". The bound keeps the value well inside
    // qint64, where the conversion is exact.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen digits hide the rounding of binary fractions: 0.30000000000000004 comes out as
    // "0.3". The C locale keeps the decimal point a dot whatever the system is set to.
    return QLocale::c().toString(v, 'g', 15);
}

// Every sheet's declared range, read without loading a cell.
bool checkSheetSizes(const QByteArray& name, QString* error)
{
    const void* info = nullptr;
    const int rc = freexl_open_info(name.constData(), &info);
    if (rc != FREEXL_OK) {
        // A failed open can still leave a handle behind, which is closed before the error is
        // reported.
        if (info)
            freexl_close(info);
        *error = freexlError(rc);
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(info, FREEXL_BIFF_SHEET_COUNT, &count);
    bool ok = true;
    // Stops at the first sheet that is too large. One such sheet refuses the whole workbook, even
    // when another sheet was asked for.
    for (unsigned int i = 0; i < count && ok; ++i) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // A sheet that cannot be selected or measured is passed over here; writeRows reports it if
        // it is the one wanted. The product is taken in 64 bits, because 70000 × 65535 is
        // 4587450000 and would wrap in 32 bits to a harmless-looking 292482704.
        if (freexl_select_active_worksheet(info, static_cast<unsigned short>(i)) == FREEXL_OK &&
            freexl_worksheet_dimensions(info, &rows, &columns) == FREEXL_OK &&
            qint64(rows) * qint64(columns) > XlsReader::MaxCells) {
            const char* sheet = nullptr;
            freexl_get_worksheet_name(info, static_cast<unsigned short>(i), &sheet);
            *error = QStringLiteral("工作表“%1”的范围达%2行×%3列，过大，无法读取")
                         .arg(QString::fromUtf8(sheet ? sheet : ""))
                         .arg(rows)
                         .arg(columns);
            ok = false;
        }
    }
    freexl_close(info);
    return ok;
}

// Opens the workbook and lists its sheets; a refusal is written as an error frame.
const void* openBook(const QString& path, QStringList* sheets, int* status)
{
    const QByteArray name = QFile::encodeName(path);
    QString why;
    // Comes before freexl_open, which loads the cells: a huge declared range has to be refused
    // before memory is spent on it.
    if (!checkSheetSizes(name, &why)) {
        *status = refuse(QStringLiteral("无法打开工作簿 %1：%2。").arg(path, why));
        return nullptr;
    }
    const void* handle = nullptr;
    const int rc = freexl_open(name.constData(), &handle);
    if (rc != FREEXL_OK) {
        *status = refuse(QStringLiteral("无法打开工作簿 %1：%2。").arg(path, freexlError(rc)));
        return nullptr;
    }
    unsigned int password = 0;
    // A protected workbook can open without an error, so the password flag is asked for separately
    // and gets its own message.
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        *status = refuse(QStringLiteral("工作簿 %1 有密码保护，请先在Excel中取消密码。").arg(path));
        return nullptr;
    }
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* sheet = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &sheet);
        // A sheet without a readable name still adds an empty entry, so that positions in the list
        // stay equal to the library's sheet numbers, which run relies on for --rows.
        sheets->append(QString::fromUtf8(sheet ? sheet : ""));
    }
    return handle;
}

// Sends the rows of one sheet as frames and returns the exit status. The end frame is left to run,
// which writes it after a status of 0.
int writeRows(const void* handle, const QString& sheet, int sheetIndex, int maxColumn)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(sheetIndex)) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return refuse(QStringLiteral("无法读取工作表“%1”。").arg(sheet));
    // Each frame carries maxColumn cells whatever the sheet's width. With 10 asked for and 4 in
    // the sheet, cells 0 to 3 are read and 4 to 9 stay blank.
    const int lastColumn = std::min<int>(maxColumn, columns);
    QVector<WorkbookCell> cells(maxColumn);
    // Rows from SheetFrames::MaxRow on are left out without a message.
    for (unsigned int r = 0; r < rows && r < SheetFrames::MaxRow; ++r) {
        bool any = false;
        for (int c = 0; c < maxColumn; ++c) {
            WorkbookCell& cell = cells[c];
            // The vector is reused for each row; without this reset a blank cell would repeat the
            // value from the row above.
            cell = WorkbookCell();
            if (c >= lastColumn)
                continue;
            FreeXL_CellValue value;
            const int rc = freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &value);
            // One unreadable cell gives up the whole sheet. The message counts from 1, as a
            // spreadsheet does, while r and c count from 0.
            if (rc != FREEXL_OK)
                return refuse(QStringLiteral("工作表“%1”第%2行第%3列无法读取：%4。")
                                  .arg(sheet)
                                  .arg(r + 1)
                                  .arg(c + 1)
                                  .arg(freexlError(rc)));
            switch (value.type) {
            case FREEXL_CELL_INT:
                cell.kind = WorkbookCell::Kind::Number;
                cell.text = QString::number(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = WorkbookCell::Kind::Number;
                cell.text = numberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // A time of day has no date to parse, so it travels as text.
            case FREEXL_CELL_TIME:
                cell.kind = WorkbookCell::Kind::Text;
                cell.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                cell.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
                // The library delivers dates as text, and the format must match the cell type
                // exactly. Text that does not parse, such as "2023-02-30", is kept and sent as
                // Text instead of Date.
                const QDateTime date = QDateTime::fromString(cell.text, value.type == FREEXL_CELL_DATE
                                                                            ? QStringLiteral("yyyy-MM-dd")
                                                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                cell.kind = date.isValid() ? WorkbookCell::Kind::Date : WorkbookCell::Kind::Text;
                break;
            }
            default:
                break;
            }
            if (cell.kind != WorkbookCell::Kind::Empty)
                any = true;
        }
        // Blank rows are dropped to save output. The row number in the frame keeps the position:
        // with rows 1 and 4 filled, two frames go out, numbered 1 and 4.
        if (any)
            put(SheetFrames::row(int(r) + 1, cells));
    }
    return 0;
}

int run(int argc, char** argv)
{
    // Static, because the C library goes on using the buffer after run has returned, until the
    // process exits. It must be set before the first write.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList sheets;
    int status = 0;
    if (mode == QLatin1String("--sheets") && argc == 3) {
        const void* handle = openBook(QFile::decodeName(argv[2]), &sheets, &status);
        if (!handle)
            return status;
        for (const QString& s : sheets)
            put(SheetFrames::sheetName(s));
        // The library's own memory goes with the process.
    } else if (mode == QLatin1String("--rows") && argc == 5) {
        bool sheetOk = false;
        bool columnsOk = false;
        const int sheet = QString::fromLocal8Bit(argv[2]).toInt(&sheetOk);
        const int columns = QString::fromLocal8Bit(argv[3]).toInt(&columnsOk);
        // Bad numbers end with status 2 before the file is touched, with a line on stderr and no
        // frame.
        if (!sheetOk || !columnsOk || sheet < 0 || columns < 1 || columns > 256) {
            std::fputs("tarvex-sheetreader: bad sheet or column count\n", stderr);
            return 2;
        }
        const QString path = QFile::decodeName(argv[4]);
        const void* handle = openBook(path, &sheets, &status);
        if (!handle)
            return status;
        // The names found on opening give the number of sheets. Index 1 in a workbook with one
        // sheet is refused as the 2nd sheet.
        if (sheet >= sheets.size())
            return refuse(QStringLiteral("工作簿中没有第%1个工作表。").arg(sheet + 1));
        status = writeRows(handle, sheets[sheet], sheet, columns);
        if (status != 0)
            return status;
    } else {
        std::fputs("usage: tarvex-sheetreader --sheets FILE | --rows SHEET COLUMNS FILE\n", stderr);
        return 2;
    }
    // Reached on success alone, so output without this frame was cut short or refused.
    put(SheetFrames::end());
    // A write error hidden by the buffer shows up here at the latest.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // An allocation that fails under the memory limit unwinds to this point and becomes its own
    // exit status instead of an abort.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return 3;
    }
}

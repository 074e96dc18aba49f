/*
 * Reads .xls workbooks through FreeXL and turns their cells into WorkbookCell rows. open() first
 * checks the declared sheet sizes through a light handle, then loads the workbook into m_handle
 * and collects the sheet names. readRows() needs that handle and walks one sheet, passing rows
 * with content to the handler. The handle is owned here and released by close(), which runs on
 * reopening, on a failed open and on destruction.
 */
#include "foundation/XlsReader.h"

#include <QFile>
#include <QLocale>

#include <freexl.h>

#include <cmath>

namespace tarvex {

namespace {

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

// Whole numbers below 1e15 are written as plain integers, so 12.0 gives "12". Others get up to 15
// significant digits, which hides binary noise: 0.1 + 0.2 gives "0.3". The C locale keeps the
// decimal point whatever the user's settings.
QString numberText(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QLocale::c().toString(v, 'g', 15);
}

// Every sheet's declared range, read without loading a cell.
bool checkSheetSizes(const QString& path, QString* error)
{
    const void* info = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int rc = freexl_open_info(name.constData(), &info);
    if (rc != FREEXL_OK) {
        // A handle may exist even when opening failed, and it has to be released too.
        if (info)
            freexl_close(info);
        *error = freexlError(rc);
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(info, FREEXL_BIFF_SHEET_COUNT, &count);
    bool ok = true;
    for (unsigned int i = 0; i < count && ok; ++i) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        // A sheet whose size cannot be read is passed over here; readRows() reports it when that
        // sheet is asked for. The product is taken in 64 bits because 100000 rows by 50000
        // columns, 5000000000, would wrap in 32 bits and could slip under the limit.
        if (freexl_select_active_worksheet(info, static_cast<unsigned short>(i)) == FREEXL_OK &&
            freexl_worksheet_dimensions(info, &rows, &columns) == FREEXL_OK &&
            qint64(rows) * qint64(columns) > XlsReader::MaxCells) {
            const char* sheet = nullptr;
            // The name belongs to the handle, so the message is built before the handle is closed.
            // Setting ok to false ends the loop but still reaches freexl_close.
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

} // namespace

XlsReader::~XlsReader()
{
    close();
}

void XlsReader::close()
{
    if (m_handle)
        freexl_close(m_handle);
    // Clearing the pointer makes a repeated close() harmless, e.g. a failed open followed by the
    // destructor.
    m_handle = nullptr;
}

bool XlsReader::open(const QString& path)
{
    close();
    m_error.clear();
    m_sheetNames.clear();
    QString why;
    // This must come before freexl_open, which loads the cells of the whole workbook into memory.
    if (!checkSheetSizes(path, &why)) {
        m_error = QStringLiteral("无法打开工作簿 %1：%2。").arg(path, why);
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    const int rc = freexl_open(name.constData(), &m_handle);
    if (rc != FREEXL_OK) {
        close();
        m_error = QStringLiteral("无法打开工作簿 %1：%2。").arg(path, freexlError(rc));
        return false;
    }
    unsigned int password = 0;
    // An encrypted workbook can open without an error, so the flag is asked for separately.
    if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
        close();
        m_error = QStringLiteral("工作簿 %1 有密码保护，请先在Excel中取消密码。").arg(path);
        return false;
    }
    unsigned int count = 0;
    freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
    for (unsigned int i = 0; i < count; ++i) {
        const char* sheet = nullptr;
        freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &sheet);
        // A missing name is stored as an empty text, not skipped, so that positions in the list
        // stay equal to FreeXL's sheet indexes.
        m_sheetNames.append(QString::fromUtf8(sheet ? sheet : ""));
    }
    return true;
}

bool XlsReader::readRows(int sheetIndex, int maxColumn, const WorkbookRowHandler& onRow)
{
    if (!m_handle || sheetIndex < 0 || sheetIndex >= m_sheetNames.size()) {
        m_error = QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1);
        return false;
    }
    const QString sheet = m_sheetNames[sheetIndex];
    unsigned int rows = 0;
    unsigned short columns = 0;
    // FreeXL reads sizes and cells from the active sheet, so the selection has to precede both.
    if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheetIndex)) != FREEXL_OK ||
        freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
        m_error = QStringLiteral("无法读取工作表“%1”。").arg(sheet);
        return false;
    }
    // With maxColumn 5 and a sheet of 3 columns, the handler still gets 5 cells, the last two
    // empty. Asking FreeXL for a column beyond the sheet would return an error and fail the read.
    const int lastColumn = std::min<int>(maxColumn, columns);
    QVector<WorkbookCell> cells(maxColumn);
    for (unsigned int r = 0; r < rows; ++r) {
        bool any = false;
        for (int c = 0; c < maxColumn; ++c) {
            WorkbookCell& cell = cells[c];
            cell = WorkbookCell();
            if (c >= lastColumn)
                continue;
            FreeXL_CellValue value;
            const int rc = freexl_get_cell_value(m_handle, r, static_cast<unsigned short>(c), &value);
            // One unreadable cell ends the whole read, although earlier rows may already have gone
            // to the handler.
            if (rc != FREEXL_OK) {
                m_error = QStringLiteral("工作表“%1”第%2行第%3列无法读取：%4。")
                              .arg(sheet)
                              .arg(r + 1)
                              .arg(c + 1)
                              .arg(freexlError(rc));
                return false;
            }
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
            // FreeXL hands times over as text. Without a day they make no QDateTime, so they
            // remain Text.
            case FREEXL_CELL_TIME:
                cell.kind = WorkbookCell::Kind::Text;
                cell.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                cell.text = QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
                const QDateTime date = QDateTime::fromString(cell.text, value.type == FREEXL_CELL_DATE
                                                                            ? QStringLiteral("yyyy-MM-dd")
                                                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // A date that cannot be parsed keeps its text and becomes Text, so Kind::Date
                // guarantees a valid date.
                cell.kind = date.isValid() ? WorkbookCell::Kind::Date : WorkbookCell::Kind::Text;
                cell.date = date;
                break;
            }
            default:
                break;
            }
            if (cell.kind != WorkbookCell::Kind::Empty)
                any = true;
        }
        // Blank rows are skipped but still counted: if the second row is blank, the handler sees 1
        // and then 3. A handler that stops the reading counts as success.
        if (any && !onRow(int(r) + 1, cells))
            return true;
    }
    return true;
}

} // namespace tarvex

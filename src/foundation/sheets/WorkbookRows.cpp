/*
 * Chooses a reader by the first bytes of the file and hands out the rows of either format as
 * WorkbookCell. A successful open fixes the format that readRows then goes by, so open has to come
 * first. XlsReader takes the row handler as it is, while the sparse cells of an .xlsx row are
 * first spread over a row of fixed width.
 */
#include "foundation/sheets/WorkbookRows.h"

#include "foundation/database/OpenDatabaseFiles.h"

#include <QDateTime>
#include <QFile>

namespace tarvex {

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

bool WorkbookRows::open(const QString& path)
{
    m_format = Format::None;
    m_error.clear();
    m_sheetNames.clear();
    m_error = OpenDatabaseFileRefusal(path);
    if (!m_error.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("无法打开工作簿 %1：%2。").arg(path, file.errorString());
        return false;
    }
    // A file shorter than eight bytes gives a shorter head, matches neither signature and ends in
    // the last message.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith(kZipMagic)) {
        if (!m_xlsx.openWorkbook(path)) {
            m_error = m_xlsx.errorString();
            return false;
        }
        // Set only once the reader has opened the file; after a failed open the format stays None
        // and readRows refuses.
        m_format = Format::Xlsx;
        m_sheetNames = m_xlsx.sheetNames();
        return true;
    }
    if (head.startsWith(kOleMagic)) {
        if (!m_xls.open(path)) {
            m_error = m_xls.errorString();
            return false;
        }
        m_format = Format::Xls;
        m_sheetNames = m_xls.sheetNames();
        return true;
    }
    m_error = QStringLiteral("%1 不是Excel工作簿(.xls 或 .xlsx)。").arg(path);
    return false;
}

bool WorkbookRows::readRows(int sheetIndex, int maxColumn, const WorkbookRowHandler& onRow)
{
    if (m_format == Format::Xls) {
        if (!m_xls.readRows(sheetIndex, maxColumn, onRow)) {
            m_error = m_xls.errorString();
            return false;
        }
        return true;
    }
    if (m_format != Format::Xlsx) {
        m_error = QStringLiteral("工作簿未打开。");
        return false;
    }
    QVector<WorkbookCell> cells(maxColumn);
    const bool ok = m_xlsx.readRows(
        sheetIndex,
        [&](int row, const QVector<XlsxRowCell>& present) {
            // The vector is reused for all rows, so cells left from the row before must be
            // emptied.
            for (WorkbookCell& c : cells)
                c = WorkbookCell();
            bool any = false;
            for (const XlsxRowCell& p : present) {
                if (p.column < 1 || p.column > maxColumn || p.cell.type == XlsxCell::Type::Empty)
                    continue;
                WorkbookCell& c = cells[p.column - 1];
                c.text = m_xlsx.displayText(p.cell);
                if (m_xlsx.isDate(p.cell)) {
                    // "2024-03-05" fails the first pattern and is read by the second as midnight;
                    // a text matching neither stays Text.
                    const QDateTime date = QDateTime::fromString(c.text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    c.date = date.isValid() ? date : QDateTime::fromString(c.text, QStringLiteral("yyyy-MM-dd"));
                    c.kind = c.date.isValid() ? WorkbookCell::Kind::Date : WorkbookCell::Kind::Text;
                } else {
                    c.kind =
                        p.cell.type == XlsxCell::Type::Number ? WorkbookCell::Kind::Number : WorkbookCell::Kind::Text;
                }
                any = true;
            }
            // A row without a usable cell is passed over and reading goes on.
            return !any || onRow(row, cells);
        },
        maxColumn);
    if (!ok)
        m_error = m_xlsx.errorString();
    return ok;
}

} // namespace tarvex

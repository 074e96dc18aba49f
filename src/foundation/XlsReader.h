#pragma once

#include "foundation/WorkbookCell.h"

#include <QStringList>

namespace tarvex {

// Reads the worksheets of an .xls workbook (Excel 97 to 2003) through libfreexl.
// A damaged file or one too large to hold is refused with a message.
class XlsReader
{
public:
    XlsReader() = default;
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    bool open(const QString& path);
    void close();
    QString errorString() const { return m_error; }
    QStringList sheetNames() const { return m_sheetNames; }

    // Streams the rows of the sheet (0 = the first) with columns 1 to maxColumn.
    // False with errorString() on failure (not when onRow stops).
    bool readRows(int sheetIndex, int maxColumn, const WorkbookRowHandler& onRow);

    // libfreexl holds every cell of a sheet's declared range; a larger range is refused.
    static constexpr qint64 MaxCells = 4'000'000;

private:
    const void* m_handle = nullptr;
    QString m_error;
    QStringList m_sheetNames;
};

} // namespace tarvex

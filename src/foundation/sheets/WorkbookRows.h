#pragma once

#include "foundation/sheets/WorkbookCell.h"
#include "foundation/sheets/XlsReader.h"
#include "foundation/sheets/XlsxReader.h"

#include <QStringList>

namespace tarvex {

// Reads the worksheets of an .xls or .xlsx workbook, told apart by their
// content, one row at a time: memory follows the row, not the sheet.
class WorkbookRows
{
public:
    bool open(const QString& path);
    QString errorString() const { return m_error; }
    QStringList sheetNames() const { return m_sheetNames; }

    // Streams the rows of the sheet (0 = the first) with the cells of columns 1
    // to maxColumn. False with errorString() on failure (not when onRow stops).
    bool readRows(int sheetIndex, int maxColumn, const WorkbookRowHandler& onRow);

private:
    enum class Format { None, Xls, Xlsx };
    Format m_format = Format::None;
    XlsxReader m_xlsx;
    XlsReader m_xls;
    QString m_error;
    QStringList m_sheetNames;
};

} // namespace tarvex

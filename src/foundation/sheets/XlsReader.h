#pragma once

#include "foundation/sheets/WorkbookCell.h"

#include <QStringList>

namespace tarvex {

// What the sheet reader process may use before its reading is refused.
struct SheetReaderLimits
{
    qint64 memoryBytes = qint64(1) << 30; // address space
    int cpuSeconds = 120;
    int idleMilliseconds = 60'000; // waiting for the next piece of the stream
};

// Reads the worksheets of an .xls workbook (Excel 97 to 2003). libfreexl runs
// in a process of its own (tarvex-sheetreader, beside the executable, or the
// program TARVEX_SHEETREADER names), with limits on memory and time: a crash,
// a limit or a garbled stream refuses the workbook ("无法读取该工作簿…") and
// leaves the program as it was; what the library leaks goes with the process.
class XlsReader
{
public:
    XlsReader() = default;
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

    static SheetReaderLimits limits();
    static void setLimits(const SheetReaderLimits& limits);
    // The reader program that open() and readRows() start.
    static QString helperPath();

private:
    QString m_path;
    QString m_error;
    QStringList m_sheetNames;
};

} // namespace tarvex

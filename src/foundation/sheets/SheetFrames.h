#pragma once

#include "foundation/sheets/WorkbookCell.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tarvex {

// The stream in which the sheet reader process hands a workbook's contents to
// the program: frames of a type byte, a payload length (4 bytes, little endian)
// and the payload. The reading side trusts nothing in it: every length, count,
// kind and row number is checked before use.
namespace SheetFrames {

enum class Type : quint8 {
    SheetName = 'N', // UTF-8 name, one frame per sheet in the workbook's order
    Row = 'R',       // row (u32, from 1), cell count (u16), per cell kind (u8), text length (u32), UTF-8 text
    Error = 'E',     // UTF-8 message: the workbook was refused, nothing else follows
    End = 'Z',       // empty: everything was written
};

// Larger than any row a sheet can hold (256 columns of 32 767 characters, as UTF-8).
constexpr quint32 MaxPayload = 32u * 1024 * 1024;
// The largest row number a workbook can have (.xlsx; .xls ends at 65 536).
constexpr quint32 MaxRow = 1'048'576;

QByteArray sheetName(const QString& name);
QByteArray row(int row, const QVector<WorkbookCell>& cells);
QByteArray error(const QString& message);
QByteArray end();

// Takes the stream in pieces as they arrive and hands out whole frames.
class Reader
{
public:
    explicit Reader(int maxColumns) : m_maxColumns(maxColumns) {}

    void feed(const QByteArray& bytes);
    enum class Next { Frame, NeedMore, Bad };
    // Parses the next whole frame into type() and text() or row()/cells().
    Next next();
    // Bytes received but not yet part of a whole frame.
    qsizetype pending() const { return m_buffer.size() - m_offset; }

    Type type() const { return m_type; }
    const QString& text() const { return m_text; }
    int row() const { return m_row; }
    const QVector<WorkbookCell>& cells() const { return m_cells; }
    // Why next() said Bad (for the log; the user sees a plain refusal).
    const QString& problem() const { return m_problem; }

private:
    Next bad(const QString& why);
    bool parseRow(const char* data, quint32 size);

    int m_maxColumns;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    Type m_type = Type::End;
    QString m_text;
    int m_row = 0;
    QVector<WorkbookCell> m_cells;
    QString m_problem;
};

} // namespace SheetFrames

} // namespace tarvex

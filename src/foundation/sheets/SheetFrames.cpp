/*
 * Carries a sheet as a stream of bytes cut into frames, each a type byte, a little-endian payload
 * length and the payload. The free functions build frames; Reader takes the bytes in pieces of any
 * size through feed and hands out one frame per call of next. The caller repeats next until it
 * returns NeedMore, then feeds again. The first malformed frame sets m_problem, after which next
 * returns Bad.
 */
#include "foundation/sheets/SheetFrames.h"

#include <QtEndian>

#include <cstring>

namespace tarvex::SheetFrames {

namespace {

// One byte for the type and four for the length.
constexpr int kHeader = 5;

void putU32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray frame(Type type, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(kHeader + payload.size());
    out.append(char(type));
    putU32(out, quint32(payload.size()));
    out.append(payload);
    return out;
}

quint32 getU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// Tries the text with a time first, then the date alone; anything else gives an invalid value,
// which parseRow refuses.
QDateTime dateOf(const QString& text)
{
    const QDateTime withTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return withTime.isValid() ? withTime : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QByteArray sheetName(const QString& name)
{
    return frame(Type::SheetName, name.toUtf8());
}

QByteArray error(const QString& message)
{
    return frame(Type::Error, message.toUtf8());
}

QByteArray end()
{
    return frame(Type::End, {});
}

// The payload is the row number (4 bytes) and the cell count (2), then for each cell its kind (1),
// text length (4) and text. A cell's place in the vector is its column. An empty cell must have
// length 0, or parseRow rejects the row.
QByteArray row(int row, const QVector<WorkbookCell>& cells)
{
    QByteArray payload;
    putU32(payload, quint32(row));
    char count[2];
    qToLittleEndian(quint16(cells.size()), count);
    payload.append(count, 2);
    for (const WorkbookCell& c : cells) {
        // A date goes as its text; the reading side derives the value again.
        const QByteArray text = c.kind == WorkbookCell::Kind::Empty ? QByteArray() : c.text.toUtf8();
        payload.append(char(c.kind));
        putU32(payload, quint32(text.size()));
        payload.append(text);
    }
    return frame(Type::Row, payload);
}

void Reader::feed(const QByteArray& bytes)
{
    // Drop what was parsed before the buffer grows again.
    if (m_offset > 0 && m_offset >= m_buffer.size() / 2) {
        // Waiting until half the buffer is parsed keeps the moves few: with 1000 bytes nothing is
        // shifted before offset 500.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

// The reason must not be empty, since next recognises a broken stream by m_problem having text.
Reader::Next Reader::bad(const QString& why)
{
    m_problem = why;
    return Next::Bad;
}

Reader::Next Reader::next()
{
    if (!m_problem.isEmpty())
        return Next::Bad;
    if (pending() < kHeader)
        return Next::NeedMore;
    const char* head = m_buffer.constData() + m_offset;
    const quint8 type = quint8(head[0]);
    const quint32 size = getU32(head + 1);
    if (type != quint8(Type::SheetName) && type != quint8(Type::Row) && type != quint8(Type::Error) &&
        type != quint8(Type::End))
        return bad(QStringLiteral("unknown frame type %1").arg(type));
    // Checked before waiting for the payload, so that a wrong length is not answered by collecting
    // bytes up to it.
    if (size > MaxPayload)
        return bad(QStringLiteral("frame of %1 bytes").arg(size));
    // m_offset has not moved, so the next call reads the same header again.
    if (pending() - kHeader < qsizetype(size))
        return Next::NeedMore;
    const char* data = head + kHeader;
    m_type = Type(type);
    m_text.clear();
    m_row = 0;
    switch (m_type) {
    case Type::End:
        if (size != 0)
            return bad(QStringLiteral("end frame with a payload"));
        break;
    case Type::SheetName:
    case Type::Error:
        m_text = QString::fromUtf8(data, size);
        break;
    case Type::Row:
        if (!parseRow(data, size))
            return Next::Bad;
        break;
    }
    // Moves on only once the whole frame has been accepted.
    m_offset += kHeader + size;
    return Next::Frame;
}

bool Reader::parseRow(const char* data, quint32 size)
{
    // Four bytes of row number and two of cell count.
    if (size < 6) {
        bad(QStringLiteral("row frame of %1 bytes").arg(size));
        return false;
    }
    const quint32 row = getU32(data);
    const quint16 count = qFromLittleEndian<quint16>(data + 4);
    if (row < 1 || row > MaxRow) {
        bad(QStringLiteral("row number %1").arg(row));
        return false;
    }
    if (count > m_maxColumns) {
        bad(QStringLiteral("%1 cells in a row of at most %2").arg(count).arg(m_maxColumns));
        return false;
    }
    // Every row gets m_maxColumns cells, all reset, so a shorter row ends in empty cells and not
    // in those of the row before.
    m_cells.resize(m_maxColumns);
    for (WorkbookCell& c : m_cells)
        c = WorkbookCell();
    quint32 at = 6;
    for (int i = 0; i < count; ++i) {
        if (size - at < 5) {
            bad(QStringLiteral("row %1 cut short in cell %2").arg(row).arg(i + 1));
            return false;
        }
        const quint8 kind = quint8(data[at]);
        const quint32 length = getU32(data + at + 1);
        at += 5;
        // Comparing length with size - at avoids a sum that could overflow, and keeps at from
        // passing size, so the unsigned subtraction above cannot wrap. One cell "AB" makes size
        // 13: at goes from 6 to 11, and 2 bytes are left.
        if (kind > quint8(WorkbookCell::Kind::Date) || length > size - at ||
            (kind == quint8(WorkbookCell::Kind::Empty) && length != 0)) {
            bad(QStringLiteral("row %1, cell %2: kind %3, %4 bytes").arg(row).arg(i + 1).arg(kind).arg(length));
            return false;
        }
        WorkbookCell& c = m_cells[i];
        c.kind = WorkbookCell::Kind(kind);
        c.text = QString::fromUtf8(data + at, length);
        at += length;
        if (c.kind == WorkbookCell::Kind::Date) {
            c.date = dateOf(c.text);
            if (!c.date.isValid()) {
                bad(QStringLiteral("row %1, cell %2: no date").arg(row).arg(i + 1));
                return false;
            }
        }
    }
    if (at != size) {
        bad(QStringLiteral("row %1: %2 bytes after its cells").arg(row).arg(size - at));
        return false;
    }
    m_row = int(row);
    return true;
}

} // namespace tarvex::SheetFrames

/*
 * Keeps the rows of an import as one run of bytes, the older part in a temporary file and the
 * newest in memory. append() notes where a row starts, encodes it behind the others and calls
 * flush() once the memory part is full. at() looks up the row's start and end, has Data::bytes()
 * find them in memory, cache or file, and decodes a fresh ImportRow. Offsets count from the first
 * row on, so a flush changes none of them.
 */
#include "ledger/ImportRowStore.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QTemporaryFile>
#include <QtEndian>

#include <bit>
#include <vector>

namespace tarvex {

namespace {

// Rows kept in memory before they go to the file, and the piece read back at once.
constexpr qsizetype kMemoryBytes = 4 << 20;
constexpr qint64 kReadBytes = 1 << 20;

// One byte before each value tells what follows; encode() and decode() must agree on the bytes
// behind each tag.
enum Tag : quint8 { Invalid, Text, Real, Integer, DateTime, Boolean, Other };

template <typename T> void put(QByteArray& out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    out.append(b, sizeof(T));
}

template <typename T> T take(const char*& p)
{
    const T v = qFromLittleEndian<T>(p);
    p += sizeof(T);
    return v;
}

// Layout: sheet and row in 4 bytes each, the number of values in 2, then tag and contents of each
// value. A row whose one value is the text "AB" takes 10 + 1 + 4 + 2 = 17 bytes.
void encode(QByteArray& out, const ImportRow& row)
{
    put<qint32>(out, row.sheet);
    put<qint32>(out, row.row);
    put<quint16>(out, quint16(row.values.size()));
    for (const QVariant& v : row.values) {
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            out.append(char(Invalid));
            break;
        case QMetaType::QString: {
            const QByteArray text = v.toString().toUtf8();
            out.append(char(Text));
            put<quint32>(out, quint32(text.size()));
            out.append(text);
            break;
        }
        case QMetaType::Double:
            out.append(char(Real));
            put<quint64>(out, std::bit_cast<quint64>(v.toDouble()));
            break;
        case QMetaType::Int:
            out.append(char(Integer));
            put<qint64>(out, v.toInt());
            break;
        case QMetaType::Bool:
            out.append(char(Boolean));
            out.append(char(v.toBool()));
            break;
        case QMetaType::QDateTime:
            // A valid local time is kept as calendar day and time of day; other date-times fall
            // through to the QDataStream form.
            if (v.toDateTime().timeSpec() == Qt::LocalTime && v.toDateTime().isValid()) {
                const QDateTime t = v.toDateTime();
                out.append(char(DateTime));
                put<qint64>(out, t.date().toJulianDay());
                put<qint32>(out, t.time().msecsSinceStartOfDay());
                break;
            }
            [[fallthrough]];
        default: {
            QByteArray bytes;
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream << v;
            out.append(char(Other));
            put<quint32>(out, quint32(bytes.size()));
            out.append(bytes);
            break;
        }
        }
    }
}

// Reads the fields in the order encode() wrote them. No length is passed, so `p` must stand at the
// start of a complete row.
ImportRow decode(const char* p)
{
    ImportRow row;
    row.sheet = take<qint32>(p);
    row.row = take<qint32>(p);
    const int count = take<quint16>(p);
    row.values.resize(count);
    for (QVariant& v : row.values) {
        switch (Tag(*p++)) {
        case Invalid:
            break;
        case Text: {
            const quint32 n = take<quint32>(p);
            v = QString::fromUtf8(p, n);
            p += n;
            break;
        }
        case Real:
            v = std::bit_cast<double>(take<quint64>(p));
            break;
        case Integer:
            v = int(take<qint64>(p));
            break;
        case Boolean:
            v = bool(*p++);
            break;
        case DateTime: {
            const QDate date = QDate::fromJulianDay(take<qint64>(p));
            v = QDateTime(date, QTime::fromMSecsSinceStartOfDay(take<qint32>(p)));
            break;
        }
        case Other: {
            const quint32 n = take<quint32>(p);
            // fromRawData() does not copy: the stream reads the row's own bytes, which must stay
            // in place meanwhile.
            QDataStream stream(QByteArray::fromRawData(p, n));
            stream >> v;
            p += n;
            break;
        }
        }
    }
    return row;
}

} // namespace

struct ImportRowStore::Data
{
    std::vector<qint64> offsets; // where each row starts
    QVector<int> perSheet;
    QByteArray memory; // the rows after `flushed`
    qint64 flushed = 0;
    QTemporaryFile file{QDir::temp().filePath(QStringLiteral("tarvex-import-XXXXXX"))};
    QByteArray cache; // a piece of the file read back, from cacheStart
    qint64 cacheStart = 0;
    QString error;

    // On failure `memory` and `flushed` stay as they are, so those rows remain readable and the
    // next append() tries again.
    void flush()
    {
        if (!file.isOpen() && !file.open()) {
            error = QStringLiteral("无法建立临时文件：%1").arg(file.errorString());
            return;
        }
        // Reading back moves the file position, hence the seek before each write.
        if (!file.seek(flushed) || file.write(memory) != memory.size()) {
            error = QStringLiteral("无法写入临时文件：%1").arg(file.errorString());
            return;
        }
        flushed += memory.size();
        memory.clear();
    }

    // The bytes of [start, end): from memory, the cache, or the file.
    const char* bytes(qint64 start, qint64 end)
    {
        // flush() writes whole rows, so none lies half in the file. With `flushed` at 1000, a row
        // starting at 1200 is at byte 200 of `memory`.
        if (start >= flushed)
            return memory.constData() + (start - flushed);
        if (start < cacheStart || end > cacheStart + cache.size()) {
            cache.clear();
            cacheStart = start;
            // Reading ahead lets rows taken in order come from the cache. Near the end of the file
            // fewer bytes arrive, which is enough while the row is complete.
            if (!file.seek(start) || (cache = file.read(std::max(end - start, kReadBytes))).size() < end - start) {
                error = QStringLiteral("无法读取临时文件：%1").arg(file.errorString());
                return nullptr;
            }
        }
        return cache.constData() + (start - cacheStart);
    }
};

ImportRowStore::ImportRowStore() : d(std::make_shared<Data>()) {}

qsizetype ImportRowStore::size() const
{
    return qsizetype(d->offsets.size());
}

void ImportRowStore::append(const ImportRow& row)
{
    d->offsets.push_back(d->flushed + d->memory.size());
    encode(d->memory, row);
    // Sheets skipped so far count 0: a first row of sheet 2 gives 0, 0, 1.
    if (row.sheet >= d->perSheet.size())
        d->perSheet.resize(row.sheet + 1);
    if (row.sheet >= 0)
        ++d->perSheet[row.sheet];
    if (d->memory.size() >= kMemoryBytes)
        d->flush();
}

void ImportRowStore::clear()
{
    // Copies of the store keep the old rows. The error text goes too, so read errorString() before
    // this.
    d = std::make_shared<Data>();
}

// An index out of range and a failed read both give an empty row; errorString() tells of the
// second. Though const, this may change the cache and error that copies share.
ImportRow ImportRowStore::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    const qint64 start = d->offsets[size_t(index)];
    const qint64 end = index + 1 < size() ? d->offsets[size_t(index) + 1] : d->flushed + d->memory.size();
    const char* p = d->bytes(start, end);
    return p ? decode(p) : ImportRow();
}

int ImportRowStore::rowsOfSheet(int sheet) const
{
    return d->perSheet.value(sheet);
}

QString ImportRowStore::errorString() const
{
    return d->error;
}

} // namespace tarvex

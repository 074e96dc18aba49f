#pragma once

#include "foundation/sheets/SheetFrames.h"

namespace tarvex::test {

// What a reader stream parses to when it arrives in pieces of `piece` bytes.
struct FrameOutcome
{
    int frames = 0;
    bool bad = false;
    qsizetype pending = 0;    // bytes of an unfinished frame (-1 when bad)
    SheetFrames::Type last{}; // the type of the last frame
    QByteArray digest;        // what the frames said

    bool operator==(const FrameOutcome&) const = default;
};

inline FrameOutcome ParseFrames(const QByteArray& stream, qsizetype piece, int maxColumns = 28)
{
    SheetFrames::Reader reader(maxColumns);
    FrameOutcome out;
    for (qsizetype at = 0; at < stream.size() && !out.bad; at += piece) {
        reader.feed(stream.mid(at, piece));
        SheetFrames::Reader::Next next;
        while ((next = reader.next()) == SheetFrames::Reader::Next::Frame) {
            ++out.frames;
            out.last = reader.type();
            out.digest += char(reader.type()) + reader.text().toUtf8() + QByteArray::number(reader.row());
            if (reader.type() == SheetFrames::Type::Row)
                for (const WorkbookCell& c : reader.cells())
                    out.digest += char(c.kind) + c.text.toUtf8() + c.date.toString(Qt::ISODate).toUtf8();
        }
        out.bad = next == SheetFrames::Reader::Next::Bad;
    }
    out.pending = out.bad ? -1 : reader.pending();
    return out;
}

} // namespace tarvex::test

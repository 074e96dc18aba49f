// libFuzzer target: the stream of the .xls reader process as the program
// parses it. The first byte says in what pieces the rest arrives: a frame
// broken across reads must parse as if it arrived whole.
#include "FrameOutcome.h"

#include <cstdint>
#include <cstdlib>

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (!(test::ParseFrames(stream, piece) == test::ParseFrames(stream, stream.size() + 1)))
        std::abort();
    return 0;
}

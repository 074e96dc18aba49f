// Stands in for tarvex-sheetreader and misbehaves as TARVEX_FAKE_SHEETREADER
// says, so that the tests see what the program does with a reader that fails.
#include "foundation/sheets/SheetFrames.h"

#include <QByteArray>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace tarvex;

namespace {

void put(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QVector<WorkbookCell> cells(int count, const QString& first)
{
    QVector<WorkbookCell> out(count);
    out[0].kind = WorkbookCell::Kind::Text;
    out[0].text = first;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = qgetenv("TARVEX_FAKE_SHEETREADER");
    const bool rows = argc > 1 && std::strcmp(argv[1], "--rows") == 0;
    const int columns = rows && argc > 3 ? std::atoi(argv[3]) : 1;
    // Every mode below that names "rows" lists its sheet first and misbehaves only when read.
    if (mode.startsWith("rows-") && !rows) {
        put(SheetFrames::sheetName(QStringLiteral("S")) + SheetFrames::end());
        return 0;
    }
    if (mode == "abort") {
        std::abort();
    } else if (mode == "rows-abort") {
        put(SheetFrames::row(4, cells(columns, QStringLiteral("A4"))));
        put(SheetFrames::row(5, cells(columns, QStringLiteral("A5"))));
        std::abort();
    } else if (mode == "hog") {
        // Ends by itself after 1 GB should the limit fail, so that the test fails rather than the machine.
        std::vector<char*> blocks;
        for (int i = 0; i < 1024; ++i) {
            char* block = new char[1 << 20];
            std::memset(block, i, 1 << 20);
            blocks.push_back(block);
        }
        put(SheetFrames::sheetName(QStringLiteral("S")) + SheetFrames::end());
        return 0;
    } else if (mode == "out-of-memory") {
        return 3; // as the real reader ends when an allocation fails
    } else if (mode == "spin") {
        // Likewise stops after 30 s should the processor limit fail.
        const auto start = std::time(nullptr);
        volatile unsigned long n = 0;
        while (std::time(nullptr) - start < 30)
            n = n + 1;
        return 0;
    } else if (mode == "hang") {
        QThread::sleep(30);
        return 0;
    } else if (mode == "garbage") {
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        put(noise);
        return 0;
    } else if (mode == "huge-frame") {
        put(QByteArray("R\xff\xff\xff\x7f", 5));
        return 0;
    } else if (mode == "rows-bad-kind") {
        QByteArray frame = SheetFrames::row(4, cells(columns, QStringLiteral("A4")));
        frame[5 + 6] = char(9); // the first cell's kind
        put(frame + SheetFrames::end());
        return 0;
    } else if (mode == "rows-bad-date") {
        QVector<WorkbookCell> row = cells(columns, QStringLiteral("A4"));
        row[1].kind = WorkbookCell::Kind::Date;
        row[1].text = QStringLiteral("2024-02-30");
        put(SheetFrames::row(4, row) + SheetFrames::end());
        return 0;
    } else if (mode == "rows-backwards") {
        put(SheetFrames::row(5, cells(columns, QStringLiteral("A5"))));
        put(SheetFrames::row(4, cells(columns, QStringLiteral("A4"))) + SheetFrames::end());
        return 0;
    } else if (mode == "rows-too-wide") {
        put(SheetFrames::row(4, cells(columns + 1, QStringLiteral("A4"))) + SheetFrames::end());
        return 0;
    } else if (mode == "rows-cut-short") {
        put(SheetFrames::row(4, cells(columns, QStringLiteral("A4"))).chopped(3));
        return 0;
    } else if (mode == "no-end") {
        put(SheetFrames::sheetName(QStringLiteral("S")));
        return 0;
    } else if (mode == "after-end") {
        put(SheetFrames::sheetName(QStringLiteral("S")) + SheetFrames::end() + SheetFrames::sheetName("T"));
        return 0;
    } else if (mode == "error-then-success") {
        put(SheetFrames::error(QStringLiteral("x")) + SheetFrames::end());
        return 0;
    }
    std::fprintf(stderr, "fake_sheetreader: unknown mode '%s'\n", mode.constData());
    return 2;
}

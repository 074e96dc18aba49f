// libFuzzer target: a workbook as the import reads it (.xlsx streamed by our
// reader, .xls through the reader process) and an .xlsx read whole. Whatever
// the bytes, reading ends with rows or a refusal, never a fault or a leak.
#include "foundation/sheets/WorkbookRows.h"
#include "foundation/sheets/XlsxReader.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace tarvex;

namespace {

QTemporaryDir* g_dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_dir = new QTemporaryDir;
    // The log of a refusal goes to the temporary folder, not beside the fuzzer.
    qputenv("TARVEX_HOME", QFile::encodeName(g_dir->path()));
    if (qEnvironmentVariableIsEmpty("TARVEX_SHEETREADER"))
        qputenv("TARVEX_SHEETREADER", TARVEX_SHEETREADER_PATH);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = g_dir->filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    WorkbookRows book;
    if (book.open(path)) {
        for (int s = 0; s < book.sheetNames().size() && s < 8; ++s)
            if (!book.readRows(s, 28, [](int, const QVector<WorkbookCell>& cells) { return cells.size() == 28; }))
                break;
    } else if (book.errorString().isEmpty()) {
        std::abort(); // a refusal always says why
    }
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        XlsxReader whole;
        if (whole.open(path))
            (void)whole.text(whole.rowCount(), whole.columnCount());
    }
    return 0;
}

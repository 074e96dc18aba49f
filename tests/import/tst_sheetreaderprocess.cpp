// The .xls reader process seen from the program: a reader that crashes, runs
// past its limits or sends a garbled stream refuses the workbook with a clear
// message, and the next workbook reads as before.
#include "foundation/sheets/WorkbookRows.h"
#include "foundation/sheets/XlsReader.h"
#include "ledger/ImportRules.h"

#include <QtTest>

using namespace tarvex;

namespace {

const QString kXls = QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls");

// Opens the workbook and reads every sheet; the error, or empty.
QString readAll(const QString& path, int* rows = nullptr)
{
    WorkbookRows book;
    if (!book.open(path))
        return book.errorString();
    for (int s = 0; s < book.sheetNames().size(); ++s) {
        // Returning true asks for the next row. Rows delivered before a failure are already
        // counted, so a nonzero count says nothing about success.
        const bool ok = book.readRows(s, kImportLastColumn, [&](int, const QVector<WorkbookCell>&) {
            if (rows)
                ++*rows;
            return true;
        });
        if (!ok)
            return book.errorString();
    }
    return {};
}

} // namespace

class TestSheetReaderProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failingReader_data();
    void failingReader();
    void stoppingEarlyEndsTheReader();
    void missingReader();

private:
    // Captured while the test object is built, before a test function points the variable
    // elsewhere. It is the only copy of the setting, and both cleanup() and the second half of
    // failingReader() restore from it.
    QByteArray m_realReader = qgetenv("TARVEX_SHEETREADER");
};

void TestSheetReaderProcess::init()
{
    XlsReader::setLimits(SheetReaderLimits());
}

// A failed QVERIFY leaves the test function at once, so the environment and limits are put back
// here, where QtTest still runs after a failure. Otherwise a fake reader could leak into the next
// data row.
void TestSheetReaderProcess::cleanup()
{
    qputenv("TARVEX_SHEETREADER", m_realReader);
    qunsetenv("TARVEX_FAKE_SHEETREADER");
    XlsReader::setLimits(SheetReaderLimits());
}

void TestSheetReaderProcess::failingReader_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("reason"); // a part of the message after "无法读取该工作簿"

    const QString damaged = QStringLiteral("文件可能已损坏");
    QTest::newRow("crashes at once") << QByteArray("abort") << QStringLiteral("意外终止");
    QTest::newRow("crashes after two rows") << QByteArray("rows-abort") << QStringLiteral("意外终止");
    QTest::newRow("past its memory") << QByteArray("hog") << QStringLiteral("意外终止");
    // The figure comes from the limit that failingReader() sets: 256 << 20 is 268,435,456 bytes,
    // shown as 256 MB. Changing that limit means changing this text too.
    QTest::newRow("out of memory, said so") << QByteArray("out-of-memory") << QStringLiteral("内存超过限制(256 MB)");
    QTest::newRow("past its processor time") << QByteArray("spin") << QStringLiteral("意外终止");
    // Matches idleMilliseconds = 3000 in failingReader(), reported in whole seconds.
    QTest::newRow("silent") << QByteArray("hang") << QStringLiteral("3秒没有进展");
    QTest::newRow("noise") << QByteArray("garbage") << damaged;
    QTest::newRow("a frame of 2 GB") << QByteArray("huge-frame") << damaged;
    QTest::newRow("unknown cell kind") << QByteArray("rows-bad-kind") << damaged;
    QTest::newRow("date that is none") << QByteArray("rows-bad-date") << damaged;
    QTest::newRow("rows backwards") << QByteArray("rows-backwards") << damaged;
    QTest::newRow("more cells than asked") << QByteArray("rows-too-wide") << damaged;
    QTest::newRow("row cut short") << QByteArray("rows-cut-short") << damaged;
    QTest::newRow("no end") << QByteArray("no-end") << QStringLiteral("意外结束");
    QTest::newRow("frames after the end") << QByteArray("after-end") << damaged;
    QTest::newRow("refusal then success") << QByteArray("error-then-success") << damaged;
}

void TestSheetReaderProcess::failingReader()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, reason);
    SheetReaderLimits limits;
    limits.memoryBytes = qint64(256) << 20;
    limits.cpuSeconds = 1;
    limits.idleMilliseconds = 3000; // past the processor limit, so that each limit shows as itself
    XlsReader::setLimits(limits);
    // The program path, the mode and the limits are all in place before readAll() opens the
    // workbook. The path picks the fake reader and the mode picks its way of failing.
    qputenv("TARVEX_SHEETREADER", TARVEX_FAKE_SHEETREADER);
    qputenv("TARVEX_FAKE_SHEETREADER", mode);

    int rows = 0;
    const QString error = readAll(kXls, &rows);
    QVERIFY2(error.startsWith(QStringLiteral("无法读取该工作簿 ") + kXls + QStringLiteral("：")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));

    // The program goes on: the real reader reads the same workbook.
    qputenv("TARVEX_SHEETREADER", m_realReader);
    // A mode such as "rows-abort" may have delivered rows before it failed, and readAll() only
    // adds, so the count starts again for the real reader.
    rows = 0;
    const QString again = readAll(kXls, &rows);
    QVERIFY2(again.isEmpty(), qPrintable(again));
    QVERIFY(rows > 2);
}

void TestSheetReaderProcess::stoppingEarlyEndsTheReader()
{
    WorkbookRows book;
    QVERIFY2(book.open(kXls), qPrintable(book.errorString()));
    QList<int> seen;
    // Sheet indexes count from 0, so 1 is the second sheet. readRows() must return true although
    // the callback refused to go on: stopping early is not an error.
    QVERIFY(book.readRows(1, kImportLastColumn, [&](int row, const QVector<WorkbookCell>&) {
        seen.append(row);
        return false;
    }));
    QCOMPARE(seen.size(), 1);
    // The same reader object reads on.
    seen.clear();
    QVERIFY(book.readRows(1, kImportLastColumn, [&](int row, const QVector<WorkbookCell>& cells) {
        seen.append(row);
        // A row of another width would stop the reading, so reaching row 4 also shows that the
        // rows delivered before it had the full width.
        return cells.size() == kImportLastColumn;
    }));
    QVERIFY(seen.contains(4));
}

void TestSheetReaderProcess::missingReader()
{
    // The name is made absolute in the temporary directory and encoded as a file name, since
    // qputenv() takes bytes.
    qputenv("TARVEX_SHEETREADER", QFile::encodeName(QDir::temp().filePath(QStringLiteral("no-such-reader"))));
    const QString error = readAll(kXls);
    QVERIFY2(error.startsWith(QStringLiteral("无法读取该工作簿")) && error.contains(QStringLiteral("找不到读取程序")),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSheetReaderProcess)
#include "tst_sheetreaderprocess.moc"

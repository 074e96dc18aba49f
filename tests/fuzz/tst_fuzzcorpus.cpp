// The readers' fuzzing corpus replayed through the program's own readers:
// each workbook reads or is refused with a message, each reader stream parses
// or is found bad, the same whatever pieces it arrives in; nothing crashes.
// "ok-" files must read, "bad-" files must be refused, others only must not crash.
#include "FrameOutcome.h"

#include "foundation/sheets/WorkbookRows.h"
#include "foundation/sheets/XlsxReader.h"

#include <QDir>
#include <QtTest>

using namespace tarvex;

namespace {

enum class Expect { Read, Refused, Either };

Expect expectOf(const QString& name)
{
    return name.startsWith(QLatin1String("ok-"))    ? Expect::Read
           : name.startsWith(QLatin1String("bad-")) ? Expect::Refused
                                                    : Expect::Either;
}

void addFiles(const QString& folder)
{
    const QDir dir(QStringLiteral(TARVEX_FUZZ_CORPUS "/") + folder);
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(dir.path()));
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

} // namespace

Q_DECLARE_METATYPE(Expect)

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void workbook_data();
    void workbook();
    void frames_data();
    void frames();
};

void TestFuzzCorpus::workbook_data()
{
    QTest::addColumn<QString>("path");
    addFiles(QStringLiteral("workbook"));
}

void TestFuzzCorpus::workbook()
{
    QFETCH(QString, path);
    const Expect expect = expectOf(QFileInfo(path).fileName());

    // As the import reads it: every sheet, row by row.
    WorkbookRows book;
    QString error;
    int rows = 0;
    if (!book.open(path)) {
        error = book.errorString();
        QVERIFY2(!error.isEmpty(), "a refusal says why");
    } else {
        for (int s = 0; s < book.sheetNames().size() && error.isEmpty(); ++s) {
            const bool ok = book.readRows(s, 28, [&](int row, const QVector<WorkbookCell>& cells) {
                ++rows;
                return row > 0 && cells.size() == 28;
            });
            if (!ok)
                error = book.errorString();
        }
    }
    if (expect == Expect::Read) {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(rows > 0);
    } else if (expect == Expect::Refused) {
        QVERIFY2(!error.isEmpty(), "read although damaged");
    }

    // An .xlsx also read whole, as the tests of the exports read theirs.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (file.read(2) == "PK") {
        XlsxReader whole;
        if (whole.open(path))
            QVERIFY(whole.rowCount() >= 0 && whole.columnCount() >= 0);
        else
            QVERIFY(!whole.errorString().isEmpty());
    }
}

void TestFuzzCorpus::frames_data()
{
    QTest::addColumn<QString>("path");
    addFiles(QStringLiteral("frames"));
}

void TestFuzzCorpus::frames()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    // The first byte is the fuzzing target's choice of pieces.
    const QByteArray stream = input.mid(1);
    const test::FrameOutcome whole = test::ParseFrames(stream, stream.size() + 1);
    for (qsizetype piece : {1, 2, 5, 7, 64})
        QVERIFY2(test::ParseFrames(stream, piece) == whole, qPrintable(QStringLiteral("pieces of %1").arg(piece)));
    switch (expectOf(QFileInfo(path).fileName())) {
    case Expect::Read:
        QVERIFY(!whole.bad);
        QCOMPARE(whole.pending, 0);
        QVERIFY(whole.last == SheetFrames::Type::End || whole.last == SheetFrames::Type::Error);
        break;
    case Expect::Refused:
        QVERIFY(whole.bad);
        break;
    case Expect::Either:
        break;
    }
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"

/*
 * Tests picture storage and the print and zoom arithmetic without showing a widget. Each storage
 * test creates its own InstrumentPicture on the shared database, selects an instrument, optionally
 * loads, changes the picture, calls writePending() and reads the row back with storedPicture(). A
 * change stays in memory until that write and is dropped when another instrument is selected. The
 * printing tests compare computed rectangles, painted pixels and a PDF with expected values.
 */
#include "PictureFixtures.h"
#include "TestDatabase.h"

#include "ledger/PictureStore.h"
#include "ledger/ui/PicturePrinting.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

class TestPictureStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedPictureShownByExt_data();
    void storedPictureShownByExt();
    void importedBitmapIsStoredAsJpegAtQuality70();
    void importedJpegIsStoredUnchanged();
    void pastedPictureIsStoredAsJpeg();
    void transparentPictureBecomesWhite();
    void pictureKeptWhenAnotherInstrumentWasShown();
    void importThenSwitchingInstrumentDiscards();
    void sameInstrumentAgainKeepsPendingChange();
    void deleteClearsPictureAndExt();
    void discardShowsStoredPictureAgain();
    void unreadableFileKeepsShownPicture();
    void writeFailsWhenRowMissing();

    void printRect_data();
    void printRect();
    void printedPictureIsCentredOnPage();
    void printsOnePdfPage();
    void zoomedLength_data();
    void zoomedLength();

private:
    // Valid only between init() and cleanup(), as it goes through m_db. The InstrumentPicture
    // objects are local to each test and so are gone before cleanup().
    QSqlDatabase db() const { return m_db->db(); }
    QString writeFile(const QString& name, const QByteArray& bytes);

    // Borrowed, so cleanup() only clears the pointer.
    TestDatabase* m_db = nullptr; // the executable's shared database
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_jpegA;
    QByteArray m_jpegB;
};

// The two pictures are encoded once because the tests only read them; init() stores them again
// before each test.
void TestPictureStore::initTestCase()
{
    m_jpegA = encode(makePicture(40, 30, Qt::red), "jpeg", 90);
    m_jpegB = encode(makePicture(30, 40, Qt::blue), "jpeg", 90);
    // Stops early if the encoder does not deliver a real JPEG, since many later checks compare
    // against these bytes.
    QVERIFY(isJpeg(m_jpegA));
}

void TestPictureStore::init()
{
    QString dbError;
    m_db = SharedTestDatabase(&dbError);
    QVERIFY2(m_db, qPrintable(dbError));
    m_dir = std::make_unique<QTemporaryDir>();
    // Row 99 is never added; writeFailsWhenRowMissing() relies on that.
    for (int key : {1, 2})
        QVERIFY(addInstrument(db(), key));
    QVERIFY(storePicture(db(), 1, m_jpegA, QStringLiteral(".jpg")));
    QVERIFY(storePicture(db(), 2, m_jpegB, QStringLiteral(".jpg")));
}

void TestPictureStore::cleanup()
{
    m_db = nullptr;
    m_dir.reset();
}

// Gives an empty path on a failed or short write, so a test never continues with half a file.
QString TestPictureStore::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A picture is shown only if its extension is one of the two supported ones and its bytes really
// have that format.
void TestPictureStore::storedPictureShownByExt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("shown");
    const QImage image = makePicture(20, 10, Qt::green);
    QTest::newRow("jpeg") << encode(image, "jpeg") << ".jpg" << true;
    QTest::newRow("bitmap") << encode(image, "bmp") << ".bmp" << true;
    // The bytes are a valid picture, but this extension is not among those that are displayed.
    QTest::newRow("png") << encode(image, "png") << ".png" << false;
    QTest::newRow("gif ext on a jpeg") << encode(image, "jpeg") << ".gif" << false;
    QTest::newRow("no ext") << encode(image, "jpeg") << "" << false;
    // The extension picks the decoder and the content is not probed, so a good bitmap stored under
    // the wrong extension stays hidden.
    QTest::newRow("bitmap called jpg") << encode(image, "bmp") << ".jpg" << false;
    QTest::newRow("garbage") << QByteArray("not a picture") << ".jpg" << false;
}

void TestPictureStore::storedPictureShownByExt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, ext);
    QFETCH(bool, shown);
    QVERIFY(storePicture(db(), 1, bytes, ext));
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    // Loading succeeds even when the bytes cannot be displayed. Callers have to look at shown() to
    // learn whether there is a picture.
    QVERIFY(picture.load(nullptr));
    QCOMPARE(!picture.shown().isNull(), shown);
    if (shown)
        QCOMPARE(picture.shown().image.size(), QSize(20, 10));
}

void TestPictureStore::importedBitmapIsStoredAsJpegAtQuality70()
{
    const QImage image = makePicture(64, 48, QColor(200, 120, 40));
    // The upper-case extension checks that the match ignores case: ext() reports it in lower case.
    const QString path = writeFile(QStringLiteral("仪器.BMP"), encode(image, "bmp"));
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.load(nullptr));
    QVERIFY(picture.importFile(path, nullptr));
    // Until the save, ext() still names the imported format; only the stored row says .jpg,
    // matching the converted bytes.
    QCOMPARE(picture.ext(), QStringLiteral(".bmp"));
    QVERIFY(picture.hasPendingChange());
    QString error;
    QVERIFY2(picture.writePending(&error), qPrintable(error));
    QVERIFY(!picture.hasPendingChange());

    const Stored stored = storedPicture(db(), 1);
    const QByteArray bytes = stored.picture.toByteArray();
    QVERIFY(isJpeg(bytes));
    QCOMPARE(stored.ext.toString(), QStringLiteral(".jpg"));
    // The encoder is deterministic: the same bytes as quality 70, not another quality.
    QVERIFY(encode(image, "jpeg", 70) != encode(image, "jpeg", 90));
    QCOMPARE(bytes, encode(image, "jpeg", 70));

    // A fresh object has no imported image in memory, so the size found here must come from the
    // database.
    InstrumentPicture reloaded(db());
    reloaded.setInstrument(1);
    QVERIFY(reloaded.load(nullptr));
    QCOMPARE(reloaded.shown().image.size(), QSize(64, 48));
}

void TestPictureStore::importedJpegIsStoredUnchanged()
{
    // Quality 95 differs from the 70 used for conversion, so a needless re-encoding would change
    // the bytes and fail the comparison.
    const QByteArray original = encode(makePicture(50, 50, Qt::yellow), "jpeg", 95);
    const QString path = writeFile(QStringLiteral("photo.jpg"), original);
    InstrumentPicture picture(db());
    picture.setInstrument(2);
    // Importing works without a previous load(), since the new picture replaces the old one
    // whatever it was.
    QVERIFY(picture.importFile(path, nullptr));
    QVERIFY(picture.writePending(nullptr));
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), original);
    QCOMPARE(storedPicture(db(), 2).ext.toString(), QStringLiteral(".jpg"));
}

void TestPictureStore::pastedPictureIsStoredAsJpeg()
{
    const QImage image = makePicture(33, 21, Qt::cyan);
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.paste(image, {}, nullptr));
    // A pasted image has no file format of its own, so it counts as .jpg right away, unlike an
    // imported bitmap.
    QCOMPARE(picture.ext(), QStringLiteral(".jpg"));
    QVERIFY(picture.writePending(nullptr));
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), encode(image, "jpeg", 70));

    QString error;
    // A null image is refused with a message and leaves the state alone: the earlier paste has
    // been saved, so nothing may be pending.
    QVERIFY(!picture.paste(QImage(), {}, &error));
    QCOMPARE(error, QStringLiteral("剪贴板中没有图片或者不是有效的图片格式！"));
    QVERIFY(!picture.hasPendingChange());
}

void TestPictureStore::transparentPictureBecomesWhite()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // These pixels have all channels at zero. JPEG has no alpha, so merely dropping it would turn
    // them black; they have to be laid over white first.
    image.fill(Qt::transparent);
    const QImage decoded = QImage::fromData(EncodeJpeg(image), "jpeg");
    QVERIFY(!decoded.isNull());
    // JPEG is lossy, so white is accepted from 246 upwards instead of exactly 255.
    QVERIFY(qGray(decoded.pixel(4, 4)) > 245);
}

// A save writes only what the user changed for this very instrument: showing
// other instruments in between, or never opening the page, changes nothing.
void TestPictureStore::pictureKeptWhenAnotherInstrumentWasShown()
{
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.load(nullptr));
    picture.setInstrument(2);
    QVERIFY(picture.load(nullptr));
    QCOMPARE(picture.shown().image.size(), QSize(30, 40));
    picture.setInstrument(1); // not loaded: the page was not shown again
    QVERIFY(!picture.hasPendingChange());
    // At this point instrument 1 is selected but not loaded, so the object holds no picture for
    // it. The save must skip the write rather than store an empty picture.
    QVERIFY(picture.writePending(nullptr));
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), m_jpegB);
}

void TestPictureStore::importThenSwitchingInstrumentDiscards()
{
    const QString path = writeFile(QStringLiteral("new.bmp"), encode(makePicture(10, 10, Qt::magenta), "bmp"));
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.importFile(path, nullptr));
    picture.setInstrument(2);
    QVERIFY(!picture.hasPendingChange());
    // The write succeeds with nothing to do: the import for 1 was dropped by the switch and must
    // not land in row 2.
    QVERIFY(picture.writePending(nullptr));
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), m_jpegB);

    picture.setInstrument(1);
    QVERIFY(picture.load(nullptr));
    QCOMPARE(picture.shown().image.size(), QSize(40, 30));
    QVERIFY(!picture.hasPendingChange());
}

void TestPictureStore::sameInstrumentAgainKeepsPendingChange()
{
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    picture.remove();
    // The same key in another integer type. It has to compare by value, or selecting the same
    // instrument again would count as a switch and drop the pending deletion.
    picture.setInstrument(QVariant(qlonglong(1)));
    QVERIFY(picture.hasPendingChange());
    QVERIFY(picture.writePending(nullptr));
    QVERIFY(storedPicture(db(), 1).picture.isNull());
}

void TestPictureStore::deleteClearsPictureAndExt()
{
    InstrumentPicture picture(db());
    picture.setInstrument(2);
    QVERIFY(picture.load(nullptr));
    picture.remove();
    QVERIFY(picture.shown().isNull());
    QVERIFY(picture.hasPendingChange());
    QVERIFY(picture.writePending(nullptr));
    const Stored stored = storedPicture(db(), 2);
    // The picture column becomes NULL while the extension becomes an empty, non-NULL string. Keep
    // the two apart when changing the UPDATE.
    QVERIFY(stored.picture.isNull());
    QVERIFY(!stored.ext.isNull());
    QCOMPARE(stored.ext.toString(), QString());
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
}

void TestPictureStore::discardShowsStoredPictureAgain()
{
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.load(nullptr));
    picture.remove();
    picture.discardPending();
    QVERIFY(!picture.hasPendingChange());
    // discardPending() only forgets the change; the stored picture comes back with this explicit
    // load.
    QVERIFY(picture.load(nullptr));
    QCOMPARE(picture.shown().image.size(), QSize(40, 30));
}

void TestPictureStore::unreadableFileKeepsShownPicture()
{
    const QString path = writeFile(QStringLiteral("broken.jpg"), QByteArray("no picture here"));
    InstrumentPicture picture(db());
    picture.setInstrument(1);
    QVERIFY(picture.load(nullptr));
    QString error;
    // The file has a supported extension but no decodable content. The import must fail before it
    // replaces anything, so the shown picture and the pending flag stay as they were.
    QVERIFY(!picture.importFile(path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!picture.hasPendingChange());
    QCOMPARE(picture.shown().image.size(), QSize(40, 30));
}

void TestPictureStore::writeFailsWhenRowMissing()
{
    InstrumentPicture picture(db());
    picture.setInstrument(99);
    // A missing row loads as "no picture" and is not an error; it becomes one only when there is
    // something to write.
    QVERIFY(picture.load(nullptr));
    QVERIFY(picture.shown().isNull());
    picture.remove();
    QString error;
    QVERIFY(!picture.writePending(&error));
    QVERIFY(!error.isEmpty());
    // A failed write keeps the change pending, so it can be tried again or discarded on purpose.
    QVERIFY(picture.hasPendingChange());
}

// The rule behind these rows: double the picture while its width and height are both below half
// the page's, then centre it.
void TestPictureStore::printRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("expected");
    // A4 at 600 dpi, the paintable area of a typical driver.
    const QSize a4(4760, 6814);
    // 100 × 80 doubles five times: 3200 reaches half the width (2380).
    QTest::newRow("small on A4") << QSize(100, 80) << a4 << QRect(780, 2127, 3200, 2560);
    // A width of exactly half the page already stops the doubling, so the picture is only centred:
    // (4760 − 2380) / 2 = 1190.
    QTest::newRow("exactly half wide") << QSize(2380, 100) << a4 << QRect(1190, 3357, 2380, 100);
    // One pixel less allows one more doubling, to 4758 × 200, which leaves a margin of 1 on the
    // left.
    QTest::newRow("one under half") << QSize(2379, 100) << a4 << QRect(1, 3307, 4758, 200);
    // Here the height decides: 1000 grows to 2000 and then 4000, past half of 6814 (3407),
    // although the width is only 400.
    QTest::newRow("tall") << QSize(100, 1000) << a4 << QRect(2180, 1407, 400, 4000);
    // Pictures are never shrunk. Centring gives negative offsets, (4760 − 6000) / 2 = −620, so the
    // edges fall outside the page.
    QTest::newRow("larger than page") << QSize(6000, 8000) << a4 << QRect(-620, -593, 6000, 8000);
    // Doubling zero would never reach half the page, so an empty picture has to give an empty
    // rectangle without entering the loop.
    QTest::newRow("empty") << QSize(0, 0) << a4 << QRect();
}

void TestPictureStore::printRect()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, page);
    QFETCH(QRect, expected);
    QCOMPARE(PicturePrintRect(picture, page), expected);
}

void TestPictureStore::printedPictureIsCentredOnPage()
{
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        // The inner block ends the painter before the page is read pixel by pixel.
        QPainter painter(&page);
        PaintPictureOnPage(painter, picture, page.size());
    }
    // 100 × 80 doubles to 800 × 640: 800 is past half the width (500).
    QRect painted;
    // Grows a bounding box around all non-white pixels, which shows both the position and the size
    // of what was painted.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                painted |= QRect(x, y, 1, 1);
    // The margins are (1000 − 800) / 2 = 100 and (1400 − 640) / 2 = 380.
    QCOMPARE(painted, QRect(100, 380, 800, 640));
}

void TestPictureStore::printsOnePdfPage()
{
    const QString pdf = m_dir->filePath(QStringLiteral("picture.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(PrintPictureOn(printer, makePicture(100, 80, Qt::red)));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The search for "/Type /Page" also matches the page tree's "/Type /Pages", so those hits are
    // taken off. One page and one tree node give 2 − 1 = 1.
    QCOMPARE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
}

// The result is length × tenths / 10, rounded to the nearest integer, with exact halves going to
// the even neighbour: 2.5 gives 2, but 7.5 gives 8. Plain rounding up of halves would fail the
// rows for 2.5 and 0.5.
void TestPictureStore::zoomedLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<int>("expected");
    QTest::newRow("1.0") << 101 << 10 << 101;
    QTest::newRow("1.2") << 101 << 12 << 121;
    QTest::newRow("tie down to even") << 5 << 5 << 2; // 2.5
    QTest::newRow("tie up to even") << 15 << 5 << 8;  // 7.5
    QTest::newRow("tie 3.5") << 35 << 1 << 4;         // 3.5
    QTest::newRow("tie 0.5") << 5 << 1 << 0;          // 0.5
    QTest::newRow("above half") << 7 << 1 << 1;       // 0.7
    QTest::newRow("zero scale") << 640 << 0 << 0;
    QTest::newRow("large") << 4000 << 25 << 10000;
}

void TestPictureStore::zoomedLength()
{
    QFETCH(int, length);
    QFETCH(int, tenths);
    QFETCH(int, expected);
    QCOMPARE(ZoomedLength(length, tenths), expected);
}

// QTEST_MAIN also creates the application object, which QPrinter needs before it can be used.
QTEST_MAIN(TestPictureStore)
#include "tst_picturestore.moc"

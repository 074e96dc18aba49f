/*
 * Tests Code 128 generation and painting through Barcode. The first tests compare the generated
 * module string, where '1' is a bar and '0' a space, with known symbols and widths, and check that
 * unusable text gives an invalid code with a reason. The painting tests render into a white QImage
 * and read its pixels back, using the rectangle that paint returns to locate the bars. Each test
 * builds what it needs, so none depends on another having run.
 */
#include "reports/ui/Barcode.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace tarvex;

namespace {

// A Code 128 symbol is 11 modules wide and begins with a bar; the stop below has 13 because it
// ends with an extra two-module bar.
const QString kStartB = QStringLiteral("11010010000");
const QString kStop = QStringLiteral("1100011101011");

} // namespace

// Qt Test runs the slot with the suffix _data first, then calls the slot without it once per row,
// so the two names must stay paired.
class TestBarcode : public QObject
{
    Q_OBJECT

private slots:
    void knownValue();
    void codeSetBWidth_data();
    void codeSetBWidth();
    void refused_data();
    void refused();
    void paintsModulesOnWholePixels();
    void paintKeepsQuietZones();
    void invalidPaintsNothing();
};

// "A" in code set B: start B, 'A' (33), check character 'B' ((104 + 33) mod 103 = 34), stop.
void TestBarcode::knownValue()
{
    const Barcode code = Barcode::code128(QStringLiteral("A"));
    QVERIFY2(code.isValid(), qPrintable(code.errorText()));
    QCOMPARE(code.pattern(), kStartB + QStringLiteral("10100011000") + QStringLiteral("10001011000") + kStop);
    QCOMPARE(code.text(), QStringLiteral("A"));
}

void TestBarcode::codeSetBWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << QStringLiteral("TARVEX");
    QTest::newRow("code with dash") << QStringLiteral("CD-AB");
    QTest::newRow("lower case") << QStringLiteral("yq-gauge");
    QTest::newRow("space and symbols") << QStringLiteral("A B/C.#~");
    QTest::newRow("one char") << QStringLiteral("x");
}

// Text without digit runs stays in code set B: start, one symbol per character,
// check symbol and stop, 11 modules each, the stop 2 modules longer.
void TestBarcode::codeSetBWidth()
{
    QFETCH(QString, text);
    const Barcode code = Barcode::code128(text);
    QVERIFY2(code.isValid(), qPrintable(code.errorText()));
    // For "TARVEX" this is 11 × (6 + 3) + 2 = 101. Code set C packs two digits into one symbol,
    // which would break the formula, so the rows must not contain digit runs.
    QCOMPARE(code.moduleCount(), 11 * (int(text.size()) + 3) + 2);
    QVERIFY(code.pattern().startsWith(kStartB));
    QVERIFY(code.pattern().endsWith(kStop));
    QVERIFY(!code.pattern().contains(QRegularExpression(QStringLiteral("[^01]"))));
}

void TestBarcode::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QString() << QStringLiteral("编号为空");
    // Neither of the two Chinese characters can be encoded; the message must name the first.
    QTest::newRow("chinese") << QStringLiteral("仪器-01") << QStringLiteral("“仪”");
    QTest::newRow("latin-1 letter") << QStringLiteral("CAFÉ") << QStringLiteral("“É”");
    QTest::newRow("tab") << QStringLiteral("A\tB") << QStringLiteral("字符");
    QTest::newRow("emoji") << QStringLiteral("A\U0001F600") << QStringLiteral("字符");
    QTest::newRow("too long") << QString(300, QLatin1Char('A')) << QStringLiteral("无法生成条码");
}

void TestBarcode::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    const Barcode code = Barcode::code128(text);
    QVERIFY(!code.isValid());
    QVERIFY2(code.errorText().contains(reason), qPrintable(code.errorText()));
    QCOMPARE(code.moduleCount(), 0);
    QCOMPARE(code.text(), text);
}

// Every module is a whole number of pixels wide, so each pixel column is
// exactly bar or space, matching the pattern.
void TestBarcode::paintsModulesOnWholePixels()
{
    const Barcode code = Barcode::code128(QStringLiteral("CD-2024-00017"));
    QVERIFY(code.isValid());
    QImage image(700, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF bars = code.paint(painter, QRectF(0, 0, 700, 40));
    painter.end();

    // Integer division gives the widest whole-pixel module that leaves room for both quiet zones.
    // The lower bound also matters to the loop below, which would compare no pixels at all if the
    // module were 0.
    const int module = 700 / (code.moduleCount() + 2 * Barcode::kQuietZone);
    QVERIFY(module >= 2);
    QCOMPARE(bars.width(), double(module * code.moduleCount()));
    QCOMPARE(bars.height(), 40.0);
    const int left = int(bars.left());
    QCOMPARE(bars.left(), double(left));
    for (int m = 0; m < code.moduleCount(); ++m) {
        const bool bar = code.pattern().at(m) == QLatin1Char('1');
        for (int x = left + m * module; x < left + (m + 1) * module; ++x)
            for (int y : {0, 20, 39})
                QCOMPARE(image.pixelColor(x, y) == QColor(Qt::black), bar);
    }
}

void TestBarcode::paintKeepsQuietZones()
{
    const Barcode code = Barcode::code128(QStringLiteral("A"));
    QImage image(300, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF bars = code.paint(painter, QRectF(50, 0, 200, 10));
    painter.end();
    const double module = bars.width() / code.moduleCount();
    // The target rectangle spans x = 50 to 250, so the quiet zones are measured from its edges,
    // not from those of the image.
    QVERIFY(bars.left() - 50 >= Barcode::kQuietZone * module);
    QVERIFY(250 - bars.right() >= Barcode::kQuietZone * module);
    for (int x = 0; x < int(bars.left()); ++x)
        QCOMPARE(image.pixelColor(x, 5), QColor(Qt::white));
    // Rounding up here, and down in the loop above, skips a column that a bar edge covers only
    // partly: a right edge at 180.5 starts the check at 181.
    for (int x = int(std::ceil(bars.right())); x < 300; ++x)
        QCOMPARE(image.pixelColor(x, 5), QColor(Qt::white));
}

void TestBarcode::invalidPaintsNothing()
{
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QVERIFY(Barcode::code128(QStringLiteral("检定")).paint(painter, QRectF(0, 0, 100, 20)).isEmpty());
    painter.end();
    QImage white(100, 20, QImage::Format_RGB32);
    white.fill(Qt::white);
    QCOMPARE(image, white);
}

QTEST_MAIN(TestBarcode)
#include "tst_barcode.moc"

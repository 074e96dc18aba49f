/*
 * Checks the text and number helpers against tables of input and expected output. Qt Test fills a
 * table from the _data slot, then calls the slot of the same name once per row, which fetches the
 * columns by name and compares one call's result. The slots share no state, so their order does
 * not matter. The ToHalfWidth and ChineseOnly tables treat the two full stops alike, so a change
 * to that rule touches both.
 */
#include "foundation/base/TextUtils.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tarvex;

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    void splitText_data();
    void splitText();
    void toHalfWidth_data();
    void toHalfWidth();
    void chineseOnly_data();
    void chineseOnly();
    void roundDecimals_data();
    void roundDecimals();
    void leapYear_data();
    void leapYear();
};

void TestTextUtils::splitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("pieces");

    // Splitting gives " a", " " and "b "; trimming turns the middle one into nothing, and it is
    // dropped. Blank pieces therefore never reach the caller, and a piece's index is not its
    // position in the text.
    QTest::newRow("trimmed, empty piece dropped") << u" a, ,b "_qs << u","_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("empty text") << QString() << u","_qs << QStringList{};
    QTest::newRow("blank text") << u"   "_qs << u","_qs << QStringList{};
    QTest::newRow("no separator in text") << u" a "_qs << u","_qs << QStringList{u"a"_qs};
    QTest::newRow("separators at the ends") << u",a,,b,"_qs << u","_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("tabs and line ends trimmed") << u"\ta\r\n;b"_qs << u";"_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("inner blanks kept") << u"a b,c"_qs << u","_qs << QStringList{u"a b"_qs, u"c"_qs};
    // The separator counts as a whole string, not as a set of characters: the single '-' in "b-c"
    // does not split.
    QTest::newRow("longer separator") << u"a--b-c"_qs << u"--"_qs << QStringList{u"a"_qs, u"b-c"_qs};
    QTest::newRow("Chinese separator") << u"卡尺、千分尺"_qs << u"、"_qs << QStringList{u"卡尺"_qs, u"千分尺"_qs};
    // An empty separator does not split between characters; the whole text is still trimmed and
    // comes back as one piece.
    QTest::newRow("empty separator: one piece") << u" a,b "_qs << QString() << QStringList{u"a,b"_qs};
}

void TestTextUtils::splitText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, pieces);
    QCOMPARE(SplitText(text, separator), pieces);
}

void TestTextUtils::toHalfWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ideographic space") << u"\u3000"_qs << u" "_qs;
    // U+FF01 to U+FF5E lie 0xFEE0 above '!' to '~', so this row and the next pin both ends of the
    // shift.
    QTest::newRow("first of the range") << u"\uFF01"_qs << u"!"_qs;
    QTest::newRow("last of the range") << u"\uFF5E"_qs << u"~"_qs;
    QTest::newRow("letters and digits") << u"ＡＢｃ１２３"_qs << u"ABc123"_qs;
    // The ideographic full stop lies outside that range and needs a case of its own. U+FF0E lies
    // inside it and yet must stay, so a plain range shift would fail the next row.
    QTest::newRow("ideographic full stop") << u"\u3002"_qs << u"."_qs;
    QTest::newRow("full-width full stop stays") << u"\uFF0E"_qs << u"\uFF0E"_qs;
    QTest::newRow("beyond the range") << u"\uFF00\uFF5F"_qs << u"\uFF00\uFF5F"_qs;
    QTest::newRow("Chinese and ASCII unchanged") << u"登录 name."_qs << u"登录 name."_qs;
}

void TestTextUtils::toHalfWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ToHalfWidth(text), expected);
}

void TestTextUtils::chineseOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The expected results match dropping whatever is ASCII once made half-width: blanks, colons,
    // letters and brackets go, Chinese characters stay.
    QTest::newRow("label") << u"登 录 名:"_qs << u"登录名"_qs;
    QTest::newRow("full-width colon and space") << u"登\u3000录名："_qs << u"登录名"_qs;
    QTest::newRow("full-width letter") << u"\uFF21"_qs << QString();
    QTest::newRow("full-width brackets") << u"数量（台）"_qs << u"数量台"_qs;
    QTest::newRow("ideographic full stop") << u"完成。"_qs << u"完成"_qs;
    // Follows from ToHalfWidth leaving U+FF0E alone: it never becomes ASCII, so it is not dropped.
    QTest::newRow("full-width full stop kept") << u"完成\uFF0E"_qs << u"完成\uFF0E"_qs;
    QTest::newRow("ASCII only") << u"Name: 1"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTextUtils::chineseOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ChineseOnly(text), expected);
}

void TestTextUtils::roundDecimals_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("expected");

    // The expected values round up from a remainder of 0.45, not 0.5, counted in units of the last
    // decimal kept. With n = 2, 10.2349 gives 1023.49, whose 0.49 rounds up to 10.24, while
    // 10.2344 gives 1023.44 and stays at 10.23.
    QTest::newRow("2.345 up") << 2.345 << 2 << 2.35;
    QTest::newRow("2.344 down") << 2.344 << 2 << 2.34;
    // The sign does not change the rule: 100.5 goes to 101 in size, then the minus returns.
    // Rounding toward positive infinity would give -1.0.
    QTest::newRow("negative away from zero") << -1.005 << 2 << -1.01;
    QTest::newRow("0.45 to integer") << 0.45 << 0 << 1.0;
    QTest::newRow("0.44 to integer") << 0.44 << 0 << 0.0;
    QTest::newRow("-0.45 to integer") << -0.45 << 0 << -1.0;
    QTest::newRow("10.2349") << 10.2349 << 2 << 10.24;
    QTest::newRow("10.2344") << 10.2344 << 2 << 10.23;
    QTest::newRow("0.0046") << 0.0046 << 2 << 0.01;
    QTest::newRow("0.0044") << 0.0044 << 2 << 0.0;
    // 0.045 is stored just below 0.045; its decimal remainder is still 0.45.
    QTest::newRow("decimal remainder 0.45") << 0.045 << 1 << 0.1;
    // Rounding up may carry through all the decimals: 999.5 becomes 1000, which is 10.0.
    QTest::newRow("carry into integer") << 9.995 << 2 << 10.0;
    QTest::newRow("already rounded") << 123.5 << 2 << 123.5;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
    QTest::newRow("large") << 123456789.125 << 2 << 123456789.13;
    QTest::newRow("many decimals") << 0.123456789 << 6 << 0.123457;
}

void TestTextUtils::roundDecimals()
{
    QFETCH(double, x);
    QFETCH(int, n);
    QFETCH(double, expected);
    // Kept in a variable so that a failure can print it with 17 significant digits, enough to tell
    // any two doubles apart.
    const double actual = RoundDecimals(x, n);
    // Exactly the double nearest to the decimal result, not merely close to it.
    QVERIFY2(actual == expected, qPrintable(QString::number(actual, 'g', 17)));
}

void TestTextUtils::leapYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("leap");

    QTest::newRow("2024") << 2024 << true;
    QTest::newRow("2023") << 2023 << false;
    // Centuries are leap years only when 400 divides them, so 1900 and 2100 are not, though 4
    // divides both.
    QTest::newRow("1900 century") << 1900 << false;
    QTest::newRow("2000 four centuries") << 2000 << true;
    QTest::newRow("2100 century") << 2100 << false;
    QTest::newRow("2400 four centuries") << 2400 << true;
}

void TestTextUtils::leapYear()
{
    QFETCH(int, year);
    QFETCH(bool, leap);
    QCOMPARE(LeapYear(year), leap);
}

QTEST_APPLESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"

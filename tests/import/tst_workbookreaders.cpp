// The workbook readers (.xlsx streamed, .xls through libfreexl) and the
// import's cell rules, without a database.
#include "ImportWorkbooks.h"

#include "foundation/sheets/WorkbookRows.h"
#include "foundation/sheets/XlsxReader.h"
#include "ledger/ImportRules.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

// Lets the enum travel in a QVariant, which the "kind" column of readCell_data() and its QFETCH
// depend on. The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(WorkbookCell::Kind)

class TestWorkbookReaders : public QObject
{
    Q_OBJECT

private slots:
    void parseDate_data();
    void parseDate();
    void readCell_data();
    void readCell();
    void sparseSheetInColumnXFD();
    void malformed_data();
    void malformed();
    void xlsWorkbook();
    void xlsxStreamsEverySheet();
    void sharedStrings_data();
    void sharedStrings();

private:
    // Shared by the test functions and removed with the test object. The files written into it
    // have different names, so no case reads what another one left behind.
    QTemporaryDir m_dir;
};

void TestWorkbookReaders::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: not a date

    const QDateTime d(QDate(2024, 1, 31), QTime(0, 0));
    QTest::newRow("iso") << "2024-01-31" << d;
    QTest::newRow("slashes short") << "2024/1/31" << d;
    QTest::newRow("dots") << "2024.1.31" << d;
    QTest::newRow("chinese") << "2024年1月31日" << d;
    // Only the closing 日 may be missing here; the year and month marks are still present.
    QTest::newRow("chinese without 日") << "2024年1月31" << d;
    QTest::newRow("spaces around") << "  2024-01-31 " << d;
    QTest::newRow("with minutes") << "2024-01-31 08:30" << QDateTime(QDate(2024, 1, 31), QTime(8, 30));
    QTest::newRow("with seconds") << "2024/1/31 18:00:05" << QDateTime(QDate(2024, 1, 31), QTime(18, 0, 5));
    QTest::newRow("chinese with time") << "2024年1月31日 9:05" << QDateTime(QDate(2024, 1, 31), QTime(9, 5));
    QTest::newRow("leap day") << "2024-02-29" << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    // A default QDateTime is invalid, which parseDate() takes to mean that the text must be
    // refused. 2023 is no leap year, so 29 February must not roll over into March.
    QTest::newRow("no such day") << "2023-02-29" << QDateTime();
    QTest::newRow("month 13") << "2024-13-01" << QDateTime();
    QTest::newRow("hour 25") << "2024-01-31 25:00" << QDateTime();
    QTest::newRow("mixed separators") << "2024-1/31" << QDateTime();
    QTest::newRow("day first") << "31/01/2024" << QDateTime();
    QTest::newRow("word") << "abc" << QDateTime();
    // In the 1900 date system 45322 is 31 January 2024, yet as plain text it stays a number and is
    // refused.
    QTest::newRow("serial number") << "45322" << QDateTime();
}

void TestWorkbookReaders::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> parsed = ParseImportDate(text);
    // Compares acceptance with refusal first. For refused texts both sides are false and the
    // optional is not dereferenced.
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (parsed)
        QCOMPARE(*parsed, expected);
}

void TestWorkbookReaders::readCell_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<WorkbookCell::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // the stored value when there is no problem
    QTest::addColumn<QString>("problem");   // a part of the reason, empty: none

    using K = WorkbookCell::Kind;
    // One character over the limit of 50 for column 1. The row "code at its length" cuts the same
    // string to 50 and must be accepted, so the two rows pin the limit from both sides.
    const QString longCode(51, QLatin1Char('A'));
    QTest::newRow("money with thousands") << 10 << K::Text << "1,234.50" << QVariant(1234.5) << "";
    // The text of a number cell can carry the thousands separators of its display format, so
    // "12,345.60" must give 12345.6 just as typed text would.
    QTest::newRow("money as shown by a number cell") << 10 << K::Number << "12,345.60" << QVariant(12345.6) << "";
    QTest::newRow("money not a number") << 10 << K::Text << "abc" << QVariant() << "“abc”";
    QTest::newRow("money negative") << 10 << K::Text << "-5" << QVariant() << "原值(元)";
    QTest::newRow("money three decimals") << 10 << K::Number << "1.125" << QVariant() << "2位小数";
    QTest::newRow("period whole") << 21 << K::Number << "12" << QVariant(12) << "";
    QTest::newRow("period with comma") << 21 << K::Text << "1,200" << QVariant(1200) << "";
    QTest::newRow("period fraction") << 21 << K::Number << "1.5" << QVariant() << "整数";
    // An empty cell gives neither a value nor a problem. Both expected fields are blank, and
    // readCell() then checks that no value was stored.
    QTest::newRow("empty money") << 10 << K::Empty << "" << QVariant() << "";
    QTest::newRow("text trimmed") << 3 << K::Text << "  万用表 " << QVariant(QStringLiteral("万用表")) << "";
    // Column 5 holds text, so a number cell keeps its digits as a string and does not become a
    // numeric value.
    QTest::newRow("number as text") << 5 << K::Number << "12345" << QVariant(QStringLiteral("12345")) << "";
    QTest::newRow("code too long") << 1 << K::Text << longCode << QVariant() << "有51个字符，最多50个";
    QTest::newRow("code at its length") << 1 << K::Text << longCode.left(50) << QVariant(longCode.left(50)) << "";
    // Fifty Chinese characters take 150 bytes in UTF-8 but are accepted, because the limit counts
    // characters and not bytes.
    QTest::newRow("chinese counted as characters")
        << 1 << K::Text << QString(50, QChar(0x4E2D)) << QVariant(QString(50, QChar(0x4E2D))) << "";
    QTest::newRow("result fits the instrument's column")
        << 26 << K::Text << QString(11, QLatin1Char('x')) << QVariant() << "最多10个";
    // Trimming takes care of the ends only. A line break between two characters remains and is
    // refused as a control character.
    QTest::newRow("line break inside") << 3 << K::Text << "万用\n表" << QVariant() << "控制字符";
    QTest::newRow("bell character") << 3 << K::Text << QString(QStringLiteral("a")) + QChar(7) + "b" << QVariant()
                                    << "控制字符";
    QTest::newRow("date text") << 22 << K::Text << "2024年1月31日"
                               << QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))) << "";
    QTest::newRow("date not a date") << 22 << K::Text << "下月" << QVariant() << "“下月”不是日期";
    // The number cell carries no date, only its text, and a bare serial number is not turned into
    // one.
    QTest::newRow("date as a bare number") << 9 << K::Number << "45322" << QVariant() << "不是日期";
}

void TestWorkbookReaders::readCell()
{
    QFETCH(int, column);
    QFETCH(WorkbookCell::Kind, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QFETCH(QString, problem);
    // The data rows name columns by their number from 1, while ImportColumns() is indexed by
    // position. The check on the next line keeps a number without a column from indexing outside
    // the list.
    const int index = ImportColumnIndex(column);
    QVERIFY(index >= 0);
    // The date member stays at its default, so the date rows here exercise the conversion from
    // text.
    const ImportValue v = ReadImportCell(ImportColumns()[index], WorkbookCell{kind, text, {}});
    if (problem.isEmpty()) {
        QVERIFY2(v.problem.isEmpty(), qPrintable(v.problem));
        // A null value and an invalid one both count as "nothing stored". Comparing the two sides
        // this way first lets empty cells pass without a comparison of values.
        QCOMPARE(v.value.isNull() || !v.value.isValid(), expected.isNull() || !expected.isValid());
        if (expected.isValid())
            QCOMPARE(v.value, expected);
    } else {
        QVERIFY2(v.problem.contains(problem), qPrintable(v.problem));
        // A problem and a value exclude each other: a refused cell must not leave a half-converted
        // value behind.
        QVERIFY(!v.value.isValid());
    }
}

void TestWorkbookReaders::sparseSheetInColumnXFD()
{
    // 3 000 rows of one cell in the last column: a small file whose dimension
    // is 3 000 x 16 384 cells. Memory must follow the 3 000 cells.
    QByteArray xml = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                     "2006/main\"><dimension ref=\"A1:XFD3000\"/><sheetData>";
    // XFD is column 24 x 676 + 6 x 26 + 4 = 16,384. Each row holds its own number, so row 3000
    // must read back as 3000.
    for (int r = 1; r <= 3000; ++r)
        xml += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>%1</v></c></row>").arg(r).toUtf8();
    xml += "</sheetData></worksheet>";
    const QString path = m_dir.filePath(QStringLiteral("xfd.xlsx"));
    QVERIFY(WriteZip(path, MinimalXlsx(xml)));
    QVERIFY(QFileInfo(path).size() < 64 * 1024);

    XlsxReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.rowCount(), 3000);
    QCOMPARE(reader.columnCount(), 16384);
    QCOMPARE(reader.value(3000, 16384).toDouble(), 3000.0);
    // A1 lies inside the declared dimension but has no cell; it must read as an empty string, not
    // as an error.
    QCOMPARE(reader.text(1, 1), QString());

    // The import's reader keeps its 28 columns: no row holds one of them.
    WorkbookRows book;
    QVERIFY2(book.open(path), qPrintable(book.errorString()));
    int rows = 0;
    // The comma expression counts the row and then returns true to continue. Column 16,384 lies
    // beyond the last import column, so each of the 3,000 rows is left out and the count stays 0.
    QVERIFY(book.readRows(0, kImportLastColumn, [&](int, const QVector<WorkbookCell>&) { return ++rows, true; }));
    QCOMPARE(rows, 0);
}

void TestWorkbookReaders::malformed_data()
{
    QTest::addColumn<QString>("fileName");
    // Certain words, such as "truncate" or "wrong xml", select a recipe in malformed(). Other
    // contents, the empty one included, are written to the file as they stand.
    QTest::addColumn<QByteArray>("content"); // empty: made in the test function
    QTest::addColumn<QString>("message");    // a part of the error

    QTest::newRow("not a zip") << "text.xlsx" << QByteArray("名称,编号\n万用表,1\n") << "不是Excel工作簿";
    QTest::newRow("empty file") << "empty.xlsx" << QByteArray() << "不是Excel工作簿";
    QTest::newRow("truncated xlsx") << "truncated.xlsx" << QByteArray("truncate") << "不完整";
    QTest::newRow("wrong sheet xml") << "wrong.xlsx" << QByteArray("wrong xml") << "工作表“Sheet1”的内容有误";
    // A damaged part is named in Chinese; the XML parser's own words go to the log only.
    QTest::newRow("damaged sheet, where")
        << "where.xlsx" << QByteArray("wrong xml")
        << "工作簿已损坏，无法读取：工作表“Sheet1”的内容有误（xl/worksheets/sheet1.xml，第1行";
    QTest::newRow("damaged styles") << "styles.xlsx" << QByteArray("bad styles")
                                    << "工作簿已损坏，无法读取：样式表的内容有误";
    QTest::newRow("damaged shared strings")
        << "sst.xlsx" << QByteArray("bad strings") << "工作簿已损坏，无法读取：共享字符串表的内容有误";
    QTest::newRow("missing shared string") << "strings.xlsx" << QByteArray("shared string") << "引用的字符串不存在";
    QTest::newRow("truncated xls") << "truncated.xls" << QByteArray("truncate xls") << "无法打开工作簿";
    // Eight signature bytes and the seven letters of "garbage" make the 15 given as length. The
    // last escape ends at the "g", which is no hexadecimal digit.
    QTest::newRow("xls signature only") << "fake.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15)
                                        << "无法打开工作簿";
}

void TestWorkbookReaders::malformed()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(fileName);
    if (content == "truncate") {
        QList<TestSheet> sheets;
        QList<QMap<int, QVariant>> rows;
        for (int i = 0; i < 2000; ++i)
            rows.append({{1, QStringLiteral("C%1").arg(i)}, {3, QStringLiteral("仪器%1").arg(i)}});
        sheets.append(ImportSheet(QStringLiteral("Sheet1"), rows));
        QVERIFY(WriteTestWorkbook(path, sheets));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A zip archive keeps its central directory at the end, so cutting off the last third
        // removes it while the start still looks like a zip file.
        QVERIFY(f.resize(f.size() * 2 / 3));
    } else if (content == "truncate xls") {
        QFile source(QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(source.read(source.size() / 2));
    } else if (content == "wrong xml") {
        // The row and its cell are well formed; only the closing tag of the root element is wrong.
        // The damage therefore lies after data that can already be read.
        QVERIFY(WriteZip(path, MinimalXlsx("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x"
                                           "</t></is></c></row></sheetData></worksheetX>")));
    } else if (content == "bad styles" || content == "bad strings") {
        const bool styles = content == "bad styles";
        auto parts = MinimalXlsx("<worksheet><sheetData/></worksheet>");
        // Each part leaves one element open, <xf> in the styles and the second <si> in the
        // strings, while the sheet itself is valid. The error must name the damaged part and not
        // the sheet.
        parts.append({styles ? QStringLiteral("xl/styles.xml") : QStringLiteral("xl/sharedStrings.xml"),
                      styles ? QByteArray("<styleSheet><cellXfs><xf numFmtId=\"0\"></cellXfs></styleSheet>")
                             : QByteArray("<sst><si><t>a</t></si><si><t>b</t></sst>")});
        QVERIFY(WriteZip(path, parts));
    } else if (content == "shared string") {
        // With t="s" the cell's value is an index into the shared strings, and there is no string
        // 7 to point to.
        QVERIFY(WriteZip(path, MinimalXlsx("<worksheet><sheetData><row r=\"4\"><c r=\"A4\" t=\"s\"><v>7</v></c>"
                                           "</row></sheetData></worksheet>")));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    WorkbookRows book;
    QString error;
    // Damage may show up when the workbook is opened or only while a sheet is read. Both paths end
    // in the same variable, and the loop stops at the first error so that a later sheet cannot
    // replace it.
    if (!book.open(path)) {
        error = book.errorString();
    } else {
        for (int s = 0; s < book.sheetNames().size() && error.isEmpty(); ++s)
            if (!book.readRows(s, kImportLastColumn, [](int, const QVector<WorkbookCell>&) { return true; }))
                error = book.errorString();
    }
    QVERIFY2(error.contains(message), qPrintable(error));
    // Fragments of the XML parser's English messages, matched in any case. They are checked for
    // each malformed file, not just for the damaged XML.
    static const QRegularExpression parserWords(QStringLiteral("Expected|but got|tag mismatch|Premature|Opening and"),
                                                QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!error.contains(parserWords), qPrintable(error));
}

void TestWorkbookReaders::xlsWorkbook()
{
    WorkbookRows book;
    QVERIFY2(book.open(QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls")), qPrintable(book.errorString()));
    QCOMPARE(book.sheetNames(), QStringList({QStringLiteral("空表"), QStringLiteral("仪器")}));
    QMap<int, QVector<WorkbookCell>> rows;
    QVERIFY(book.readRows(1, kImportLastColumn, [&](int row, const QVector<WorkbookCell>& cells) {
        rows.insert(row, cells);
        return true;
    }));
    QVERIFY(rows.contains(4));
    const QVector<WorkbookCell>& first = rows[4];
    QCOMPARE(first.size(), kImportLastColumn);
    // Rows are keyed by their number in the sheet, counted from 1, but the cells of a row count
    // from 0. Column 1 is therefore first[0], and the money in column 10 is first[9].
    QCOMPARE(first[0].text, QStringLiteral("X-001"));
    QCOMPARE(first[2].text, QStringLiteral("数字万用表"));
    QCOMPARE(first[8].kind, WorkbookCell::Kind::Date);
    QCOMPARE(first[8].date.date(), QDate(2020, 5, 6));
    QCOMPARE(first[9].kind, WorkbookCell::Kind::Number);
    QCOMPARE(first[9].text, QStringLiteral("1234.5"));
    QCOMPARE(first[20].text, QStringLiteral("12"));
    // The last of the 28 columns has no content, yet the row still has an entry for it. Callers
    // can index up to kImportLastColumn - 1 without checking the size.
    QCOMPARE(first[27].kind, WorkbookCell::Kind::Empty);
    // The reader keeps the thousands separator; turning such text into a number is left to
    // ReadImportCell().
    QCOMPARE(rows[5][9].text, QStringLiteral("1,000.25"));
}

void TestWorkbookReaders::xlsxStreamsEverySheet()
{
    const QString path = m_dir.filePath(QStringLiteral("two.xlsx"));
    QVERIFY(WriteTestWorkbook(
        path,
        {ImportSheet(QStringLiteral("甲"), {}),
         ImportSheet(QStringLiteral("乙"), {{{1, QStringLiteral("B1")}, {9, QDate(2020, 2, 3)}, {10, 1234.5}}})}));
    WorkbookRows book;
    QVERIFY2(book.open(path), qPrintable(book.errorString()));
    QCOMPARE(book.sheetNames().size(), 2);
    QList<int> rowsOfFirst;
    QVERIFY(book.readRows(0, kImportLastColumn, [&](int row, const QVector<WorkbookCell>&) {
        rowsOfFirst.append(row);
        return true;
    }));
    // The sheet has no data rows, so only rows 1 and 3 arrive. Row 2 is skipped but the numbering
    // is kept: the callback gets the sheet's row number, not a running count.
    QCOMPARE(rowsOfFirst, QList<int>({1, 3}));
    QVector<WorkbookCell> data;
    QVERIFY(book.readRows(1, kImportLastColumn, [&](int row, const QVector<WorkbookCell>& cells) {
        // The data passed to ImportSheet() begins at row 4, below the heading rows.
        if (row == 4)
            data = cells;
        return true;
    }));
    QCOMPARE(data.size(), kImportLastColumn);
    QCOMPARE(data[0].text, QStringLiteral("B1"));
    QCOMPARE(data[8].kind, WorkbookCell::Kind::Date);
    // A plain QDate was written; it comes back as a date and time at midnight.
    QCOMPARE(data[8].date, QDateTime(QDate(2020, 2, 3), QTime(0, 0)));
    QCOMPARE(data[9].kind, WorkbookCell::Kind::Number);
    QCOMPARE(data[9].text, QStringLiteral("1234.5"));
}

void TestWorkbookReaders::sharedStrings_data()
{
    QTest::addColumn<QByteArray>("items"); // the <si> elements of sharedStrings.xml
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QStringList>("expected"); // the texts of A4, B4, ... in turn

    // Index 0 is used twice and the others out of order, so a lookup may not assume that cells
    // follow the order of the table: 2, 0, 1, 0 gives c, 甲, 乙乙, 甲.
    QTest::newRow("plain, in any order") << QByteArray("<si><t>甲</t></si><si><t>乙乙</t></si><si><t>c</t></si>")
                                         << QList<int>{2, 0, 1, 0} << QStringList{"c", "甲", "乙乙", "甲"};
    // Items without text still take up an index. If they were dropped, "x" would move from index 2
    // to 0 and the cells would show the wrong strings.
    QTest::newRow("empty items between") << QByteArray("<si/><si><t></t></si><si><t>x</t></si><si/>")
                                         << QList<int>{2, 0, 1, 3} << QStringList{"x", "", "", ""};
    // The runs 万 and 用表 join into one text, while the <rPh> reading "wan" must not be added. The
    // second item keeps its outer spaces, as the reader does not trim; that is left to the import
    // rules.
    QTest::newRow("rich text runs joined, phonetics left out")
        << QByteArray("<si><r><t>万</t></r><r><rPr><b/></rPr><t>用表</t></r><rPh><t>wan</t></rPh></si>"
                      "<si><t xml:space=\"preserve\"> 两端 </t></si>")
        << QList<int>{0, 1} << QStringList{"万用表", " 两端 "};
    // The emoji takes two UTF-16 units and four UTF-8 bytes, so offsets counted in the wrong unit
    // would cut the text. As the last item it has no following one to mark its end.
    QTest::newRow("emoji and the last item")
        << QByteArray("<si><t>a</t></si><si><t>😀仪器</t></si>") << QList<int>{1} << QStringList{"😀仪器"};
}

void TestWorkbookReaders::sharedStrings()
{
    QFETCH(QByteArray, items);
    QFETCH(QList<int>, indexes);
    QFETCH(QStringList, expected);
    QByteArray row = "<row r=\"4\">";
    // Puts the indexes into neighbouring cells of row 4: for 2, 0, 1, 0 the cells A4 to D4 hold
    // these numbers. One letter per column is enough for up to 26 indexes.
    for (int i = 0; i < indexes.size(); ++i)
        row += QByteArray("<c r=\"") + char('A' + i) + "4\" t=\"s\"><v>" + QByteArray::number(indexes[i]) + "</v></c>";
    row += "</row>";
    auto parts = MinimalXlsx("<worksheet><sheetData>" + row + "</sheetData></worksheet>");
    parts.append({QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst>" + items + "</sst>"});
    // The data tag in the name gives each data row its own workbook.
    const QString path = m_dir.filePath(QStringLiteral("sst-%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(WriteZip(path, parts));

    WorkbookRows book;
    QVERIFY2(book.open(path), qPrintable(book.errorString()));
    QStringList texts;
    QVERIFY2(book.readRows(0, kImportLastColumn,
                           [&](int, const QVector<WorkbookCell>& cells) {
                               // Reads as many cells as were written, starting at column A. Extra
                               // rows would append more texts and make the final comparison fail.
                               for (int i = 0; i < indexes.size(); ++i)
                                   texts.append(cells[i].text);
                               return true;
                           }),
             qPrintable(book.errorString()));
    QCOMPARE(texts, expected);
}

QTEST_GUILESS_MAIN(TestWorkbookReaders)
#include "tst_workbookreaders.moc"

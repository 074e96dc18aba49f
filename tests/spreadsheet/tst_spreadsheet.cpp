/*
 * Writes workbooks with WriteSpreadsheet and reads them back with XlsxReader, so layouts, cell
 * types, widths, print setup and totals are judged by what is in the saved file. The layout tests
 * build a SheetSettings, feed their rows through listSource and writeAndRead, and then compare
 * cells by row and column numbers that start at 1. Other tests call the writer directly to look at
 * streaming, progress, cancelling and failure, or check the column letter, text width and file
 * name helpers alone. The reader is also tried on a workbook made with libxlsxwriter itself and on
 * a file that is no workbook. One temporary folder is shared by the whole run, so file names must
 * not clash where a test depends on a file being there or not.
 */
#include "foundation/sheets/Spreadsheet.h"
#include "foundation/sheets/XlsxReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace tarvex;

// Lets printsLandscapeOnePageWide_data keep whole settings in a test column. The macro specialises
// a template in the global namespace, so it has to stay outside any namespace and name the type in
// full.
Q_DECLARE_METATYPE(tarvex::SheetSettings)

namespace {

// Hands out one row per call and returns false after the last, leaving out untouched then. The
// list is captured by value, so a temporary list may be passed. The position lives inside the
// lambda, hence mutable, and it does not go back to the start: a second write needs a new source.
SheetRowSource listSource(const QList<QVariantList>& rows)
{
    return [rows, i = 0](QVariantList& out) mutable {
        if (i >= rows.size())
            return false;
        out = rows[i++];
        return true;
    };
}

// Peak resident memory in kB, or -1 when the system does not tell.
qint64 peakMemoryKb()
{
    // Where there is no /proc the open fails, and the -1 makes the caller skip its memory check.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read in one go instead of looping until
    // atEnd().
    for (const QByteArray& line : f.readAll().split('\n')) {
        // A line such as "VmHWM:    12345 kB" loses its six-character label, is trimmed to "12345
        // kB" and split at the space, which gives 12345.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Asks Linux to set the peak back to the memory in use now, so that what earlier tests took does
// not hide the growth measured next. False means the file could not be opened or written, and the
// peak is then no use for a comparison.
bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each table row; init runs before each of
// these runs.
class TestSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    // A failure here keeps the test body from running, so the tests need not check the folder
    // themselves.
    void init() { QVERIFY(m_dir.isValid()); }

    void reminderListSheet();
    void emptyExportRows_data();
    void emptyExportRows();
    void instrumentQuerySheet();
    void recordSheetTicks();
    void nameListLayout();
    void printsLandscapeOnePageWide_data();
    void printsLandscapeOnePageWide();
    void widthsCountCjkDouble();
    void valuesAndTexts();
    void dateCells_data();
    void dateCells();
    void totalRow_data();
    void totalRow();
    void streamsManyRows();
    void cancelRemovesFile();
    void cancelKeepsEarlierFile();
    void failedWriteLeavesNoFile();
    void columnLetters_data();
    void columnLetters();
    void textUnits_data();
    void textUnits();
    void filePathIsSafeAndUnique();
    void readerSharedStringsAndDates();
    void readerRejectsNonWorkbook();

private:
    // Joins the name to the folder without creating or checking anything, which lets
    // failedWriteLeavesNoFile point into a folder that does not exist.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the rows to out.xlsx, replacing what an earlier call left there, and opens the result
    // in the caller's reader. It returns a bool and logs the reason because QVERIFY leaves a
    // function with a plain return, which does not compile in one that returns a value; the caller
    // wraps the call in QVERIFY instead.
    bool writeAndRead(const SheetSettings& s, const QList<QVariantList>& rows, XlsxReader* reader,
                      SheetResult* result = nullptr)
    {
        const QString file = path(QStringLiteral("out.xlsx"));
        const SheetResult r = WriteSpreadsheet(file, s, listSource(rows));
        // Copied before the check of ok, so the caller gets the result of a failed write too.
        if (result)
            *result = r;
        if (!r.ok) {
            qWarning() << r.error;
            return false;
        }
        if (!reader->open(file)) {
            qWarning() << reader->errorString();
            return false;
        }
        return true;
    }

    // Deletes the folder and the files in it when the test object goes away.
    QTemporaryDir m_dir;
};

// The reminder list: title C1 size 18, header row 3, text cells from row 4,
// one money column kept numeric, borders A3:G, maker two rows below the data.
void TestSpreadsheet::reminderListSheet()
{
    const QStringList captions{"统一编号", "仪器名称", "型号规格", "检定日期", "原值(元)", "使用部门"};
    SheetSettings s = ReminderListSheet("即将到期仪器", captions, "admin", QDate(2024, 3, 5));
    // The columns list counts from 0 and the reader from 1, so this is column 5, E, in the checks
    // below.
    s.columns[4] = {"原值(元)", SheetCellKind::Number, "#,##0.00"};
    // The second price is the text "980", to show that a number column converts text that holds a
    // number.
    const QList<QVariantList> rows{
        {"0012", "数字万用表", "FLUKE 17B", QDate(2024, 1, 31), 1234.5, "计量室"},
        {"0013", "游标卡尺", "0-150mm", QDate(2023, 12, 1), "980", "车间"},
    };
    XlsxReader x;
    SheetResult result;
    QVERIFY(writeAndRead(s, rows, &x, &result));
    QCOMPARE(result.rows, 2);
    // Two rows below the header in row 3 end in row 5.
    QCOMPARE(result.lastDataRow, 5);

    QCOMPARE(x.text(1, 3), QString("即将到期仪器"));
    QCOMPARE(x.style(1, 3).fontSize, 18.0);
    QCOMPARE(x.style(1, 3).fontName, QString("宋体"));
    QVERIFY(x.text(2, 1).isEmpty());

    for (int c = 1; c <= captions.size(); ++c) {
        QCOMPARE(x.text(3, c), captions[c - 1]);
        QCOMPARE(x.style(3, c).fontSize, 10.0);
        QCOMPARE(x.style(3, c).fontName, QString("宋体"));
    }
    // The code keeps its leading zeros as text in a text-formatted cell.
    QCOMPARE(x.cell(4, 1).type, XlsxCell::Type::Text);
    QCOMPARE(x.text(4, 1), QString("0012"));
    QVERIFY(x.isTextFormatted(4, 1));
    QCOMPARE(x.text(4, 4), QString("2024-01-31"));
    QVERIFY(x.isTextFormatted(4, 4));
    // DanJia stays a number, also when it came as text.
    QCOMPARE(x.cell(4, 5).type, XlsxCell::Type::Number);
    // value() gives the stored number and text() the number as its format shows it, so 1234.5 is
    // also expected as "1,234.50".
    QCOMPARE(x.value(4, 5).toDouble(), 1234.5);
    QCOMPARE(x.text(4, 5), QString("1,234.50"));
    QVERIFY(!x.isTextFormatted(4, 5));
    QCOMPARE(x.cell(5, 5).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(5, 5).toDouble(), 980.0);

    // Borders from A3 to G of the last data row, G empty but framed, H untouched.
    for (int r = 3; r <= 5; ++r) {
        // Seven columns, although there are six captions: the frame follows the layout's last
        // column, not the number of captions.
        for (int c = 1; c <= 7; ++c)
            QVERIFY2(x.hasBorder(r, c), qPrintable(QStringLiteral("row %1 col %2").arg(r).arg(c)));
        QVERIFY(!x.hasBorder(r, 8));
    }
    QVERIFY(!x.hasBorder(2, 1));
    QVERIFY(!x.hasBorder(6, 1));

    // First row after the data empty, then the maker and the print date (yyyy-m-d) in D.
    for (int c = 1; c <= 8; ++c)
        QVERIFY(x.text(6, c).isEmpty());
    QCOMPARE(x.text(7, 1), QString("制单员：admin"));
    QCOMPARE(x.text(7, 4), QString("打印日期：2024-3-5"));
    QCOMPARE(x.style(7, 4).fontSize, 10.0);
    QCOMPARE(x.rowCount(), 7);

    // Columns fitted to header and data, not to the title.
    for (int c = 1; c <= 6; ++c)
        QVERIFY(x.columnWidth(c) > 0);
    // The title stands in this very column and would widen it if it were measured. The longest
    // text of the column itself, "FLUKE 17B", is 9 units wide.
    QVERIFY(x.columnWidth(3) < 15);
}

// Each row names a layout by its variant number and says where its lines land when there is no
// data. A summaryRow of 0 means nothing is checked there; an empty summaryCell with a row number
// means that row must be blank. The last border column is a number: 28 is AB, 10 is J, 7 is G and
// 5 is E.
void TestSpreadsheet::emptyExportRows_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("headerRow");
    QTest::addColumn<int>("summaryRow");
    QTest::addColumn<QString>("summaryCell");
    QTest::addColumn<int>("footerRow");
    QTest::addColumn<QString>("footerColumn");
    QTest::addColumn<QString>("footerText");
    QTest::addColumn<int>("lastBorderColumn");
    // The query list's two summary rows follow the header directly.
    QTest::newRow("query") << 0 << 3 << 4 << "仪器设备数量统计:0台" << 5 << "G"
                           << "打印时间：2024-03-05" << 28;
    QTest::newRow("reminder") << 1 << 3 << 4 << "" << 5 << "D"
                              << "打印日期：2024-3-5" << 7;
    QTest::newRow("record") << 2 << 3 << 4 << "" << 5 << "C"
                            << "打印日期：2024-3-5" << 10;
    // The name list: borders around row 1 alone, print time in E2.
    QTest::newRow("names") << 3 << 1 << 0 << "" << 2 << "E"
                           << "打印时间：2024-3-5" << 5;
}

// An export without rows must still be a complete sheet, with the footer placed as if the data
// ended at the header. For the reminder list that is header 3, blank row 4 and maker row 5.
void TestSpreadsheet::emptyExportRows()
{
    QFETCH(int, variant);
    QFETCH(int, headerRow);
    QFETCH(int, summaryRow);
    QFETCH(QString, summaryCell);
    QFETCH(int, footerRow);
    QFETCH(QString, footerColumn);
    QFETCH(QString, footerText);
    QFETCH(int, lastBorderColumn);

    const QDate today(2024, 3, 5);
    const QStringList captions{"甲", "乙", "丙"};
    SheetSettings s;
    switch (variant) {
    case 0:
        // The second argument is the index of the money column counted from 0, as
        // instrumentQuerySheet shows with a larger table.
        s = InstrumentQuerySheet(captions, 1, "0", "0,000.00", "admin", QDateTime(today, QTime(9, 30)));
        break;
    case 1:
        s = ReminderListSheet("到期提醒", captions, "admin", today);
        break;
    case 2:
        s = RecordSheet("仪器设备检定记录", "0012", "万用表", captions, "J", "admin", today);
        break;
    default:
        s = NameListSheet({"仪器名称"}, today);
    }
    XlsxReader x;
    SheetResult result;
    QVERIFY(writeAndRead(s, {}, &x, &result));
    QCOMPARE(result.rows, 0);
    // Without data the last data row is the header row itself, which is what the rows below are
    // counted from.
    QCOMPARE(result.lastDataRow, headerRow);
    QCOMPARE(x.text(headerRow, 1), variant == 3 ? QString("仪器名称") : QString("甲"));
    if (summaryRow)
        QCOMPARE(x.text(summaryRow, 1), summaryCell);
    QCOMPARE(x.text(footerRow, SheetColumnNumber(footerColumn)), footerText);
    if (variant != 3)
        QCOMPARE(x.text(footerRow, 1), QString("制单员：admin"));
    QCOMPARE(x.rowCount(), footerRow);
    QVERIFY(x.hasBorder(headerRow, lastBorderColumn));
    QVERIFY(!x.hasBorder(headerRow, lastBorderColumn + 1));
    // The frame ends with the header: neither the summary rows nor the blank row or footer below
    // it may carry a border.
    QVERIFY(!x.hasBorder(headerRow + 1, 1));
}

void TestSpreadsheet::instrumentQuerySheet()
{
    QStringList captions;
    for (int c = 1; c <= 28; ++c)
        captions << QStringLiteral("列%1").arg(c);
    // Index 9 is the tenth column, read back as column 10. The same index is passed to
    // InstrumentQuerySheet, and the two must agree.
    captions[9] = "原值(元)";
    // Count and total arrive as finished texts. The odd "0,012.30" has to come back unchanged in
    // the summary line, which shows that the layout neither adds up nor reformats the value.
    const SheetSettings s =
        InstrumentQuerySheet(captions, 9, "1", "0,012.30", "张三", QDateTime(QDate(2024, 11, 2), QTime(14, 5)));
    QVariantList row;
    for (int c = 0; c < 28; ++c)
        row << QStringLiteral("v%1").arg(c);
    row[9] = 12.3;
    XlsxReader x;
    QVERIFY(writeAndRead(s, {row}, &x));
    QCOMPARE(x.text(1, 6), QString("仪器设备查询"));
    QCOMPARE(x.style(1, 6).fontSize, 22.0);
    QCOMPARE(x.text(3, 28), QString("列28"));
    QVERIFY(x.isTextFormatted(4, 1));
    QVERIFY(x.isTextFormatted(4, 28));
    QCOMPARE(x.cell(4, 10).type, XlsxCell::Type::Number);
    QCOMPARE(x.style(4, 10).numberFormat, QString("#,##0.00"));
    QVERIFY(x.hasBorder(4, 28));
    QVERIFY(!x.hasBorder(4, 29));
    QCOMPARE(x.text(5, 1), QString("仪器设备数量统计:1台"));
    QCOMPARE(x.text(5, 7), QString("仪器原值汇总:0,012.30元"));
    QCOMPARE(x.text(6, 1), QString("制单员：张三"));
    // The time of day, 14:05, is dropped, and the day is padded to 02, unlike the unpadded date in
    // the footer of the reminder and record sheets.
    QCOMPARE(x.text(6, 7), QString("打印时间：2024-11-02"));
}

// Truth values appear as 是 and 否, whether they come as a bool or as the text true or false in any
// of the cases tried here. Text that merely begins with "true" must pass through unchanged.
void TestSpreadsheet::recordSheetTicks()
{
    const SheetSettings s =
        RecordSheet("仪器设备核查记录", "0012", "数字万用表", {"核查日期", "核查部门", "结果确认", "是否归档", "次数"},
                    "G", "admin", QDate(2024, 1, 9));
    const QList<QVariantList> rows{
        {QDate(2024, 1, 2), "计量室", true, "FALSE", 3},
        {QDate(2024, 2, 3), "true story", false, "True", QVariant()},
    };
    XlsxReader x;
    QVERIFY(writeAndRead(s, rows, &x));
    QCOMPARE(x.text(1, 2), QString("仪器设备核查记录"));
    QCOMPARE(x.rowHeight(1), 30.0);
    QCOMPARE(x.style(1, 2).fontSize, 18.0);
    QCOMPARE(x.rowHeight(2), 20.0);
    // The gap between the two parts is one full-width space, not an ordinary one; retyping it as a
    // normal space makes the comparison fail.
    QCOMPARE(x.text(2, 1), QString("统一编号：0012　仪器名称：数字万用表"));
    QCOMPARE(x.text(4, 1), QString("2024-01-02"));
    QCOMPARE(x.text(4, 3), QString("是"));
    QCOMPARE(x.text(4, 4), QString("否"));
    QCOMPARE(x.text(5, 3), QString("否"));
    QCOMPARE(x.text(5, 4), QString("是"));
    QCOMPARE(x.text(5, 2), QString("true story")); // only the whole text counts
    // Values as they come: not text-formatted, numbers stay numbers.
    QVERIFY(!x.isTextFormatted(4, 2));
    QCOMPARE(x.cell(4, 5).type, XlsxCell::Type::Number);
    // A null value leaves the cell empty instead of writing 0 or 否.
    QCOMPARE(x.cell(5, 5).type, XlsxCell::Type::Empty);
    QVERIFY(x.hasBorder(5, 7));
    QVERIFY(!x.hasBorder(5, 8));
    // Data ends in row 5, row 6 stays blank and the footer follows in row 7.
    QCOMPARE(x.text(7, 3), QString("打印日期：2024-1-9"));
}

// This layout has no title: the captions are in row 1 and data starts in row 2. The print time
// comes straight after the data, so two rows put it in row 4 with no blank row between.
void TestSpreadsheet::nameListLayout()
{
    const SheetSettings s = NameListSheet({"仪器名称"}, QDate(2024, 12, 25));
    XlsxReader x;
    QVERIFY(writeAndRead(s, {{"数字万用表"}, {"0123"}}, &x));
    const XlsxCellStyle& h = x.style(1, 1);
    QCOMPARE(x.text(1, 1), QString("仪器名称"));
    QCOMPARE(h.fontSize, 12.0);
    QVERIFY(h.bold);
    QVERIFY(h.wrap);
    QCOMPARE(h.horizontal, QString("center"));
    QCOMPARE(h.vertical, QString("center"));
    QCOMPARE(x.text(2, 1), QString("数字万用表"));
    QCOMPARE(x.text(3, 1), QString("0123"));
    QVERIFY(x.isTextFormatted(3, 1));
    QVERIFY(x.style(3, 1).wrap);
    QCOMPARE(x.style(3, 1).fontSize, 10.0);
    QVERIFY(x.hasBorder(1, 5));
    QVERIFY(x.hasBorder(3, 5));
    QVERIFY(!x.hasBorder(4, 5));
    QCOMPARE(x.text(4, 5), QString("打印时间：2024-12-25"));
    // The columns without content keep their set widths.
    QCOMPARE(x.columnWidth(2), 15.0);
    QCOMPARE(x.columnWidth(3), 30.0);
    QCOMPARE(x.columnWidth(5), 30.0);
    QVERIFY(x.columnWidth(1) > 0);
}

// Every layout prints landscape, one page wide and as many pages down as it takes, the rows down to
// the captions repeated on each page.
void TestSpreadsheet::printsLandscapeOnePageWide_data()
{
    // The settings are built in the table itself, so one test body serves all the layouts listed.
    QTest::addColumn<SheetSettings>("settings");
    QTest::addColumn<QString>("titleRows");
    QTest::newRow("instrument query") << InstrumentQuerySheet({"编号", "原值(元)"}, 1, "1", "1.00", "admin",
                                                              QDateTime::currentDateTime())
                                      << "$1:$3";
    QTest::newRow("register") << RecordSheet("仪器设备核查记录", "0012", "万用表", {"核查日期"}, "G", "admin",
                                             QDate::currentDate())
                              << "$1:$3";
    QTest::newRow("name list") << NameListSheet({"仪器名称"}, QDate::currentDate()) << "$1:$1";
}

void TestSpreadsheet::printsLandscapeOnePageWide()
{
    QFETCH(SheetSettings, settings);
    QFETCH(QString, titleRows);
    XlsxReader x;
    QVERIFY(writeAndRead(settings, {{"1", "2"}}, &x));
    QVERIFY(x.printSetup().landscape);
    QVERIFY(x.printSetup().fitToPage);
    QCOMPARE(x.printSetup().fitToWidth, 1);
    // In a workbook a height of 0 pages leaves the number of pages down open; a 1 here would
    // squeeze a long list onto a single page.
    QCOMPARE(x.printSetup().fitToHeight, 0);
    QCOMPARE(x.printSetup().titleRows, titleRows);
}

void TestSpreadsheet::widthsCountCjkDouble()
{
    // One-letter captions keep the header from deciding the width, so the data alone is compared:
    // four CJK characters count 8, as does "abcdefgh", while "abcd" counts 4.
    SheetSettings s = ListSheet("t", "A1", 10, false, SheetColumns({"a", "b", "c"}), "C");
    XlsxReader x;
    QVERIFY(writeAndRead(s, {{"仪器名称", "abcd", "abcdefgh"}}, &x));
    QVERIFY(x.columnWidth(1) > x.columnWidth(2));
    QCOMPARE(x.columnWidth(1), x.columnWidth(3));
}

// Puts four column kinds side by side: the default text, PlainText, Value and Number. The data
// lands in rows 4 to 7, in the order of the list.
void TestSpreadsheet::valuesAndTexts()
{
    SheetSettings s = ListSheet(
        "t", "A1", 10, false,
        {{"a"}, {"b", SheetCellKind::PlainText}, {"c", SheetCellKind::Value}, {"d", SheetCellKind::Number, "0.00"}},
        "D");
    // Longer than the 32767 characters an Excel cell can hold, so the writer has to shorten it for
    // the file to stay valid.
    const QString longText(40000, QChar(u'长'));
    // The control character ends at the z because z is no hex digit; a letter from a to f in its
    // place would be read as part of the escape.
    const QList<QVariantList> rows{
        {QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), "0042", "0042", "n/a"},
        {QString("a\x01z"), 17, 2.5, QVariant()},
        {longText, QDateTime(QDate(2024, 5, 6), QTime(0, 0)), QDate(2024, 5, 6), "-1,234.5"},
        // An empty money field is no zero.
        {QVariant(), QVariant(), QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>())},
    };
    XlsxReader x;
    QVERIFY(writeAndRead(s, rows, &x));
    QCOMPARE(x.text(4, 1), QString("2024-05-06 07:08:09"));
    QCOMPARE(x.cell(4, 2).type, XlsxCell::Type::Text); // written as text, general format
    QVERIFY(!x.isTextFormatted(4, 2));
    QCOMPARE(x.cell(4, 3).type, XlsxCell::Type::Text); // a text stays text
    QCOMPARE(x.text(4, 4), QString("n/a"));            // a non-number in a number column
    QCOMPARE(x.text(5, 1), QString("a z"));            // no character XML cannot hold
    QCOMPARE(x.cell(5, 2).type, XlsxCell::Type::Text);
    QCOMPARE(x.text(5, 2), QString("17"));
    QCOMPARE(x.cell(5, 3).type, XlsxCell::Type::Number);
    QCOMPARE(x.cell(5, 4).type, XlsxCell::Type::Empty);
    QCOMPARE(x.text(6, 1).size(), 32767); // Excel's limit
    // A date-time at midnight is written as a bare date, while the one in row 4 keeps its time.
    QCOMPARE(x.text(6, 2), QString("2024-05-06"));
    QCOMPARE(x.text(6, 3), QString("2024-05-06"));
    QCOMPARE(x.value(6, 4).toDouble(), -1234.5);
    // The grouping comma of "-1,234.5" is accepted when the text is read as a number, and is not
    // shown again because the column's format is "0.00".
    QCOMPARE(x.text(6, 4), QString("-1234.50"));
    QCOMPARE(x.cell(7, 3).type, XlsxCell::Type::Empty);
    QCOMPARE(x.cell(7, 4).type, XlsxCell::Type::Empty);
}

// A date column writes dates as date cells whatever form they come in; what is no date stays its text.
void TestSpreadsheet::dateCells_data()
{
    // A QVariant column, so that dates, date-times and plain texts can share one table.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format"); // the column's own format; empty: the default
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("numberFormat");

    QTest::newRow("QDate") << QVariant(QDate(2024, 3, 5)) << "" << true << "2024-03-05"
                           << "yyyy-mm-dd";
    QTest::newRow("QDateTime at midnight")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "" << true << "2024-03-05"
        << "yyyy-mm-dd";
    // With no format of its own the column uses the date format, and a cell with a time other than
    // midnight gets the longer one.
    QTest::newRow("QDateTime with a time")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30))) << "" << true << "2024-03-05 09:07:30"
        << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("grid text") << QVariant("2024-03-05") << "" << true << "2024-03-05"
                               << "yyyy-mm-dd";
    QTest::newRow("short text with slashes") << QVariant("2024/3/5") << "" << true << "2024-03-05"
                                             << "yyyy-mm-dd";
    QTest::newRow("SQLite date-time text") << QVariant("2024-03-05T10:20:00.000") << "" << true << "2024-03-05 10:20:00"
                                           << "yyyy-mm-dd hh:mm:ss";
    // The column's own format wins even at midnight. The reader's text still leaves the time out,
    // so the format has to be checked apart from the shown text.
    QTest::newRow("date-time column keeps its format")
        << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "yyyy-mm-dd hh:mm:ss" << true << "2024-03-05"
        << "yyyy-mm-dd hh:mm:ss";
    // There is no 30 February; the text must stay as it is and not roll over into March.
    QTest::newRow("impossible day") << QVariant("2024-02-30") << "" << false << "2024-02-30"
                                    << "General";
    QTest::newRow("words") << QVariant("长期有效") << "" << false << "长期有效"
                           << "General";
    QTest::newRow("trailing text") << QVariant("2024-03-05 前") << "" << false << "2024-03-05 前"
                                   << "General";
    // Excel's date numbers begin with 1900, so an earlier day can only be kept as text.
    QTest::newRow("before 1900") << QVariant(QDate(1899, 12, 31)) << "" << false << "1899-12-31"
                                 << "General";
}

void TestSpreadsheet::dateCells()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(bool, date);
    QFETCH(QString, shown);
    QFETCH(QString, numberFormat);
    SheetSettings s = ReminderListSheet("日期", {"编号", "日期"}, "admin", QDate(2024, 1, 1));
    s.columns[1] = SheetColumn("日期", SheetCellKind::Date, format);
    XlsxReader x;
    QVERIFY(writeAndRead(s, {{"A-1", value}, {"A-2", QVariant()}}, &x));
    QCOMPARE(x.isDate(x.cell(4, 2)), date);
    // A workbook has no date type of its own: a date is a number whose format makes it one, so
    // both the type and the format are compared.
    QCOMPARE(x.cell(4, 2).type, date ? XlsxCell::Type::Number : XlsxCell::Type::Text);
    QCOMPARE(x.text(4, 2), shown);
    QCOMPARE(x.style(4, 2).numberFormat, numberFormat);
    QVERIFY(x.hasBorder(4, 2));
    // An empty value is an empty cell, not a date.
    QCOMPARE(x.cell(5, 2).type, XlsxCell::Type::Empty);
    // A date needs room for the 10 characters of "2024-03-05"; among the texts the shortest, 长期有效,
    // takes 8 units.
    QVERIFY(x.columnWidth(2) >= (date ? 10 : 8));
}

// The total row sits right after the data: its texts, a SUM of each summed column in the
// column's format (computed value stored), and the rows after the data below it.
void TestSpreadsheet::totalRow_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("totalRow"); // 0: none
    QTest::addColumn<QVariant>("sum"); // of the money column C
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("makerRow");

    // The sum skips the empty value and counts the text "300" as a number: 1200.5 + 300 = 1500.5.
    // Data fills rows 4 to 6, the total is row 7, row 8 is blank and the maker is in row 9. These
    // amounts are exact in binary, so the sums can be compared without a tolerance.
    const QList<QVariantList> three = {{"甲", "x", 1200.5}, {"乙", "y", QVariant()}, {"丙", "z", "300"}};
    QTest::newRow("three rows, one empty") << three << 7 << QVariant(1500.5) << "1,500.50" << 9;
    QTest::newRow("one row") << QList<QVariantList>{{"甲", "x", 0.25}} << 5 << QVariant(0.25) << "0.25" << 7;
    QTest::newRow("no rows: no total") << QList<QVariantList>{} << 0 << QVariant() << "" << 5;
}

void TestSpreadsheet::totalRow()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, totalRow);
    QFETCH(QVariant, sum);
    QFETCH(QString, shown);
    QFETCH(int, makerRow);
    SheetSettings s = ReminderListSheet("合计", {"名称", "备注", "金额"}, "admin", QDate(2024, 1, 1), "C");
    // Assigning the column replaces it whole, so summed has to be set afterwards or it would be
    // lost.
    s.columns[2] = SheetColumn("金额", SheetCellKind::Number, "#,##0.00");
    s.columns[2].summed = true;
    // The texts are set for the empty export too, where they must not show up because no total row
    // is written.
    s.totalRow.cells = {{"A", "合计"}, {"B", QStringLiteral("共 %1 条记录").arg(rows.size())}};
    XlsxReader x;
    SheetResult result;
    QVERIFY(writeAndRead(s, rows, &x, &result));
    QCOMPARE(result.totalRow, totalRow);
    QCOMPARE(x.text(makerRow, 1), QStringLiteral("制单员：admin"));
    // A total row of 0 means none was written; the maker row must then be the last row of the
    // sheet.
    if (totalRow == 0) {
        QCOMPARE(x.rowCount(), makerRow);
        return;
    }
    QCOMPARE(result.lastDataRow, totalRow - 1);
    QCOMPARE(x.text(totalRow, 1), QStringLiteral("合计"));
    QCOMPARE(x.text(totalRow, 2), QStringLiteral("共 %1 条记录").arg(rows.size()));
    QCOMPARE(x.cell(totalRow, 3).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(totalRow, 3), sum);
    QCOMPARE(x.text(totalRow, 3), shown);
    QVERIFY(x.style(totalRow, 1).bold);
    QVERIFY(x.hasBorder(totalRow, 3));
    QVERIFY(!x.hasBorder(totalRow, 4));
    QCOMPARE(x.text(totalRow + 1, 1), QString()); // the empty row of the layout follows the total
}

// Writes 20000 rows made one at a time and checks that memory grows by less than 40 MB, so a
// writer that gathers the whole sheet before saving it would be noticed.
void TestSpreadsheet::streamsManyRows()
{
    const int count = 20000;
    SheetSettings s = ReminderListSheet("大量数据", {"编号", "名称", "规格", "部门", "备注", "日期", "金额"}, "admin",
                                        QDate(2024, 1, 1));
    int next = 0;
    // Captures next by reference, so the rows exist just while they are being written and do not
    // add to the measured memory.
    const SheetRowSource source = [&](QVariantList& out) {
        if (next >= count)
            return false;
        out = {QString::number(100000 + next),
               QStringLiteral("仪器名称%1").arg(next),
               QStringLiteral("型号-%1").arg(next * 7),
               QStringLiteral("部门%1").arg(next % 13),
               QStringLiteral("备注文字第%1行，用于测试流式写入").arg(next),
               QDate(2020, 1, 1).addDays(next % 1500),
               next * 1.25};
        ++next;
        return true;
    };
    // The order matters: reset the peak, take the starting value, write, then take the peak again
    // before the reader opens the file, since the reader's own memory would otherwise be counted.
    const bool measured = resetPeakMemory();
    const qint64 before = peakMemoryKb();
    qint64 calls = 0;
    const QString file = path("big.xlsx");
    // Returning true lets the writer go on; the counter shows that progress is reported along the
    // way.
    const SheetResult r = WriteSpreadsheet(file, s, source, [&](qint64) {
        ++calls;
        return true;
    });
    const qint64 peak = peakMemoryKb();
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.rows, count);
    QCOMPARE(r.lastDataRow, 3 + count);
    // 20000 / 256 is 78 in whole numbers, so at least one report per 256 rows is expected on
    // average.
    QVERIFY(calls >= count / 256);
    // AddressSanitizer keeps freed memory in quarantine: the peak says nothing there.
#ifndef __SANITIZE_ADDRESS__
    if (measured && before > 0)
        QVERIFY2(peak - before < 40 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(peak - before)));
#else
    // With the sanitizer these are set but not compared, and would raise warnings.
    Q_UNUSED(measured);
    Q_UNUSED(before);
    Q_UNUSED(peak);
#endif

    XlsxReader x;
    QVERIFY2(x.open(file), qPrintable(x.errorString()));
    // Three rows up to the captions, 20000 of data, a blank row and the maker row make 20005.
    QCOMPARE(x.rowCount(), 3 + count + 2);
    QCOMPARE(x.text(4, 1), QString("100000"));
    // The first data row is row 4 and holds number 0, so row 20003 holds number 19999.
    QCOMPARE(x.text(3 + count, 2), QStringLiteral("仪器名称%1").arg(count - 1));
    QVERIFY(x.hasBorder(3 + count, 7));
    QCOMPARE(x.text(3 + count + 2, 1), QString("制单员：admin"));
}

void TestSpreadsheet::cancelRemovesFile()
{
    const QString file = path("cancel.xlsx");
    const SheetSettings s = ReminderListSheet("取消", {"a"}, "admin", QDate(2024, 1, 1));
    int produced = 0;
    const SheetResult r = WriteSpreadsheet(
        file, s,
        [&](QVariantList& out) {
            out = {produced++};
            // The source could deliver 5000 rows, far more than are written before the callback
            // stops the export.
            return produced <= 5000;
        },
        [](qint64 written) { return written < 512; });
    QVERIFY(!r.ok);
    QVERIFY(r.cancelled);
    // The callback refuses once 512 rows are written, and the result reports exactly those.
    QCOMPARE(r.rows, 512);
    // After the refusal the source is no longer drained to its end.
    QVERIFY(produced < 5000);
    QVERIFY(!QFile::exists(file));
    // Neither the target nor the partial file beside it may be left behind.
    QVERIFY(!QFile::exists(file + ".part"));
}

void TestSpreadsheet::cancelKeepsEarlierFile()
{
    const QString file = path("earlier.xlsx");
    const SheetSettings s = ReminderListSheet("取消", {"a"}, "admin", QDate(2024, 1, 1));
    QVERIFY(WriteSpreadsheet(file, s, listSource({{"first"}})).ok);
    // A single row is enough for the callback to be asked, so a short export can be cancelled as
    // well. The file from the first write has to survive that.
    const SheetResult r = WriteSpreadsheet(file, s, listSource({{"second"}}), [](qint64) { return false; });
    QVERIFY(r.cancelled);
    XlsxReader x;
    QVERIFY(x.open(file));
    QCOMPARE(x.text(4, 1), QString("first"));
    QVERIFY(WriteSpreadsheet(file, s, listSource({{"third"}})).ok); // a complete one replaces it
    QVERIFY(x.open(file));
    QCOMPARE(x.text(4, 1), QString("third"));
}

// The target's folder does not exist. Such a failure must be told apart from a cancel: ok and
// cancelled are both false, and error says why.
void TestSpreadsheet::failedWriteLeavesNoFile()
{
    const QString file = path("missing-folder/x.xlsx");
    const SheetResult r =
        WriteSpreadsheet(file, ReminderListSheet("t", {"a"}, "u", QDate(2024, 1, 1)), listSource({{"x"}}));
    QVERIFY(!r.ok);
    QVERIFY(!r.cancelled);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!QFile::exists(file));
}

// Letters count in base 26 without a zero, so the table sits on the carries: Z is 26 and AA is 27,
// ZZ is 26 * 26 + 26 = 702 and AAA is 703. XFD, 24 * 676 + 6 * 26 + 4 = 16384, is Excel's last
// column.
void TestSpreadsheet::columnLetters_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("letters");
    QTest::newRow("A") << 1 << "A";
    QTest::newRow("G") << 7 << "G";
    QTest::newRow("Z") << 26 << "Z";
    QTest::newRow("AA") << 27 << "AA";
    QTest::newRow("AB") << 28 << "AB";
    QTest::newRow("AZ") << 52 << "AZ";
    QTest::newRow("ZZ") << 702 << "ZZ";
    QTest::newRow("AAA") << 703 << "AAA";
    QTest::newRow("XFD") << 16384 << "XFD";
}

// Checks both directions with the same pair, and that small letters are read like capitals.
void TestSpreadsheet::columnLetters()
{
    QFETCH(int, number);
    QFETCH(QString, letters);
    QCOMPARE(SheetColumnLetters(number), letters);
    QCOMPARE(SheetColumnNumber(letters), number);
    QCOMPARE(SheetColumnNumber(letters.toLower()), number);
}

// ASCII counts 1 and CJK or full-width characters 2, so "原值(元)" is 2 + 2 + 1 + 2 + 1 = 8. With
// several lines the widest one counts, not their sum. The last row uses a character that takes two
// QChars but must count as one wide character: 2 + 1 = 3.
void TestSpreadsheet::textUnits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ascii") << "abc12" << 5;
    QTest::newRow("cjk") << "仪器名称" << 8;
    QTest::newRow("mixed") << "原值(元)" << 8;
    QTest::newRow("full-width colon") << "制单员：" << 8;
    QTest::newRow("lines") << "ab\n仪器名称\nc" << 8;
    QTest::newRow("ext-b") << QString::fromUcs4(U"\U00020000a") << 3;
}

void TestSpreadsheet::textUnits()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    QCOMPARE(SheetTextUnits(text), units);
}

void TestSpreadsheet::filePathIsSafeAndUnique()
{
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 9, 10));
    const QString first = SpreadsheetFilePath(m_dir.path(), "维修/记录:*?", when);
    // Each of the four forbidden characters becomes an underscore; the last three plus the one
    // before the date make the run of four.
    QCOMPARE(QFileInfo(first).fileName(), QString("维修_记录____20240305_080910.xlsx"));
    // The name is only a proposal until a file is there, so the test creates it; otherwise the
    // same time would give the same name again and no "_2".
    QFile f(first);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString second = SpreadsheetFilePath(m_dir.path(), "维修/记录:*?", when);
    QCOMPARE(QFileInfo(second).fileName(), QString("维修_记录____20240305_080910_2.xlsx"));
    // A title of nothing but spaces falls back to 导出.
    QCOMPARE(QFileInfo(SpreadsheetFilePath(m_dir.path(), "  ", when)).fileName(), QString("导出_20240305_080910.xlsx"));
}

// Workbooks written by other programs keep their strings in a shared table and dates as numbers.
void TestSpreadsheet::readerSharedStringsAndDates()
{
    const QByteArray file = QFile::encodeName(path("shared.xlsx"));
    // libxlsxwriter counts rows and columns from 0, so the date written at 1, 1 is read back at 2,
    // 2.
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "名单");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "统一编号", bold);
    worksheet_write_string(ws, 1, 0, "统一编号", nullptr); // the same shared string
    worksheet_write_number(ws, 1, 1, 45322, date);         // 2024-01-31
    worksheet_write_boolean(ws, 1, 2, 1, nullptr);
    worksheet_write_number(ws, 2, 3, 0.5, nullptr);
    worksheet_set_column(ws, 0, 0, 12.5, nullptr);
    // Closing is what writes the file; it also frees the workbook with its sheets and formats, so
    // wb, ws, date and bold must not be used after it.
    QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

    XlsxReader x;
    QVERIFY2(x.open(path("shared.xlsx")), qPrintable(x.errorString()));
    QCOMPARE(x.sheetNames(), QStringList{"名单"});
    QCOMPARE(x.rowCount(), 3);
    // The single number in D3 sets both the last row and the last column.
    QCOMPARE(x.columnCount(), 4);
    QCOMPARE(x.text(1, 1), QString("统一编号"));
    QVERIFY(x.style(1, 1).bold);
    QCOMPARE(x.text(2, 1), QString("统一编号"));
    QVERIFY(x.style(2, 2).dateFormat);
    QCOMPARE(x.text(2, 2), QString("2024-01-31"));
    QCOMPARE(x.cell(2, 3).type, XlsxCell::Type::Boolean);
    QCOMPARE(x.text(3, 4), QString("0.5"));
    QCOMPARE(x.cell(3, 1).type, XlsxCell::Type::Empty);
    // A position outside the used range gives an empty cell, so callers need not check the bounds
    // first.
    QCOMPARE(x.cell(99, 99).type, XlsxCell::Type::Empty);
    QVERIFY(qAbs(x.columnWidth(1) - 12.5) < 0.15); // whole pixels
    // A column without a width of its own is reported as 0.
    QCOMPARE(x.columnWidth(2), 0.0);
}

void TestSpreadsheet::readerRejectsNonWorkbook()
{
    // The name looks like a workbook but the content is plain text, so the reader has to judge by
    // the content.
    QFile f(path("not.xlsx"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("plain text, not a zip archive");
    f.close();
    XlsxReader x;
    QVERIFY(!x.open(path("not.xlsx")));
    QVERIFY(!x.errorString().isEmpty());
    // The same reader is tried again after a failure, and must hold no rows at the end.
    QVERIFY(!x.open(path("absent.xlsx")));
    QCOMPARE(x.rowCount(), 0);
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"

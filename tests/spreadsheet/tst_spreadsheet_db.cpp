/*
 * Inserts two repair records into a test database, writes them to an .xlsx file and reads the
 * workbook back cell by cell. One data row feeds the writer from a RecordSet through
 * ModelRowSource, the other from a plain QSqlQuery through QueryRowSource. Both then meet the same
 * checks, so the two sources have to give the same sheet.
 */
#include "TestDatabase.h"

#include "foundation/records/RecordSet.h"
#include "foundation/sheets/Spreadsheet.h"
#include "foundation/sheets/XlsxReader.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

// A register exported from the database: dates as yyyy-mm-dd text, money and
// counts as numbers, ticks as 是/否, whether read through the grid's model or
// straight from a forward-only query.
class TestSpreadsheetDb : public QObject
{
    Q_OBJECT

private slots:
    void registerRows_data();
    void registerRows();
};

namespace {

// The order here fixes the sheet columns tested below: date 1, item 2, cost 3, archived tick 4,
// count 5.
const QList<GridColumn> kColumns{
    {"WeiXiuRiQi", "维修日期", GridColumn::Kind::Date},         {"WeiXiuNeiRong", "维修项目", GridColumn::Kind::Text},
    {"WeiXiuFeiYong", "维修费用(元)", GridColumn::Kind::Money}, {"IsNoGuiDang", "是否归档", GridColumn::Kind::Check},
    {"WeiXiuCiShu", "维修次数", GridColumn::Kind::Number},
};

} // namespace

void TestSpreadsheetDb::registerRows_data()
{
    QTest::addColumn<bool>("throughModel");
    QTest::newRow("model") << true;
    QTest::newRow("query") << false;
}

void TestSpreadsheetDb::registerRows()
{
    QFETCH(bool, throughModel);
    TARVEX_SHARED_TEST_DB(t);
    const char* insert = "INSERT INTO C_WeiXiuJiLv (SBBH, WeiXiuRiQi, WeiXiuNeiRong, WeiXiuFeiYong, IsNoGuiDang, "
                         "WeiXiuCiShu) VALUES (:SBBH, :D, :N, :F, :G, :C)";
    QVERIFY(ExecOk(t.db(), insert,
                   {{":SBBH", 7},
                    {":D", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
                    {":N", "更换表笔"},
                    {":F", 35.5},
                    {":G", true},
                    {":C", 1}}));
    // The cost is left null in this record. Its cell has to come out empty, not as 0 or as text.
    QVERIFY(ExecOk(t.db(), insert,
                   {{":SBBH", 7},
                    {":D", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                    {":N", "校准"},
                    {":F", QVariant()},
                    {":G", false},
                    {":C", 2}}));

    QStringList captions;
    for (const GridColumn& c : kColumns)
        captions << c.caption;
    // The frame runs to column J, the tenth, although there are only five captions; that is why a
    // border is expected at row 5, column 10.
    const SheetSettings s =
        RecordSheet("仪器设备维修记录", "0007", "万用表", captions, "J", "admin", QDate(2024, 3, 2));

    QTemporaryDir dir;
    const QString file = dir.filePath("r.xlsx");
    SheetResult r;
    if (throughModel) {
        RecordSet rs(t.db());
        rs.setTable("C_WeiXiuJiLv", "BianHao", RecordSet::KeyMode::Database);
        rs.setQuery("SELECT * FROM C_WeiXiuJiLv WHERE SBBH = :SBBH", {{":SBBH", 7}});
        // Both branches sort by BianHao, because the checks below find each record by its row
        // number.
        rs.setOrderBy("BianHao");
        rs.setColumns(kColumns);
        QVERIFY2(rs.open(), qPrintable(rs.lastError()));
        r = WriteSpreadsheet(file, s, ModelRowSource(&rs, {}, s.columns));
    } else {
        QSqlQuery q(t.db());
        // Forward-only has to be set before the query is prepared. Such a query cannot step back,
        // so the row source must manage with a single pass.
        q.setForwardOnly(true);
        QVERIFY(q.prepare("SELECT * FROM C_WeiXiuJiLv WHERE SBBH = :SBBH ORDER BY BianHao"));
        q.bindValue(":SBBH", 7);
        QVERIFY(q.exec());
        r = WriteSpreadsheet(file, s, QueryRowSource(&q, kColumns));
    }
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.rows, 2);

    XlsxReader x;
    QVERIFY2(x.open(file), qPrintable(x.errorString()));
    // The two records fill rows 4 and 5, and the print date stands in row 7 with month and day
    // unpadded.
    QCOMPARE(x.text(4, 1), QString("2024-02-29"));
    QCOMPARE(x.text(4, 2), QString("更换表笔"));
    QCOMPARE(x.cell(4, 3).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(4, 3).toDouble(), 35.5);
    QCOMPARE(x.text(4, 4), QString("是"));
    QCOMPARE(x.cell(4, 5).type, XlsxCell::Type::Number);
    QCOMPARE(x.text(5, 1), QString("2024-03-01"));
    QCOMPARE(x.cell(5, 3).type, XlsxCell::Type::Empty);
    QCOMPARE(x.text(5, 4), QString("否"));
    QCOMPARE(x.value(5, 5).toDouble(), 2.0);
    QVERIFY(x.hasBorder(5, 10));
    QCOMPARE(x.text(7, 3), QString("打印日期：2024-3-2"));
}

QTEST_GUILESS_MAIN(TestSpreadsheetDb)
#include "tst_spreadsheet_db.moc"

/*
 * Checks the instrument query from the typed criteria down to the exported spreadsheet.
 * BuildInstrumentQuery turns criteria into a statement with bound values, InstrumentQueryList runs
 * it for the grid, and RunExportCommand writes the result to a file that XlsxReader reads back.
 * The tests share one database that is seeded once, so a test that adds rows has to remove them.
 * Expected codes, counts and sums all come from the four instruments in the fixture.
 */
#include "QueryFixtures.h"
#include "TestDatabase.h"

#include "cli/ExportCommand.h"
#include "foundation/sheets/XlsxReader.h"
#include "ledger/InstrumentQuery.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>

using namespace tarvex;
using namespace query_fixture;
using tarvex::test::TestEngine;

// Lets the data tables carry whole criteria through addColumn and QFETCH. It has to stand outside
// any namespace.
Q_DECLARE_METATYPE(tarvex::InstrumentQueryCriteria)

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList listedCodes(const InstrumentQueryList& list)
{
    QStringList codes;
    for (int r = 0; r < list.count(); ++r)
        codes << list.value(r, QStringLiteral("SheBeiBianHao")).toString();
    return codes;
}

// A ticked range; both days belong to it.
QueryDateRange days(QDate from, QDate to)
{
    return {true, from, to};
}

struct CliResult
{
    // Differs from the codes the tests expect, 0 and 2.
    int rc = -1;
    QString out;
    QString err;
};

// Runs the command inside this process; the first list entry takes the place of the program and
// command name. The streams are flushed by hand because their destructors run only after the
// result has been formed.
CliResult runExport(const QStringList& args)
{
    CliResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.rc = RunExportCommand(QStringList{QStringLiteral("tarvex-cli export")} + args, out, err);
    out.flush();
    err.flush();
    return r;
}

} // namespace

class TestInstrumentQuery : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole class, unlike a per-test init(), so the seeded rows are shared by
    // all tests below.
    void initTestCase();
    void cleanupTestCase();

    void conditions_data();
    void conditions();
    void statementBindsOutsideText();
    void categorySubtree();
    void fewValuedCriterionFindsNewValues_data();
    void fewValuedCriterionFindsNewValues();
    void formats_data();
    void formats();
    void resortByMarks();
    void cliExport_data();
    void cliExport();
    void cliUnknownCategory();
    void exportKeepsDatesAndAmounts_data();
    void exportKeepsDatesAndAmounts();

private:
    QStringList databaseArgs() const;

    std::unique_ptr<test::TestDatabase> m_db;
    QTemporaryDir m_home;
};

void TestInstrumentQuery::initTestCase()
{
    // Opened under the main connection's name, because the fixture's db() asks for the main
    // database. It must be open before seed() runs.
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    // No configuration file is ever read from the build folder.
    qputenv("TARVEX_HOME", m_home.path().toUtf8());
    seed();
}

void TestInstrumentQuery::cleanupTestCase()
{
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

// Points the export command at the database the tests use, by file path for SQLite and by a
// connection string otherwise. The command can see the fixture rows because seed() has committed
// them.
QStringList TestInstrumentQuery::databaseArgs() const
{
    if (TestEngine() == Engine::SQLite)
        return {QStringLiteral("--sqlite"), m_db->params().sqlitePath};
    const ConnectionParams& p = m_db->params();
    return {QStringLiteral("--pg"),
            QStringLiteral("host=%1 port=%2 dbname=%3 user=%4").arg(p.host).arg(p.port).arg(p.database, p.user)};
}

void TestInstrumentQuery::conditions_data()
{
    QTest::addColumn<InstrumentQueryCriteria>("criteria");
    QTest::addColumn<QStringList>("codes"); // in code order
    QTest::addColumn<QString>("sum");

    const QStringList all = {"B-003", "C-004", "XA1B", "ya1c"};
    // Starts from empty criteria and applies one change, so a row shows just the fields it fills
    // in.
    const auto with = [](auto set) {
        InstrumentQueryCriteria c;
        set(c);
        return c;
    };
    // 1000.50 + 200.00 + 50.00; the instrument without a price adds nothing.
    QTest::newRow("nothing filled lists every instrument") << InstrumentQueryCriteria() << all << "1,250.50";
    QTest::newRow("spaces only are not filled in")
        << with([](auto& c) { c.code = QStringLiteral("   "); }) << all << "1,250.50";
    QTest::newRow("code contains A1, any case")
        << with([](auto& c) { c.code = QStringLiteral("A1"); }) << QStringList{"XA1B", "ya1c"} << "1,200.50";
    QTest::newRow("typed in lower case") << with([](auto& c) { c.code = QStringLiteral("xa1"); }) << QStringList{"XA1B"}
                                         << "1,000.50";
    // Matches in the middle of the code: B-003 and C-004 contain -00, the other two have no dash.
    // The sum of 50.00 is padded to 0,050.00.
    QTest::newRow("digits and signs alone, nothing to fold")
        << with([](auto& c) { c.code = QStringLiteral("-00"); }) << QStringList{"B-003", "C-004"} << "0,050.00";
    QTest::newRow("name") << with([](auto& c) { c.name = QStringLiteral("水准"); }) << QStringList{"ya1c"}
                          << "0,200.00";
    QTest::newRow("a quote in typed text is data")
        << with([](auto& c) { c.brand = QStringLiteral("O'B"); }) << QStringList{"B-003"} << "0,000.00";
    QTest::newRow("state") << with([](auto& c) { c.state = QStringLiteral("停用"); }) << QStringList{"ya1c"}
                           << "0,200.00";
    QTest::newRow("grade") << with([](auto& c) { c.grade = QStringLiteral("一级"); }) << QStringList{"C-004", "XA1B"}
                           << "1,050.50";
    QTest::newRow("serial, any case") << with([](auto& c) { c.serialNumber = QStringLiteral("sn-"); }) << all
                                      << "1,250.50";
    QTest::newRow("asset number") << with([](auto& c) { c.assetNumber = QStringLiteral("GZ-3"); })
                                  << QStringList{"B-003"} << "0,000.00";
    QTest::newRow("department of the borrowing")
        << with([](auto& c) { c.department = QStringLiteral("一工区"); }) << QStringList{"ya1c"} << "0,200.00";
    // Instrument 1 isn't lent out, so its own department 设备部 is searched. The row before finds
    // instrument 2 through its borrower instead.
    QTest::newRow("department falls back to the managing one")
        << with([](auto& c) { c.department = QStringLiteral("设备"); }) << QStringList{"XA1B"} << "1,000.50";
    // Neither instrument is filed under category 1 itself: XA1B is in 2 and ya1c in 3, which lies
    // below 2.
    QTest::newRow("top category with its subtree")
        << with([](auto& c) { c.categoryId = 1; }) << QStringList{"XA1B", "ya1c"} << "1,200.50";
    QTest::newRow("category at the bottom")
        << with([](auto& c) { c.categoryId = 3; }) << QStringList{"ya1c"} << "0,200.00";
    // The calibration took place at 18:00 on the last day, so the end of the range must reach past
    // midnight at the start of that day.
    QTest::newRow("calibrated in January includes 31st 18:00")
        << with([](auto& c) { c.calibrated = days(QDate(2024, 1, 1), QDate(2024, 1, 31)); }) << QStringList{"XA1B"}
        << "1,000.50";
    QTest::newRow("calibrated on one day")
        << with([](auto& c) { c.calibrated = days(QDate(2024, 1, 31), QDate(2024, 1, 31)); }) << QStringList{"XA1B"}
        << "1,000.50";
    // Instrument 1 does have a calibration on 2023-06-01, but its latest one is from 2024-01-31,
    // and that is the one compared.
    QTest::newRow("an older record does not count")
        << with([](auto& c) { c.calibrated = days(QDate(2023, 6, 1), QDate(2023, 6, 1)); }) << QStringList{}
        << "0,000.00";
    // Twelve months after the latest calibration. XA1B falls on 2025-01-31, while ya1c on
    // 2025-02-01 and B-003 on 2024-12-31 miss the range by one day on either side.
    QTest::newRow("next calibration") << with([](auto& c) {
        c.nextCalibration = days(QDate(2025, 1, 1), QDate(2025, 1, 31));
    }) << QStringList{"XA1B"} << "1,000.50";
    QTest::newRow("bought in January, both ends")
        << with([](auto& c) { c.purchased = days(QDate(2024, 1, 1), QDate(2024, 1, 31)); })
        << QStringList{"XA1B", "ya1c"} << "1,200.50";
    // Had the range counted, XA1B alone would be listed, since it was bought on that day.
    QTest::newRow("unticked dates count for nothing") << with([](auto& c) {
        c.purchased = {false, QDate(2024, 1, 1), QDate(2024, 1, 1)};
    }) << all << "1,250.50";
    // The conditions narrow each other: the name leaves 1 and 2, the grade 1 and 4, the category 1
    // and 2, so instrument 1 remains.
    QTest::newRow("several together") << with([](auto& c) {
        c.name = QStringLiteral("仪");
        c.grade = QStringLiteral("一级");
        c.categoryId = 1;
    }) << QStringList{"XA1B"} << "1,000.50";
    QTest::newRow("nothing found") << with([](auto& c) { c.code = QStringLiteral("ZZZ"); }) << QStringList{}
                                   << "0,000.00";
}

// The list, the count and the sum are three separate results, and they have to agree for the same
// criteria.
void TestInstrumentQuery::conditions()
{
    QFETCH(InstrumentQueryCriteria, criteria);
    QFETCH(QStringList, codes);
    QFETCH(QString, sum);

    InstrumentQueryList list(db());
    QVERIFY2(list.run(criteria), qPrintable(list.queryError()));
    QCOMPARE(listedCodes(list), codes);
    QCOMPARE(list.countText(), QString::number(codes.size()));
    QCOMPARE(list.sumText(), sum);
}

// Fills in every criterion so that each condition appears in the statement, then checks where the
// values went: typed text and dates may appear only among the parameters, never in the SQL.
void TestInstrumentQuery::statementBindsOutsideText()
{
    InstrumentQueryCriteria c;
    c.code = QStringLiteral("x' OR '1'='1");
    c.serialNumber = QStringLiteral("s");
    c.assetNumber = QStringLiteral("g");
    c.name = QStringLiteral("n");
    c.brand = QStringLiteral("b");
    c.grade = QStringLiteral("r");
    c.department = QStringLiteral("d");
    c.state = QStringLiteral("t");
    c.categoryId = 1;
    c.purchased = c.calibrated = c.nextCalibration = days(QDate(2024, 1, 1), QDate(2024, 1, 31));
    InstrumentQueryStatement st;
    QString error;
    QVERIFY2(BuildInstrumentQuery(db(), c, &st, &error), qPrintable(error));

    // keptText is the statement without its sorting; text() adds the ORDER BY.
    QVERIFY(st.keptText.startsWith(QStringLiteral("SELECT * FROM v_YiQiSheBei \nWHERE (BianHao >= 1)")));
    QVERIFY(st.keptText.endsWith(QLatin1Char(' ')));
    QVERIFY(st.text().endsWith(QStringLiteral(" ORDER BY SheBeiBianHao")));
    // Without a single quote mark in the text, no string or date can have been written into it as
    // a literal.
    QVERIFY(!st.keptText.contains(QLatin1Char('\'')));
    // The conditions in the window's order.
    int at = 0;
    // The opening bracket in two of the names tells the column apart from a longer one:
    // XiaCiJianDingRiQi also contains JianDingRiQi, but not directly after a bracket.
    for (const char* column :
         {"SheBeiZhuangTai", "CatalogID in (", "JieYongBuMen", "GouRuRiQi", "(JianDingRiQi", "XiaCiJianDingRiQi",
          "SheBeiPinPai", "SheBeiMingCheng", "SheBeiDengJi", "ChuChangBianHao", "(SheBeiBianHao", "GuZiBianHao"}) {
        const int next = int(st.keptText.indexOf(QString::fromLatin1(column), at));
        // A missing column gives -1 and one out of order isn't found after the last position, so
        // both cases fail here.
        QVERIFY2(next > at, column);
        at = next;
    }
    QHash<QString, QVariant> params;
    for (const auto& [name, value] : st.params)
        params.insert(name, value);
    QCOMPARE(params.value(QStringLiteral(":SheBeiBianHao")), QVariant(QStringLiteral("%x' OR '1'='1%")));
    QCOMPARE(params.value(QStringLiteral(":Str_ShiYouBuMen")), QVariant(QStringLiteral("%d%")));
    // The end of a purchase range is midnight of the last day, whereas the end of a calibration
    // range is 23:59:59, since calibrations carry a time of day.
    QCOMPARE(params.value(QStringLiteral(":Time_GouRuRiQi_End")), QVariant(QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    QCOMPARE(params.value(QStringLiteral(":Time_JianDingRiQi_End")).toDateTime().time().toString(),
             QStringLiteral("23:59:59"));
    // Eight text criteria give one value each and three date ranges two each, 8 + 6 = 14. The
    // category adds none; its ids stand in the text.
    QCOMPARE(params.size(), 14);
}

void TestInstrumentQuery::categorySubtree()
{
    QString error;
    const QList<int> ids = InstrumentCategoryIDs(db(), 1, &error);
    // Compared as a set because only the position of the category itself, at the front, is fixed.
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()), (QSet<int>{1, 2, 3}));
    QCOMPARE(ids.first(), 1);
    // An unknown category is an error that names the id, not an empty subtree. The list below
    // passes the same error on and stays empty.
    QVERIFY(InstrumentCategoryIDs(db(), 99, &error).isEmpty());
    QVERIFY(error.contains(QStringLiteral("99")));

    InstrumentQueryList list(db());
    InstrumentQueryCriteria c;
    c.categoryId = 99;
    QVERIFY(!list.run(c));
    QCOMPARE(list.count(), 0);
    QVERIFY(list.queryError().contains(QStringLiteral("99")));
}

void TestInstrumentQuery::fewValuedCriterionFindsNewValues_data()
{
    QTest::addColumn<int>("otherValues"); // distinct names and brands stored before the query is built
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedBrand");
    QTest::addColumn<bool>("valuesWalked"); // the few values are matched, not every row
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<double>("sum");

    // A-020 is added by the test after the statement has been built. Its 10.00 and the 200.00 of
    // ya1c make 210.
    QTest::newRow("few names") << 0 << "水准"
                               << "" << true << QStringList{"A-020", "ya1c"} << 210.0;
    // Matches "Level DL-07" regardless of case. That instrument has no price, so the sum is 0.
    QTest::newRow("few names, any case") << 0 << "dl"
                                         << "" << true << QStringList{"L-021"} << 0.0;
    QTest::newRow("few brands") << 0 << ""
                                << "徕" << true << QStringList{"A-020", "XA1B"} << 1010.5;
    QTest::newRow("name and brand") << 0 << "仪"
                                    << "徕" << true << QStringList{"A-020", "XA1B"} << 1010.5;
    // With this many distinct names, walking the values is no longer used, yet the result must
    // equal that of the first row.
    QTest::newRow("too many names to walk") << 2001 << "水准"
                                            << "" << false << QStringList{"A-020", "ya1c"} << 210.0;
}

// A criterion matched against a column's distinct values finds what matching
// every row finds, values stored after the query was built included.
void TestInstrumentQuery::fewValuedCriterionFindsNewValues()
{
    QFETCH(int, otherValues);
    QFETCH(QString, typedName);
    QFETCH(QString, typedBrand);
    QFETCH(bool, valuesWalked);
    QFETCH(QStringList, codes);
    QFETCH(double, sum);

    // Set up before the first insert, so the extra rows go even when a check fails and returns
    // early. The fixture's keys 1 to 4 stay below the limit of 20.
    const auto cleanup = qScopeGuard([] { run(QStringLiteral("DELETE FROM D_YiQiSheBei WHERE BianHao >= 20")); });
    {
        Transaction t(db());
        // Keys from 100 up stay clear of 20 to 22, used below. :n is bound once and fills both the
        // name and the brand, so both columns gain the same number of distinct values.
        for (int i = 0; i < otherValues; ++i)
            run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, SheBeiPinPai, "
                               "JianDingZhouQi) VALUES (:b, :c, :n, :n, 12)"),
                {{QStringLiteral(":b"), 100 + i},
                 {QStringLiteral(":c"), QStringLiteral("M-%1").arg(i)},
                 {QStringLiteral(":n"), QStringLiteral("器具 %1").arg(i)}});
        // Without a name or brand: the walk passes over it.
        run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao) VALUES (22, 'N-022')"));
        QVERIFY(t.commit());
    }
    InstrumentQueryCriteria c;
    c.name = typedName;
    c.brand = typedBrand;
    InstrumentQueryStatement st;
    QString error;
    QVERIFY2(BuildInstrumentQuery(db(), c, &st, &error), qPrintable(error));
    // The recursive part of the SQL is the visible sign that distinct values are walked instead of
    // rows.
    QCOMPARE(st.keptText.contains(QStringLiteral("WITH RECURSIVE")), valuesWalked);
    QVERIFY(!st.keptText.contains(QLatin1Char('\'')));

    // The order matters: these rows are stored after BuildInstrumentQuery, so a statement holding
    // a list of values found at that time would miss them.
    addInstrument(20, "A-020", "数字水准仪", 0, "一级", "在用", QDate(2024, 5, 1), 10.0, "徕卡", "SN-20", "M3");
    addInstrument(21, "L-021", "Level DL-07", 0, "一级", "在用", QDate(2024, 5, 1), kNone, "", "SN-21", "M3");
    // Asks for the code column alone, which is why value(0) is the code below.
    QSqlQuery rows;
    QVERIFY2(OpenQueryRows(db(), st, QueryReadOrder({}, st), &rows, &error, {QStringLiteral("SheBeiBianHao")}),
             qPrintable(error));
    QStringList found;
    while (rows.next())
        found << rows.value(0).toString();
    QCOMPARE(found, codes);
    // The totals come from a query of their own and have to match the rows just read.
    QueryTotals totals;
    QVERIFY2(ReadQueryTotals(db(), st, &totals, &error), qPrintable(error));
    QCOMPARE(totals.count, qint64(codes.size()));
    QCOMPARE(totals.sum, sum);
}

// The total is padded to four digits before the point, comma included, the grid amount to two: 5
// becomes 0,005.00 and 05.00.
void TestInstrumentQuery::formats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("total"); // "0,000.00"
    QTest::addColumn<QString>("grid");  // "#,#00.00"

    QTest::newRow("zero") << 0.0 << "0,000.00"
                          << "00.00";
    QTest::newRow("one digit") << 5.0 << "0,005.00"
                               << "05.00";
    QTest::newRow("three digits") << 123.45 << "0,123.45"
                                  << "123.45";
    QTest::newRow("thousands") << 1000.0 << "1,000.00"
                               << "1,000.00";
    QTest::newRow("millions") << 1234567.8 << "1,234,567.80"
                              << "1,234,567.80";
    // Rounding has to come before grouping, since it carries into a new thousand.
    QTest::newRow("rounded up to the next unit") << 999.999 << "1,000.00"
                                                 << "1,000.00";
    QTest::newRow("negative") << -123.45 << "-0,123.45"
                              << "-123.45";
    // The sign is dropped once the rounded amount is zero.
    QTest::newRow("negative that rounds to zero") << -0.001 << "0,000.00"
                                                  << "00.00";
}

void TestInstrumentQuery::formats()
{
    QFETCH(double, value);
    QFETCH(QString, total);
    QFETCH(QString, grid);
    QCOMPARE(FormatQueryTotal(value), total);
    QCOMPARE(FormatGridMoney(value), grid);
}

void TestInstrumentQuery::resortByMarks()
{
    InstrumentQueryList list(db());
    QVERIFY(list.run({}));
    // Puts the current row on ya1c to see whether it follows the instrument through the sorting.
    list.setCurrentRow(listedCodes(list).indexOf(QStringLiteral("ya1c")));

    list.sortMarks().click(QStringLiteral("XingHaoGuiGe"), false);
    QVERIFY2(list.resort(), qPrintable(list.queryError()));
    // Sorted by model, M1 before M2. Within a model the instruments come in the order of their
    // keys, 1, 3 and then 2, 4, not by code.
    QCOMPARE(listedCodes(list), (QStringList{"XA1B", "B-003", "ya1c", "C-004"}));
    // A first click with true adds the column as a second sort key, ascending; the second click
    // turns it to descending.
    list.sortMarks().click(QStringLiteral("ChuChangBianHao"), true);
    list.sortMarks().click(QStringLiteral("ChuChangBianHao"), true);
    // A column the grid does not sort by never reaches the text.
    list.sortMarks().click(QStringLiteral("GouRuRiQi"), true);
    QCOMPARE(QueryOrderBy(list.sortMarks()), QStringLiteral("XingHaoGuiGe, ChuChangBianHao DESC "));
    QVERIFY2(list.resort(), qPrintable(list.queryError()));
    // Within M1, SN-3 comes before SN-1, and within M2, SN-4 before SN-2.
    QCOMPARE(listedCodes(list), (QStringList{"B-003", "XA1B", "C-004", "ya1c"}));
    // ya1c has moved to the last row and is still the current one.
    QCOMPARE(list.value(QStringLiteral("SheBeiBianHao")).toString(), QStringLiteral("ya1c"));
    // The arrow shows the direction and the digit the rank among the sort keys.
    QCOMPARE(list.headerData(5, Qt::Horizontal).toString(), QStringLiteral("型号规格 ▲1"));
    QCOMPARE(list.headerData(4, Qt::Horizontal).toString(), QStringLiteral("出厂编号 ▼2"));
    QCOMPARE(list.countText(), QStringLiteral("4"));

    // Running the criteria again starts from code order.
    QVERIFY(list.run({}));
    QCOMPARE(listedCodes(list), (QStringList{"B-003", "C-004", "XA1B", "ya1c"}));
    QCOMPARE(list.headerData(5, Qt::Horizontal).toString(), QStringLiteral("型号规格"));
}

void TestInstrumentQuery::cliExport_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("summary");

    QTest::newRow("every instrument") << QStringList{} << QStringList{"B-003", "C-004", "XA1B", "ya1c"}
                                      << "仪器设备数量统计:4台";
    QTest::newRow("a category with its subtree")
        << QStringList{"--category", "1"} << QStringList{"XA1B", "ya1c"} << "仪器设备数量统计:2台";
}

// Reads the sheet back by position: title in row 1, headings in row 3, instruments from row 4. The
// summary follows directly after the last instrument, so for four instruments it is in row 8 and
// the footer with the account in row 9.
void TestInstrumentQuery::cliExport()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, codes);
    QFETCH(QString, summary);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const CliResult r = runExport(QStringList{"--out", path, "--account", "tester"} + args + databaseArgs());
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.contains(QString::number(codes.size())));

    XlsxReader x;
    QVERIFY2(x.open(path), qPrintable(x.errorString()));
    QCOMPARE(x.text(1, 6), QStringLiteral("仪器设备查询"));
    QCOMPARE(x.text(3, 1), QStringLiteral("统一编号"));
    QCOMPARE(x.text(3, 28), QStringLiteral("检定人"));
    QStringList listed;
    for (int row = 4; row < 4 + codes.size(); ++row)
        listed << x.text(row, 1);
    QCOMPARE(listed, codes);
    const int after = 4 + int(codes.size());
    QCOMPARE(x.text(after, 1), summary);
    QCOMPARE(x.text(after + 1, 1), QStringLiteral("制单员：tester"));
}

// Dates are date cells and amounts numbers, so that a spreadsheet filters and sums them; empty stays empty.
void TestInstrumentQuery::exportKeepsDatesAndAmounts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QDate>("bought");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QDate>("calibrated");

    // Row numbers follow the code order starting at row 4. An invalid date or QVariant stands for
    // a cell that has to be empty.
    QTest::newRow("no price") << 4 << "B-003" << QDate(2024, 2, 1) << QVariant() << QDate(2023, 12, 31);
    QTest::newRow("no dates") << 5 << "C-004" << QDate() << QVariant(50.0) << QDate();
    QTest::newRow("calibrated in the evening")
        << 6 << "XA1B" << QDate(2024, 1, 1) << QVariant(1000.5) << QDate(2024, 1, 31);
}

void TestInstrumentQuery::exportKeepsDatesAndAmounts()
{
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(QDate, bought);
    QFETCH(QVariant, price);
    QFETCH(QDate, calibrated);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const CliResult r = runExport(QStringList{"--out", path} + databaseArgs());
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    XlsxReader x;
    QVERIFY2(x.open(path), qPrintable(x.errorString()));
    QCOMPARE(x.text(row, 1), code);
    // Without an expected date the cell must be truly empty, not an empty text. Otherwise it has
    // to be a real date cell as well as show the right day.
    const auto checkDate = [&](int column, const QDate& expected) {
        if (!expected.isValid())
            return x.cell(row, column).type == XlsxCell::Type::Empty;
        return x.isDate(x.cell(row, column)) && x.text(row, column) == expected.toString(QStringLiteral("yyyy-MM-dd"));
    };
    QVERIFY(checkDate(11, bought));
    // For XA1B the stored time is 18:00, but the cell shows the day alone.
    QVERIFY(checkDate(22, calibrated));
    QCOMPARE(x.value(row, 10), price);
    // The type is checked too, because an amount stored as text could look the same and not be
    // summed.
    QCOMPARE(x.cell(row, 10).type, price.isValid() ? XlsxCell::Type::Number : XlsxCell::Type::Empty);
    QCOMPARE(x.value(row, 21), QVariant(12.0)); // 检定周期(月)
}

// Wrong arguments end with code 2. An unknown category is named in the error output and leaves no
// file behind; an id that isn't a number and a missing --out are refused in the same way.
void TestInstrumentQuery::cliUnknownCategory()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    const CliResult r = runExport(QStringList{"--out", path, "--category", "99"} + databaseArgs());
    QCOMPARE(r.rc, 2);
    QVERIFY2(r.err.contains(QStringLiteral("99")), qPrintable(r.err));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(runExport(QStringList{"--out", path, "--category", "x"} + databaseArgs()).rc, 2);
    QCOMPARE(runExport(databaseArgs()).rc, 2); // no --out
}

// No widgets are involved, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestInstrumentQuery)
#include "tst_instrumentquery.moc"

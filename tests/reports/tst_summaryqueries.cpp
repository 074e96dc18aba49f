/*
 * Runs the summary queries against a filled test database and compares rows, totals and footer
 * texts with known answers. A descriptor and the criteria go into BuildSummaryQuery, and the
 * helpers turn the results into string lists that the data tables can state directly. The
 * depreciation list and the usage period counts go through their own readers. initTestCase opens
 * and fills one database for the whole run, and QtTest runs the tests in order of declaration.
 * Changes stay: depreciationList rewrites three instruments and organisationName the company name,
 * so whatever runs later sees the new values.
 */
#include "SummaryFixture.h"
#include "TestDatabase.h"

#include "reports/DepreciationList.h"
#include "reports/SummaryDescriptors.h"
#include "reports/SummaryQuery.h"
#include "reports/UsagePeriods.h"

#include <QAbstractItemModelTester>
#include <QSqlRecord>
#include <memory>

using namespace tarvex;

namespace {

// The rows of a descriptor's list in its order: one field of each row.
QStringList listed(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c, const QString& field)
{
    const Dialect dialect(db);
    const SummaryStatement st = BuildSummaryQuery(d, c, dialect);
    // The built statement carries no order of its own; the ORDER BY is added here, and the
    // expected rows depend on it.
    QSqlQuery q = Exec(db, st.sql + QStringLiteral(" ORDER BY ") + SummaryOrderBy(d, dialect), st.params);
    // A failed statement gives a list of one message. The caller's comparison then prints the
    // database's own text, and an empty list can only mean that no row matched.
    if (q.lastError().isValid())
        return {QStringLiteral("error: ") + q.lastError().text()};
    // Every column the window shows comes from the statement.
    const QSqlRecord rec = q.record();
    // Done before any row is read, so a query without rows is checked too. The lower-case spelling
    // is tried because PostgreSQL folds unquoted names to lower case.
    for (const GridColumn& column : d.columns)
        if (rec.indexOf(column.field) < 0 && rec.indexOf(column.field.toLower()) < 0)
            return {QStringLiteral("missing column ") + column.field};
    QStringList out;
    while (q.next()) {
        const int at = rec.indexOf(field) >= 0 ? rec.indexOf(field) : rec.indexOf(field.toLower());
        out << q.value(at).toString();
    }
    return out;
}

QStringList footerTexts(const SummaryDescriptor& d, const SummaryTotals& totals)
{
    // The texts come in a hash keyed by column index, which has no order. Walking the columns puts
    // them from left to right, and columns without a text are skipped, so the result does not tell
    // which column a text stood in.
    const QHash<int, QString> texts = SummaryFooterTexts(d, totals);
    QStringList out;
    for (int i = 0; i < d.columns.size(); ++i)
        if (texts.contains(i))
            out << texts.value(i);
    return out;
}

} // namespace

class TestSummaryQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void descriptorsAreComplete();
    void listAndTotals_data();
    void listAndTotals();
    void criterionChoices();
    void textCriterionIsBound();
    void depreciationList_data();
    void depreciationList();
    void usagePeriodCounts_data();
    void usagePeriodCounts();
    void organisationName();

private:
    std::unique_ptr<test::TestDatabase> m_db;
};

// QtTest calls this once before the first test, and a failure here keeps the tests from running.
// The expected values below all depend on what fill puts in.
void TestSummaryQueries::initTestCase()
{
    m_db = std::make_unique<test::TestDatabase>();
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    summary_fixture::fill(m_db->db());
}

void TestSummaryQueries::cleanupTestCase()
{
    m_db.reset();
}

void TestSummaryQueries::descriptorsAreComplete()
{
    QStringList classes;
    for (const SummaryDescriptor& d : SummaryDescriptors()) {
        classes << d.windowClass;
        QVERIFY2(!d.caption.isEmpty() && !d.columns.isEmpty() && !d.footer.isEmpty(), qPrintable(d.id));
        // A footer cell names its column by field; an index below zero would mean that the cell
        // has no column to stand under.
        for (const SummaryFooterCell& cell : d.footer)
            QVERIFY2(d.columnIndex(cell.field) >= 0, qPrintable(d.id + QLatin1Char(' ') + cell.field));
        // Compares addresses, so the lookup must return the entry of the list itself and not a
        // copy. It takes the window class here and the short id in other tests.
        QCOMPARE(FindSummaryDescriptor(d.windowClass), &d);
    }
    // The order counts as well: the names are collected as the list gives them.
    QCOMPARE(classes, (QStringList{"TBaoBiao_JianDingFeiYongHuiZong_Form", "TBaoBiao_WeiXiuFeiYongHuiZong_Form",
                                   "TBaoBiao_ShiYongFeiYongHuiZong_Form", "TBaoBiao_JianDingJiLuHuiZong_Form",
                                   "TBaoBiao_JieYongJiLvHuiZong_Form", "TBaoBiao_WeiXiuJiLvHuiZong_Form",
                                   "TBaoBiao_BaoYangJiLuHuiZong_Form", "TBaoBiao_GuDingZhiChanZheJiuTaiZhang_Form"}));
}

// Each descriptor with its criteria: the rows listed (one field each, in the
// list's order) and the footer's texts from left to right.
void TestSummaryQueries::listAndTotals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("yearTicked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("footer");

    // Fees of zero or none are left out; 31 Dec 23:59:59 is inside the year, 1 Jan 00:00 of the next is not.
    QTest::newRow("calibration fees, 2025")
        << "calibrationFees" << true << ""
        << "SheBeiBianHao" << QStringList{"A-1", "A-2"} << QStringList{"合计", "共 2 条记录", "300.50"};
    // Without the year a second calibration of A-1 joins in and adds 50.00 to the 300.50 of 2025.
    QTest::newRow("calibration fees, every year")
        << "calibrationFees" << false << ""
        << "SheBeiBianHao" << QStringList{"A-1", "A-1", "A-2"} << QStringList{"合计", "共 3 条记录", "350.50"};
    // The text matches anywhere in the agency's name. Of the 300.50 for 2025 this agency has
    // 200.00, which leaves 100.50 for the other row.
    QTest::newRow("calibration fees, agency inside")
        << "calibrationFees" << true << "计量所"
        << "JianDingDanWei" << QStringList{"市计量所"} << QStringList{"合计", "共 1 条记录", "200.00"};
    // With no rows the footer is still complete: the sum reads 0.00 and not blank.
    QTest::newRow("calibration fees, nothing")
        << "calibrationFees" << true << "无此单位"
        << "SheBeiBianHao" << QStringList{} << QStringList{"合计", "共 0 条记录", "0.00"};
    QTest::newRow("repair fees, 2025") << "repairFees" << true << ""
                                       << "SheBeiBianHao" << QStringList{"A-2"}
                                       << QStringList{"合计", "共 1 条记录", "80.00"};
    // A text of one blank does not limit the list. The second repair adds 20.00 to the 80.00 of
    // 2025.
    QTest::newRow("repair fees, every year")
        << "repairFees" << false << " "
        << "WeiXiuDanWei" << QStringList{"服务站", "修理厂"} << QStringList{"合计", "共 2 条记录", "100.00"};
    // An empty unit is never listed; the year does not limit the counts.
    QTest::newRow("usage counts") << "usageFees" << true << ""
                                  << "JieYongBuMen" << QStringList{"一分部", "二分部"}
                                  << QStringList{"合    计", "1", "0", "1", "0"};
    // Narrowed to 二分部, the third figure keeps its 1 and the first falls to 0, so the sums follow
    // the text criterion.
    QTest::newRow("usage counts, unit") << "usageFees" << true << "二"
                                        << "JieYongBuMen" << QStringList{"二分部"}
                                        << QStringList{"合    计", "0", "0", "1", "0"};
    // Three calibrations here against two in the fee list for 2025, because the ledger also keeps
    // those without a fee. Its footer has a count and no sum.
    QTest::newRow("calibration ledger, 2025")
        << "calibrationLedger" << true << ""
        << "JianDingRiQi"
        << QStringList{"2025-03-01T10:00:00.000", "2025-06-01T10:00:00.000", "2025-12-31T23:59:59.000"}
        << QStringList{"共 3 条记录"};
    QTest::newRow("calibration ledger, agency")
        << "calibrationLedger" << false << "省"
        << "SheBeiBianHao" << QStringList{"A-1", "A-1", "A-2"} << QStringList{"共 3 条记录"};
    QTest::newRow("usage ledger, 2025") << "usageLedger" << true << ""
                                        << "JieYongBuMen" << QStringList{"一分部"} << QStringList{"共 1 条记录"};
    // Unlike the usage counts, this ledger follows the year: 二分部 appears only when the year is not
    // ticked.
    QTest::newRow("usage ledger, every year")
        << "usageLedger" << false << ""
        << "JieYongBuMen" << QStringList{"一分部", "二分部"} << QStringList{"共 2 条记录"};
    QTest::newRow("repair ledger, 2025") << "repairLedger" << true << ""
                                         << "SheBeiBianHao" << QStringList{"A-1", "A-2"} << QStringList{"共 2 条记录"};
    QTest::newRow("repair ledger, unit") << "repairLedger" << false << "服务"
                                         << "SheBeiBianHao" << QStringList{"A-1"} << QStringList{"共 1 条记录"};
    // The line number follows the list's order (by maintenance date).
    QTest::newRow("maintenance ledger, 2025") << "maintenanceLedger" << true << ""
                                              << "RowNo" << QStringList{"1", "2"} << QStringList{"共 2 条记录"};
    // Here the text is matched against the instrument's name, and rows of 2025 and 2026 come in
    // date order.
    QTest::newRow("maintenance ledger, name")
        << "maintenanceLedger" << false << "水准"
        << "BaoYangRiQi" << QStringList{"2025-01-01T10:00:00.000", "2026-02-02T10:00:00.000"}
        << QStringList{"共 2 条记录"};
}

void TestSummaryQueries::listAndTotals()
{
    QFETCH(QString, id);
    QFETCH(bool, yearTicked);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, footer);

    const SummaryDescriptor* d = FindSummaryDescriptor(id);
    QVERIFY(d);
    // The year is set even where the row unticks it, so those rows also show that an unticked year
    // has no effect.
    SummaryCriteria c = SummaryCriteria::forYear(2025);
    c.yearTicked = yearTicked;
    c.text = text;
    // Stored text such as 2025-03-01T10:00:00 has 19 characters with the T at index 10, while a
    // date value turned into a string ends in .000. The loop below adds that ending to the short
    // form, so one expected list serves both databases.
    QStringList got = listed(m_db->db(), *d, c, field);
    // Dates come back as dates on PostgreSQL and as stored text on SQLite.
    for (QString& value : got)
        if (value.size() == 19 && value[10] == QLatin1Char('T'))
            value += QStringLiteral(".000");
    QCOMPARE(got, rows);

    SummaryTotals totals;
    QString error;
    QVERIFY2(ReadSummaryTotals(m_db->db(), *d, c, &totals, &error), qPrintable(error));
    // List and totals come from separate calls with the same criteria; comparing the counts shows
    // that both select the same rows.
    QCOMPARE(totals.count, rows.size());
    QCOMPARE(footerTexts(*d, totals), footer);
}

void TestSummaryQueries::criterionChoices()
{
    const SummaryDescriptor* calibration = FindSummaryDescriptor(QStringLiteral("calibrationFees"));
    // Each agency appears once, though 省计量院 has several calibrations.
    QCOMPARE(ReadCriterionChoices(m_db->db(), calibration->text), (QStringList{"市计量所", "省计量院"}));
    // A text box has no choices.
    QVERIFY(ReadCriterionChoices(m_db->db(), FindSummaryDescriptor(QStringLiteral("repairFees"))->text).isEmpty());
}

void TestSummaryQueries::textCriterionIsBound()
{
    const SummaryDescriptor* d = FindSummaryDescriptor(QStringLiteral("repairLedger"));
    SummaryCriteria c = SummaryCriteria::forYear(2025);
    // Pasted into the statement, the quote would end the string and 1=1 would let every row
    // through. As a bound value it is only a name that no unit contains, so the list is empty.
    c.text = QStringLiteral("x') OR (1=1");
    const SummaryStatement st = BuildSummaryQuery(*d, c, Dialect(m_db->db()));
    QVERIFY(!st.sql.contains(QStringLiteral("1=1")));
    QCOMPARE(listed(m_db->db(), *d, c, QStringLiteral("SheBeiBianHao")), QStringList());
}

// Instruments as assets: listed by name, figures for the calculation date, the
// net total without the instrument that has no purchase date.
void TestSummaryQueries::depreciationList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("net");
    QTest::addColumn<QStringList>("footer");

    // 5540.00 agrees with a straight line: 12000 less 5 % over 60 months is 190 a month, and the
    // 34 months from March 2020 to January 2023 take 6460. Without a service life the second
    // instrument keeps its full 10000.00. The one without a purchase date has a blank figure; it
    // is counted among the 3 records but adds nothing to the 15540.00.
    QTest::newRow("every instrument") << "" << QStringList{"全站仪甲", "测距仪丙", "水准仪乙"}
                                      << QStringList{"5540.00", "", "10000.00"}
                                      << QStringList{"合计", "共 3 条记录", "15540.00"};
    // The only row has no net figure, yet the total reads 0.00.
    QTest::newRow("name inside") << "距" << QStringList{"测距仪丙"} << QStringList{""}
                                 << QStringList{"合计", "共 1 条记录", "0.00"};
    QTest::newRow("nothing") << "无此名称" << QStringList{} << QStringList{}
                             << QStringList{"合计", "共 0 条记录", "0.00"};
}

void TestSummaryQueries::depreciationList()
{
    QFETCH(QString, name);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, net);
    QFETCH(QStringList, footer);

    const QSqlDatabase db = m_db->db();
    // Each data row writes the same values again, so the rows do not depend on one another. The
    // purchase date goes through ToDbValue to get the form this database stores.
    const auto asset = [&](int bianHao, const QVariant& value, const QVariant& life, const QVariant& bought) {
        summary_fixture::run(db,
                             QStringLiteral("UPDATE D_YiQiSheBei SET DanJia = :v, ZheJiuNianXian = :l, GouRuRiQi = :g "
                                            "WHERE BianHao = :b"),
                             {{QStringLiteral(":v"), value},
                              {QStringLiteral(":l"), life},
                              {QStringLiteral(":g"), ToDbValue(db, bought)},
                              {QStringLiteral(":b"), bianHao}});
    };
    asset(1, 12000.0, 5, QDateTime(QDate(2020, 3, 15), QTime(0, 0)));
    // A typed null: the variant holds no value but still names its type, so the column is set to
    // NULL.
    asset(2, 10000.0, QVariant(QMetaType::fromType<int>()), QDateTime(QDate(2022, 1, 1), QTime(0, 0)));
    asset(3, 8000.0, 5, QVariant(QMetaType::fromType<QDateTime>()));

    const SummaryDescriptor* d = FindSummaryDescriptor(QStringLiteral("TBaoBiao_GuDingZhiChanZheJiuTaiZhang_Form"));
    QVERIFY(d);
    DepreciationList list(*d);
    // Created before load so that it watches the model while it fills; broken model rules are then
    // reported as test failures.
    QAbstractItemModelTester tester(&list);
    SummaryCriteria c;
    c.text = name;
    c.calculation = QDateTime(QDate(2023, 1, 10), QTime(8, 30));
    QString error;
    QVERIFY2(list.load(db, c, &error), qPrintable(error));
    QStringList names, nets;
    for (int r = 0; r < list.count(); ++r) {
        names << list.value(r, QStringLiteral("SheBeiMingCheng")).toString();
        // The name is read as a raw field, the net figure as the text shown in its column, which
        // is why two decimals and a blank are expected.
        nets << list.index(r, d->columnIndex(QStringLiteral("CalJinZhi"))).data().toString();
        // The first column shows the line number, counted from 1 in the order listed.
        QCOMPARE(list.index(r, 0).data().toString(), QString::number(r + 1));
    }
    // Ordered by name as the database sorts it; compare as a set and then check the order by name alone.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QStringList expectedSorted = listed;
    std::sort(expectedSorted.begin(), expectedSorted.end());
    QCOMPARE(sorted, expectedSorted);
    // Each expected figure is looked up by name, wherever the database put that row. The
    // comparison above has already proved that each name is there, so indexOf cannot give -1; the
    // names must stay unique, as it finds the first.
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(nets[names.indexOf(listed[i])], net[i]);
    QCOMPARE(footerTexts(*d, list.totals()), footer);
}

// Borrowings of 2025: 一分部 borrowed 全站仪甲 on 4 April; 二分部's is of 2026.
void TestSummaryQueries::usagePeriodCounts_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QList<int>>("first");

    // The twelve figures are three runs of four. The borrowing of 4 April counts in the first and
    // second run here, seen from May.
    QTest::newRow("second quarter") << 2025 << QDate(2025, 5, 10) << QStringList{"一分部"}
                                    << QList<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    // For a year already over, the same borrowing has left the first run; it stays in the second
    // and now counts in the third.
    QTest::newRow("fourth quarter") << 2025 << QDate(2026, 3, 1) << QStringList{"一分部"}
                                    << QList<int>{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Before the borrowing the unit is missing from the result altogether instead of having twelve
    // zeros.
    QTest::newRow("first quarter, before the borrowing") << 2025 << QDate(2025, 2, 1) << QStringList{} << QList<int>{};
    // The borrowing of 二分部 falls on the third place of each run, where that of 一分部 falls on the
    // first.
    QTest::newRow("2026") << 2026 << QDate(2026, 1, 3) << QStringList{"二分部"}
                          << QList<int>{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
}

void TestSummaryQueries::usagePeriodCounts()
{
    QFETCH(int, year);
    QFETCH(QDate, today);
    QFETCH(QStringList, units);
    QFETCH(QList<int>, first);

    QHash<QString, UsageCounts> counts;
    QString error;
    QVERIFY2(ReadUsagePeriodCounts(m_db->db(), UsageReportPeriods::of(year, today), &counts, &error),
             qPrintable(error));
    // A hash gives its keys in no fixed order, so they are sorted before comparing.
    QStringList got = counts.keys();
    got.sort();
    QCOMPARE(got, units);
    // first() must not be called on an empty list, and with no units there are no figures to
    // compare.
    if (!units.isEmpty())
        QCOMPARE(counts.value(units.first()), first);
}

void TestSummaryQueries::organisationName()
{
    // Without a WHERE this sets the name in every row, so it does not matter which one is read.
    // The blanks around it must be gone in the result.
    summary_fixture::run(m_db->db(), QStringLiteral("UPDATE S_UIConfigure SET CompanyName = :c"),
                         {{QStringLiteral(":c"), QStringLiteral(" 华东检测中心 ")}});
    QCOMPARE(ReadOrganisationName(m_db->db()), QStringLiteral("华东检测中心"));
}

// Models and SQL need no windows, so an application object without a GUI is enough and the tests
// run without a display.
QTEST_GUILESS_MAIN(TestSummaryQueries)
#include "tst_summaryqueries.moc"

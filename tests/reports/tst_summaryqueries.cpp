#include "SummaryFixture.h"
#include "TestDatabase.h"

#include "reports/SummaryDescriptors.h"
#include "reports/SummaryQuery.h"

#include <QSqlRecord>
#include <memory>

using namespace tarvex;

namespace {

// The rows of a descriptor's list in its order: one field of each row.
QStringList listed(const QSqlDatabase& db, const SummaryDescriptor& d, const SummaryCriteria& c, const QString& field)
{
    const Dialect dialect(db);
    const SummaryStatement st = BuildSummaryQuery(d, c, dialect);
    QSqlQuery q = Exec(db, st.sql + QStringLiteral(" ORDER BY ") + SummaryOrderBy(d, dialect), st.params);
    if (q.lastError().isValid())
        return {QStringLiteral("error: ") + q.lastError().text()};
    // Every column the window shows comes from the statement.
    const QSqlRecord rec = q.record();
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

private:
    std::unique_ptr<test::TestDatabase> m_db;
};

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
        for (const SummaryFooterCell& cell : d.footer)
            QVERIFY2(d.columnIndex(cell.field) >= 0, qPrintable(d.id + QLatin1Char(' ') + cell.field));
        QCOMPARE(FindSummaryDescriptor(d.windowClass), &d);
    }
    QCOMPARE(classes, (QStringList{"TBaoBiao_JianDingFeiYongHuiZong_Form", "TBaoBiao_WeiXiuFeiYongHuiZong_Form",
                                   "TBaoBiao_ShiYongFeiYongHuiZong_Form", "TBaoBiao_JianDingJiLuHuiZong_Form",
                                   "TBaoBiao_JieYongJiLvHuiZong_Form", "TBaoBiao_WeiXiuJiLvHuiZong_Form",
                                   "TBaoBiao_BaoYangJiLuHuiZong_Form"}));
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
    QTest::newRow("calibration fees, 2025") << "calibrationFees" << true << "" << "SheBeiBianHao"
                                            << QStringList{"A-1", "A-2"}
                                            << QStringList{"合计", "共 2 条记录", "300.50"};
    QTest::newRow("calibration fees, every year") << "calibrationFees" << false << "" << "SheBeiBianHao"
                                                  << QStringList{"A-1", "A-1", "A-2"}
                                                  << QStringList{"合计", "共 3 条记录", "350.50"};
    QTest::newRow("calibration fees, agency inside") << "calibrationFees" << true << "计量所" << "JianDingDanWei"
                                                     << QStringList{"市计量所"}
                                                     << QStringList{"合计", "共 1 条记录", "200.00"};
    QTest::newRow("calibration fees, nothing") << "calibrationFees" << true << "无此单位" << "SheBeiBianHao"
                                               << QStringList{} << QStringList{"合计", "共 0 条记录", "0.00"};
    QTest::newRow("repair fees, 2025") << "repairFees" << true << "" << "SheBeiBianHao" << QStringList{"A-2"}
                                       << QStringList{"合计", "共 1 条记录", "80.00"};
    QTest::newRow("repair fees, every year") << "repairFees" << false << " " << "WeiXiuDanWei"
                                             << QStringList{"服务站", "修理厂"}
                                             << QStringList{"合计", "共 2 条记录", "100.00"};
    // An empty unit is never listed; the year does not limit the counts.
    QTest::newRow("usage counts") << "usageFees" << true << "" << "JieYongBuMen" << QStringList{"一分部", "二分部"}
                                  << QStringList{"合    计", "1", "0", "1", "0"};
    QTest::newRow("usage counts, unit") << "usageFees" << true << "二" << "JieYongBuMen" << QStringList{"二分部"}
                                        << QStringList{"合    计", "0", "0", "1", "0"};
    QTest::newRow("calibration ledger, 2025") << "calibrationLedger" << true << "" << "JianDingRiQi"
                                              << QStringList{"2025-03-01T10:00:00.000", "2025-06-01T10:00:00.000",
                                                             "2025-12-31T23:59:59.000"}
                                              << QStringList{"共 3 条记录"};
    QTest::newRow("calibration ledger, agency") << "calibrationLedger" << false << "省" << "SheBeiBianHao"
                                                << QStringList{"A-1", "A-1", "A-2"} << QStringList{"共 3 条记录"};
    QTest::newRow("usage ledger, 2025") << "usageLedger" << true << "" << "JieYongBuMen" << QStringList{"一分部"}
                                        << QStringList{"共 1 条记录"};
    QTest::newRow("usage ledger, every year") << "usageLedger" << false << "" << "JieYongBuMen"
                                              << QStringList{"一分部", "二分部"} << QStringList{"共 2 条记录"};
    QTest::newRow("repair ledger, 2025") << "repairLedger" << true << "" << "SheBeiBianHao"
                                         << QStringList{"A-1", "A-2"} << QStringList{"共 2 条记录"};
    QTest::newRow("repair ledger, unit") << "repairLedger" << false << "服务" << "SheBeiBianHao"
                                         << QStringList{"A-1"} << QStringList{"共 1 条记录"};
    // The line number follows the list's order (by maintenance date).
    QTest::newRow("maintenance ledger, 2025") << "maintenanceLedger" << true << "" << "RowNo"
                                              << QStringList{"1", "2"} << QStringList{"共 2 条记录"};
    QTest::newRow("maintenance ledger, name") << "maintenanceLedger" << false << "水准" << "BaoYangRiQi"
                                              << QStringList{"2025-01-01T10:00:00.000", "2026-02-02T10:00:00.000"}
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
    SummaryCriteria c = SummaryCriteria::forYear(2025);
    c.yearTicked = yearTicked;
    c.text = text;
    QStringList got = listed(m_db->db(), *d, c, field);
    // Dates come back as dates on PostgreSQL and as stored text on SQLite.
    for (QString& value : got)
        if (value.size() == 19 && value[10] == QLatin1Char('T'))
            value += QStringLiteral(".000");
    QCOMPARE(got, rows);

    SummaryTotals totals;
    QString error;
    QVERIFY2(ReadSummaryTotals(m_db->db(), *d, c, &totals, &error), qPrintable(error));
    QCOMPARE(totals.count, rows.size());
    QCOMPARE(footerTexts(*d, totals), footer);
}

void TestSummaryQueries::criterionChoices()
{
    const SummaryDescriptor* calibration = FindSummaryDescriptor(QStringLiteral("calibrationFees"));
    QCOMPARE(ReadCriterionChoices(m_db->db(), calibration->text), (QStringList{"市计量所", "省计量院"}));
    // A text box has no choices.
    QVERIFY(ReadCriterionChoices(m_db->db(), FindSummaryDescriptor(QStringLiteral("repairFees"))->text).isEmpty());
}

void TestSummaryQueries::textCriterionIsBound()
{
    const SummaryDescriptor* d = FindSummaryDescriptor(QStringLiteral("repairLedger"));
    SummaryCriteria c = SummaryCriteria::forYear(2025);
    c.text = QStringLiteral("x') OR (1=1");
    const SummaryStatement st = BuildSummaryQuery(*d, c, Dialect(m_db->db()));
    QVERIFY(!st.sql.contains(QStringLiteral("1=1")));
    QCOMPARE(listed(m_db->db(), *d, c, QStringLiteral("SheBeiBianHao")), QStringList());
}

QTEST_GUILESS_MAIN(TestSummaryQueries)
#include "tst_summaryqueries.moc"

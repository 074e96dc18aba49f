#include "ListWalk.h"
#include "TestDatabase.h"

#include "foundation/records/RecordSet.h"

#include <QTest>

using namespace tarvex;

namespace {

constexpr int kRows = 1500;
constexpr int kPage = 40;

} // namespace

// A long list sorted by two columns, the second one empty on some rows, read
// a page at a time by the order's values: from the page beside one held, from
// anchors, around a row found by its key. Every row shows once, where the
// engine puts it (each engine puts empty values at its own end).
class TestSoughtPages : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listsEveryRowOnce_data();
    void listsEveryRowOnce();

private:
    QSqlDatabase m_db;
};

void TestSoughtPages::init()
{
    TARVEX_SHARED_TEST_DB(t);
    m_db = t.db();
    // Five names in long runs; within a run, a model on two rows of three.
    QString error;
    QVERIFY2(ExecOk(m_db,
                    QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe, "
                                   "CatalogID, JianDingZhouQi) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                   "FROM n WHERE i < %1) SELECT i, 'SB' || i, 'name' || (i % 5), CASE WHEN i % 3 = 0 "
                                   "THEN NULL ELSE 'M' || (i % 4) END, 1, 12 FROM n")
                        .arg(kRows),
                    {}, &error),
             qPrintable(error));
}

void TestSoughtPages::listsEveryRowOnce_data()
{
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("totalOrder"); // ties by key, the way the last term runs
    QTest::newRow("name, model") << QStringLiteral("SheBeiMingCheng, XingHaoGuiGe")
                                 << QStringLiteral("SheBeiMingCheng, XingHaoGuiGe, BianHao");
    QTest::newRow("name, model, descending") << QStringLiteral("SheBeiMingCheng DESC, XingHaoGuiGe DESC")
                                             << QStringLiteral("SheBeiMingCheng DESC, XingHaoGuiGe DESC, BianHao DESC");
    QTest::newRow("model between name and code")
        << QStringLiteral("SheBeiMingCheng, XingHaoGuiGe, SheBeiBianHao")
        << QStringLiteral("SheBeiMingCheng, XingHaoGuiGe, SheBeiBianHao, BianHao");
}

void TestSoughtPages::listsEveryRowOnce()
{
    QFETCH(QString, orderBy);
    QFETCH(QString, totalOrder);
    const QString select =
        QStringLiteral("SELECT BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe FROM D_YiQiSheBei");
    QList<int> expected;
    QSqlQuery all = Exec(m_db, select + QStringLiteral(" ORDER BY ") + totalOrder);
    while (all.next())
        expected << all.value(0).toInt();
    QCOMPARE(expected.size(), kRows);

    RecordSet rs(m_db);
    rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
    rs.setPageSize(kPage);
    rs.setHeldPages(2);
    rs.setAnchoring(1000, 64);
    rs.setQuery(select);
    rs.setOrderBy(orderBy);
    const auto listed = [&](int row) { return rs.keyAt(row).toInt(); };

    // Scrolled down and up again, each page read from the one beside it; then jumps far
    // away, read from the anchors.
    test::walkList(rs, expected, 30, 613);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rs.hasAnchors());
    // Rows found by their key (with a model, so that their place is counted) and the rows around them.
    for (const int row : {1001, 333, 778, 1460}) {
        QVERIFY2(rs.open(), qPrintable(rs.lastError()));
        int at = row;
        while (expected[at] % 3 == 0)
            at = (at + 1) % kRows;
        const int key = expected[at];
        QCOMPARE(rs.rowOfKey(key), at);
        for (int r = std::max(0, at - kPage - 2); r < std::min(kRows, at + kPage + 2); ++r)
            QCOMPARE(listed(r), expected[r]);
    }
}

QTEST_GUILESS_MAIN(TestSoughtPages)
#include "tst_soughtpages.moc"

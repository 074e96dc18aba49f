#include "TestDatabase.h"

#include "foundation/records/RecordSet.h"
#include "ledger/LedgerStore.h"

#include <QTest>

using namespace tarvex;

namespace {

constexpr int kRows = 1000;
constexpr int kPage = 32;

} // namespace

// A long list sorted again by a column keeps its current row, and the rows
// shown around it are those of the new order.
class TestResortedLists : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keepsItsRowInTheNewOrder_data();
    void keepsItsRowInTheNewOrder();
    void keepsARowAppendedSinceOpen();

private:
    // The whole list in small pages, two of them held.
    void openPaged(LedgerListModel& rs, LedgerStore& store);
    // Keys in the order the database gives for the list's order (ties by key).
    QList<qlonglong> expectedKeys(const QString& orderBy) const;
    QSqlDatabase m_db;
};

void TestResortedLists::init()
{
    TARVEX_SHARED_TEST_DB(t);
    m_db = t.db();
    // Names repeat and prices tie, so that the key decides among equals (the way the last mark runs).
    QString error;
    QVERIFY2(
        ExecOk(m_db,
               QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe, "
                              "DanJia, CatalogID, JianDingZhouQi) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                              "SELECT i + 1 FROM n WHERE i < %1) SELECT i, 'SB' || (%1 + 1 - i), 'name' || (i % 13), "
                              "'M' || ((i * 37) % 101), (i * 7) % 50, 1, 12 FROM n")
                   .arg(kRows),
               {}, &error),
        qPrintable(error));
}

QList<qlonglong> TestResortedLists::expectedKeys(const QString& orderBy) const
{
    QList<qlonglong> keys;
    QSqlQuery q = Exec(m_db, QStringLiteral("SELECT BianHao FROM D_YiQiSheBei ORDER BY ") + orderBy);
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

void TestResortedLists::keepsItsRowInTheNewOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("clicks"); // a second click reverses the order
    QTest::addColumn<int>("row");    // the current row before sorting, in code order
    QTest::addColumn<QString>("orderBy");
    QTest::newRow("name, a row near the top") << "SheBeiMingCheng" << 1 << 5 << "SheBeiMingCheng, BianHao";
    QTest::newRow("name, a row deep down") << "SheBeiMingCheng" << 1 << 777 << "SheBeiMingCheng, BianHao";
    QTest::newRow("price descending") << "DanJia" << 2 << 400 << "DanJia DESC, BianHao DESC";
    QTest::newRow("model, the last row") << "XingHaoGuiGe" << 1 << kRows - 1 << "XingHaoGuiGe, BianHao";
    QTest::newRow("model descending, the first row") << "XingHaoGuiGe" << 2 << 0 << "XingHaoGuiGe DESC, BianHao DESC";
}

void TestResortedLists::openPaged(LedgerListModel& rs, LedgerStore& store)
{
    rs.setPageSize(kPage);
    rs.setHeldPages(2);
    rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
    QVERIFY2(store.showCatalogs(rs, {}), qPrintable(rs.lastError()));
}

void TestResortedLists::keepsItsRowInTheNewOrder()
{
    QFETCH(QString, field);
    QFETCH(int, clicks);
    QFETCH(int, row);
    QFETCH(QString, orderBy);
    LedgerListModel rs(m_db);
    LedgerStore store(m_db);
    openPaged(rs, store);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rs.setCurrentRow(row));
    const QVariant key = rs.currentKey();

    for (int i = 0; i < clicks; ++i) {
        QVERIFY(rs.sortMarks().click(field, false));
        QVERIFY2(store.showSorted(rs, rs.sortMarks(), rs.currentKey()), qPrintable(rs.lastError()));
        QCOMPARE(rs.currentKey().toLongLong(), key.toLongLong());
    }
    const QList<qlonglong> expected = expectedKeys(orderBy);
    QCOMPARE(rs.count(), kRows);
    QCOMPARE(rs.currentRow(), int(expected.indexOf(key.toLongLong())));
    // The rows around it, across page boundaries, with their own values.
    const int from = std::max(0, rs.currentRow() - kPage - 3);
    const int to = std::min(kRows - 1, rs.currentRow() + kPage + 3);
    for (int r = from; r <= to; ++r) {
        QCOMPARE(rs.keyAt(r).toLongLong(), expected[r]);
        QCOMPARE(rs.value(r, QStringLiteral("SheBeiBianHao")).toString(),
                 QStringLiteral("SB%1").arg(kRows + 1 - expected[r]));
    }
    QCOMPARE(rs.value(QStringLiteral("BianHao")).toLongLong(), key.toLongLong());
}

void TestResortedLists::keepsARowAppendedSinceOpen()
{
    LedgerListModel rs(m_db);
    LedgerStore store(m_db);
    openPaged(rs, store);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(rs.append());
    rs.setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("SB0000"));
    rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("name0"));
    rs.setValue(QStringLiteral("CatalogID"), 1);
    QVERIFY2(rs.post(), qPrintable(rs.lastError()));
    QCOMPARE(rs.currentRow(), kRows);
    const QVariant key = rs.currentKey();

    // Stored now, it takes its place in the sorted list.
    QVERIFY(rs.sortMarks().click(QStringLiteral("SheBeiMingCheng"), false));
    QVERIFY2(store.showSorted(rs, rs.sortMarks(), key), qPrintable(rs.lastError()));
    const QList<qlonglong> expected = expectedKeys(QStringLiteral("SheBeiMingCheng, BianHao"));
    QCOMPARE(rs.count(), kRows + 1);
    QCOMPARE(rs.currentKey().toLongLong(), key.toLongLong());
    QCOMPARE(rs.currentRow(), int(expected.indexOf(key.toLongLong())));
    for (int r = std::max(0, rs.currentRow() - 2); r <= std::min(kRows, rs.currentRow() + 2); ++r)
        QCOMPARE(rs.keyAt(r).toLongLong(), expected[r]);
}

QTEST_MAIN(TestResortedLists)
#include "tst_resortedlists.moc"

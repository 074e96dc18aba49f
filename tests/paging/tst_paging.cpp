#include "ListWalk.h"
#include "TestDatabase.h"

#include "documents/CatalogTree.h"
#include "foundation/records/RecordSet.h"
#include "ledger/LedgerStore.h"

#include <QSet>
#include <QTest>

using namespace tarvex;

namespace {

constexpr int kRows = 3000;
constexpr int kOrphanEvery = 100; // filed under a category the tree does not hold

// The code of the instrument with key i: codes run the other way round to keys.
QString codeOf(int key)
{
    return QStringLiteral("SB%1").arg(kRows + 1 - key, 5, 10, QLatin1Char('0'));
}

// The key of the instrument listed at row r when the list is ordered by code.
int keyAtRowByCode(int row)
{
    return kRows - row;
}

} // namespace

// Long lists on a RecordSet read pages as they are asked for and let go of the
// far ones; everything its users rely on still works on such a list.
class TestPaging : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void scrolledEndToEndStaysBounded_data();
    void scrolledEndToEndStaysBounded();
    void countIsRightAtOpen_data();
    void countIsRightAtOpen();
    void movesAndFindsOnAPagedList_data();
    void movesAndFindsOnAPagedList();
    void keepsItsRowOnReopen_data();
    void keepsItsRowOnReopen();
    void appendsAndDeletesOnAPagedList();
    void findWrapsAround_data();
    void findWrapsAround();
    void rootListsEveryInstrumentUnfiltered();
    void categoryWithSubcategoriesPagesInCodeOrder_data();
    void categoryWithSubcategoriesPagesInCodeOrder();
    void seeksPagesInAnyOrder_data();
    void seeksPagesInAnyOrder();

private:
    QSqlDatabase db() const { return m_db; }
    QSqlDatabase m_db;
};

void TestPaging::init()
{
    TARVEX_SHARED_TEST_DB(t);
    m_db = t.db();
    const bool pg = EngineOf(m_db) == Engine::PostgreSQL;
    const QString last = QString::number(kRows + 1);
    const QString code = pg ? QStringLiteral("'SB' || lpad((") + last + QStringLiteral(" - i)::text, 5, '0')")
                            : QStringLiteral("printf('SB%05d', ") + last + QStringLiteral(" - i)");
    QString error;
    QVERIFY2(ExecOk(m_db,
                    QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (1, 0, '甲类', 0), "
                                   "(2, 0, '乙类', 0)"),
                    {}, &error),
             qPrintable(error));
    QVERIFY2(ExecOk(m_db,
                    QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID, "
                                   "JianDingZhouQi) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) SELECT i, %2, 'name' || (i % 7), CASE WHEN i % %3 = 0 THEN 99 "
                                   "ELSE 1 + i % 2 END, 12 FROM n")
                        .arg(QString::number(kRows), code, QString::number(kOrphanEvery)),
                    {}, &error),
             qPrintable(error));
    QVERIFY(ExecOk(m_db, QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiMingCheng = '远处' WHERE BianHao = 7")));
}

namespace {

// The ledger's list on the whole tree, or a plain list without a key statement.
struct PagedList
{
    explicit PagedList(QSqlDatabase db, int pageSize, int heldPages = 2)
        : rs(db), store(db), tree(CatalogInstances::InstrumentCategories(), db)
    {
        rs.setPageSize(pageSize);
        rs.setHeldPages(heldPages);
        rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
        tree.LoadTree();
    }
    bool openLedger(int catalogId = CatalogTree::RootID, const QVariant& keep = {})
    {
        return store.showCategory(rs, tree, catalogId, keep);
    }
    bool openPlain(const QVariant& keep = {})
    {
        rs.setQuery(QStringLiteral("SELECT BianHao, SheBeiBianHao, SheBeiMingCheng FROM D_YiQiSheBei"));
        rs.setOrderBy(QStringLiteral("SheBeiBianHao"));
        return rs.open(keep);
    }
    bool open(bool ledger, const QVariant& keep = {})
    {
        return ledger ? openLedger(CatalogTree::RootID, keep) : openPlain(keep);
    }

    LedgerListModel rs;
    LedgerStore store;
    CatalogTree tree;
};

} // namespace

void TestPaging::scrolledEndToEndStaysBounded_data()
{
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("heldPages");
    QTest::newRow("ledger, pages of 50") << true << 50 << 2;
    QTest::newRow("ledger, pages of 128, four held") << true << 128 << 4;
    QTest::newRow("plain list, pages of 64") << false << 64 << 3;
}

void TestPaging::scrolledEndToEndStaysBounded()
{
    QFETCH(bool, ledger);
    QFETCH(int, pageSize);
    QFETCH(int, heldPages);
    PagedList l(db(), pageSize, heldPages);
    QVERIFY2(l.open(ledger), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.count(), kRows);
    const int bound = (heldPages + 1) * pageSize; // the current row's page stays besides
    int most = 0;
    // Down as a grid asks for its rows, then up again.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kRows; ++i) {
            const int row = pass == 0 ? i : kRows - 1 - i;
            QCOMPARE(l.rs.value(row, QStringLiteral("SheBeiBianHao")).toString(), codeOf(keyAtRowByCode(row)));
            QCOMPARE(l.rs.keyAt(row).toInt(), keyAtRowByCode(row));
            most = std::max(most, l.rs.heldRows());
        }
    }
    QVERIFY2(most <= bound, qPrintable(QStringLiteral("held %1 rows").arg(most)));
    // Moving the current row end to end holds no more.
    QVERIFY(l.rs.first());
    while (!l.rs.atLast())
        QVERIFY(l.rs.next());
    QCOMPARE(l.rs.currentKey().toInt(), keyAtRowByCode(kRows - 1));
    QVERIFY(l.rs.heldRows() <= bound);
}

void TestPaging::countIsRightAtOpen_data()
{
    QTest::addColumn<int>("catalogId");
    QTest::addColumn<int>("expected");
    const int orphans = kRows / kOrphanEvery;
    QTest::newRow("root") << int(CatalogTree::RootID) << kRows;
    // Even keys go under category 1, odd ones under 2; the orphans' keys are even.
    QTest::newRow("category 1") << 1 << kRows / 2 - orphans;
    QTest::newRow("category 2") << 2 << kRows / 2;
}

void TestPaging::countIsRightAtOpen()
{
    QFETCH(int, catalogId);
    QFETCH(int, expected);
    PagedList l(db(), 40);
    QVERIFY2(l.openLedger(catalogId), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.count(), expected);
    QCOMPARE(l.rs.rowCount(), expected);
    QVERIFY(l.rs.heldRows() <= 40); // the first page at most
    QCOMPARE(l.rs.currentRow(), 0);
}

void TestPaging::movesAndFindsOnAPagedList_data()
{
    QTest::addColumn<bool>("ledger");
    QTest::newRow("ledger") << true;
    QTest::newRow("plain list") << false;
}

void TestPaging::movesAndFindsOnAPagedList()
{
    QFETCH(bool, ledger);
    PagedList l(db(), 32);
    QVERIFY(l.open(ledger));
    QVERIFY(l.rs.last());
    QCOMPARE(l.rs.currentRow(), kRows - 1);
    QCOMPARE(l.rs.currentKey().toInt(), 1);
    QVERIFY(l.rs.prior());
    QCOMPARE(l.rs.value(QStringLiteral("SheBeiBianHao")).toString(), codeOf(2));
    QVERIFY(l.rs.setCurrentRow(1500));
    QCOMPARE(l.rs.currentKey().toInt(), keyAtRowByCode(1500));
    QVERIFY(l.rs.next());
    QCOMPARE(l.rs.currentKey().toInt(), keyAtRowByCode(1501));
    QVERIFY(l.rs.first());
    QCOMPARE(l.rs.currentKey().toInt(), kRows);

    // By a value far down the list, by key, and not at all.
    QVERIFY(l.rs.locate(QStringLiteral("SheBeiMingCheng"), QStringLiteral("远处")));
    QCOMPARE(l.rs.currentKey().toInt(), 7);
    QCOMPARE(l.rs.currentRow(), kRows - 7);
    QVERIFY(l.rs.locate(QStringLiteral("SheBeiBianHao"), codeOf(2000)));
    QCOMPARE(l.rs.currentKey().toInt(), 2000);
    QVERIFY(l.rs.locate(QStringLiteral("BianHao"), 10));
    QCOMPARE(l.rs.currentRow(), keyAtRowByCode(0) - 10);
    QVERIFY(!l.rs.locate(QStringLiteral("SheBeiMingCheng"), QStringLiteral("没有")));
    QCOMPARE(l.rs.currentKey().toInt(), 10);
    QCOMPARE(l.rs.rowOfKey(kRows + 5), -1);
    QCOMPARE(LedgerStore::rowOfKey(l.rs, 3), kRows - 3);
}

void TestPaging::keepsItsRowOnReopen_data()
{
    QTest::addColumn<bool>("ledger");
    QTest::addColumn<bool>("sameList"); // the row is held: refresh; else a list opened afresh
    QTest::newRow("ledger, refreshed") << true << true;
    QTest::newRow("ledger, opened afresh") << true << false;
    QTest::newRow("plain list, refreshed") << false << true;
    QTest::newRow("plain list, opened afresh") << false << false;
}

void TestPaging::keepsItsRowOnReopen()
{
    QFETCH(bool, ledger);
    QFETCH(bool, sameList);
    PagedList l(db(), 32);
    QVERIFY(l.open(ledger));
    QVERIFY(l.rs.setCurrentRow(2345));
    const QVariant key = l.rs.currentKey();
    if (sameList) {
        QVERIFY(l.rs.refresh());
        QCOMPARE(l.rs.currentRow(), 2345);
        QCOMPARE(l.rs.currentKey(), key);
    } else {
        PagedList other(db(), 32);
        QVERIFY(other.open(ledger, key));
        QCOMPARE(other.rs.currentRow(), 2345);
        QCOMPARE(other.rs.currentKey().toInt(), key.toInt());
        QVERIFY(other.rs.heldRows() <= 2 * 32);
    }
    // A key no longer listed leaves the first row current.
    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM D_YiQiSheBei WHERE BianHao = :b"), {{QStringLiteral(":b"), key}}));
    QVERIFY(l.rs.open(key));
    QCOMPARE(l.rs.count(), kRows - 1);
    QCOMPARE(l.rs.currentRow(), 0);
}

void TestPaging::appendsAndDeletesOnAPagedList()
{
    PagedList l(db(), 32);
    QVERIFY(l.openLedger());
    QVERIFY(l.rs.setCurrentRow(1000));
    // Appended at the end and saved: it stays there, once, however the list is read.
    QVERIFY(l.rs.append());
    QCOMPARE(l.rs.currentRow(), kRows);
    l.rs.setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("AAA-new")); // would sort first
    l.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("新仪器"));
    QVERIFY2(l.rs.post(), qPrintable(l.rs.lastError()));
    const QVariant added = l.rs.currentKey();
    QVERIFY(!added.isNull());
    QCOMPARE(l.rs.count(), kRows + 1);
    QCOMPARE(l.rs.value(QStringLiteral("SheBeiMingCheng")).toString(), QStringLiteral("新仪器"));
    QSet<int> seen;
    for (int row = 0; row < l.rs.count(); ++row)
        seen.insert(l.rs.keyAt(row).toInt());
    QCOMPARE(seen.size(), kRows + 1);
    QCOMPARE(l.rs.keyAt(0).toInt(), kRows);
    QCOMPARE(l.rs.rowOfKey(added), kRows);

    // An insert cancelled leaves nothing behind.
    QVERIFY(l.rs.append());
    l.rs.cancel();
    QCOMPARE(l.rs.count(), kRows + 1);
    QCOMPARE(l.rs.currentRow(), kRows);

    // Deleting a row in the middle: the rows after it move up a place.
    QVERIFY(l.rs.setCurrentRow(1000));
    const int deleted = l.rs.currentKey().toInt();
    QVERIFY2(l.rs.removeCurrent(), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.count(), kRows);
    QCOMPARE(l.rs.currentRow(), 1000);
    QCOMPARE(l.rs.currentKey().toInt(), keyAtRowByCode(1001));
    QCOMPARE(l.rs.keyAt(999).toInt(), keyAtRowByCode(999));
    QCOMPARE(l.rs.keyAt(kRows - 2).toInt(), keyAtRowByCode(kRows - 1));
    QCOMPARE(l.rs.keyAt(kRows - 1), added);
    QCOMPARE(l.rs.rowOfKey(deleted), -1);
    // The appended row deleted from the end.
    QVERIFY(l.rs.last());
    QVERIFY(l.rs.removeCurrent());
    QCOMPARE(l.rs.count(), kRows - 1);
    QCOMPARE(l.rs.currentKey().toInt(), 1);
    // Edited far down and saved: the new value is shown and stored.
    QVERIFY(l.rs.setCurrentRow(2500));
    const QVariant edited = l.rs.currentKey();
    l.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("改过"));
    QVERIFY(l.rs.first());
    QCOMPARE(l.rs.value(2500, QStringLiteral("SheBeiMingCheng")).toString(), QStringLiteral("改过"));
    QSqlQuery q = Exec(db(), QStringLiteral("SELECT SheBeiMingCheng FROM D_YiQiSheBei WHERE BianHao = :b"),
                       {{QStringLiteral(":b"), edited}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("改过"));
}

void TestPaging::findWrapsAround_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");
    // Keys 7 and 2990 match: rows kRows - 7 and 10.
    QTest::newRow("forward from the top") << 0 << true << 10;
    QTest::newRow("forward past the last match wraps") << kRows - 7 << true << 10;
    QTest::newRow("forward in between") << 10 << true << kRows - 7;
    QTest::newRow("backward from the top wraps") << 5 << false << kRows - 7;
    QTest::newRow("backward in between") << kRows - 7 << false << 10;
}

void TestPaging::findWrapsAround()
{
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    PagedList l(db(), 32);
    QVERIFY(l.openLedger());
    QCOMPARE(LedgerStore::nextMatchingRow(l.rs, {7, 2990}, from, forward), expected);
    QVERIFY(l.rs.heldRows() <= 3 * 32);
}

void TestPaging::rootListsEveryInstrumentUnfiltered()
{
    QVERIFY(!LedgerStore::keySelect().contains(QLatin1String("CatalogID")));
    QVERIFY(!LedgerStore(db()).listSelect().contains(QLatin1String("CatalogID IN")));
    PagedList l(db(), 64);
    QVERIFY(l.openLedger(CatalogTree::RootID));
    // Instruments filed under a category the tree does not hold are listed too.
    QCOMPARE(l.rs.count(), kRows);
    QVERIFY(l.rs.locate(QStringLiteral("BianHao"), kOrphanEvery * 3));
    QCOMPARE(l.rs.value(QStringLiteral("CatalogID")).toInt(), 99);
    // The rows carry the list's joined columns.
    QVERIFY(l.rs.locate(QStringLiteral("BianHao"), 1));
    QCOMPARE(l.rs.value(QStringLiteral("Lookup_YiQiType")).toString(), QStringLiteral("乙类"));
}

void TestPaging::categoryWithSubcategoriesPagesInCodeOrder_data()
{
    QTest::addColumn<int>("farRow"); // past the middle its page is read from the end
    QTest::newRow("near the start") << 300;
    QTest::newRow("near the end") << 1700;
}

void TestPaging::categoryWithSubcategoriesPagesInCodeOrder()
{
    QFETCH(int, farRow);
    // Category 3 under 1, holding every third odd key: category 1 then lists
    // the even keys and those, their codes interleaved.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (3, 1, '甲一', 1)")));
    QVERIFY(
        ExecOk(db(), QStringLiteral("UPDATE D_YiQiSheBei SET CatalogID = 3 WHERE CatalogID = 2 AND BianHao % 3 = 0")));
    QList<int> expected; // keys in code order: the greatest key first
    for (int key = kRows; key >= 1; --key)
        if ((key % 2 == 0 && key % kOrphanEvery != 0) || (key % 2 == 1 && key % 3 == 0))
            expected << key;
    PagedList l(db(), 40);
    QVERIFY2(l.openLedger(1), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.count(), int(expected.size()));
    QVERIFY(l.rs.setCurrentRow(farRow));
    QCOMPARE(l.rs.currentKey().toInt(), expected[farRow]);
    QCOMPARE(l.rs.value(QStringLiteral("SheBeiBianHao")).toString(), codeOf(expected[farRow]));
    QCOMPARE(l.rs.value(QStringLiteral("Lookup_YiQiType")).toString(),
             expected[farRow] % 2 == 0 ? QStringLiteral("甲类") : QStringLiteral("甲一"));
    // Moving there read the rows around it, not its whole page.
    QVERIFY(l.rs.heldRows() < 40);
    QVERIFY(l.rs.last());
    QCOMPARE(l.rs.currentKey().toInt(), expected.last());
    QList<int> listed;
    for (int row = 0; row < l.rs.count(); ++row)
        listed << l.rs.keyAt(row).toInt();
    QCOMPARE(listed, expected);
    QCOMPARE(l.rs.rowOfKey(expected[farRow + 1]), farRow + 1);
}

QTEST_GUILESS_MAIN(TestPaging)
#include "tst_paging.moc"

void TestPaging::seeksPagesInAnyOrder_data()
{
    // Names repeat (seven of them) and a model is set on some rows only, so
    // that pages start and end inside runs of equal values and among empty ones.
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<bool>("anchored"); // the order can be sought: anchors are read
    QTest::newRow("repeated names") << QStringLiteral("SheBeiMingCheng") << true;
    QTest::newRow("repeated names, descending") << QStringLiteral("SheBeiMingCheng DESC") << true;
    QTest::newRow("two columns") << QStringLiteral("SheBeiMingCheng, SheBeiBianHao") << true;
    // No index leads with the model: numbering its rows would sort them all, so no anchors.
    QTest::newRow("empty values among them") << QStringLiteral("XingHaoGuiGe") << false;
    QTest::newRow("empty values, descending") << QStringLiteral("XingHaoGuiGe DESC, BianHao DESC") << false;
    QTest::newRow("directions mixed: by offset") << QStringLiteral("SheBeiMingCheng, SheBeiBianHao DESC") << false;
}

void TestPaging::seeksPagesInAnyOrder()
{
    QFETCH(QString, orderBy);
    QFETCH(bool, anchored);
    QVERIFY(ExecOk(
        db(), QStringLiteral("UPDATE D_YiQiSheBei SET XingHaoGuiGe = 'M' || (BianHao % 5) WHERE BianHao % 3 <> 0")));
    const QString select =
        QStringLiteral("SELECT BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe FROM D_YiQiSheBei");
    // Ties go by key, the way the last term runs.
    const QString order = orderBy.contains(QLatin1String("BianHao DESC")) ? orderBy
                          : orderBy.endsWith(QLatin1String("DESC"))       ? orderBy + QStringLiteral(", BianHao DESC")
                                                                          : orderBy + QStringLiteral(", BianHao");
    QList<int> expected; // as the engine orders the whole list
    QSqlQuery all = Exec(db(), select + QStringLiteral(" ORDER BY ") + order);
    while (all.next())
        expected << all.value(0).toInt();
    QCOMPARE(expected.size(), kRows);

    RecordSet rs(db());
    rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
    rs.setPageSize(50);
    rs.setHeldPages(2);
    rs.setAnchoring(1000, 64);
    rs.setQuery(select);
    rs.setOrderBy(orderBy);
    const auto listed = [&](int row) { return rs.keyAt(row).toInt(); };

    // Down and up again, then jumps far away, with the anchors read (where the order allows them).
    test::walkList(rs, expected, 40, 1543);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rs.hasAnchors(), anchored);
    // A row found by its key, far from what is held.
    for (const int row : {2999, 1234, 0, 1777}) {
        QVERIFY2(rs.open(), qPrintable(rs.lastError()));
        QCOMPARE(rs.rowOfKey(expected[row]), row);
        QCOMPARE(listed(row + (row < kRows - 1 ? 1 : -1)), expected[row + (row < kRows - 1 ? 1 : -1)]);
    }
    // A row deleted in the middle: the rows and anchors after it move up a place.
    QVERIFY(rs.open());
    QCOMPARE(listed(2600), expected[2600]);
    QVERIFY(rs.setCurrentRow(1500));
    QVERIFY2(rs.removeCurrent(), qPrintable(rs.lastError()));
    expected.removeAt(1500);
    for (const int row : {1500, 2777, 1499, 2950, 1501})
        QCOMPARE(listed(row), expected[row]);
    QCOMPARE(rs.count(), kRows - 1);
}

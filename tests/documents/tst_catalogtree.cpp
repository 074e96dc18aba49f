/*
 * Checks CatalogTree on test databases, for plain and coded catalog tables. A test usually writes
 * rows with insertCatalogs, loads a tree, edits it, and then compares both the tree in memory and
 * the stored rows with what is expected. Data rows carry a Which value, which instanceOf turns
 * into the catalog's description and fileRecord into fitting records. The tests that delete or
 * fail halfway also watch the record tables and their dependents, since a catalog goes together
 * with what is filed under it.
 */
#include "CatalogFixtures.h"
#include "TestDatabase.h"

#include "documents/CatalogTree.h"

#include <QSet>
#include <QtTest>
#include <functional>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Unscoped, so its values convert to the int that the data columns hold. The switches below treat
// any value they do not list as Certificates; a new value needs its own case in both.
enum Which { Ledger, Names, Documents, Standards, Certificates };

const TCatalogInstance& instanceOf(int which)
{
    switch (which) {
    case Ledger:
        return CatalogInstances::InstrumentCategories();
    case Names:
        return CatalogInstances::NameCategories();
    case Documents:
        return CatalogInstances::DocumentCatalogs();
    case Standards:
        return CatalogInstances::StandardCategories();
    default:
        return CatalogInstances::CertificateCategories();
    }
}

// Reads the table and not the tree, so a test can tell a change that was saved from one made in
// memory alone. The column and table become part of the text, while the ID is bound.
QVariant stored(const QSqlDatabase& db, const TCatalogInstance& in, const char* column, int id)
{
    return ScalarValue(db,
                       QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(QLatin1String(column), in.CatalogTable),
                       {{QStringLiteral(":id"), id}});
}

// Files one record (with a dependent row where the record table has them)
// under a catalog; key distinguishes the records.
bool fileRecord(const QSqlDatabase& db, int which, int catalogId, int key)
{
    // Both values are offered to each statement, though some use just one of them: the dependent
    // rows take the key alone, the names the catalog alone.
    const auto run = [&](const char* sql) {
        QString error;
        const bool ok = ExecOk(db, QString::fromLatin1(sql),
                               {{QStringLiteral(":c"), catalogId}, {QStringLiteral(":k"), key}}, &error);
        if (!ok)
            qWarning() << sql << error;
        return ok;
    };
    switch (which) {
    // The && stops at the first insert that fails. The rows below the record repeat its key, so a
    // record with key 11 has dependents that are found under 11.
    case Ledger:
        return run("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, CatalogID) VALUES (:k, 'SB' || CAST(:k AS "
                   "VARCHAR(20)), :c)") &&
               run("INSERT INTO C_JianDingRiQi (SBBH, JianDingDanWei) VALUES (:k, 'x')") &&
               run("INSERT INTO C_FuJian (BianHao, SBBH, sName) VALUES (:k, :k, 'x')") &&
               run("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingDanWei) VALUES (:k, 'x')");
    case Names:
        // The key is not used here: the records all bear the same name and differ in their
        // catalog.
        return run("INSERT INTO J_SheBeiMingCheng (SheBeiMingCheng, CatalogID) VALUES ('n', :c)");
    case Documents:
        return run("INSERT INTO Experience_File (FileID, CatalogID, FileType, FileName) VALUES (:k, :c, :c, 'f')");
    case Standards:
        // CatalogID means two things here: in D_BiaoZhunInfo it is the catalog, but in the file
        // table it takes the key of the record that owns the file.
        return run("INSERT INTO D_BiaoZhunInfo (BiaoZhunID, CatalogID) VALUES (:k, :c)") &&
               run("INSERT INTO C_BiaoZhun_JiLu (BiaoZhunJiLuID, BiaoZhunID) VALUES (:k, :k)") &&
               run("INSERT INTO C_BiaoZhun_File (FileID, CatalogID) VALUES (:k, :k)");
    default:
        return run("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID) VALUES (:k, :c)") &&
               run("INSERT INTO C_ZhengShu_JiLu (ZhengShuJiLuID, ZhengShuID) VALUES (:k, :k)") &&
               run("INSERT INTO C_ZhengShu_File (FileID, CatalogID) VALUES (:k, :k)");
    }
}

// Every table a catalog delete touches, with the number of its rows.
QMap<QString, int> rowCounts(const QSqlDatabase& db, const TCatalogInstance& in)
{
    QMap<QString, int> counts;
    QStringList tables{in.CatalogTable, in.Child.ChildTable};
    for (const TDependentTable& d : in.Child.Dependents)
        tables << d.Table;
    // Counting by table name lets a test compare the whole map before and after an edit, and a
    // table listed twice still has one entry.
    for (const QString& t : tables)
        counts[t] = countOf(db, QStringLiteral("SELECT COUNT(*) FROM ") + t);
    return counts;
}

void addFamilies()
{
    // Two rows are enough where the behaviour depends on whether the table is coded and not on the
    // records filed there.
    QTest::addColumn<int>("which");
    QTest::newRow("generic") << int(Ledger);
    QTest::newRow("coded") << int(Certificates);
}

} // namespace

class TestCatalogTree : public QObject
{
    Q_OBJECT

private slots:
    void loadOrder_data() { addFamilies(); }
    void loadOrder();
    void emptyTable_data() { addFamilies(); }
    void emptyTable();
    void addParentRules_data();
    void addParentRules();
    void newIdAboveRowsAddedElsewhere();
    void duplicateNamesAllowed();
    void rename_data() { addFamilies(); }
    void rename();
    void quoteInName_data();
    void quoteInName();
    void deleteSubtreeWithRecords_data();
    void deleteSubtreeWithRecords();
    void deleteRoot();
    void failedEditChangesNothing_data();
    void failedEditChangesNothing();
    void subtreeIdList();
    void subtreeIdListAnySize();
    void rootListsRecordsUnderZero();
    void codedIcons();
};

void TestCatalogTree::loadOrder()
{
    QFETCH(int, which);
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = instanceOf(which);
    // Siblings come in the order the rows were stored, not by ID; a row whose
    // parent is missing is not shown.
    QVERIFY(insertCatalogs(t.db(), in,
                           {{5, 0, "乙"},
                            {2, 0, "甲"},
                            {7, 5, "乙一"},
                            {3, 2, "甲一"},
                            {6, 5, "乙二"},
                            {4, 0, "丙"},
                            {8, 99, "孤儿"},
                            {9, 7, "乙一一"}}));
    CatalogTree tree(in, t.db());
    QVERIFY2(tree.LoadTree(), qPrintable(tree.resultText()));

    // Depth first, siblings as the database lists a parent's children.
    QList<int> expected;
    // The expected order is worked out from the database's own answers, as SQL promises no order
    // without ORDER BY. If the rows come back as they were stored, the result is 0, 5, 7, 9, 6, 2,
    // 3, 4.
    std::function<void(int)> walk = [&](int id) {
        expected << id;
        QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT ID FROM %1 WHERE ParentID = :p").arg(in.CatalogTable),
                           {{QStringLiteral(":p"), id}});
        // The children are read to the end before going deeper, so no query is left half read
        // while the next level runs its own.
        QList<int> children;
        while (q.next())
            children << q.value(0).toInt();
        for (int child : children)
            walk(child);
    };
    walk(0);
    QCOMPARE(tree.absoluteOrder(), expected);
    // Catalog 5 holds 7 and 6, and the root holds 5, 2 and 4. Row 8 names parent 99, which does
    // not exist, so it is counted under no one.
    QCOMPARE(tree.childrenOf(5).size(), 2);
    QCOMPARE(tree.childrenOf(0).size(), 3);
    QCOMPARE(tree.node(0)->Name, in.Fields.RootCaption);
    QCOMPARE(tree.node(9)->Name, s("乙一一"));
    QCOMPARE(tree.parentOf(9), 7);
    // The root has no parent, and -1 says so; 0 would be the root's own ID.
    QCOMPARE(tree.parentOf(0), -1);
    QVERIFY(!tree.contains(8));
    if (in.Fields.coded())
        QCOMPARE(tree.node(7)->Code, QStringLiteral("C7"));
    else
        QCOMPARE(tree.node(7)->YeZi, 1);
    // One above the highest ID loaded, 9, and not the count of rows plus one, which gives 9 here
    // and would collide.
    QCOMPARE(tree.NextCatalogID(), 10);
}

void TestCatalogTree::emptyTable()
{
    QFETCH(int, which);
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = instanceOf(which);
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());
    // The root is there without any row in the table, so an empty table gives a tree of one node
    // and the first free ID is 1.
    QCOMPARE(tree.absoluteOrder(), QList<int>{0});
    QCOMPARE(tree.NextCatalogID(), 1);

    // The first catalog gets ID 1 under the root and keeps the default name.
    QCOMPARE(tree.AddItem(CatalogTree::RootID, in.NewName), 1);
    QCOMPARE(stored(t.db(), in, "ParentID", 1).toInt(), 0);
    QCOMPARE(stored(t.db(), in, "Name", 1).toString(), in.NewName);
    // A catalog added through the tree starts without a code. A null and an empty text both read
    // back as equal to QString(), so either passes.
    if (in.Fields.coded())
        QCOMPARE(stored(t.db(), in, "Code", 1).toString(), QString());
    QCOMPARE(tree.resultText(), CatalogTree::SuccessText());
}

void TestCatalogTree::addParentRules_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("parent");
    // Tree: 1 { 2 { 3 } }, 4.
    QTest::newRow("beside root") << int(Ledger) << false << 0 << 0;
    QTest::newRow("beside top-level") << int(Ledger) << false << 1 << 0;
    // Catalog 3 lies under 2, so a catalog added beside it gets parent 2. Beside the root there is
    // no place, and the first row expects the new one under the root instead.
    QTest::newRow("beside deep") << int(Documents) << false << 3 << 2;
    QTest::newRow("under root") << int(Ledger) << true << 0 << 0;
    QTest::newRow("under top-level") << int(Documents) << true << 1 << 1;
    QTest::newRow("under leaf") << int(Ledger) << true << 3 << 3;
}

void TestCatalogTree::addParentRules()
{
    QFETCH(int, which);
    QFETCH(bool, sub);
    QFETCH(int, target);
    QFETCH(int, parent);
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "一"}, {2, 1, "二"}, {3, 2, "三"}, {4, 0, "四"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());

    // AddItem places the new catalog beside the target, AddSubItem below it. Both return the new
    // ID, which is 5 here because 4 is the highest in use.
    const int id = sub ? tree.AddSubItem(target, s("新")) : tree.AddItem(target, s("新"));
    QCOMPARE(id, 5);
    QCOMPARE(stored(t.db(), in, "ParentID", id).toInt(), parent);
    QCOMPARE(tree.parentOf(id), parent);
    // A new catalog comes after its siblings, so the view can append it without sorting again.
    QCOMPARE(tree.childrenOf(parent).last(), id);
    QCOMPARE(tree.node(id)->Name, s("新"));
}

void TestCatalogTree::newIdAboveRowsAddedElsewhere()
{
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = CatalogInstances::NameCategories();
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "一"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());
    // Another user adds a catalog after this tree was loaded.
    QVERIFY(insertCatalogs(t.db(), in, {{10, 0, "别人的"}}));
    // The loaded tree knows just catalog 1 and answers 2. The insert itself must look at the
    // table, where 10 is the highest, and so gives 11; using the tree's answer could hand out an
    // ID already taken.
    QCOMPARE(tree.NextCatalogID(), 2);
    QCOMPARE(tree.AddItem(1, s("新")), 11);
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiLieBie")), 3);
}

void TestCatalogTree::duplicateNamesAllowed()
{
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = CatalogInstances::StandardCategories();
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());
    // The default name is the same for each new catalog, so adding two in a row must work before
    // the user has renamed the first.
    QCOMPARE(tree.AddItem(0, in.NewName), 1);
    QCOMPARE(tree.AddItem(1, in.NewName), 2);
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_BiaoZhunType WHERE Name = '%1'").arg(in.NewName)),
             2);
}

void TestCatalogTree::rename()
{
    QFETCH(int, which);
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "旧名"}, {3, 1, "别的"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());

    QVERIFY(tree.RenameItem(3, s("新名")));
    QCOMPARE(stored(t.db(), in, "Name", 3).toString(), s("新名"));
    QCOMPARE(tree.node(3)->Name, s("新名"));
    QCOMPARE(stored(t.db(), in, "Name", 1).toString(), s("旧名"));
    if (in.Fields.coded()) {
        // The coded family clears the code of the renamed catalog only.
        QCOMPARE(stored(t.db(), in, "Code", 3).toString(), QString());
        QCOMPARE(tree.node(3)->Code, QString());
        QCOMPARE(stored(t.db(), in, "Code", 1).toString(), QStringLiteral("C1"));
    } else {
        // insertCatalogs stored 3 % 2 = 1 here, and a rename in this family has to leave it as it
        // was.
        QCOMPARE(stored(t.db(), in, "YeZi", 3).toInt(), 1);
    }
    // The root has no row in the table, so there is nothing to rename and the call reports
    // failure.
    QVERIFY(!tree.RenameItem(CatalogTree::RootID, s("根")));
}

void TestCatalogTree::quoteInName_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("name");
    // These names hold characters with a meaning in SQL, and each must come back exactly as typed.
    // They are spread over the five instances.
    QTest::newRow("apostrophe") << int(Ledger) << QStringLiteral("O'Brien");
    QTest::newRow("doubled") << int(Documents) << QStringLiteral("a''b'");
    QTest::newRow("double quote") << int(Certificates) << QStringLiteral("\"量具\"");
    // Names is kept in the very table this text mentions. Were the name run as SQL, the count of
    // rows in the test would show it.
    QTest::newRow("injection") << int(Names) << QStringLiteral("x'); DELETE FROM J_SheBeiLieBie; --");
    QTest::newRow("backslash") << int(Standards) << QStringLiteral("C:\\temp\\'%_");
}

void TestCatalogTree::quoteInName()
{
    QFETCH(int, which);
    QFETCH(QString, name);
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "一"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());

    const int id = tree.AddSubItem(1, name);
    QVERIFY2(id == 2, qPrintable(tree.resultText()));
    QCOMPARE(stored(t.db(), in, "Name", id).toString(), name);
    // Doubling the name also changes how many quotes it has: one apostrophe becomes two, so both
    // an odd and an even number are tried.
    QVERIFY(tree.RenameItem(1, name + name));
    QCOMPARE(stored(t.db(), in, "Name", 1).toString(), name + name);
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM ") + in.CatalogTable), 2);

    // A second tree sees only what was stored, so this proves that the name survives the way into
    // the table and back.
    CatalogTree again(in, t.db());
    QVERIFY(again.LoadTree());
    QCOMPARE(again.node(id)->Name, name);
}

void TestCatalogTree::deleteSubtreeWithRecords_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("instruments") << int(Ledger);
    QTest::newRow("names") << int(Names);
    QTest::newRow("documents") << int(Documents);
    QTest::newRow("standards") << int(Standards);
    QTest::newRow("certificates") << int(Certificates);
}

void TestCatalogTree::deleteSubtreeWithRecords()
{
    QFETCH(int, which);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    const TCatalogInstance& in = instanceOf(which);
    // 1 { 2 { 3 }, 6 }, 4 { 5 }: deleting 1 takes three levels.
    QVERIFY(
        insertCatalogs(db, in, {{1, 0, "一"}, {2, 1, "二"}, {3, 2, "三"}, {6, 1, "六"}, {4, 0, "四"}, {5, 4, "五"}}));
    // Records keyed 10 * catalog; catalog 0 and a missing catalog 99 too.
    for (int catalog : {1, 2, 3, 6, 4, 5, 0, 99})
        QVERIFY(fileRecord(db, which, catalog, 10 * catalog + 1));
    CatalogTree tree(in, db);
    QVERIFY(tree.LoadTree());
    // Counts by the column that names the owner, so the keys passed in are those of records and
    // not of catalogs.
    const auto dependentsIn = [&](const TDependentTable& d, const char* keys) {
        return countOf(
            db,
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)").arg(d.Table, d.OwnerField, QLatin1String(keys)));
    };
    QMap<QString, int> staying;
    // A record's key is 10 * catalog + 1, so 41, 51, 1 and 991 belong to catalogs 4, 5, 0 and 99,
    // which the deletion must not touch.
    for (const TDependentTable& d : in.Child.Dependents)
        staying[d.Table] = dependentsIn(d, "41, 51, 1, 991");
    // Makes sure the dependent rows were really there, one for each of the four records. Otherwise
    // the comparison after the deletion could succeed with 0 on both sides. An instance without
    // dependent tables passes by the first half.
    QVERIFY(in.Child.Dependents.empty() || staying.value(in.Child.Dependents.front().Table) == 4);

    QVERIFY2(tree.DeleteItem(1), qPrintable(tree.resultText()));

    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID IN (1, 2, 3, 6)").arg(in.CatalogTable)), 0);
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM ") + in.CatalogTable), 2);
    // The first arg fills %1 and leaves %2 in place, so the text can be used again below with a
    // different list of catalogs.
    const QString records = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CatalogID IN (%2)").arg(in.Child.ChildTable);
    QCOMPARE(countOf(db, records.arg(QStringLiteral("1, 2, 3, 6"))), 0);
    // One record each for 4, 5, 0 and 99: records at the root, or under a catalog that does not
    // exist, are not swept away with a deleted branch.
    QCOMPARE(countOf(db, records.arg(QStringLiteral("4, 5, 0, 99"))), 4);
    // Dependent rows went with their records (keys 11, 21, 31, 61), the others stay.
    for (const TDependentTable& d : in.Child.Dependents) {
        QVERIFY2(dependentsIn(d, "11, 21, 31, 61") == 0, qPrintable(d.Table));
        QVERIFY2(dependentsIn(d, "41, 51, 1, 991") == staying.value(d.Table), qPrintable(d.Table));
    }

    // The tree in memory has to follow the table without being loaded again; node() gives a null
    // pointer for a catalog that is gone.
    QCOMPARE(tree.absoluteOrder(), (QList<int>{0, 4, 5}));
    QCOMPARE(tree.node(2), nullptr);
}

void TestCatalogTree::deleteRoot()
{
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "一"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());
    // The subtree of the root is the whole tree, so deleting it would empty the table. The refusal
    // comes with a message for the user, and the stored row stays.
    QVERIFY(!tree.DeleteItem(CatalogTree::RootID));
    QCOMPARE(tree.resultText(), s("禁止删除根节点！"));
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_YiQiType")), 1);
}

void TestCatalogTree::failedEditChangesNothing_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("event");
    QTest::newRow("delete, generic") << int(Ledger) << QStringLiteral("DELETE");
    QTest::newRow("delete, coded") << int(Documents) << QStringLiteral("DELETE");
    QTest::newRow("insert") << int(Certificates) << QStringLiteral("INSERT");
    QTest::newRow("update") << int(Names) << QStringLiteral("UPDATE");
}

void TestCatalogTree::failedEditChangesNothing()
{
    QFETCH(int, which);
    QFETCH(QString, event);
    TARVEX_OPEN_TEST_DB(t, true); // adds a trigger: a database of its own
    const QSqlDatabase db = t.db();
    const TCatalogInstance& in = instanceOf(which);
    QVERIFY(insertCatalogs(db, in, {{1, 0, "一"}, {2, 1, "二"}, {3, 2, "三"}}));
    for (int catalog : {1, 2, 3})
        QVERIFY(fileRecord(db, which, catalog, catalog));
    CatalogTree tree(in, db);
    QVERIFY(tree.LoadTree());
    // Refuses only the last statement of a subtree delete: catalog 1's own row.
    QVERIFY(refuse(db, in.CatalogTable, event, event == QLatin1String("DELETE")));
    // Taken just before the edit. When the row of catalog 1 is refused, the records and the
    // catalogs below it may already be deleted, so equal counts afterwards mean that the whole
    // edit was rolled back.
    const QMap<QString, int> before = rowCounts(db, in);
    const QList<int> order = tree.absoluteOrder();

    // Starts as true, so the check below passes only if the edit itself reports the failure.
    bool ok = true;
    if (event == QLatin1String("DELETE"))
        ok = tree.DeleteItem(1);
    else if (event == QLatin1String("INSERT"))
        ok = tree.AddSubItem(3, s("新")) != 0;
    else
        ok = tree.RenameItem(2, s("新"));
    QVERIFY(!ok);
    // The trigger raises this very word. Finding it shows that the edit failed for the intended
    // reason and that the engine's message reaches the caller.
    QVERIFY(tree.resultText().contains(QLatin1String("refused")));
    QCOMPARE(rowCounts(db, in), before);
    QCOMPARE(tree.absoluteOrder(), order);
    QCOMPARE(tree.node(2)->Name, s("二"));
    QCOMPARE(stored(db, in, "Name", 2).toString(), s("二"));
    // A transaction left open after a failure would take in the next edits on this connection,
    // which could then be lost together.
    QVERIFY(!Transaction::inTransaction(db));
}

void TestCatalogTree::subtreeIdList()
{
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(insertCatalogs(t.db(), in, {{1, 0, "一"}, {2, 1, "二"}, {5, 2, "五"}, {3, 1, "三"}, {4, 0, "四"}}));
    CatalogTree tree(in, t.db());
    QVERIFY(tree.LoadTree());
    // The node first, then below it each node's children before the node.
    QCOMPARE(tree.SubtreeIDList(0), QStringLiteral("0,5,2,3,1,4"));
    // Catalog 1 comes first, then 5 before its parent 2, then 3. The order matters little to an IN
    // list, but the tree and the reading from the table must agree on it.
    QCOMPARE(tree.SubtreeIDList(1), QStringLiteral("1,5,2,3"));
    QCOMPARE(tree.SubtreeIDList(4), QStringLiteral("4"));
    // An unknown ID gives an empty text, not a list of one; a caller that puts it into IN () has
    // to allow for that.
    QCOMPARE(tree.SubtreeIDList(77), QString());
    QCOMPARE(LoadSubtreeIDs(t.db(), in.CatalogTable, in.Fields, 1), (QList<int>{1, 5, 2, 3}));
}

void TestCatalogTree::subtreeIdListAnySize()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    const TCatalogInstance& in = CatalogInstances::DocumentCatalogs();
    // 1 with 150 children, and below the last of them a chain 150 deep.
    {
        // One transaction spares a commit for each of the 301 rows. It is committed and its scope
        // closed before the tree loads and starts edits of its own.
        Transaction tx(db);
        QVERIFY(insertCatalogs(db, in, {{1, 0, "一"}}));
        for (int id = 2; id <= 151; ++id)
            QVERIFY(ExecOk(db,
                           QStringLiteral("INSERT INTO Experience_Catalog (ID, ParentID, Name) VALUES (:i, 1, 'w')"),
                           {{QStringLiteral(":i"), id}}));
        // Each catalog hangs on the one before: 152 on 151, the last of the wide level, and so on
        // to 301 on 300.
        for (int id = 152; id <= 301; ++id)
            QVERIFY(ExecOk(db,
                           QStringLiteral("INSERT INTO Experience_Catalog (ID, ParentID, Name) VALUES (:i, :p, 'd')"),
                           {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), id - 1}}));
        QVERIFY(tx.commit());
    }
    CatalogTree tree(in, db);
    QVERIFY(tree.LoadTree());
    const QList<int> ids = tree.SubtreeIDs(1);
    // The top, 150 children and 150 in the chain make 301. The set of the same size shows that no
    // ID is listed twice.
    QCOMPARE(ids.size(), 301);
    QCOMPARE(ids.first(), 1);
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), 301);
    // Catalog 1 stands at index 0 and the children 2 to 150 at 1 to 149. Next comes the branch of
    // 151, which begins with its deepest node, 301.
    QCOMPARE(ids.at(150), 301); // the chain's deepest node comes before its ancestors
    const QList<int> fromTable = LoadSubtreeIDs(db, in.CatalogTable, in.Fields, 1);
    QCOMPARE(fromTable, ids);
    QCOMPARE(tree.SubtreeIDList(1).count(QLatin1Char(',')), 300);

    // The deletion has to cope with the same long list and the deep chain, and must leave no row
    // behind.
    QVERIFY(tree.DeleteItem(1));
    QCOMPARE(countOf(db, QStringLiteral("SELECT COUNT(*) FROM Experience_Catalog")), 0);
}

void TestCatalogTree::rootListsRecordsUnderZero()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    const TCatalogInstance& in = CatalogInstances::InstrumentCategories();
    QVERIFY(insertCatalogs(db, in, {{1, 0, "一"}, {2, 1, "二"}}));
    for (int catalog : {0, 2, 99})
        QVERIFY(fileRecord(db, Ledger, catalog, catalog + 1));
    CatalogTree tree(in, db);
    QVERIFY(tree.LoadTree());
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei WHERE CatalogID IN (%1)");
    // The root's own 0 must be in the list, as records not filed under any catalog carry it. Here
    // the list holds 0, 1 and 2 and finds the records at 0 and 2.
    QVERIFY(tree.SubtreeIDList(0).startsWith(QLatin1String("0,")));
    QCOMPARE(countOf(db, sql.arg(tree.SubtreeIDList(0))), 2); // not the one under a missing catalog
    QCOMPARE(countOf(db, sql.arg(tree.SubtreeIDList(1))), 1);
}

void TestCatalogTree::codedIcons()
{
    TARVEX_SHARED_TEST_DB(t);
    const TCatalogInstance& coded = CatalogInstances::CertificateCategories();
    QVERIFY(insertCatalogs(t.db(), coded, {{1, 0, "一"}, {2, 1, "二"}}));
    CatalogTree tree(coded, t.db());
    QVERIFY(tree.LoadTree());
    const TTreeFieldPack& f = coded.Fields;
    // In the coded family the icons follow the shape of the tree: 1 has a child and is a folder, 2
    // has none and is a leaf.
    QCOMPARE(tree.images(0), std::make_pair(f.RootImage, f.RootSelectedImage));
    QCOMPARE(tree.images(1), std::make_pair(f.FolderImage, f.FolderSelectedImage));
    QCOMPARE(tree.images(2), std::make_pair(f.LeafImage, f.LeafSelectedImage));
    const int added = tree.AddSubItem(2, s("新"));
    // Catalog 2 turns into a folder with its first child and back into a leaf when that child is
    // deleted, so the icons are not fixed at load time.
    QCOMPARE(tree.images(2), std::make_pair(f.FolderImage, f.FolderSelectedImage));
    QVERIFY(tree.DeleteItem(added));
    QCOMPARE(tree.images(2), std::make_pair(f.LeafImage, f.LeafSelectedImage));

    // The other family draws its catalogs alike, whether they have children or not. Its rows go to
    // a different table, so both trees can share one database.
    const TCatalogInstance& generic = CatalogInstances::InstrumentCategories();
    QVERIFY(insertCatalogs(t.db(), generic, {{1, 0, "一"}, {2, 1, "二"}}));
    CatalogTree plain(generic, t.db());
    QVERIFY(plain.LoadTree());
    QCOMPARE(plain.images(1), plain.images(2));
    QCOMPARE(plain.images(1), std::make_pair(generic.Fields.NodeImage, generic.Fields.NodeSelectedImage));
}

// Nothing here creates a widget, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestCatalogTree)
#include "tst_catalogtree.moc"

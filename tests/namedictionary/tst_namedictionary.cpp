// The instrument-name dictionary's rules: which names a category lists, the
// checks of its list, and adding names as the add dialog does.
#include "NameFixtures.h"
#include "TestDatabase.h"

#include "basicdata/NameDictionary.h"
#include "foundation/records/DataEvents.h"

#include <QSignalSpy>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Checks the instrument-name dictionary against a real database, without any window. Each test
// seeds the same four names, builds a dictionary on that connection and calls showCatalog first,
// because the list is not open until a category is shown. Names then go in by one of two paths:
// through the record set (append, setValue, then post or leaveRow), or through addName, which does
// it all in one call. Results are read twice, from the dictionary's list and from the table
// itself, so that a list and a table that disagree are noticed.
QStringList listed(const NameDictionary& dict)
{
    QStringList out;
    for (int r = 0; r < dict.list().count(); ++r)
        out << dict.list().value(r, NameDictionary::nameColumn()).toString();
    return out;
}

} // namespace

// Qt Test runs the slots in the order declared, and one with a matching _data slot once for each
// row of data. No test relies on what another stored.
class TestNameDictionary : public QObject
{
    Q_OBJECT

private slots:
    void listsOnlyTheCategoryItself_data();
    void listsOnlyTheCategoryItself();
    void rootLeavesTheListAsItWas();
    void gridRowFiledUnderShownCategory();
    void blankNameRefused_data();
    void blankNameRefused();
    void gridNameStoredAsTyped();
    void untouchedNewRowIsDropped();
    void addSeveralNamesWithRepeats();
    void addFilesUnderGivenCategory();
    void addRefusals_data();
    void addRefusals();
    void addFailureStoresNothing();
    void deleteIgnoresInstruments();
    void exportRowsFollowTheList();
};

// The seed puts two names in category 1, one each in 2 and 4, and none in 3. An unknown number
// such as 99 behaves like an empty category: showCatalog still succeeds and catalogId becomes 99.
void TestNameDictionary::listsOnlyTheCategoryItself_data()
{
    QTest::addColumn<int>("catalog");
    QTest::addColumn<QStringList>("names");
    // Names of sub-categories stay out; order is the order added.
    QTest::newRow("top with sub-categories") << 1 << QStringList{s("经纬仪"), s("测距仪")};
    QTest::newRow("middle") << 2 << QStringList{s("全站仪")};
    QTest::newRow("leaf") << 4 << QStringList{s("机器人")};
    QTest::newRow("empty category") << 3 << QStringList{};
    QTest::newRow("no such category") << 99 << QStringList{};
}

void TestNameDictionary::listsOnlyTheCategoryItself()
{
    QFETCH(int, catalog);
    QFETCH(QStringList, names);
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY2(dict.showCatalog(catalog), qPrintable(dict.list().lastError()));
    QCOMPARE(dict.catalogId(), catalog);
    QCOMPARE(listed(dict), names);
}

void TestNameDictionary::rootLeavesTheListAsItWas()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    // Before any category the list is not even open.
    QVERIFY(dict.showCatalog(0));
    // The root is accepted without a query being run, so the call reports success although there
    // is no list to read.
    QVERIFY(!dict.list().isOpen());
    QCOMPARE(dict.catalogId(), 0);

    QVERIFY(dict.showCatalog(2));
    QVERIFY(dict.showCatalog(0));
    // Going back to the root after category 2 changes neither the shown category nor the rows, so
    // catalogId still tells where the listed names belong.
    QCOMPARE(dict.catalogId(), 2);
    QCOMPARE(listed(dict), QStringList{s("全站仪")});
    // Adding with the root is refused: no category to file under.
    QCOMPARE(dict.addName(0, s("经纬仪"), QStringLiteral("u")).kind, NameDictionary::AddOutcome::Kind::NoCatalog);
    QCOMPARE(storedNames(t.db(), -1).size(), 4);
}

void TestNameDictionary::gridRowFiledUnderShownCategory()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(3));
    RecordSet& rs = dict.list();
    QVERIFY(rs.append());
    // Only the name is set here. The category number 3 must come from the dictionary, otherwise
    // the row would not be found under category 3 below.
    rs.setValue(NameDictionary::nameColumn(), s("钢卷尺"));
    QVERIFY2(rs.post(), qPrintable(rs.lastError()));
    QCOMPARE(storedNames(t.db(), 3), QStringList{s("钢卷尺")});
    // Appended at the end of the shown list, which reads as the table does.
    QCOMPARE(listed(dict), QStringList{s("钢卷尺")});
    // Asking for the category already shown must neither lose the posted row nor list it twice.
    QVERIFY(dict.showCatalog(3));
    QCOMPARE(listed(dict), QStringList{s("钢卷尺")});
}

void TestNameDictionary::blankNameRefused_data()
{
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("inserting");
    // A null, an empty string and blanks all count as no name, for a new row as well as for an
    // edited one.
    QTest::newRow("new row, nothing") << QVariant() << true;
    QTest::newRow("new row, empty") << QVariant(QString()) << true;
    QTest::newRow("new row, spaces") << QVariant(QStringLiteral("   ")) << true;
    QTest::newRow("edited to empty") << QVariant(QString()) << false;
    QTest::newRow("edited to spaces") << QVariant(QStringLiteral("  ")) << false;
}

void TestNameDictionary::blankNameRefused()
{
    QFETCH(QVariant, name);
    QFETCH(bool, inserting);
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    RecordSet& rs = dict.list();
    if (inserting)
        QVERIFY(rs.append());
    // Typing something first makes the row a changed one.
    rs.setValue(NameDictionary::nameColumn(), QStringLiteral("x"));
    // The second setValue takes the "x" back, but the row remains a changed one. Without the
    // first, a new row could pass for untouched and be dropped instead of refused.
    rs.setValue(NameDictionary::nameColumn(), name);
    // The spy starts after the typing, so the count of 1 belongs to post alone. It is read before
    // leaveRow, which meets the same blank name again.
    QSignalSpy refused(&rs, &RecordSet::refused);
    QVERIFY(!rs.post());
    QCOMPARE(refused.count(), 1);
    QCOMPARE(rs.lastRefusal()->message, s("仪器名称不能为空！"));
    QCOMPARE(rs.lastRefusal()->field, NameDictionary::nameColumn());
    // The row stays as typed, still being edited; nothing changed in the table.
    QVERIFY(rs.isEditing());
    QCOMPARE(rs.value(NameDictionary::nameColumn()), name);
    // leaveRow goes through the same check as post, so a blank name also keeps the user from
    // moving off the row.
    QVERIFY(!dict.leaveRow());
    QCOMPARE(storedNames(t.db(), -1), (QStringList{s("经纬仪"), s("全站仪"), s("测距仪"), s("机器人")}));
}

void TestNameDictionary::gridNameStoredAsTyped()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    RecordSet& rs = dict.list();
    // Setting a value on the current row starts an edit without append. The first row is current
    // after showCatalog, so the first stored name is the one replaced. Its outer blanks are kept,
    // while addName trims them.
    rs.setValue(NameDictionary::nameColumn(), s(" 光学经纬仪 "));
    QVERIFY(dict.leaveRow());
    QCOMPARE(storedNames(t.db(), 1), (QStringList{s(" 光学经纬仪 "), s("测距仪")}));
}

void TestNameDictionary::untouchedNewRowIsDropped()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    RecordSet& rs = dict.list();
    QVERIFY(rs.append());
    // Asked right after append, before any setValue: an untouched row is one that nothing was
    // written to, not one that merely looks empty.
    QVERIFY(dict.isUntouchedNewRow());
    QVERIFY(dict.leaveRow());
    // Back to the two seeded names: leaveRow reports success because dropping the row leaves
    // nothing to save.
    QCOMPARE(rs.count(), 2);
    QVERIFY(!rs.isEditing());
    // Once something was typed the row is saved, or refused when blank.
    QVERIFY(rs.append());
    rs.setValue(NameDictionary::nameColumn(), QString());
    // Writing an empty string counts as typing, although the cell looks just as it did before. The
    // row therefore goes to the blank-name check, and leaveRow fails.
    QVERIFY(!dict.isUntouchedNewRow());
    QVERIFY(!dict.leaveRow());
    QCOMPARE(storedNames(t.db(), 1).size(), 2);
}

void TestNameDictionary::addSeveralNamesWithRepeats()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    QSignalSpy changed(&DataEvents::instance(), &DataEvents::dictionaryChanged);
    // A fixed time is passed in so that the stored AddTime can be compared exactly further down.
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 30));
    // An existing name, the same name twice, and one with surrounding spaces.
    for (const QString& typed : {s("经纬仪"), s("水准仪"), s("水准仪"), s("  激光测距仪 ")}) {
        const auto out = dict.addName(1, typed, QStringLiteral("lab1"), when);
        QCOMPARE(out.kind, NameDictionary::AddOutcome::Kind::Added);
        QVERIFY(out.key.isValid());
        // The key handed back must be that of the list's current row, and the row must be saved
        // already, so that the next addName starts from a list at rest.
        QCOMPARE(dict.list().currentKey(), out.key);
        QVERIFY(!dict.list().isEditing());
    }
    // Two seeded names, then the four added in the order typed. Repeats are kept, even of a seeded
    // name, and the last one has lost its blanks.
    const QStringList expected{s("经纬仪"), s("测距仪"), s("经纬仪"), s("水准仪"), s("水准仪"), s("激光测距仪")};
    QCOMPARE(storedNames(t.db(), 1), expected);
    QCOMPARE(listed(dict), expected);
    // One signal for each name added, not one for the batch. Its first argument is the table's
    // name.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("J_SheBeiMingCheng"));

    // The seeded names hold the keys 1 to 4, so a greater key picks out just the added rows.
    // JianMa is left null by addName.
    QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT Operator, AddTime, JianMa FROM J_SheBeiMingCheng "
                                              "WHERE BianHao > 4 ORDER BY BianHao"));
    int rows = 0;
    while (q.next()) {
        ++rows;
        QCOMPARE(q.value(0).toString(), QStringLiteral("lab1"));
        QCOMPARE(ToDateTime(q.value(1)), when);
        QVERIFY(q.value(2).isNull());
    }
    QCOMPARE(rows, 4);
}

void TestNameDictionary::addFilesUnderGivenCategory()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    // The dialog's category wins; the list turns to it so the new name shows.
    QCOMPARE(dict.addName(3, s("卡尺"), QStringLiteral("u")).kind, NameDictionary::AddOutcome::Kind::Added);
    QCOMPARE(storedNames(t.db(), 3), QStringList{s("卡尺")});
    // The list was on category 1 before the call, so this shows that addName itself moved it to 3.
    QCOMPARE(dict.catalogId(), 3);
    QCOMPARE(listed(dict), QStringList{s("卡尺")});
    QCOMPARE(storedNames(t.db(), 1).size(), 2);
}

void TestNameDictionary::addRefusals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty box") << QString() << int(NameDictionary::AddOutcome::Kind::EmptyName);
    // The box is not empty, the trimmed name is: the list's own check refuses it.
    QTest::newRow("spaces only") << QStringLiteral("   ") << int(NameDictionary::AddOutcome::Kind::Refused);
}

// Both refusals must end alike: nothing stored, no half-made row left in the list and the adding
// flag down again, whichever check stopped the name.
void TestNameDictionary::addRefusals()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    // A refusal met while adding is the outcome's to tell, not the list's watchers'.
    QList<bool> whileAdding;
    // The handler notes isAdding at the moment of the signal, since the flag is down again by the
    // time addName returns. A watcher can use it to keep quiet about a refusal the caller will
    // report.
    QObject::connect(&dict.list(), &RecordSet::refused, [&] { whileAdding << dict.isAdding(); });
    const auto out = dict.addName(1, typed, QStringLiteral("u"));
    QCOMPARE(int(out.kind), kind);
    if (out.kind == NameDictionary::AddOutcome::Kind::Refused) {
        QCOMPARE(out.refusal->message, s("仪器名称不能为空！"));
        QCOMPARE(whileAdding, QList<bool>{true});
    }
    QVERIFY(!dict.isAdding());
    QCOMPARE(storedNames(t.db(), 1).size(), 2);
    QCOMPARE(dict.list().count(), 2);
    QVERIFY(!dict.list().isEditing());
}

// Here the name passes the checks and the database turns the insert down. The trigger would make
// inserts fail for other tests too if it were put in the shared database.
void TestNameDictionary::addFailureStoresNothing()
{
    TARVEX_OPEN_TEST_DB(t, true); // adds a trigger: a database of its own
    seedNames(t.db());
    QVERIFY(refuseInserts(t.db(), QStringLiteral("J_SheBeiMingCheng")));
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    const auto out = dict.addName(1, s("水准仪"), QStringLiteral("u"));
    QCOMPARE(out.kind, NameDictionary::AddOutcome::Kind::Failed);
    QVERIFY(out.error.contains(QStringLiteral("refused")));
    // A failed add must end its transaction as well. Left open, it would take in whatever is
    // written next on this connection.
    QVERIFY(!Transaction::inTransaction(t.db()));
    QCOMPARE(dict.list().count(), 2);
    QVERIFY(!dict.list().isEditing());
    QCOMPARE(storedNames(t.db(), 1).size(), 2);
}

void TestNameDictionary::deleteIgnoresInstruments()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    // An instrument holding the same name as text. Deleting the dictionary's entry must neither be
    // stopped by it nor change it.
    QVERIFY(ExecOk(t.db(),
                   QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID) "
                                  "VALUES (1, 'A1', :n, 0)"),
                   {{QStringLiteral(":n"), s("经纬仪")}}));
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(1));
    QString error;
    // The first row is current after showCatalog, so 经纬仪 is the name that goes.
    QVERIFY2(dict.deleteCurrent(&error), qPrintable(error));
    QCOMPARE(listed(dict), QStringList{s("测距仪")});
    QCOMPARE(storedNames(t.db(), 1), QStringList{s("测距仪")});
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiMingCheng FROM D_YiQiSheBei")).toString(), s("经纬仪"));
}

void TestNameDictionary::exportRowsFollowTheList()
{
    TARVEX_SHARED_TEST_DB(t);
    seedNames(t.db());
    NameDictionary dict(t.db());
    QVERIFY(dict.showCatalog(3));
    // The header does not depend on the rows, so an empty category still exports its heading. Each
    // row is a list with one cell, matching the single header.
    QCOMPARE(dict.exportHeader(), QStringList{s("仪器名称")});
    QVERIFY(dict.exportRows().isEmpty());
    QVERIFY(dict.showCatalog(1));
    QCOMPARE(dict.exportRows(), (QList<QStringList>{{s("经纬仪")}, {s("测距仪")}}));
}

// Nothing here needs a widget, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(TestNameDictionary)
#include "tst_namedictionary.moc"

// Picker lists and the add rule, without windows.
#include "TestDatabase.h"

#include "basicdata/PickerList.h"
#include "basicdata/Pickers.h"
#include "foundation/records/DataEvents.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A null pointer becomes a null value of string type, stored as SQL NULL, while "" is stored as an
// empty string. The searches are tested against both.
QVariant code(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType::fromType<QString>());
}

void insertBrand(const QSqlDatabase& db, const char* name, const char* jianMa)
{
    QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai, JianMa) VALUES (:n, :j)"),
                   {{QStringLiteral(":n"), s(name)}, {QStringLiteral(":j"), code(jianMa)}}));
}

// Brands with and without a short code, dealers with and without a code.
void seedSearchDictionaries(const QSqlDatabase& db)
{
    // Names and codes are picked so that a hit shows which column it came from: "ab" finds this
    // brand by its name, as its code is GX, and 拓普康 by its code TPK-ab, as its name has no Latin
    // letters.
    insertBrand(db, "Abbe光学", "GX");
    insertBrand(db, "徕卡", "LK");
    insertBrand(db, "南方测绘", nullptr);
    insertBrand(db, "拓普康", "TPK-ab");
    insertBrand(db, "索佳", "");
    // std::pair in the first entry fixes both members as const char*, which is what lets the
    // second entry pass nullptr for a missing code.
    for (auto [name, bianhao] :
         {std::pair{"杭州测绘仪器公司", "XS001"}, {"上海仪表", nullptr}, {"北京Lab设备", "XS002"}})
        QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO J_JingXiaoShang (sname, bianhao) VALUES (:n, :b)"),
                       {{QStringLiteral(":n"), s(name)}, {QStringLiteral(":b"), code(bianhao)}}));
}

// Keeps the expected lists short in the data tables: "a|b" gives two names. Empty parts are
// dropped, so an empty string gives an empty list and not one empty name.
QStringList split(const char* names)
{
    return QString::fromUtf8(names).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

// The data rows name a kind and a search or an entry, and the tests run them straight against
// PickerList and AddDictionaryEntry(). Each test obtains the shared database itself and inserts
// its own rows; the expected counts take it that the tables are otherwise empty.
class TestPickers : public QObject
{
    Q_OBJECT

private slots:
    void searchNarrows_data();
    void searchNarrows();
    void twoBoxNarrows_data();
    void twoBoxNarrows();
    void toolNameSearchesCodeOnly_data();
    void toolNameSearchesCodeOnly();
    void initialOrder();
    void addTrimsAndRefusesDuplicates_data();
    void addTrimsAndRefusesDuplicates();
    void addRefusals_data();
    void addRefusals();
    void addFailureRollsBack();
    void deleteIgnoresReferences();
    void catalogEntries();
};

void TestPickers::searchNarrows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // in the list's order (by name)

    const int brand = int(PickerKind::SheBeiPinPai);
    const int dealer = int(PickerKind::JingXiaoShang);
    // Entries without a code (null or empty) still match by name, and an empty text lists all.
    QTest::newRow("empty lists all") << brand << QString() << split("Abbe光学|南方测绘|拓普康|徕卡|索佳");
    QTest::newRow("name or code, either case") << brand << QStringLiteral("ab") << split("Abbe光学|拓普康");
    QTest::newRow("upper case") << brand << QStringLiteral("AB") << split("Abbe光学|拓普康");
    QTest::newRow("code only") << brand << QStringLiteral("lk") << split("徕卡");
    QTest::newRow("name with null code") << brand << s("南方") << split("南方测绘");
    QTest::newRow("nothing") << brand << QStringLiteral("zz") << QStringList();
    // This search does not trim: no name or code holds a space followed by "ab", so nothing is
    // found. The tool name list and the two-box search treat spaces differently.
    QTest::newRow("typed spaces are kept") << brand << QStringLiteral(" ab") << QStringList();
    // Lower case finds upper-case codes: "xs00" is part of XS001 and XS002, while the dealer whose
    // code is null drops out.
    QTest::newRow("dealer code") << dealer << QStringLiteral("xs00") << split("北京Lab设备|杭州测绘仪器公司");
    QTest::newRow("dealer name, null code") << dealer << s("仪表") << split("上海仪表");
    QTest::newRow("dealer empty") << dealer << QString() << split("上海仪表|北京Lab设备|杭州测绘仪器公司");
}

void TestPickers::searchNarrows()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TARVEX_SHARED_TEST_DB(t);
    seedSearchDictionaries(t.db());

    PickerList list(PickerKind(kind), t.db());
    // The list is opened in full first and then narrowed, the same order in which the pickers use
    // it.
    QVERIFY2(list.openInitial(), qPrintable(list.lastError()));
    QVERIFY2(list.search(text), qPrintable(list.lastError()));
    QStringList got = list.names();
    // Both engines order by name, but collations differ: compare as sets, then the C-order sort.
    QStringList sortedGot = got, sortedExpected = expected;
    sortedGot.sort();
    sortedExpected.sort();
    QCOMPARE(sortedGot, sortedExpected);
    // The current entry must be the first in the list's own order. That is why got stays unsorted
    // and copies are sorted above. For an empty list both sides are empty strings.
    QCOMPARE(list.currentName(), got.value(0));
}

void TestPickers::twoBoxNarrows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("both empty") << QString() << QString() << split("市计量所|省计量院|省测绘质检站|国家中心");
    // Boxes holding only spaces count as empty here, so all four agencies stay. The brand search
    // would look for the spaces instead.
    QTest::newRow("spaces add no condition")
        << QStringLiteral("  ") << QStringLiteral(" ") << split("市计量所|省计量院|省测绘质检站|国家中心");
    QTest::newRow("name") << s("省") << QString() << split("省计量院|省测绘质检站");
    // "jl" is found anywhere in the code and in either case: SJL and shengJL match, SCH does not.
    QTest::newRow("code, either case") << QString() << QStringLiteral("jl") << split("市计量所|省计量院");
    // Both conditions must hold. The name alone leaves two agencies, and of their codes shengJL
    // and SCH only the first contains "JL".
    QTest::newRow("name and code") << s("省") << QStringLiteral("JL") << split("省计量院");
    // The name would match, but a null code meets no code condition, so the agency is left out.
    QTest::newRow("code misses null code") << s("国家") << QStringLiteral("x") << QStringList();
}

void TestPickers::twoBoxNarrows()
{
    QFETCH(QString, name);
    // This local variable hides the helper function of the same name, so the insert below has to
    // write ::code().
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    TARVEX_SHARED_TEST_DB(t);
    for (auto [n, j] :
         {std::pair{"市计量所", "SJL"}, {"省计量院", "shengJL"}, {"省测绘质检站", "SCH"}, {"国家中心", nullptr}})
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_JianDingDanWei (MingCheng, JianMa) VALUES (:n, :j)"),
                       {{QStringLiteral(":n"), s(n)}, {QStringLiteral(":j"), ::code(j)}}));

    PickerList list(PickerKind::JianDingDanWei, t.db());
    QVERIFY(list.openInitial());
    // Before any search the agencies come in the order they were inserted. This is compared
    // unsorted; after the search only the set of names is checked.
    QCOMPARE(list.names(), split("市计量所|省计量院|省测绘质检站|国家中心")); // as entered
    QVERIFY2(list.searchTwoBox(name, code), qPrintable(list.lastError()));
    QStringList got = list.names();
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
}

void TestPickers::toolNameSearchesCodeOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // by BianHao

    // An empty text and one of spaces both list everything, while a part of a name finds nothing,
    // since only JianMa is searched.
    QTest::newRow("empty") << QString() << split("扭力扳手|塞尺|卡尺夹具");
    QTest::newRow("spaces") << QStringLiteral("   ") << split("扭力扳手|塞尺|卡尺夹具");
    QTest::newRow("part of a name finds nothing") << s("扳手") << QStringList();
    QTest::newRow("code") << QStringLiteral("sc") << split("塞尺");
    // "B" occurs in NLBS and in KCJJB but not in SC, so the first and third names remain.
    QTest::newRow("code of several") << QStringLiteral("B") << split("扭力扳手|卡尺夹具");
}

void TestPickers::toolNameSearchesCodeOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TARVEX_SHARED_TEST_DB(t);
    for (auto [n, j] : {std::pair{"扭力扳手", "NLBS"}, {"塞尺", "SC"}, {"卡尺夹具", "KCJJB"}})
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_WuZhiMingCheng (WuZhiMingCheng, JianMa) VALUES (:n, :j)"),
                       {{QStringLiteral(":n"), s(n)}, {QStringLiteral(":j"), s(j)}}));
    PickerList list(PickerKind::WuZhiMingCheng, t.db());
    QVERIFY(list.openInitial());
    QVERIFY2(list.search(text), qPrintable(list.lastError()));
    // The order can be compared directly here: it follows the numeric key and does not depend on a
    // collation.
    QCOMPARE(list.names(), expected);
}

void TestPickers::initialOrder()
{
    TARVEX_SHARED_TEST_DB(t);
    // The names are inserted out of alphabetical order, so the two kinds of ordering give
    // different results. Plain lower-case ASCII keeps the expected order free of collation
    // differences.
    for (const char* n : {"zeta", "alpha", "mu"}) {
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_FangZhiDiDian (FangZhiDiDian) VALUES (:n)"),
                       {{QStringLiteral(":n"), QString::fromLatin1(n)}}));
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_JianDingDanWei (MingCheng) VALUES (:n)"),
                       {{QStringLiteral(":n"), QString::fromLatin1(n)}}));
    }
    PickerList places(PickerKind::CunFanWeiZi, t.db());
    QVERIFY(places.openInitial());
    // Storage places are sorted by name, whereas the agencies below keep the order of entry: zeta,
    // alpha, mu.
    QCOMPARE(places.names(), QStringList({"alpha", "mu", "zeta"}));
    QCOMPARE(places.currentName(), QStringLiteral("alpha"));
    PickerList agencies(PickerKind::JianDingDanWei, t.db());
    QVERIFY(agencies.openInitial());
    QCOMPARE(agencies.names(), QStringList({"zeta", "alpha", "mu"}));
}

void TestPickers::addTrimsAndRefusesDuplicates_data()
{
    QTest::addColumn<int>("kind");
    // The rows come from the descriptors themselves, so a newly described add dialog is tested
    // without a change here.
    for (const AddDialogDescriptor& d : AddDialogDescriptors())
        QTest::newRow(qPrintable(d.className)) << int(d.kind);
}

void TestPickers::addTrimsAndRefusesDuplicates()
{
    QFETCH(int, kind);
    TARVEX_SHARED_TEST_DB(t);
    // The pointer can be dereferenced because the kind was taken from the same descriptors.
    const AddDialogDescriptor& d = *AddDialogOf(PickerKind(kind));
    // The kinds with a catalog get category 7 to refer to. For the others the catalog in the entry
    // below makes no difference to the result.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiLieBie (ID, ParentID, Name) VALUES (7, 0, 'cat')")));
    // The spy has to exist before the first add, as it records only signals sent after its
    // creation.
    QSignalSpy changed(&DataEvents::instance(), &DataEvents::dictionaryChanged);

    // Name and code are padded with spaces, and both are expected back without them.
    NewDictionaryEntry entry{s("  新条目 "), QStringLiteral(" C01 "), 7};
    // A fixed time, passed in by the test, allows AddTime to be compared exactly. It has no
    // milliseconds, so nothing can be lost in storing it.
    const QDateTime when(QDate(2026, 3, 4), QTime(10, 20, 30));
    const AddResult added = AddDictionaryEntry(t.db(), d, entry, QStringLiteral("zhangwei"), when);
    QCOMPARE(int(added.outcome), int(AddResult::Outcome::Added));
    QVERIFY(added.key.isValid() && added.key.toInt() > 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), d.table);

    // Table and key column come from the descriptor and are pasted in, since only values can be
    // bound. The key found by the add goes in as a parameter.
    QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(d.table, d.keyColumn),
                       {{QStringLiteral(":k"), added.key}});
    QVERIFY(q.next());
    QCOMPARE(q.value(d.nameColumn).toString(), s("新条目"));
    QCOMPARE(q.value(QStringLiteral("Operator")).toString(), QStringLiteral("zhangwei"));
    QCOMPARE(ToDateTime(q.value(QStringLiteral("AddTime"))), when);
    // Not all of these tables have a code or a catalog column, so these two checks follow the
    // descriptor.
    if (!d.codeColumn.isEmpty())
        QCOMPARE(q.value(d.codeColumn).toString(), QStringLiteral("C01"));
    if (d.hasCatalog)
        QCOMPARE(q.value(QStringLiteral("CatalogID")).toInt(), 7);
    // Ends the read, so that the query does not stay active on the connection during the writes
    // that follow.
    q.finish();

    // The same name again, typed with other spaces: refused, nothing written.
    entry.name = s("新条目  ");
    // The names are compared after trimming, so the trailing spaces do not make a new entry. The
    // table keeps its one row and no second signal is sent.
    QCOMPARE(int(AddDictionaryEntry(t.db(), d, entry, QStringLiteral("zhangwei")).outcome),
             int(AddResult::Outcome::Duplicate));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.table)).toInt(), 1);
    QCOMPARE(changed.count(), 1);

    // The code is not checked: another name with the same code is fine.
    entry.name = s("另一条目");
    QCOMPARE(int(AddDictionaryEntry(t.db(), d, entry, QString()).outcome), int(AddResult::Outcome::Added));

    // The picker over the same table shows the added entries.
    PickerList list(PickerKind(kind), t.db());
    // The list holds 2 entries: the first and the one with the other name. The refused one left
    // nothing behind.
    QVERIFY(list.openInitial());
    QVERIFY(list.contains(added.key));
    QCOMPARE(list.count(), 2);
}

void TestPickers::addRefusals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // A QVariant column, so that a missing catalog can be written as an invalid value and not as
    // some number.
    QTest::addColumn<QVariant>("catalog");
    QTest::addColumn<int>("outcome");

    const int place = int(PickerKind::CunFanWeiZi);
    const int names = int(PickerKind::SheBeiMingCheng);
    QTest::newRow("empty") << place << QString() << QVariant() << int(AddResult::Outcome::EmptyName);
    // Spaces alone would store an empty name: refused like an empty box.
    QTest::newRow("spaces only") << place << QStringLiteral("   ") << QVariant() << int(AddResult::Outcome::EmptyName);
    QTest::newRow("no catalog") << names << QStringLiteral("x") << QVariant() << int(AddResult::Outcome::EmptyCatalog);
    // With both name and catalog missing, the catalog is the one reported. The order of the checks
    // decides which message a user sees first.
    QTest::newRow("catalog checked first") << names << QString() << QVariant() << int(AddResult::Outcome::EmptyCatalog);
    QTest::newRow("with catalog") << names << QStringLiteral("x") << QVariant(3) << int(AddResult::Outcome::Added);
    // The test stores "abc" beforehand. "Abc" differs in case and is added, while "abc" in the
    // next row is a duplicate. The searches, in contrast, ignore case.
    QTest::newRow("equality keeps case") << place << s("Abc") << QVariant() << int(AddResult::Outcome::Added);
    QTest::newRow("duplicate") << place << s("abc") << QVariant() << int(AddResult::Outcome::Duplicate);
}

void TestPickers::addRefusals()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QVariant, catalog);
    QFETCH(int, outcome);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_FangZhiDiDian (FangZhiDiDian) VALUES ('abc')")));
    const AddDialogDescriptor& d = *AddDialogOf(PickerKind(kind));
    // The count is taken before the add because it depends on the table: the place table already
    // has a row and the other one does not. Only an added entry may raise it, by exactly 1.
    const int before = ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.table)).toInt();
    // The braces leave the code empty, and none of the expected outcomes depends on it.
    const AddResult r = AddDictionaryEntry(t.db(), d, {name, {}, catalog}, QStringLiteral("a"));
    QCOMPARE(int(r.outcome), outcome);
    const int after = ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.table)).toInt();
    QCOMPARE(after, before + (outcome == int(AddResult::Outcome::Added) ? 1 : 0));
}

void TestPickers::addFailureRollsBack()
{
    TARVEX_SHARED_TEST_DB(t);
    QSignalSpy changed(&DataEvents::instance(), &DataEvents::dictionaryChanged);
    // Longer than the column holds: refused with the field's message, nothing is kept.
    const AddResult r = AddDictionaryEntry(t.db(), *AddDialogOf(PickerKind::CunFanWeiZi),
                                           {QString(60, QLatin1Char('x')), {}, {}}, QStringLiteral("a"));
    // A write that the data does not allow comes back as an outcome with a text to show, apart
    // from the refusals for an empty or duplicate name.
    QCOMPARE(int(r.outcome), int(AddResult::Outcome::Failed));
    QVERIFY(!r.refusal.isEmpty());
    // A transaction left open would swallow the next add on the same connection, which could then
    // be lost with it.
    QVERIFY(!Transaction::inTransaction(t.db()));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_FangZhiDiDian")).toInt(), 0);
    // The signal tells others to reload a dictionary, so it must not be sent for a write that was
    // undone.
    QCOMPARE(changed.count(), 0);
    // The connection is still usable.
    QCOMPARE(int(AddDictionaryEntry(t.db(), *AddDialogOf(PickerKind::CunFanWeiZi), {QStringLiteral("ok"), {}, {}},
                                    QStringLiteral("a"))
                     .outcome),
             int(AddResult::Outcome::Added));
}

void TestPickers::deleteIgnoresReferences()
{
    TARVEX_SHARED_TEST_DB(t);
    seedSearchDictionaries(t.db());
    // The instrument refers to its brand by the name text and not by a key, so deleting the brand
    // leaves this row as it is.
    QVERIFY(ExecOk(
        t.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiPinPai) VALUES (1, 'A1', :n)"),
        {{QStringLiteral(":n"), s("徕卡")}}));
    QSignalSpy changed(&DataEvents::instance(), &DataEvents::dictionaryChanged);

    PickerList list(PickerKind::SheBeiPinPai, t.db());
    QVERIFY(list.openInitial());
    // Deleting takes the current entry, so the search first narrows the list to the one brand
    // wanted. It stays in force afterwards, which is why the list then counts 0.
    QVERIFY(list.search(s("徕")));
    QCOMPARE(list.currentName(), s("徕卡"));
    QString error;
    QVERIFY2(list.deleteCurrent(&error), qPrintable(error));
    QCOMPARE(list.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("J_SheBeiPinPai"));
    // Five brands were seeded and one is gone, which leaves 4 in the table.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiPinPai")).toInt(), 4);
    // The instrument keeps the name it copied.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiPinPai FROM D_YiQiSheBei")).toString(), s("徕卡"));
    // With an empty list there is no current entry, and the call reports failure instead of
    // touching another row.
    QVERIFY(!list.deleteCurrent(&error)); // nothing left to delete
}

void TestPickers::catalogEntries()
{
    TARVEX_SHARED_TEST_DB(t);
    // Inserted as 3, 1, 2 so that the order of entry cannot pass for the order by id. The names
    // differ from it too: by id they run a, c, b.
    for (auto [id, parent, name] : {std::tuple{3, 1, "b"}, {1, 0, "a"}, {2, 1, "c"}})
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiLieBie (ID, ParentID, Name) VALUES (:i, :p, :n)"),
                       {{QStringLiteral(":i"), id},
                        {QStringLiteral(":p"), parent},
                        {QStringLiteral(":n"), QString::fromLatin1(name)}}));
    QList<CatalogEntry> entries;
    QString error;
    QVERIFY2(ReadCatalogEntries(t.db(), QStringLiteral("J_SheBeiLieBie"), &entries, &error), qPrintable(error));
    // The tree is returned as a flat list, children included. Each entry carries its parent's id:
    // the last one, with id 3 and name "b", points to 1.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].id, 1);
    QCOMPARE(entries[2].name, QStringLiteral("b"));
    QCOMPARE(entries[2].parentId, 1);
}

// No window is opened here, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestPickers)
#include "tst_pickers.moc"

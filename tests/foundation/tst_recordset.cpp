/*
 * Drives a RecordSet through browsing, inserting, editing, refusing, cancelling and deleting, and
 * checks both the model's own state and what reached the table. Most tests take their set from
 * statesSet, while two configure their own because they need other tables or column kinds. The
 * usual path is to configure the set, open it, change or leave the current row, and then post or
 * cancel. Several tests then query the table directly with ScalarValue, so that a value merely
 * held in the model cannot pass as saved. The exact counts rely on the tested tables starting
 * without rows.
 */
#include "TestDatabase.h"

#include "foundation/records/RecordSet.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace tarvex;

class TestRecordSet : public QObject
{
    Q_OBJECT

private slots:
    void browseEditInsertCycle();
    void refusedSaveKeepsRowAsTyped();
    void movingOffChangedRowSaves();
    void cancelAndDelete();
    void nextNumberKeys();
    void pagedReadingOfLongLists();
    void datesAndBooleansComeBackTyped();
    void databaseErrorKeepsEditing();
};

// Returns a set that is configured but not yet open, so a caller can still change its page size,
// order or key mode before open(). The parent owns it. Callers pass a local QObject declared after
// the database handle, so the set is destroyed before the handle, even when a failed check returns
// early.
static RecordSet* statesSet(const QSqlDatabase& db, QObject* parent)
{
    auto* rs = new RecordSet(db, parent);
    rs->setTable(QStringLiteral("J_SheBeiZhuangTai"), QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    rs->setQuery(QStringLiteral("SELECT * FROM J_SheBeiZhuangTai"));
    rs->setOrderBy(QStringLiteral("BianHao"));
    // The order here fixes the model's column numbers: index(0, 0) is SheBeiZhuangTai and index(0,
    // 1) is JianMa.
    rs->setColumns({{QStringLiteral("SheBeiZhuangTai"), QStringLiteral("仪器状态")},
                    {QStringLiteral("JianMa"), QStringLiteral("简码")}});
    return rs;
}

void TestRecordSet::browseEditInsertCycle()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // Attached before open() so that loading is checked as well. The tester listens to the model's
    // signals and fails the test when they disagree with its rows.
    QAbstractItemModelTester tester(rs, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY2(rs->open(), qPrintable(rs->lastError()));
    QVERIFY(rs->isEmpty());
    QCOMPARE(rs->currentRow(), -1);

    QVERIFY(rs->append());
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("在用"));
    QVERIFY2(rs->post(), qPrintable(rs->lastError()));
    QCOMPARE(rs->state(), RecordSet::State::Browse);
    QVERIFY(rs->currentKey().toInt() > 0); // assigned by the database
    QCOMPARE(rs->data(rs->index(0, 0)).toString(), QStringLiteral("在用"));

    // Typing into the grid starts editing the row.
    QVERIFY(rs->setData(rs->index(0, 1), QStringLiteral("ZY")));
    QCOMPARE(rs->state(), RecordSet::State::Edit);
    QVERIFY(rs->isModified(QStringLiteral("JianMa")));
    // The original is the value before this edit, not the "ZY" just typed. The insert above gave
    // no JianMa, so it is null.
    QVERIFY(rs->originalValue(QStringLiteral("JianMa")).isNull());
    QVERIFY(rs->post());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai")).toString(),
             QStringLiteral("ZY"));

    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("停用"));
    QVERIFY(rs->post());
    QVERIFY(rs->refresh());
    QCOMPARE(rs->count(), 2);
    QCOMPARE(rs->currentRow(), 1); // the saved row stays current across a reload
}

void TestRecordSet::refusedSaveKeepsRowAsTyped()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // Returning a Refusal stops the save, and nullopt lets it go on. The second member names the
    // field that the message is about.
    rs->setValidator([](RecordSet& r) -> std::optional<Refusal> {
        if (r.value(QStringLiteral("SheBeiZhuangTai")).toString().isEmpty())
            return Refusal{QStringLiteral("仪器状态不能为空!"), QStringLiteral("SheBeiZhuangTai")};
        return std::nullopt;
    });
    QSignalSpy refused(rs, &RecordSet::refused);
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("JianMa"), QStringLiteral("X"));
    QVERIFY(!rs->post());
    // Counted here because the append() further down attempts the same save again.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(rs->lastRefusal()->message, QStringLiteral("仪器状态不能为空!"));
    QCOMPARE(rs->state(), RecordSet::State::Insert);
    QCOMPARE(rs->value(QStringLiteral("JianMa")).toString(), QStringLiteral("X"));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")).toInt(), 0);
    // A refused save also stops appending another row.
    QVERIFY(!rs->append());
    // The unsaved row still counts in the model although the table holds none, and the failed
    // append() added no second one.
    QCOMPARE(rs->count(), 1);
}

// No test line calls post(): setValue() starts an edit on row 0, and next() has to save it before
// moving. The direct query finding "A" proves the write.
void TestRecordSet::movingOffChangedRowSaves()
{
    TARVEX_SHARED_TEST_DB(t);
    for (const char* s : {"在用", "停用", "报废"})
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES (:s)"),
                       {{QStringLiteral(":s"), QString::fromUtf8(s)}}));
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    QVERIFY(rs->open());
    QCOMPARE(rs->count(), 3);
    rs->setValue(QStringLiteral("JianMa"), QStringLiteral("A"));
    QVERIFY(rs->next());
    QCOMPARE(rs->currentRow(), 1);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai WHERE SheBeiZhuangTai = '在用'"))
                 .toString(),
             QStringLiteral("A"));
    QVERIFY(rs->locate(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("报废")));
    QCOMPARE(rs->currentRow(), 2);
    QVERIFY(rs->atLast());
}

// Covers the two outcomes of cancel(). On an edited row it brings back the value that was read,
// and on an appended row it drops the row, so the count returns from 3 to 2.
void TestRecordSet::cancelAndDelete()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('在用')")));
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('停用')")));
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    QVERIFY(rs->open());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("改了"));
    rs->cancel();
    QCOMPARE(rs->value(QStringLiteral("SheBeiZhuangTai")).toString(), QStringLiteral("在用"));
    QVERIFY(rs->append());
    rs->cancel();
    QCOMPARE(rs->count(), 2);
    // The last remaining row is current now, not row 0 where the set stood before append().
    // removeCurrent() therefore deletes '停用' and leaves '在用' at row 0.
    QCOMPARE(rs->currentRow(), 1);
    QVERIFY(rs->removeCurrent());
    QCOMPARE(rs->count(), 1);
    QCOMPARE(rs->currentRow(), 0);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiZhuangTai FROM J_SheBeiZhuangTai")).toString(),
             QStringLiteral("在用"));
}

void TestRecordSet::nextNumberKeys()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao) VALUES (41, 'A')")));
    QObject owner;
    // Declared after its parent, so it is destroyed first and detaches itself. In the other order
    // the parent would delete an object on the stack.
    RecordSet rs(t.db(), &owner);
    // Writes go to the table named here while reading goes through the view in setQuery(). With 41
    // as the highest key in the table, the new row gets 42.
    rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
    rs.setQuery(QStringLiteral("SELECT * FROM v_YiQiSheBei"));
    QVERIFY(rs.open());
    QVERIFY(rs.append());
    rs.setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("B"));
    rs.setValue(QStringLiteral("JianDingZhouQi"), 12);
    QVERIFY2(rs.post(), qPrintable(rs.lastError()));
    QCOMPARE(rs.currentKey().toInt(), 42);
    // Read back through the view: its derived columns are there.
    QVERIFY(rs.hasField(QStringLiteral("XiaCiJianDingRiQi")));
    QCOMPARE(rs.value(QStringLiteral("SheBeiBianHao")).toString(), QStringLiteral("B"));
}

void TestRecordSet::pagedReadingOfLongLists()
{
    TARVEX_SHARED_TEST_DB(t);
    {
        Transaction tx(t.db());
        // Padding to three digits makes text order equal number order: "S009" sorts before "S010",
        // where "S9" would sort after "S10".
        for (int i = 1; i <= 57; ++i)
            QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES (:s)"),
                           {{QStringLiteral(":s"), QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'))}}));
        QVERIFY(tx.commit());
    }
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // With 57 rows and a page of 10, reading to the end takes six pages, the last holding 7 rows.
    // rowCount() must still give 57 right after open().
    rs->setPageSize(10);
    rs->setOrderBy(QStringLiteral("SheBeiZhuangTai DESC"));
    QAbstractItemModelTester tester(rs, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(rs->open());
    QCOMPARE(rs->rowCount(), 57);
    QCOMPARE(rs->data(rs->index(0, 0)).toString(), QStringLiteral("S057"));
    QCOMPARE(rs->data(rs->index(56, 0)).toString(), QStringLiteral("S001"));
    // In descending order row n holds number 57 - n, so row 33 holds 24. It lies well past the
    // first page and is asked for after the last row, out of sequence.
    QCOMPARE(rs->data(rs->index(33, 0)).toString(), QStringLiteral("S024"));
}

void TestRecordSet::datesAndBooleansComeBackTyped()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet rs(t.db(), &owner);
    rs.setTable(QStringLiteral("C_JianDingRiQi"), QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    rs.setQuery(QStringLiteral("SELECT * FROM C_JianDingRiQi WHERE SBBH = :SBBH"), {{QStringLiteral(":SBBH"), 7}});
    rs.setColumns({{QStringLiteral("JianDingRiQi"), QStringLiteral("检定日期"), GridColumn::Kind::Date},
                   {QStringLiteral("IsNoBiaoShiFaFang"), QStringLiteral("标识发放"), GridColumn::Kind::Check},
                   {QStringLiteral("JianDingFeiYong"), QStringLiteral("检定费(元)"), GridColumn::Kind::Money}});
    // Runs before the write and gives a new row the SBBH that the query filters on. Without it the
    // row would not match SBBH = 7, and the count after refresh() would be 0.
    rs.setBeforeWrite([](RecordSet& r) {
        if (r.state() == RecordSet::State::Insert)
            r.setValue(QStringLiteral("SBBH"), 7);
    });
    QVERIFY(rs.open());
    QVERIFY(rs.append());
    QVERIFY(rs.setData(rs.index(0, 0), QDate(2024, 2, 29)));
    // A Check column takes its value through CheckStateRole, while the date and money cells use
    // the default edit role.
    QVERIFY(rs.setData(rs.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(rs.setData(rs.index(0, 2), 123.5));
    QVERIFY2(rs.post(), qPrintable(rs.lastError()));
    QVERIFY(rs.refresh());
    QCOMPARE(rs.count(), 1);
    // The field's value is a date with midnight as its time, while the cell shows the date alone.
    // Likewise 123.5 is shown as "123.50".
    QCOMPARE(rs.value(QStringLiteral("JianDingRiQi")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    QCOMPARE(rs.data(rs.index(0, 0)).toString(), QStringLiteral("2024-02-29"));
    QCOMPARE(rs.data(rs.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(rs.data(rs.index(0, 2)).toString(), QStringLiteral("123.50"));
}

void TestRecordSet::databaseErrorKeepsEditing()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // A key that is already taken: the engine refuses the statement.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (BianHao, SheBeiZhuangTai) VALUES (7, 'a')")));
    // Replaces the key mode set by statesSet. With Provided the test supplies BianHao itself,
    // which is how it can force the clash on 7.
    rs->setTable(QStringLiteral("J_SheBeiZhuangTai"), QStringLiteral("BianHao"), RecordSet::KeyMode::Provided);
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("BianHao"), 7);
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), QStringLiteral("b"));
    {
        Transaction tx(t.db());
        QVERIFY(!rs->post());
        QVERIFY(!rs->lastError().isEmpty());
        QCOMPARE(rs->state(), RecordSet::State::Insert);
        // The open transaction survives the failed statement.
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('ok')")));
        QVERIFY(tx.commit());
    }
    // The two rows are 'a' with key 7 and 'ok'. The refused 'b' left nothing behind.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")).toInt(), 2);
}

// Runs the tests without a GUI application, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"

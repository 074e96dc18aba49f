// The registers' rules without a window: sequence numbers, new rows, deleting,
// and what calibration records change (nothing in the instrument row).
#include "TestDatabase.h"

#include "ledger/Registers.h"

#include <QTest>

using namespace tarvex;
using namespace tarvex::test;

// Tests RegisterList directly: open() reads the rows of one owner, append() starts a row with the
// program's own values, post() on its record set saves it, and deleteCurrent() removes the current
// one. There is no common setup, so each test obtains its database through a macro and adds the
// instruments it needs. Results are mostly read back by SQL, because the list could show a value
// that never reached the table. The later tests compare the instrument's stored row with the view
// that derives the latest calibration from the records.
Q_DECLARE_METATYPE(tarvex::RegisterId)

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The stored dates are fixed at 2020-05-10 and 2021-05-09 and match no calibration record used
// here, so a date taken from the instrument row can be told from one derived from the records.
void addInstrument(const QSqlDatabase& db, int bianHao, const QVariant& period = 12)
{
    QVERIFY(ExecOk(db,
                   QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi, "
                                  "JianDingRiQi, XiaCiJianDingRiQi) VALUES (:b, :c, :n, :p, :d, :x)"),
                   {{QStringLiteral(":b"), bianHao},
                    {QStringLiteral(":c"), QStringLiteral("YQ-%1").arg(bianHao)},
                    {QStringLiteral(":n"), s("全站仪")},
                    {QStringLiteral(":p"), period},
                    {QStringLiteral(":d"), QDate(2020, 5, 10)},
                    {QStringLiteral(":x"), QDate(2021, 5, 9)}}));
}

// Appends and saves a row with the given values.
QVariant addRow(RegisterList& list, const QList<Binding>& values = {})
{
    // Returns an invalid QVariant when either appending or saving fails, so callers check
    // isValid(). Values are set between the two steps and may overwrite what append() filled in.
    if (list.append() != RegisterList::AppendResult::Appended)
        return {};
    for (const auto& [field, value] : values)
        list.records()->setValue(field, value);
    if (!list.records()->post())
        return {};
    // Read only after post(), when the saved row has its key; the row stays current, so callers
    // can go on editing it.
    return list.records()->currentKey();
}

// Sorted by key, so the numbers appear in the order the rows were saved and not in their own
// order. The table name is inserted as text because SQL cannot bind an identifier; the table must
// have both XuHao and SBBH.
QList<int> sequenceOf(const QSqlDatabase& db, const QString& table, int instrument)
{
    QList<int> out;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT XuHao FROM %1 WHERE SBBH = :s ORDER BY BianHao").arg(table),
                       {{QStringLiteral(":s"), instrument}});
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

// Without a parameter the statement runs as it is; with one, the SQL must contain :p, the only
// name bound here.
int count(const QSqlDatabase& db, const QString& sql, const QVariant& param = {})
{
    if (!param.isValid())
        return ScalarValue(db, sql).toInt();
    return ScalarValue(db, sql, {{QStringLiteral(":p"), param}}).toInt();
}

} // namespace

class TestRegisters : public QObject
{
    Q_OBJECT

private slots:
    void sequenceLeavesGaps_data();
    void sequenceLeavesGaps();
    void sequencePerInstrument();
    void newRowValues_data();
    void newRowValues();
    void rowsKeepTheirOwnerWhenEdited();
    void borrowingShowsOnlyItsOwnType();
    void appendNeedsAnOwner_data();
    void appendNeedsAnOwner();
    void accessoryDeleteTakesItsCalibrations();
    void deleteUnsavedRowOnlyDropsIt();
    void deleteFailureKeepsTheRow();
    void calibrationsLeaveTheInstrumentAlone();
    void registersLeaveTheInstrumentAlone();
};

// The next number is the highest one left plus 1. Deleting 3 leaves 1 and 2, so 3 is used again;
// deleting 2 leaves 1 and 3, and deleting 1 leaves 2 and 3, so both continue with 4. Gaps are not
// filled.
void TestRegisters::sequenceLeavesGaps_data()
{
    QTest::addColumn<RegisterId>("id");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("next");
    QTest::newRow("maintenance, last deleted") << RegisterId::Maintenance << 3 << 3;
    QTest::newRow("maintenance, middle deleted") << RegisterId::Maintenance << 2 << 4;
    QTest::newRow("documents, first deleted") << RegisterId::Documents << 1 << 4;
    QTest::newRow("accessories, last deleted") << RegisterId::Accessories << 3 << 3;
}

void TestRegisters::sequenceLeavesGaps()
{
    QFETCH(RegisterId, id);
    QFETCH(int, deleted);
    QFETCH(int, next);
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 7);
    RegisterList list(RegisterOf(id), t.db());
    QVERIFY(list.open(7));
    for (int i = 0; i < 3; ++i)
        QVERIFY(addRow(list).isValid());
    QCOMPARE(sequenceOf(t.db(), list.descriptor().table, 7), (QList<int>{1, 2, 3}));

    QVERIFY(list.open(7));
    // deleteCurrent() works on the current row, so the row to delete must be located first; a
    // failed search would otherwise delete another one.
    QVERIFY(list.records()->locate(QStringLiteral("XuHao"), deleted));
    QString error;
    QVERIFY2(list.deleteCurrent(&error), qPrintable(error));
    // Assigned when the row is appended, before it is saved.
    QCOMPARE(list.append(), RegisterList::AppendResult::Appended);
    // Checked before post(), so the number is already in the row the user sees and is not added by
    // the save.
    QCOMPARE(list.records()->value(QStringLiteral("XuHao")).toInt(), next);
    QVERIFY(list.records()->post());
    QVERIFY(sequenceOf(t.db(), list.descriptor().table, 7).contains(next));
}

void TestRegisters::sequencePerInstrument()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1);
    addInstrument(t.db(), 2);
    RegisterList first(RegisterOf(RegisterId::Maintenance), t.db());
    RegisterList second(RegisterOf(RegisterId::Maintenance), t.db());
    QVERIFY(first.open(1));
    QVERIFY(second.open(2));
    // The two instruments take turns. Numbering by table instead of by instrument would give 1, 3,
    // 5 and 2, 4, 6.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(addRow(first).isValid());
        QVERIFY(addRow(second).isValid());
    }
    QCOMPARE(sequenceOf(t.db(), QStringLiteral("C_BaoYangJiLu"), 1), (QList<int>{1, 2, 3}));
    QCOMPARE(sequenceOf(t.db(), QStringLiteral("C_BaoYangJiLu"), 2), (QList<int>{1, 2, 3}));
}

// The accessories' calibrations are left out because the test opens each list with an instrument's
// key and expects it in SBBH, whereas their owner is an accessory.
void TestRegisters::newRowValues_data()
{
    QTest::addColumn<RegisterId>("id");
    QTest::addColumn<QStringList>("falseFlags");
    QTest::addColumn<QVariant>("jiLvType");
    const QVariant none;
    QTest::newRow("calibration") << RegisterId::Calibration
                                 << QStringList{"IsNoBiaoShiFaFang", "IsNoGuiDang", "IsNoJieGuoQueRen"} << none;
    // Borrowing has no flags to preset but must get type 1, the type its list is filtered by.
    QTest::newRow("borrowing") << RegisterId::Borrowing << QStringList{} << QVariant(1);
    QTest::newRow("repair") << RegisterId::Repair << QStringList{"IsNoBiaoShiFaFang", "IsNoGuiDang"} << none;
    QTest::newRow("maintenance") << RegisterId::Maintenance << QStringList{"IsNoGuiDang"} << none;
    QTest::newRow("checks") << RegisterId::Checks << QStringList{"IsNoJieGuoQueRen", "IsNoBiaoShiFaFang", "IsNoGuiDang"}
                            << none;
    QTest::newRow("documents") << RegisterId::Documents << QStringList{"IsNoGuiDang"} << none;
    QTest::newRow("accessories") << RegisterId::Accessories << QStringList{"IsNoGuiDang"} << none;
    QTest::newRow("stopping") << RegisterId::Stopping << QStringList{"IsNoPiFu", "IsNoGuiDang"} << none;
    QTest::newRow("scrapping") << RegisterId::Scrapping << QStringList{"IsNoPiFu", "IsNoGuiDang"} << none;
}

// A row saved without any typing: no column is required; the program's own values are written.
void TestRegisters::newRowValues()
{
    QFETCH(RegisterId, id);
    QFETCH(QStringList, falseFlags);
    QFETCH(QVariant, jiLvType);
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 5);
    const RegisterDescriptor& d = RegisterOf(id);
    RegisterList list(d, t.db());
    QVERIFY(list.open(5));
    const QVariant key = addRow(list);
    QVERIFY2(key.isValid(), qPrintable(list.records()->lastError()));

    QSqlQuery q =
        Exec(t.db(), QStringLiteral("SELECT * FROM %1 WHERE BianHao = :k").arg(d.table), {{QStringLiteral(":k"), key}});
    QVERIFY(q.next());
    QCOMPARE(q.record().value(QStringLiteral("SBBH")).toInt(), 5);
    for (const QString& flag : falseFlags) {
        // Null has to be ruled out separately, because toBool() on a null value is false too and
        // would hide a flag that was never written.
        QVERIFY2(!q.record().value(flag).isNull(), qPrintable(flag));
        QCOMPARE(q.record().value(flag).toBool(), false);
    }
    if (jiLvType.isValid())
        QCOMPARE(q.record().value(QStringLiteral("JiLvType")).toInt(), jiLvType.toInt());
    // The row shows in its register's list.
    QVERIFY(list.open(5));
    QCOMPARE(list.records()->count(), 1);
}

void TestRegisters::rowsKeepTheirOwnerWhenEdited()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1);
    RegisterList list(RegisterOf(RegisterId::Repair), t.db());
    QVERIFY(list.open(1));
    const QVariant key = addRow(list, {{QStringLiteral("WeiXiuJieGuo"), s("修复")}});
    QVERIFY(key.isValid());
    // A foreign owner would only matter if edits rewrote it.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE C_WeiXiuJiLv SET SBBH = 99 WHERE BianHao = :k"),
                   {{QStringLiteral(":k"), key}}));
    list.records()->setValue(QStringLiteral("WeiXiuJieGuo"), s("报废"));
    QVERIFY(list.records()->post());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SBBH FROM C_WeiXiuJiLv WHERE BianHao = :k"),
                         {{QStringLiteral(":k"), key}})
                 .toInt(),
             99);
}

void TestRegisters::borrowingShowsOnlyItsOwnType()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 3);
    // A stock movement's row of another type.
    QVERIFY(
        ExecOk(t.db(), QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongRen) VALUES (3, 2, 'x')")));
    RegisterList list(RegisterOf(RegisterId::Borrowing), t.db());
    // The table has a row for instrument 3, but of type 2, so the list must be empty. The count at
    // the end shows that working in the list left that row in place.
    QVERIFY(list.open(3));
    QCOMPARE(list.records()->count(), 0);
    QVERIFY(addRow(list, {{QStringLiteral("JieYongRen"), s("赵磊")}}).isValid());
    QVERIFY(list.open(3));
    QCOMPARE(list.records()->count(), 1);
    QCOMPARE(list.records()->value(QStringLiteral("JieYongRen")).toString(), s("赵磊"));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 2")), 1);
}

void TestRegisters::appendNeedsAnOwner_data()
{
    QTest::addColumn<RegisterId>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("calibration") << RegisterId::Calibration << s("请先输入台帐数据！");
    QTest::newRow("scrapping") << RegisterId::Scrapping << s("请先输入台帐数据！");
    QTest::newRow("accessory calibration") << RegisterId::AccessoryCalibration << s("请先输入附件数据！");
}

void TestRegisters::appendNeedsAnOwner()
{
    QFETCH(RegisterId, id);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(t);
    RegisterList list(RegisterOf(id), t.db());
    // Opening without an owner is not an error: it gives an empty list, and only append() refuses.
    // No instrument is needed in the database for that.
    QVERIFY(list.open(QVariant()));
    QCOMPARE(list.append(), RegisterList::AppendResult::NoOwner);
    QCOMPARE(list.records()->count(), 0);
    // The list itself only returns NoOwner; the text for the user is in the descriptor, where the
    // window can take it from.
    QCOMPARE(list.descriptor().missingOwnerMessage, message);
}

void TestRegisters::accessoryDeleteTakesItsCalibrations()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1);
    addInstrument(t.db(), 2);
    RegisterList accessories(RegisterOf(RegisterId::Accessories), t.db());
    RegisterList others(RegisterOf(RegisterId::Accessories), t.db());
    RegisterList calibrations(RegisterOf(RegisterId::AccessoryCalibration), t.db());
    QVERIFY(accessories.open(1));
    QVERIFY(others.open(2));
    const QVariant prism = addRow(accessories, {{QStringLiteral("sName"), s("棱镜")}});
    const QVariant tripod = addRow(accessories, {{QStringLiteral("sName"), s("三脚架")}});
    // Has the same name as the accessory to be deleted but belongs to another instrument, so a
    // deletion that went by name would take its records too.
    const QVariant foreign = addRow(others, {{QStringLiteral("sName"), s("棱镜")}});
    for (const QVariant& owner : {prism, tripod, foreign}) {
        // One list is reused and reopened for each owner, giving two calibrations apiece and six
        // in all. Deleting the first accessory must leave 0, 2 and 2.
        QVERIFY(calibrations.open(owner));
        QVERIFY(addRow(calibrations, {{QStringLiteral("JianDingJieGuo"), s("合格")}}).isValid());
        QVERIFY(addRow(calibrations).isValid());
    }

    QVERIFY(accessories.open(1));
    QVERIFY(accessories.records()->locate(QStringLiteral("BianHao"), prism));
    QString error;
    QVERIFY2(accessories.deleteCurrent(&error), qPrintable(error));

    const QString byOwner = QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi WHERE FJBH = :p");
    QCOMPARE(count(t.db(), byOwner, prism), 0);
    QCOMPARE(count(t.db(), byOwner, tripod), 2);
    QCOMPARE(count(t.db(), byOwner, foreign), 2);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_FuJian")), 2);
    QCOMPARE(accessories.records()->count(), 1);
}

void TestRegisters::deleteUnsavedRowOnlyDropsIt()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1);
    RegisterList list(RegisterOf(RegisterId::Calibration), t.db());
    QVERIFY(list.open(1));
    QVERIFY(addRow(list).isValid());
    // The appended row becomes the current one, so the deletion meets a row that is not in the
    // table. It must only leave the list; the saved row before it stays, hence 1 in both counts.
    QCOMPARE(list.append(), RegisterList::AppendResult::Appended);
    QString error;
    QVERIFY(list.deleteCurrent(&error));
    QCOMPARE(list.records()->count(), 1);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_JianDingRiQi")), 1);
}

// The accessory's calibrations go in the same transaction: when the accessory
// cannot be deleted, its calibrations stay too.
void TestRegisters::deleteFailureKeepsTheRow()
{
    TARVEX_OPEN_TEST_DB(t, true); // changes the schema: a database of its own
    addInstrument(t.db(), 1);
    RegisterList accessories(RegisterOf(RegisterId::Accessories), t.db());
    RegisterList calibrations(RegisterOf(RegisterId::AccessoryCalibration), t.db());
    QVERIFY(accessories.open(1));
    const QVariant prism = addRow(accessories);
    QVERIFY(calibrations.open(prism));
    QVERIFY(addRow(calibrations).isValid());
    QVERIFY(accessories.open(1));
    // Another user took the table away meanwhile.
    QSqlQuery ddl(t.db());
    // With C_FuJian renamed, the accessory cannot be deleted while its calibrations still can.
    // Only a rollback of both keeps the calibration that is counted afterwards.
    QVERIFY2(ddl.exec(QStringLiteral("ALTER TABLE C_FuJian RENAME TO C_FuJian_Gone")),
             qPrintable(ddl.lastError().text()));
    QString error;
    QVERIFY(!accessories.deleteCurrent(&error));
    QVERIFY(!error.isEmpty());
    // Renamed back before the checks, because the counts below read the table under its usual
    // name.
    QVERIFY2(ddl.exec(QStringLiteral("ALTER TABLE C_FuJian_Gone RENAME TO C_FuJian")),
             qPrintable(ddl.lastError().text()));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi WHERE FJBH = :p"), prism), 1);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM C_FuJian")), 1);
    // The list keeps showing the row after the failure, in step with the table, so the user can
    // try again.
    QCOMPARE(accessories.records()->count(), 1);
}

// Only the records decide the latest calibration; the stored dates of the
// instrument stay as they were.
void TestRegisters::calibrationsLeaveTheInstrumentAlone()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1, 12);
    // Reads the dates kept in the instrument's own row. Should that row be missing, the empty list
    // differs from the expected dates and the comparison fails.
    const auto stored = [&] {
        QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT JianDingRiQi, XiaCiJianDingRiQi FROM D_YiQiSheBei "
                                                  "WHERE BianHao = 1"));
        return q.next() ? QList<QDate>{ToDateTime(q.value(0)).date(), ToDateTime(q.value(1)).date()} : QList<QDate>{};
    };
    // Reads the view, which takes its dates from the calibration records. A null date turns into
    // an empty string here, which the last comparison relies on.
    const auto latest = [&] {
        QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT JianDingRiQi, XiaCiJianDingRiQi, JianDingJieGuo "
                                                  "FROM v_YiQiSheBei WHERE BianHao = 1"));
        return q.next() ? QStringList{ToDateTime(q.value(0)).date().toString(Qt::ISODate),
                                      ToDateTime(q.value(1)).date().toString(Qt::ISODate), q.value(2).toString()}
                        : QStringList{};
    };
    const QList<QDate> before = stored();
    QCOMPARE(before, (QList<QDate>{QDate(2020, 5, 10), QDate(2021, 5, 9)}));

    RegisterList list(RegisterOf(RegisterId::Calibration), t.db());
    QVERIFY(list.open(1));
    const QVariant first = addRow(list, {{QStringLiteral("JianDingRiQi"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
                                         {QStringLiteral("JianDingJieGuo"), s("合格")}});
    // Entered second but dated a year earlier, so order of entry and order of date give different
    // answers.
    const QVariant second = addRow(list, {{QStringLiteral("JianDingRiQi"), QDateTime(QDate(2023, 6, 1), QTime(0, 0))},
                                          {QStringLiteral("JianDingJieGuo"), s("准用")}});
    QVERIFY(first.isValid() && second.isValid());
    // The one entered last counts, whatever its date.
    QCOMPARE(latest(), (QStringList{"2023-06-01", "2024-06-01", s("准用")}));
    QCOMPARE(stored(), before);

    QString error;
    QVERIFY(list.records()->locate(QStringLiteral("BianHao"), second));
    QVERIFY2(list.deleteCurrent(&error), qPrintable(error));
    // With the second record gone the first counts again: 2024-06-01 plus 12 months is 2025-06-01.
    // Nothing had to be restored, since the view is worked out from the records that remain.
    QCOMPARE(latest(), (QStringList{"2024-06-01", "2025-06-01", s("合格")}));
    QCOMPARE(stored(), before);

    // A row saved with every column empty becomes the latest: no due date.
    QVERIFY(addRow(list).isValid());
    // The view does not fall back to the older dated record or to the dates stored with the
    // instrument; all three values are empty.
    QCOMPARE(latest(), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(stored(), before);
}

void TestRegisters::registersLeaveTheInstrumentAlone()
{
    TARVEX_SHARED_TEST_DB(t);
    addInstrument(t.db(), 1);
    // Gives the state a known value, so that a register changing it, for instance when an
    // instrument is stopped or scrapped, would show in the snapshot.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiZhuangTai = :s WHERE BianHao = 1"),
                   {{QStringLiteral(":s"), s("在用")}}));
    // Takes every column as text in table order, so columns added later are covered without
    // changing the test.
    const auto snapshot = [&] {
        QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT * FROM D_YiQiSheBei WHERE BianHao = 1"));
        QStringList values;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
        return values;
    };
    const QStringList before = snapshot();
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        // Skips the register owned by an accessory, for which the instrument's key would be the
        // wrong owner.
        if (d.ownerColumn != QLatin1String("SBBH"))
            continue;
        RegisterList list(d, t.db());
        QVERIFY(list.open(1));
        QVERIFY2(addRow(list).isValid(), qPrintable(d.table));
        QString error;
        // Adding, deleting and adding again covers both operations and leaves each register with a
        // saved row when the instrument is compared.
        QVERIFY2(list.deleteCurrent(&error), qPrintable(error));
        QVERIFY2(addRow(list).isValid(), qPrintable(d.table));
    }
    QCOMPARE(snapshot(), before);
}

// Only a QCoreApplication is created, so these tests run without a display; a test that needs a
// widget cannot be added here.
QTEST_GUILESS_MAIN(TestRegisters)
#include "tst_registers.moc"

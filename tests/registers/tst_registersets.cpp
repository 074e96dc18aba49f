// The register sets of the coming windows, written as data: each opens on a
// real database, takes a row, keeps it, and goes with its master.
#include "TestDatabase.h"

#include "certificates/CertificateRegisters.h"
#include "foundation/records/RegisterList.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterArea.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "movements/MovementRegisters.h"
#include "tools/ToolRegisters.h"

#include <QTabWidget>
#include <QTest>

using namespace tarvex;
using namespace tarvex::test;

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, so the pointer type is
// declared for it here. Each data row then holds the address of a set, not a copy of it.
Q_DECLARE_METATYPE(const tarvex::RegisterSet*)

namespace {

// Bound to :k for the master row, its register rows and its file rows alike, so one count by owner
// column shows whether anything is left behind.
constexpr int kMaster = 501;
// The BianHao of the single instrument row; a movement line stores it in SheBeiBianHao, and the
// looked-up name is reached through it.
constexpr int kInstrument = 9;

// A text the register's own table holds, to type into the new row.
QString typedField(const RegisterDescriptor& d)
{
    // A table unknown to the schema model leaves the pointer null; the loop then matches nothing
    // and the result is empty.
    const TableDef* table = findTable(d.table);
    // Being shown as text is not enough: a column such as YQ_SheBeiMingCheng is read through
    // another table, so the field must also exist in the register's own table before a test may
    // write it.
    for (const RegisterColumn& c : d.columns)
        if (c.kind == GridColumn::Kind::Text && table && table->column(c.field))
            return c.field;
    return {};
}

// Table and column names cannot be bound as SQL parameters, so they are put into the text from the
// register descriptors; only the key is bound.
int rowsOf(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(table, column),
                       {{QStringLiteral(":k"), kMaster}})
        .toInt();
}

} // namespace

class TestRegisterSets : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowsLiveAndDieWithTheirMaster_data();
    void rowsLiveAndDieWithTheirMaster();
    void areaShowsEverySet_data();
    void areaShowsEverySet();
};

void TestRegisterSets::init()
{
    // QTest calls init before each data row, not once per test function, so every set starts with
    // a hook that has been reset.
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestRegisterSets::rowsLiveAndDieWithTheirMaster_data()
{
    QTest::addColumn<const RegisterSet*>("set");
    QTest::addColumn<QString>("master"); // inserts the master row, :k its key
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("lookedUp"); // a column looked up through the row, "" when none
    // Only %1 is filled here, with the TaiZhangType; :k stays in the text until the test binds it.
    // tool.arg(2) therefore ends in VALUES (:k, 'GJ-501', 2), and that number is all that
    // separates the tools row from the fixtures row.
    const QString tool = QStringLiteral("INSERT INTO D_BiaoZhunWuZhi (BianHao, WuZhiBianHao, TaiZhangType) "
                                        "VALUES (:k, 'GJ-501', %1)");
    // The spaces around the first two captions count, because the tab texts are compared exactly.
    const QStringList toolTabs{QString::fromUtf8(" 检定记录 "), QString::fromUtf8(" 借用记录 "),
                               QString::fromUtf8("报废/停用记录")};
    QTest::newRow("tools") << &ToolRegisters() << tool.arg(1) << toolTabs << QString();
    QTest::newRow("fixtures") << &ToolRegisters() << tool.arg(2) << toolTabs << QString();
    QTest::newRow("certificate history")
        << &CertificateHistory()
        << QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, ZhengShuBianHao) VALUES (:k, 'ZS-501')")
        << QStringList{QString::fromUtf8("历史记录")} << QString();
    QTest::newRow("standard history")
        << &StandardHistory()
        << QStringLiteral("INSERT INTO D_BiaoZhunInfo (BiaoZhunID, BiaoZhunBianHao) VALUES (:k, 'BZ-501')")
        << QStringList{QString::fromUtf8("历史备案记录")} << QString();
    // Both movement sets hang on the same registration table, so they share one master insert and
    // differ in the register set alone.
    const QString registration =
        QStringLiteral("INSERT INTO D_ChuRuKuDengJi (ChuRuKuDengJiID, DengJiNum) VALUES (:k, 'DJ-501')");
    QTest::newRow("stock movement lines")
        << &StockMovementLines() << registration << QStringList{QString::fromUtf8("出入库记录")}
        << QStringLiteral("YQ_SheBeiMingCheng");
    QTest::newRow("borrow movement lines")
        << &BorrowMovementLines() << registration << QStringList{QString::fromUtf8("出入库记录")}
        << QStringLiteral("YQ_SheBeiMingCheng");
}

// For each register, one list writes a row and a second list reads it back from the database.
// Afterwards the set deletes what belongs to the master, the test deletes the master row itself,
// and counts by owner key must come to 0.
void TestRegisterSets::rowsLiveAndDieWithTheirMaster()
{
    QFETCH(const RegisterSet*, set);
    QFETCH(QString, master);
    QFETCH(QString, lookedUp);
    TARVEX_OPEN_TEST_DB(t);
    const QSqlDatabase db = t.db();
    QVERIFY(ExecOk(db, master, {{QStringLiteral(":k"), kMaster}}));
    // Inserted for every set, also for those without a looked-up column, since the last check of
    // the test expects exactly one instrument.
    QVERIFY(ExecOk(db,
                   QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng) "
                                  "VALUES (:b, 'YQ-9', :n)"),
                   {{QStringLiteral(":b"), kInstrument}, {QStringLiteral(":n"), QString::fromUtf8("全站仪")}}));
    // Gives every dependent table a row of this master; without one, the count of 0 after the
    // deletion would hold even if nothing had been deleted.
    for (const DependentRows& files : set->alsoDeleted)
        QVERIFY(ExecOk(db,
                       QStringLiteral("INSERT INTO %1 (FileID, %2) VALUES (1, :k)").arg(files.table, files.ownerColumn),
                       {{QStringLiteral(":k"), kMaster}}));

    for (const RegisterDescriptor& d : set->registers) {
        const QString field = typedField(d);
        QVERIFY2(!field.isEmpty(), qPrintable(d.table));
        // The table name makes the text differ from register to register, so a value read back
        // shows which register it was written to.
        const QString typed = QStringLiteral("R-") + d.table;
        {
            // The writing list lives only in this block. It is gone before the second one opens,
            // so the values compared below cannot come from its memory.
            RegisterList list(d, db);
            QVERIFY2(list.open(kMaster), qPrintable(list.records()->lastError()));
            QCOMPARE(list.records()->count(), 0);
            QCOMPARE(list.append(), RegisterList::AppendResult::Appended);
            // The flags are read straight after append and before anything is typed, so they show
            // the state that append itself leaves.
            for (const QString& flag : d.falseFlags)
                QCOMPARE(list.records()->value(flag).toBool(), false);
            list.records()->setValue(field, typed);
            // Registers without this field skip the step; those that have it need the instrument's
            // key, or the looked-up name would have nothing to refer to.
            if (list.records()->hasField(QStringLiteral("SheBeiBianHao")))
                list.records()->setValue(QStringLiteral("SheBeiBianHao"), kInstrument);
            QVERIFY2(list.records()->post(), qPrintable(list.records()->lastError()));
        }
        RegisterList reread(d, db);
        QVERIFY(reread.open(kMaster));
        QCOMPARE(reread.records()->count(), 1);
        QCOMPARE(reread.records()->value(field).toString(), typed);
        // The test never sets the owner column, so a match shows that the list filled it from the
        // key given to open.
        QCOMPARE(reread.records()->value(d.ownerColumn).toInt(), kMaster);
        // For movement lines the path is SheBeiBianHao 9, then the D_YiQiSheBei row with BianHao
        // 9, then its SheBeiMingCheng. An empty lookedUp skips the check.
        if (!lookedUp.isEmpty())
            QCOMPARE(reread.records()->value(lookedUp).toString(), QString::fromUtf8("全站仪"));
    }

    {
        // The dependent rows go first and the master row after them, inside one transaction. A
        // failing check returns from the test before commit is reached.
        Transaction tx(db);
        QString error;
        QVERIFY2(set->deleteMasterRows(db, kMaster, &error), qPrintable(error));
        QVERIFY(ExecOk(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(set->masterTable, set->masterKey),
                       {{QStringLiteral(":k"), kMaster}}));
        QVERIFY(tx.commit());
    }
    for (const RegisterDescriptor& d : set->registers)
        QCOMPARE(rowsOf(db, d.table, d.ownerColumn), 0);
    for (const DependentRows& files : set->alsoDeleted)
        QCOMPARE(rowsOf(db, files.table, files.ownerColumn), 0);
    // The instrument a movement line named stays.
    QCOMPARE(ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(), 1);
}

void TestRegisterSets::areaShowsEverySet_data()
{
    // Registers the same columns and rows for the second test, which fetches only set, master and
    // tabs.
    rowsLiveAndDieWithTheirMaster_data();
}

// The register area knows no instrument: any set gives its tabs, grids and questions.
void TestRegisterSets::areaShowsEverySet()
{
    QFETCH(const RegisterSet*, set);
    QFETCH(QString, master);
    QFETCH(QStringList, tabs);
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), master, {{QStringLiteral(":k"), kMaster}}));
    RegisterArea area(*set, t.db());
    area.setEditable(true);
    area.setMaster(kMaster);
    QStringList shown;
    for (int i = 0; i < area.tabs()->count(); ++i)
        shown << area.tabs()->tabText(i);
    // Comparing whole lists checks the number of tabs, their order and their captions at once.
    QCOMPARE(shown, tabs);

    // front() needs a set with at least one register.
    const RegisterDescriptor& first = set->registers.front();
    RegisterPanel* panel = area.panel(first.id);
    QVERIFY(panel);
    QCOMPARE(panel->grid()->objectName(), first.gridName);
    QVERIFY(panel->records()->isOpen());
    // The row stays unposted on purpose of the closing check: addRow only leaves the records in
    // editing state, and the save has to come from askToSaveOnClose.
    panel->addRow();
    QVERIFY(panel->records()->isEditing());
    panel->records()->setValue(typedField(first), QStringLiteral("R-1"));
    // A pending row is offered on close with its own question, and saved on yes.
    DialogHook::setNextAnswer(true);
    QVERIFY(area.askToSaveOnClose());
    QCOMPARE(DialogHook::shownTexts().last(), first.closeQuestion);
    // The count goes from 0 to 1 only if answering yes really posted the pending row.
    QCOMPARE(rowsOf(t.db(), first.table, first.ownerColumn), 1);
}

// The area and its panels are widgets, so this test needs a main that creates a full application
// object.
QTEST_MAIN(TestRegisterSets)
#include "tst_registersets.moc"

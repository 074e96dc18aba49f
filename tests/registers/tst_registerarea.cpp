// The ledger's register area driven as a user would: tabs, commands, menus,
// questions, the calibration grid's double clicks and the accessory split view.
#include "TestDatabase.h"

#include "access/Session.h"
#include "basicdata/ui/PickerDialog.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/fields/PendingEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/Registers.h"
#include "ledger/ui/InstrumentRegisterArea.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace tarvex;
using namespace tarvex::test;

// Lets RegisterId travel through QVariant, which the test data columns and QFETCH need. It has to
// stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(tarvex::RegisterId)

namespace {
const QString mainName = QString::fromLatin1(MainConnectionName);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

QSqlDatabase db()
{
    return MainDatabase();
}

// The caller chooses the key, so tests can name instruments 1 and 2 directly as owners. The number
// also goes into the code, giving YQ-1 for key 1.
void addInstrument(int bianHao)
{
    QVERIFY(ExecOk(db(),
                   QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi) "
                                  "VALUES (:b, :c, :n, 12)"),
                   {{QStringLiteral(":b"), bianHao},
                    {QStringLiteral(":c"), QStringLiteral("YQ-%1").arg(bianHao)},
                    {QStringLiteral(":n"), s("全站仪")}}));
}

// A row of a register written directly; returns its key.
QVariant insertRow(const RegisterDescriptor& d, const QVariant& owner, const QString& field = {},
                   const QVariant& value = {})
{
    // Columns and marks grow in step so that each column has its value. An accessory with XuHao
    // gives two columns, the owner's and XuHao, with the values :o and :v.
    QStringList columns{d.ownerColumn};
    QStringList marks{QStringLiteral(":o")};
    // Borrowing rows also get JiLvType 1, written as a literal, so no extra value has to be bound.
    if (d.id == RegisterId::Borrowing) {
        columns << QStringLiteral("JiLvType");
        marks << QStringLiteral("1");
    }
    if (!field.isEmpty()) {
        columns << field;
        marks << QStringLiteral(":v");
    }
    QSqlQuery q(db());
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the values are bound.
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(d.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    q.bindValue(QStringLiteral(":o"), owner);
    if (!field.isEmpty())
        q.bindValue(QStringLiteral(":v"), ToDbValue(db(), value));
    // A failed insert gives an invalid QVariant instead of stopping the test, so callers that
    // depend on the row can check isValid().
    if (!q.exec())
        return {};
    // The highest BianHao is taken as the new row's key, which holds as long as keys rise and
    // nothing else inserts into the table in between.
    return ScalarValue(db(), QStringLiteral("SELECT MAX(BianHao) FROM %1").arg(d.table));
}

int rowsOf(const QString& table)
{
    return ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Panels are found by the register's table name, so the accessories' panel is Panel_C_FuJian. The
// result is null if no such child exists.
RegisterPanel* panelOf(RegisterArea& area, RegisterId id)
{
    return area.findChild<RegisterPanel*>(QStringLiteral("Panel_") + RegisterOf(id).table);
}

RegisterPanel* panelOf(RegisterArea& area, int id)
{
    return panelOf(area, RegisterId(id));
}

QAction* barAction(RegisterArea& area, const char* name)
{
    return area.findChild<QAction*>(QString::fromLatin1(name));
}

// The accessory calibrations have no tab of their own: they share the accessories' tab, so that
// caption is searched for instead. An unknown caption gives -1.
int tabOf(RegisterArea& area, RegisterId id)
{
    const QString caption =
        RegisterOf(id == RegisterId::AccessoryCalibration ? RegisterId::Accessories : id).tabCaption;
    for (int i = 0; i < area.tabs()->count(); ++i)
        if (area.tabs()->tabText(i) == caption)
            return i;
    return -1;
}

// The calibration register of instrument 1 exported as Admin: the written workbook's path.
QString exportCalibrationRegister()
{
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    QString opened;
    // Replaces the program that would open the finished workbook, so the test learns the path and
    // nothing starts on the desktop. The path stays empty if the export did not get that far.
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    InstrumentRegisterArea area(db());
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Calibration));
    panelOf(area, RegisterId::Calibration)->exportAction()->trigger();
    // The opener holds a reference to the local variable opened, so it must be taken out before
    // this function returns.
    SetShellOpener({});
    return opened;
}

// Runs `work` on the next modal dialog of class T once it shows (within a few
// seconds); closes it afterwards should it still be open.
template <class T> void whenModal(std::function<void(T*)> work)
{
    // Must be set up before the call that opens the dialog, since that call does not return until
    // the dialog closes. The timer then fires inside the dialog's own event loop.
    auto* timer = new QTimer;
    timer->setInterval(10);
    // Shared, because the lambda's call operator is const and cannot change a plain captured
    // counter.
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, work, ticks] {
        // 500 ticks of 10 ms give up after about five seconds, so a dialog that does not come
        // cannot leave the timer polling into later tests.
        if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the work runs, so an event loop started by the work cannot hand it
            // the same dialog twice. deleteLater() is used because this code is running inside the
            // timer's own signal.
            timer->stop();
            timer->deleteLater();
            work(dialog);
            // If the work left the dialog open, the caller would stay blocked in its modal loop,
            // so it is rejected here.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        }
    });
    timer->start();
}

// Sends a plain click and then the double click, as a mouse does, so the cell is current first.
// The position comes from the laid-out grid, which is why callers show the area and wait for it to
// be exposed.
void doubleClickCell(DataGrid* grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}
} // namespace

class TestRegisterArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabsGridsAndColumns();
    void registersFollowTheInstrument();
    void tabChangeSavesAndRereads();
    void sameMasterKeepsRowBeingEdited_data();
    void sameMasterKeepsRowBeingEdited();
    void barHiddenOnExtraTabOrReadOnly();
    void readOnlyGrids();
    void addWithoutInstrument();
    void readyCheckComesFirst();
    void newEmptyCalibrationBecomesLatest();
    void deleteQuestion_data();
    void deleteQuestion();
    void deleteMenuNeedsRows();
    void exportWritesRecordSheet();
    void exportShowsFilesColumnText();
    void exportKeepsDatesAndFees();
    void postAllOrder();
    void closeQuestionsInOrder();
    void closeQuestionsSaveOnlyWhenConfirmed();
    void accessoryCalibrationsFollowSelection();
    void accessoryCalibrationNeedsAccessory();
    void accessoryDeleteWithCalibrations();
    void agencyPickerOnDoubleClick();
    void filesColumnSavesRowFirst();
    void typedTextRespectsColumnLimits();
    void refusedDateCellKeepsItsPlace_data();
    void refusedDateCellKeepsItsPlace();

private:
    TestDatabase* m_db = nullptr; // the executable's shared database
};

// Runs before every test. The tests count whole tables and insert instruments 1 and 2 anew, so the
// shared database has to arrive here without rows left from the test before.
void TestRegisterArea::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString dbError;
    m_db = SharedTestDatabase(&dbError, mainName);
    QVERIFY2(m_db, qPrintable(dbError));
    addInstrument(1);
    addInstrument(2);
}

// Only the pointer is dropped. Deleting the database here would take it from the tests that
// follow.
void TestRegisterArea::cleanup()
{
    m_db = nullptr;
}

void TestRegisterArea::tabsGridsAndColumns()
{
    InstrumentRegisterArea area(db());
    QStringList tabs;
    for (int i = 0; i < area.tabs()->count(); ++i)
        tabs << area.tabs()->tabText(i);
    // Nine tabs for ten registers, because the accessories' calibrations sit below the accessories
    // on one tab. The grids checked next are therefore ten.
    QCOMPARE(tabs, (QStringList{s("检定记录"), s("借用记录"), s("维修记录"), s("保养记录"), s("期间核查"),
                                s("随机资料"), s("主要附件"), s("停用记录"), s("报废记录")}));
    for (const char* name :
         {"DBG_JianDingJiLv", "DBG_F_JianDingJiLv", "DBG_JieYongJiLv", "DBG_WeiXiuJiLv", "DBG_BaoYangJiLu",
          "DBG_HeChaJiLu", "DBG_SuiJiZiLiao", "DBG_FuJian", "DBG_TingYongJiLv", "DBG_BaoFeiJiLv"})
        QVERIFY2(area.findChild<DataGrid*>(QString::fromLatin1(name)), name);

    auto* grid = area.findChild<DataGrid*>(QStringLiteral("DBG_JianDingJiLv"));
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{s("检定日期"), s("检定单位"), s("检定结果"), s("检定结论"), s("检定费(元)"),
                                    s("检定证书编号"), s("检定/校准人"), s("标识发放"), s("附件"), s("备注")}));
    // The accessories' grid has the same columns without "附件".
    auto* accessoryGrid = area.findChild<DataGrid*>(QStringLiteral("DBG_F_JianDingJiLv"));
    // Column 8, counted from zero, is "附件" in the caption list above. The column is hidden rather
    // than left out, so both calibration grids keep the same column numbers.
    QVERIFY(accessoryGrid->isColumnHidden(8));
    QVERIFY(!grid->isColumnHidden(8));

    QStringList bar;
    for (QAction* a : area.findChild<QToolBar*>(QStringLiteral("Bar_Register"))->actions())
        bar << a->text();
    QCOMPARE(bar, (QStringList{s("新增"), s("修改"), s("删除"), s("保存"), s("导出")}));
}

// One row for instrument 1 and two for instrument 2 make the counts tell which instrument's rows
// are loaded. Having no instrument, at the start or after a null master, must give an empty list
// and not the rows of all instruments.
void TestRegisterArea::registersFollowTheInstrument()
{
    const RegisterDescriptor& cal = RegisterOf(RegisterId::Calibration);
    insertRow(cal, 1, QStringLiteral("JianDingJieGuo"), s("一号"));
    insertRow(cal, 2, QStringLiteral("JianDingJieGuo"), s("二号"));
    insertRow(cal, 2, QStringLiteral("JianDingJieGuo"), s("二号"));
    InstrumentRegisterArea area(db());
    RecordSet* rs = panelOf(area, RegisterId::Calibration)->records();
    QCOMPARE(rs->count(), 0);
    area.setMaster(1);
    QCOMPARE(rs->count(), 1);
    area.setMaster(2);
    QCOMPARE(rs->count(), 2);
    QCOMPARE(rs->value(QStringLiteral("JianDingJieGuo")).toString(), s("二号"));
    area.setMaster(QVariant());
    QCOMPARE(rs->count(), 0);
}

void TestRegisterArea::tabChangeSavesAndRereads()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    int postAlls = 0;
    // The area hands saving to this handler instead of calling its own postAll(), so the owner can
    // save more than the registers. Counting the calls shows which user actions go that way.
    area.setPostAllHandler([&] {
        ++postAlls;
        return area.postAll();
    });
    area.setMaster(1);
    RegisterPanel* cal = panelOf(area, RegisterId::Calibration);
    barAction(area, "BarBt_RegAdd")->trigger();
    cal->records()->setValue(QStringLiteral("JianDingJieGuo"), s("合格"));

    // A repair entered elsewhere meanwhile shows when the tab is chosen.
    insertRow(RegisterOf(RegisterId::Repair), 1, QStringLiteral("WeiXiuJieGuo"), s("修复"));
    // The repair row was written after the area had loaded instrument 1, so it can appear only if
    // choosing the tab reads the list again. The same switch must first save the calibration being
    // typed.
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Repair));
    QCOMPARE(postAlls, 1);
    QVERIFY(!cal->records()->isEditing());
    QCOMPARE(rowsOf(QStringLiteral("C_JianDingRiQi")), 1);
    QCOMPARE(panelOf(area, RegisterId::Repair)->records()->count(), 1);

    // The bar's "保存" runs the ledger's PostAll too.
    barAction(area, "BarBt_RegSave")->trigger();
    QCOMPARE(postAlls, 2);
}

void TestRegisterArea::sameMasterKeepsRowBeingEdited_data()
{
    QTest::addColumn<RegisterId>("id");
    QTest::newRow("calibration") << RegisterId::Calibration;
    QTest::newRow("nested accessory calibration") << RegisterId::AccessoryCalibration;
}

// The master's own save or cancel shows it again: a row being added stays
// unsaved with what was typed; another master's registers are read afresh.
void TestRegisterArea::sameMasterKeepsRowBeingEdited()
{
    QFETCH(RegisterId, id);
    const RegisterDescriptor& d = RegisterOf(id);
    // An accessory calibration belongs to an accessory and not to the instrument, so one has to
    // exist before a calibration row can be added.
    if (id == RegisterId::AccessoryCalibration)
        insertRow(RegisterOf(RegisterId::Accessories), 1, QStringLiteral("XuHao"), 1);
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, id));
    RegisterPanel* p = panelOf(area, id);
    p->addRow();
    p->records()->setValue(QStringLiteral("JianDingJieGuo"), s("合格"));

    area.setMaster(1);
    QVERIFY(p->records()->isEditing());
    QCOMPARE(p->records()->value(QStringLiteral("JianDingJieGuo")).toString(), s("合格"));
    // Still no row in the table: showing the same instrument again must not save the typed row,
    // just as it must not discard it.
    QCOMPARE(rowsOf(d.table), 0);
    QVERIFY(area.hasUnsavedEdits());

    area.setMaster(2);
    QVERIFY(!p->records()->isEditing());
}

void TestRegisterArea::barHiddenOnExtraTabOrReadOnly()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    // isVisible() is false for a child of a hidden window, so without showing the area the bar's
    // own state could not be read.
    area.show();
    auto* bar = area.findChild<QToolBar*>(QStringLiteral("Bar_Register"));
    QVERIFY(bar->isVisible());
    // Calibration is the first tab and its list is empty, and that register's export needs rows.
    QVERIFY(!barAction(area, "BarBt_RegExport")->isEnabled());
    area.addExtraTab(new QWidget, s("设备图片"));
    area.tabs()->setCurrentIndex(area.tabs()->count() - 1);
    // The added tab is no register, so the bar's commands would have nothing to act on. The bar
    // comes back with the first register tab.
    QVERIFY(!bar->isVisible());
    area.tabs()->setCurrentIndex(0);
    QVERIFY(bar->isVisible());
    area.setEditable(false);
    QVERIFY(!bar->isVisible());
}

void TestRegisterArea::readOnlyGrids()
{
    insertRow(RegisterOf(RegisterId::Calibration), 1, QStringLiteral("JianDingJieGuo"), s("合格"));
    InstrumentRegisterArea area(db());
    area.setEditable(false);
    area.setMaster(1);
    // Goes over every register, since one panel missed when editing is switched off would still
    // accept changes. The export check excuses calibration because that one depends on rows and
    // not on the right to edit.
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        RegisterPanel* p = panelOf(area, d.id);
        QVERIFY(!p->addAction()->isEnabled());
        QVERIFY(!p->deleteAction()->isEnabled());
        // Exporting needs no privilege (the calibration list exports once it has rows).
        QVERIFY(p->exportAction()->isEnabled() || d.id == RegisterId::Calibration);
        QVERIFY(p->records()->isReadOnly());
    }
    RecordSet* rs = panelOf(area, RegisterId::Calibration)->records();
    // Both kinds of cell are tried: column 2 is the text "检定结果" and column 7 the tick box "标识发放".
    // A tick box is governed by a separate flag and could stay clickable in a grid that refuses
    // typing.
    QVERIFY(!(rs->flags(rs->index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(!(rs->flags(rs->index(0, 7)) & Qt::ItemIsUserCheckable));
    // Commands do nothing, whatever calls them.
    panelOf(area, RegisterId::Calibration)->addRow();
    panelOf(area, RegisterId::Calibration)->deleteRow();
    QCOMPARE(rs->count(), 1);
    QVERIFY(DialogHook::shown().isEmpty());
    // With nothing pending, saving must report success, or a read-only user could not leave the
    // tab or window.
    QVERIFY(area.postAll());
}

void TestRegisterArea::addWithoutInstrument()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    // With a null master a new row would have no owner, so the add must stop with a message and
    // leave the list empty.
    area.setMaster(QVariant());
    barAction(area, "BarBt_RegAdd")->trigger();
    QCOMPARE(DialogHook::lastText(), s("请先输入台帐数据！"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::MessageInfo);
    QCOMPARE(panelOf(area, RegisterId::Calibration)->records()->count(), 0);
}

void TestRegisterArea::readyCheckComesFirst()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    bool ready = false;
    int asked = 0;
    // The check is asked on each add, before a row is appended. While it returns false the add
    // ends quietly: the area shows no message of its own, so any explanation has to come from the
    // check.
    area.setMasterReadyCheck([&] {
        ++asked;
        return ready;
    });
    RegisterPanel* p = panelOf(area, RegisterId::Calibration);
    p->addAction()->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(p->records()->count(), 0);
    QVERIFY(DialogHook::shown().isEmpty());
    ready = true;
    p->addAction()->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(p->records()->count(), 1);
    // The row counts as unsaved at once, although nothing has been typed into it.
    QVERIFY(area.hasUnsavedEdits());
}

// The view takes the newest record as the latest calibration, even when that record has no date.
// Taking the greatest date instead would give 2024-01-15 here, not null.
void TestRegisterArea::newEmptyCalibrationBecomesLatest()
{
    insertRow(RegisterOf(RegisterId::Calibration), 1, QStringLiteral("JianDingRiQi"), QDate(2024, 1, 15));
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    barAction(area, "BarBt_RegAdd")->trigger();
    QVERIFY(area.postAll());
    QCOMPARE(rowsOf(QStringLiteral("C_JianDingRiQi")), 2);
    QSqlQuery q =
        Exec(db(), QStringLiteral("SELECT JianDingRiQi, XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
}

void TestRegisterArea::deleteQuestion_data()
{
    QTest::addColumn<RegisterId>("id");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("yes");
    const std::pair<RegisterId, const char*> cases[] = {
        {RegisterId::Calibration, "确定要删除当前检定记录吗?"},
        {RegisterId::Borrowing, "确定要删除当前借用记录吗?"},
        {RegisterId::Repair, "确定要删除当前维修记录吗?"},
        {RegisterId::Maintenance, "确定要删除当前保养记录吗?"},
        {RegisterId::Checks, "确定要删除当前核查记录吗?"},
        {RegisterId::Documents, "确定要删除当前随机资料吗?"},
        {RegisterId::Accessories, "确定要删除当前附件吗?"},
        {RegisterId::Stopping, "确定要删除当前停用记录吗?"},
        {RegisterId::Scrapping, "确定要删除当前报废记录吗?"},
        {RegisterId::AccessoryCalibration, "确定要删除当前附件检定记录吗?"}};
    // Two data rows for each of the ten registers, named after the table, such as "C_FuJian yes",
    // so a failure shows at once which register and answer were tried.
    for (const auto& [id, question] : cases) {
        const QString name = RegisterOf(id).table;
        QTest::newRow(qPrintable(name + QStringLiteral(" yes"))) << id << s(question) << true;
        QTest::newRow(qPrintable(name + QStringLiteral(" no"))) << id << s(question) << false;
    }
}

void TestRegisterArea::deleteQuestion()
{
    QFETCH(RegisterId, id);
    QFETCH(QString, question);
    QFETCH(bool, yes);
    // Inserted for every case. For the accessories it is itself the row to delete, for their
    // calibrations it is the owner, and for the other registers it is not used.
    const QVariant accessory = insertRow(RegisterOf(RegisterId::Accessories), 1);
    const RegisterDescriptor& d = RegisterOf(id);
    if (id != RegisterId::Accessories)
        insertRow(d, id == RegisterId::AccessoryCalibration ? accessory : QVariant(1));
    const int before = rowsOf(d.table);

    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, id));
    RegisterPanel* p = panelOf(area, id);
    // Exactly one row must be loaded before the delete. Otherwise the counts afterwards could be
    // right for the wrong reason.
    QCOMPARE(p->records()->count(), 1);
    DialogHook::setNextAnswer(yes);
    p->deleteAction()->trigger();
    QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
    QCOMPARE(DialogHook::lastText(), question);
    // Checks the table as well as the list below it: a yes must remove the row from both, and a no
    // must leave both as they were.
    QCOMPARE(rowsOf(d.table), yes ? before - 1 : before);
    QCOMPARE(p->records()->count(), yes ? 0 : 1);

    // Nothing happens on an empty list: no question.
    if (yes) {
        DialogHook::clearShown();
        p->deleteAction()->trigger();
        QVERIFY(DialogHook::shown().isEmpty());
    }
}

void TestRegisterArea::deleteMenuNeedsRows()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    RegisterPanel* cal = panelOf(area, RegisterId::Calibration);
    QVERIFY(cal->addAction()->isEnabled());
    QVERIFY(!cal->deleteAction()->isEnabled());
    cal->addAction()->trigger();
    // A row that is only being added already counts, so the user can drop it without saving first.
    QVERIFY(cal->deleteAction()->isEnabled());
    // The accessories' calibration menu stays enabled whatever its list holds.
    RegisterPanel* fcal = panelOf(area, RegisterId::AccessoryCalibration);
    QCOMPARE(fcal->records()->count(), 0);
    QVERIFY(fcal->deleteAction()->isEnabled());
    // The repair list has not been opened and holds nothing, yet its delete command is enabled.
    // Among these panels only calibration ties the command to having rows.
    QVERIFY(panelOf(area, RegisterId::Repair)->deleteAction()->isEnabled());
}

void TestRegisterArea::exportWritesRecordSheet()
{
    const RegisterDescriptor& checks = RegisterOf(RegisterId::Checks);
    const QVariant row = insertRow(checks, 1, QStringLiteral("HeChaJieGuo"), s("合格"));
    // One flag is set to true and the other to false, so that the sheet has to show both words,
    // "是" and "否", in neighbouring columns.
    QVERIFY(ExecOk(db(),
                   QStringLiteral("UPDATE C_HeChaJiLu SET IsNoJieGuoQueRen = :t, IsNoGuiDang = :f WHERE BianHao = :b"),
                   {{QStringLiteral(":t"), true}, {QStringLiteral(":f"), false}, {QStringLiteral(":b"), row}}));
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    QString opened;
    SetShellOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    // The area does not know the instrument's number and name. It asks this source for them when
    // exporting, and the pair becomes the second line of the sheet.
    area.setIdentitySource([] { return std::pair(QStringLiteral("YQ-1"), s("全站仪")); });
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Checks));
    QAction* bar = barAction(area, "BarBt_RegExport");
    QVERIFY(bar->isEnabled());
    bar->trigger();
    SetShellOpener({});
    // The opened path is empty if the export failed, so the failure message prints the boxes that
    // were shown meanwhile, which hold the reason.
    QVERIFY2(QFile::exists(opened), qPrintable(DialogHook::shownTexts().join(QLatin1Char('|'))));

    XlsxReader x;
    QVERIFY2(x.open(opened), qPrintable(x.errorString()));
    // The sheet's layout is title in row 1, instrument in row 2, captions in row 3 and data from
    // row 4. With one record the last line stands in row 6, leaving row 5 between.
    QCOMPARE(x.text(1, 2), s("仪器设备核查记录"));
    QCOMPARE(x.text(2, 1), s("统一编号：YQ-1　仪器名称：全站仪"));
    QCOMPARE(x.text(3, 1), s("核查日期"));
    QCOMPARE(x.text(4, 3), s("合格"));
    QCOMPARE(x.text(4, 5), s("是"));
    QCOMPARE(x.text(4, 6), s("否"));
    QVERIFY(x.hasBorder(4, 7)); // G, the register's last column
    QVERIFY(!x.hasBorder(4, 8));
    QCOMPARE(x.text(6, 1), s("制单员：Admin"));

    // The calibration export needs rows; the other registers' exports do not.
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Calibration));
    // The one bar button follows the current tab. It worked for the checks and is now disabled
    // because instrument 1 has no calibrations.
    QVERIFY(!bar->isEnabled());
    QVERIFY(!panelOf(area, RegisterId::Calibration)->exportAction()->isEnabled());
    QVERIFY(panelOf(area, RegisterId::Repair)->exportAction()->isEnabled());
}

// The files column reads "双击打开" in the sheet, as in the grid.
void TestRegisterArea::exportShowsFilesColumnText()
{
    QVERIFY(insertRow(RegisterOf(RegisterId::Calibration), 1, QStringLiteral("JianDingJieGuo"), s("合格")).isValid());
    XlsxReader x;
    QVERIFY2(x.open(exportCalibrationRegister()), qPrintable(x.errorString()));
    // Looks along the caption row for the files column. Sheet columns count from 1, so 0 can mean
    // that it was not found, and the loop ends at the first match.
    int files = 0;
    for (int c = 1; c <= x.columnCount() && !files; ++c)
        files = x.text(3, c) == s("附件") ? c : 0;
    QVERIFY(files > 0);
    QCOMPARE(x.text(4, files), s("双击打开"));
}

// A register's sheet keeps dates as date cells and fees as numbers, as the grid's columns are.
void TestRegisterArea::exportKeepsDatesAndFees()
{
    const QVariant row = insertRow(RegisterOf(RegisterId::Calibration), 1, QStringLiteral("JianDingJieGuo"), s("合格"));
    QVERIFY(ExecOk(db(),
                   QStringLiteral("UPDATE C_JianDingRiQi SET JianDingRiQi = :d, JianDingFeiYong = 1250.5 "
                                  "WHERE BianHao = :b"),
                   {{QStringLiteral(":d"), QDateTime(QDate(2025, 2, 28), QTime(0, 0))}, {QStringLiteral(":b"), row}}));
    XlsxReader x;
    QVERIFY2(x.open(exportCalibrationRegister()), qPrintable(x.errorString()));
    // Finds a column by its caption in row 3, so the test does not depend on where the column
    // stands. It returns 0 if the caption is missing, which the check below catches.
    const auto column = [&](const QString& caption) {
        for (int c = 1; c <= x.columnCount(); ++c)
            if (x.text(3, c) == caption)
                return c;
        return 0;
    };
    const int date = column(s("检定日期"));
    const int fee = column(s("检定费(元)"));
    QVERIFY(date > 0 && fee > 0);
    QVERIFY(x.isDate(x.cell(4, date)));
    QCOMPARE(x.text(4, date), QStringLiteral("2025-02-28"));
    // The cell keeps the number 1250.5 itself, so it can be summed, and only the format makes it
    // read 1,250.50. A text cell could look the same and still fail here.
    QCOMPARE(x.cell(4, fee).type, XlsxCell::Type::Number);
    QCOMPARE(x.value(4, fee), QVariant(1250.5));
    QCOMPARE(x.text(4, fee), QStringLiteral("1,250.50"));
}

// Every register with a pending row, saved in the fixed order.
void TestRegisterArea::postAllOrder()
{
    const QVariant accessory = insertRow(RegisterOf(RegisterId::Accessories), 1);
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    QStringList saved;
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        RegisterPanel* p = panelOf(area, d.id);
        // Each list is opened directly, since no tab is chosen in this test. The accessory
        // calibrations get the accessory's key, the others instrument 1.
        QVERIFY(p->list()->open(d.id == RegisterId::AccessoryCalibration ? accessory : QVariant(1)));
        const QString table = d.table;
        // Each saved row adds its table's name, so the list records the real order of saving. The
        // name is captured by value because it is local to one turn of the loop.
        connect(p->records(), &RecordSet::rowSaved, this, [&saved, table] { saved << table; });
    }
    // In reverse, so that the order saved is not the order edited.
    for (auto it = RegisterDescriptors().rbegin(); it != RegisterDescriptors().rend(); ++it) {
        RegisterPanel* p = panelOf(area, it->id);
        if (it->id == RegisterId::Accessories)
            p->editRow(); // the existing accessory, so that the calibrations keep following it
        else
            QCOMPARE(p->list()->append(), RegisterList::AppendResult::Appended);
    }
    QVERIFY(area.hasUnsavedEdits());
    QVERIFY(area.postAll());
    QVERIFY(!area.hasUnsavedEdits());
    // This is not the order of the tabs, where "停用记录" stands before "报废记录". Accessories come
    // before their calibrations, so an owner is stored before the rows that point to it.
    QCOMPARE(saved, (QStringList{"C_JianDingRiQi", "C_JieYongJiLv", "C_SuiJiZiLiao", "C_WeiXiuJiLv", "C_BaoYangJiLu",
                                 "C_HeChaJiLu", "C_FuJian", "C_F_JianDingRiQi", "C_BaoFeiJiLv", "C_TingYongJiLv"}));
}

void TestRegisterArea::closeQuestionsInOrder()
{
    const QVariant accessory = insertRow(RegisterOf(RegisterId::Accessories), 1);
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        RegisterPanel* p = panelOf(area, d.id);
        QVERIFY(p->list()->open(d.id == RegisterId::AccessoryCalibration ? accessory : QVariant(1)));
    }
    for (const RegisterDescriptor& d : RegisterDescriptors()) {
        RegisterPanel* p = panelOf(area, d.id);
        if (d.id == RegisterId::Accessories)
            p->editRow();
        else
            QCOMPARE(p->list()->append(), RegisterList::AppendResult::Appended);
    }
    // One no for each of the ten questions, queued beforehand because they are asked one after
    // another within a single call.
    for (int i = 0; i < 10; ++i)
        DialogHook::setNextAnswer(false);
    // Answering no is not a refusal to close. The result is true, and only the changes are given
    // up.
    QVERIFY(area.askToSaveOnClose());
    QCOMPARE(DialogHook::shownTexts(),
             (QStringList{s("检定记录数据已更改，是/否保存？"), s("借用记录数据已更改，是/否保存？"),
                          s("随机资料数据已更改，是/否保存？"), s("维修记录数据已更改，是/否保存？"),
                          s("保养记录数据已更改，是/否保存？"), s("检查记录数据已更改，是/否保存？"),
                          s("主要附件数据已更改，是/否保存？"), s("主要附件检定记录数据已更改，是/否保存？"),
                          s("报废记录数据已更改，是/否保存？"), s("停用记录数据已更改，是/否保存？")}));
    QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
}

void TestRegisterArea::closeQuestionsSaveOnlyWhenConfirmed()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    RegisterPanel* cal = panelOf(area, RegisterId::Calibration);
    RegisterPanel* use = panelOf(area, RegisterId::Borrowing);
    // The borrowing list has not been loaded, as its tab was not chosen, so it must be given its
    // owner before a row can be appended.
    QVERIFY(use->list()->open(1));
    QCOMPARE(cal->list()->append(), RegisterList::AppendResult::Appended);
    QCOMPARE(use->list()->append(), RegisterList::AppendResult::Appended);
    // Answers are used in the order of the questions: yes goes to the calibration and no to the
    // borrowing. One stored row and none are therefore expected below.
    DialogHook::setNextAnswer(true);
    DialogHook::setNextAnswer(false);
    QVERIFY(area.askToSaveOnClose());
    QCOMPARE(DialogHook::shownTexts().size(), 2);
    QCOMPARE(rowsOf(QStringLiteral("C_JianDingRiQi")), 1);
    QCOMPARE(rowsOf(QStringLiteral("C_JieYongJiLv")), 0);
}

void TestRegisterArea::accessoryCalibrationsFollowSelection()
{
    const RegisterDescriptor& acc = RegisterOf(RegisterId::Accessories);
    const RegisterDescriptor& fcal = RegisterOf(RegisterId::AccessoryCalibration);
    const QVariant prism = insertRow(acc, 1, QStringLiteral("XuHao"), 1);
    const QVariant tripod = insertRow(acc, 1, QStringLiteral("XuHao"), 2);
    // One calibration for the first accessory and two for the second, so the count alone shows
    // whose list is on screen.
    insertRow(fcal, prism, QStringLiteral("JianDingJieGuo"), s("棱镜"));
    insertRow(fcal, tripod, QStringLiteral("JianDingJieGuo"), s("三脚架"));
    insertRow(fcal, tripod, QStringLiteral("JianDingJieGuo"), s("三脚架"));

    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Accessories));
    RecordSet* accessories = panelOf(area, RegisterId::Accessories)->records();
    RecordSet* calibrations = panelOf(area, RegisterId::AccessoryCalibration)->records();
    QCOMPARE(accessories->count(), 2);
    // Loading the accessories makes the first one current, and the lower list follows without any
    // click.
    QCOMPARE(calibrations->count(), 1);
    auto* grid = area.findChild<DataGrid*>(QStringLiteral("DBG_FuJian"));
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QCOMPARE(accessories->currentKey(), tripod);
    QCOMPARE(calibrations->count(), 2);
    QCOMPARE(calibrations->value(QStringLiteral("JianDingJieGuo")).toString(), s("三脚架"));

    // A new accessory is saved before its first calibration record, which then belongs to it.
    panelOf(area, RegisterId::Accessories)->addRow();
    // The new accessory is numbered one above the existing 1 and 2.
    QCOMPARE(accessories->value(QStringLiteral("XuHao")).toInt(), 3);
    QCOMPARE(calibrations->count(), 0);
    accessories->setValue(QStringLiteral("sName"), s("电池"));
    // A calibration needs its accessory's key, so adding one has to save the accessory being typed
    // first. The next check sees that its edit has ended.
    panelOf(area, RegisterId::AccessoryCalibration)->addAction()->trigger();
    QVERIFY(!accessories->isEditing());
    QCOMPARE(calibrations->count(), 1);
    QVERIFY(area.postAll());
    // Read only after the save, when the new accessory has its key. The query then proves that the
    // calibration was stored under that key and not under the tripod's.
    const QVariant battery = accessories->currentKey();
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi WHERE FJBH = :f"),
                         {{QStringLiteral(":f"), battery}})
                 .toInt(),
             1);
}

void TestRegisterArea::accessoryCalibrationNeedsAccessory()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Accessories));
    // The instrument is there but has no accessory, so the message asks for accessory data and not
    // for ledger data. No row may remain in the list or the table.
    panelOf(area, RegisterId::AccessoryCalibration)->addAction()->trigger();
    QCOMPARE(DialogHook::lastText(), s("请先输入附件数据！"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::MessageInfo);
    QCOMPARE(panelOf(area, RegisterId::AccessoryCalibration)->records()->count(), 0);
    QCOMPARE(rowsOf(QStringLiteral("C_F_JianDingRiQi")), 0);
}

void TestRegisterArea::accessoryDeleteWithCalibrations()
{
    const RegisterDescriptor& acc = RegisterOf(RegisterId::Accessories);
    const RegisterDescriptor& fcal = RegisterOf(RegisterId::AccessoryCalibration);
    const QVariant prism = insertRow(acc, 1, QStringLiteral("XuHao"), 1);
    const QVariant tripod = insertRow(acc, 1, QStringLiteral("XuHao"), 2);
    insertRow(fcal, prism);
    insertRow(fcal, tripod);

    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Accessories));
    // A calibration record of the accessory being typed when the accessory goes.
    RegisterPanel* calibrations = panelOf(area, RegisterId::AccessoryCalibration);
    calibrations->addRow();
    calibrations->records()->setValue(QStringLiteral("JianDingJieGuo"), s("未保存"));
    DialogHook::setNextAnswer(true);
    // On this tab the bar acts on the accessories, not on the list below, so the first accessory
    // is the one deleted although a calibration was being typed.
    barAction(area, "BarBt_RegDelete")->trigger();
    QCOMPARE(DialogHook::lastText(), s("确定要删除当前附件吗?"));
    // Two calibrations were stored and one is left. The deleted accessory's record went with it,
    // and the typed one was not saved as a row without an owner.
    QCOMPARE(rowsOf(QStringLiteral("C_F_JianDingRiQi")), 1);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FJBH FROM C_F_JianDingRiQi")), tripod);
    // The list below now follows the remaining accessory.
    QCOMPARE(calibrations->records()->count(), 1);
    // The typed calibration must be dropped along with its accessory; left pending, it would later
    // be saved or asked about.
    QVERIFY(!area.hasUnsavedEdits());
}

void TestRegisterArea::agencyPickerOnDoubleClick()
{
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_JianDingDanWei (MingCheng, JianMa) VALUES (:a, 'A'), (:b, 'B')"),
                   {{QStringLiteral(":a"), s("省计量院")}, {QStringLiteral(":b"), s("市计量所")}}));
    insertRow(RegisterOf(RegisterId::Calibration), 1, QStringLiteral("JianDingDanWei"), s("旧单位"));
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.resize(900, 300);
    area.show();
    // The double click needs real cell positions, which the grid has only once the window is laid
    // out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    auto* grid = area.findChild<DataGrid*>(QStringLiteral("DBG_JianDingJiLv"));
    // Prepared before the double click, because that call stays inside the picker's modal loop
    // until the picker closes.
    whenModal<PickerDialog>([](PickerDialog* picker) {
        // Picks the second agency inserted, which differs from the old text in the cell, so the
        // later comparison cannot pass without a real choice.
        QVERIFY(picker->list().records()->locate(QStringLiteral("MingCheng"), s("市计量所")));
        picker->choose();
    });
    doubleClickCell(grid, 0, 1);
    RecordSet* rs = panelOf(area, RegisterId::Calibration)->records();
    // Choosing only puts the name into the row and leaves the row in editing. It reaches the table
    // with postAll().
    QVERIFY(rs->isEditing());
    QCOMPARE(rs->value(QStringLiteral("JianDingDanWei")).toString(), s("市计量所"));
    QVERIFY(area.postAll());
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianDingDanWei FROM C_JianDingRiQi")).toString(), s("市计量所"));

    // Cancelled: nothing changes.
    whenModal<PickerDialog>([](PickerDialog* picker) { picker->reject(); });
    doubleClickCell(grid, 0, 1);
    // A cancelled picker must not leave the row in editing, or the user would be asked to save a
    // change that was not made.
    QVERIFY(!rs->isEditing());
}

void TestRegisterArea::filesColumnSavesRowFirst()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.resize(900, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    RegisterPanel* p = panelOf(area, RegisterId::Calibration);
    p->addRow();
    p->records()->setValue(QStringLiteral("JianDingJieGuo"), s("合格"));
    // Whatever the files window is, close it once it shows.
    whenModal<QDialog>([](QDialog* dialog) { dialog->reject(); });
    // Column 8 is "附件". Opening it needs a record with a key, so the row still being typed must be
    // saved first, as the checks below confirm.
    doubleClickCell(p->grid(), 0, 8);
    QVERIFY(!p->records()->isEditing());
    QCOMPARE(rowsOf(QStringLiteral("C_JianDingRiQi")), 1);
    QVERIFY(!p->records()->currentKey().isNull());
    QVERIFY(!DialogHook::lastText().contains(s("选择出错")));
}

void TestRegisterArea::typedTextRespectsColumnLimits()
{
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.tabs()->setCurrentIndex(tabOf(area, RegisterId::Checks));
    area.resize(900, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    RegisterPanel* p = panelOf(area, RegisterId::Checks);
    p->addRow();
    // The column number comes from the register's descriptor, so the test keeps working if the
    // columns are rearranged.
    const int column = RegisterOf(RegisterId::Checks).columnIndex(QStringLiteral("HeChaJieGuo"));
    p->grid()->setCurrentIndex(p->records()->index(0, column));
    p->grid()->edit(p->grid()->currentIndex());
    auto* editor = p->grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The limit is attached to the cell's own editor. It must be there before typing, since the
    // text is cut while it is entered and not when it is saved.
    QVERIFY(LengthLimit::of(editor));
    QCOMPARE(LengthLimit::of(editor)->maxCharacters(), 10);
    QTest::keyClicks(editor, QStringLiteral("abcdefghijklmn"));
    // The cell editor is still open at this point. Saving must first take its text into the row,
    // so the table gets the first ten of the fourteen letters typed.
    QVERIFY(area.postAll());
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT HeChaJieGuo FROM C_HeChaJiLu")).toString(),
             QStringLiteral("abcdefghij"));
}

void TestRegisterArea::refusedDateCellKeepsItsPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leave"); // how the user tries to go on
    // Three texts by five ways of leaving give fifteen rows: a day that February lacks, a
    // thirteenth month and a date broken off halfway.
    for (const char* text : {"2026-02-30", "2026-13-01", "2026-0"})
        for (const char* leave : {"tab", "enter", "down", "click", "save"})
            QTest::addRow("%s %s", text, leave) << QString::fromUtf8(text) << QString::fromUtf8(leave);
}

// A calibration date cell holding an impossible or partial date: the cursor
// stays in the cell with the text as typed (the next keys must not land in
// 检定单位), nothing reaches the row or the table, and Esc brings the date back.
void TestRegisterArea::refusedDateCellKeepsItsPlace()
{
    QFETCH(QString, text);
    QFETCH(QString, leave);
    const RegisterDescriptor& d = RegisterOf(RegisterId::Calibration);
    QVERIFY(insertRow(d, 1, QStringLiteral("JianDingRiQi"), QDateTime(QDate(2025, 5, 6), QTime(0, 0))).isValid());
    InstrumentRegisterArea area(db());
    area.setEditable(true);
    area.setMaster(1);
    area.resize(900, 300);
    area.show();
    area.activateWindow();
    // Key presses and focus changes act properly only in an active window, so being exposed is not
    // enough here.
    QVERIFY(QTest::qWaitForWindowActive(&area));
    RegisterPanel* p = panelOf(area, RegisterId::Calibration);
    DataGrid* grid = p->grid();
    const int dateColumn = d.columnIndex(QStringLiteral("JianDingRiQi"));
    const QModelIndex cell = p->records()->index(0, dateColumn);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<NullableDateEdit*>(OpenCellEditor(grid));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("2025-05-06"));
    // Selecting everything first makes the typed text replace the stored date instead of being
    // inserted into it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    if (leave == QLatin1String("tab"))
        QTest::keyClick(editor, Qt::Key_Tab);
    else if (leave == QLatin1String("enter"))
        QTest::keyClick(editor, Qt::Key_Return);
    else if (leave == QLatin1String("down"))
        QTest::keyClick(editor, Qt::Key_Down);
    else if (leave == QLatin1String("click"))
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell.siblingAtColumn(1)).center());
    else
        QVERIFY(!area.postAll());

    // value(0) gives an empty string if no box was shown, so a missing message fails the
    // comparison rather than reading past the end of the list.
    QCOMPARE(DialogHook::shownTexts().value(0), QStringLiteral("无效日期,请重新输入！"));
    // Comparing pointers proves that the same editor stayed open. One closed and opened again
    // would have lost the text and the cursor's place.
    QCOMPARE(OpenCellEditor(grid), editor);
    QCOMPARE(editor->text(), text);
    QCOMPARE(grid->currentIndex(), cell);
    QVERIFY(!p->records()->isModified(QStringLiteral("JianDingRiQi")));
    // A second attempt to save is refused as well: having shown the message once does not let the
    // bad date through or close the cell.
    QVERIFY(!area.postAll());
    QCOMPARE(OpenCellEditor(grid), editor);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianDingRiQi FROM C_JianDingRiQi")).toDate(), QDate(2025, 5, 6));

    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!OpenCellEditor(grid));
    QCOMPARE(p->records()->data(cell).toString(), QStringLiteral("2025-05-06"));
    // After Esc nothing is pending, so saving succeeds again and the stored date is still
    // 2025-05-06.
    QVERIFY(area.postAll());
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianDingRiQi FROM C_JianDingRiQi")).toDate(), QDate(2025, 5, 6));

    // Mended, the typed date goes in and the cursor goes on.
    grid->edit(cell);
    // Esc closed the earlier editor, so the pointer has to be fetched again before it is used.
    editor = qobject_cast<NullableDateEdit*>(OpenCellEditor(grid));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("2026-02-28"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // Tab moves on exactly one column, to "检定单位", which shows that only a refused date holds the
    // cursor back.
    QCOMPARE(grid->currentIndex().column(), dateColumn + 1);
    QVERIFY(area.postAll());
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianDingRiQi FROM C_JianDingRiQi")).toDate(), QDate(2026, 2, 28));
}

QTEST_MAIN(TestRegisterArea)
#include "tst_registerarea.moc"

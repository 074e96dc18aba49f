// The stock and borrowing registers driven as a user would: the pickers, the
// line dialog, the lists, the questions and messages, and both windows over
// the same registrations.
#include "MovementFixtures.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "movements/MovementStore.h"
#include "movements/ui/MovementForms.h"
#include "movements/ui/MovementLineDelegate.h"
#include "movements/ui/TAdd_ChuRuKuJiLu_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_CheckBox_Form.h"
#include "movements/ui/TChoose_YiQiSheBei_Form.h"
#include "reports/TableReport.h"
#include "reports/ui/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <memory>

using namespace tarvex;
using namespace movements_fixture;
using namespace tarvex::test;

namespace {

// Each test prepares rows with the store or the fixture helpers, opens a register window on the
// same database, works it through its buttons, actions and record sets, and then reads the result
// back from the window and by SQL. Answers to questions and handlers for modal dialogs are queued
// in DialogHook before the command that raises them, because the command returns only after the
// dialog is done with. The hook also records what was shown, so messages can be checked
// afterwards. The session, the hook and the database are shared state, and init() puts them into
// the same starting state for each run.
const QString mainName = QString::fromLatin1(MainConnectionName);

// QSqlDatabase is a light handle, so a copy refers to the same connection. init() opens the test
// database under mainName, the name of the main connection, which lets the checks here see what
// the windows have written.
QSqlDatabase db()
{
    return MainDatabase();
}

// The tests refer to these instruments by key, 1 to 4, and rely on some of the texts: only the
// name of 2 contains 钢, which the picker test searches for, and 3 has the longest name, which the
// column width test measures.
void addInstruments()
{
    addInstrument(db(), 1, "CH-01", "自动安平水准仪", "DSZ3", "N23564508");
    addInstrument(db(), 2, "CD-02", "钢直尺", "1000mm", "G19456960");
    addInstrument(db(), 3, "LX-03", "水泥抗折抗压试验机", "YAW-300C", "G23328670");
    addInstrument(db(), 4, "SENTINEL", "百分表", "0-10mm", "F20105765");
}

// The text a line cell shows, as painted.
QString shown(MovementRegisterForm& w, int row, const QString& field)
{
    DataGrid* grid = w.lineGrid();
    const QList<GridColumn>& columns = w.lines()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == field) {
            // The index is built from the position in columns(), so the grid's model must keep its
            // columns in that same order.
            const QModelIndex index = grid->model()->index(row, c);
            // The cast is not checked at run time: the line grid must carry a
            // MovementLineDelegate. Asking the delegate, not the record set, gives derived texts
            // such as 出库 or √ where the table holds a number or no such field.
            return static_cast<MovementLineDelegate*>(grid->itemDelegate())->shownText(index);
        }
    // A text that no test expects. A mistyped field name therefore fails the comparison, where an
    // empty string would pass for an empty cell.
    return QStringLiteral("<no column>");
}

// Finds the line by its instrument key, so that the tests need not assume an order of the lines.
// Returns the first match, or -1 when no line has the instrument; callers check for that before
// using the row.
int rowOfInstrument(MovementRegisterForm& w, int bianHao)
{
    for (int row = 0; row < w.lines()->count(); ++row)
        if (w.lines()->value(row, QStringLiteral("SheBeiBianHao")).toInt() == bianHao)
            return row;
    return -1;
}

} // namespace

// Test table cells are stored by meta-type, so addColumn and QFETCH need QList<int> to be known to
// it. The macro specialises a Qt template and has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(QList<int>)

class TestMovementWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each row of a test table, not once per test
    // function, so one row does not build on what another has left.
    void init();
    void cleanup();

    // Qt Test finds the table of a test by name: the slot with the suffix _data fills it, and the
    // test then runs once for each row. Renaming one of a pair means renaming the other.
    void takingOutThroughThePicker_data();
    void takingOutThroughThePicker();
    void returnDateInTheList_data();
    void returnDateInTheList();
    void registrationRefusals_data();
    void registrationRefusals();
    void bothWindowsListEveryRegistration();
    void borrowingAddsThroughTheLineDialog_data();
    void borrowingAddsThroughTheLineDialog();
    void lineDialogNamesTheRefusedField();
    void deletingARegistration_data();
    void deletingARegistration();
    void closeQuestionsInOrder();
    void refusedLineReverted_data();
    void refusedLineReverted();
    void nothingAddedWithoutLogin();
    void lineCommandsEnabled_data();
    void lineCommandsEnabled();
    void printing();
    void unmaximisedShowsTheLines_data();
    void unmaximisedShowsTheLines();
    void navigationAtTheEnds_data();
    void navigationAtTheEnds();
    void modifyingALineThroughTheDialog();
    void doubleClickPutsAnInstrumentIntoTheLine();

private:
    // Only init() uses it, to learn whether the database could be opened; the tests go through
    // db(). This class does not delete it.
    TestDatabase* m_db = nullptr;
};

void TestMovementWindow::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString error;
    m_db = SharedTestDatabase(&error, mainName);
    // On failure QVERIFY2 returns from init() at once, so no rows are inserted without a database,
    // and Qt Test then skips the test function itself.
    QVERIFY2(m_db, qPrintable(error));
    // The session is global and nothingAddedWithoutLogin() switches the login off, so both values
    // are set again before each run.
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    CurrentSession().LoggedIn = true;
    addInstruments();
    // The one registration each test starts with. Its number DJ-1 is the taken one in the refusal
    // test, and its department appears in the usage records and in the question before deletion.
    addRegistration(db(), 1, "DJ-1", "桥梁工区", "大桥工程");
}

void TestMovementWindow::cleanup()
{
    // printing() installs a hook that captures one of its local variables by reference. The hook
    // must be gone before another test prints, or it would write to a variable that no longer
    // exists.
    SetReportPreviewHook({});
    DialogHook::reset();
}

// What the check-box picker is answered with: ticks (before and after a
// search), then OK or cancel.
void TestMovementWindow::takingOutThroughThePicker_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("search"); // typed between the first tick and the others
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("taken");
    // An empty text here means that messages are not checked, not that none may be shown.
    QTest::addColumn<QString>("warning");
    QTest::newRow("three ticked") << QList<int>{1, 2, 3} << QString() << true << QList<int>{1, 2, 3} << QString();
    // Instrument 3 is ticked first, then 钢 is typed, which fits the name of 2 but not that of 3,
    // and then 2 is ticked. Both must be taken, although 3 no longer matches the search at OK.
    QTest::newRow("ticks survive a search") << QList<int>{3, 2} << s("钢") << true << QList<int>{2, 3} << QString();
    QTest::newRow("cancelled") << QList<int>{1, 2} << QString() << false << QList<int>{} << QString();
    QTest::newRow("nothing ticked") << QList<int>{} << QString() << true << QList<int>{} << s("请选择仪器设备！");
}

void TestMovementWindow::takingOutThroughThePicker()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, search);
    QFETCH(bool, ok);
    QFETCH(QList<int>, taken);
    QFETCH(QString, warning);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    bool handled = false;
    // The handler has to be in place before the click, since the click runs the picker to its end.
    // A failing QVERIFY inside the lambda leaves only the lambda, so the flag handled carries the
    // result out to the test.
    DialogHook::setNextModal([&](QDialog* dialog) {
        auto* picker = qobject_cast<TChoose_YiQiSheBei_CheckBox_Form*>(dialog);
        QVERIFY(picker);
        handled = true;
        for (int i = 0; i < ticked.size(); ++i) {
            // The search is typed just before the second tick, so a row needs at least two ticks
            // for its search to be used.
            if (i == 1 && !search.isEmpty())
                picker->searchBox()->setText(search);
            picker->setTicked(ticked[i], true);
        }
        if (ok)
            picker->confirm();
        else
            picker->reject();
    });
    w.lineButton(QStringLiteral("Bt_AddLine"))->click();
    QVERIFY(handled);
    QCOMPARE(DialogHook::pendingModals(), 0);
    // For the cancelled row and the row without ticks the taken list is empty, so no line may
    // appear and the loop below has nothing to check.
    QCOMPARE(w.lines()->count(), int(taken.size()));
    for (int key : taken) {
        const int row = rowOfInstrument(w, key);
        QVERIFY(row >= 0);
        QCOMPARE(shown(w, row, QStringLiteral("YiQiZhuangTai")), s("出库"));
        QCOMPARE(shown(w, row, QStringLiteral("Cal_ChuKu")), s("√"));
        QCOMPARE(shown(w, row, QStringLiteral("Cal_RuKu")), QString());
        QCOMPARE(w.lines()->value(row, QStringLiteral("LingYongRiQi")).toDateTime().date(), QDate::currentDate());
    }
    // Taking out through the picker also writes usage records, with the department of the
    // registration. This count is narrowed to type and department and must equal the one from
    // usageRecords(), so a record with a wrong department would show up.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1 AND JieYongBuMen = :d"),
                   {{QStringLiteral(":d"), s("桥梁工区")}}),
             int(taken.size()));
    QCOMPARE(usageRecords(db()), int(taken.size()));
    if (!warning.isEmpty())
        QVERIFY(DialogHook::shownTexts().contains(warning));
    // No marks are left in the shared instrument table.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei WHERE IsNoCheck = :t"),
                   {{QStringLiteral(":t"), true}}),
             0);
    // The next picker offers what is still in stock.
    TChoose_YiQiSheBei_CheckBox_Form picker;
    QList<int> listed;
    for (int row = 0; row < picker.records()->count(); ++row)
        listed << picker.records()->value(row, QStringLiteral("BianHao")).toInt();
    // Each of the four instruments must be listed exactly when it was not taken. After 1, 2 and 3
    // are taken only 4 may be left; after a cancelled picker all four are.
    for (int key : {1, 2, 3, 4})
        QCOMPARE(listed.contains(key), !taken.contains(key));
}

void TestMovementWindow::returnDateInTheList_data()
{
    // Counted back from today, while the take-out lies 10 days back. So 0 is a return 10 days
    // after it, and 20 is a return 10 days before it, which must be refused.
    QTest::addColumn<int>("returnedDaysAgo");
    QTest::addColumn<bool>("saved");
    QTest::newRow("returned today") << 0 << true;
    QTest::newRow("returned before it was taken") << 20 << false;
}

void TestMovementWindow::returnDateInTheList()
{
    QFETCH(int, returnedDaysAgo);
    QFETCH(bool, saved);
    MovementLine line;
    line.registrationId = 1;
    line.instrument = 2;
    line.takeOut = QDateTime(QDate::currentDate().addDays(-10), QTime(0, 0));
    // The line is written through the store before the window opens, so the window loads it as a
    // stored line and the edit below changes an existing row.
    QCOMPARE(MovementStore(db()).writeLine(line, QStringLiteral("Admin")).outcome, LineWrite::Outcome::Written);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    QCOMPARE(w.lines()->count(), 1);
    w.lines()->setValue(QStringLiteral("GuiHuanRiQi"),
                        QDateTime(QDate::currentDate().addDays(-returnedDaysAgo), QTime(0, 0)));
    // The state follows the dates while the line is typed into.
    QCOMPARE(shown(w, 0, QStringLiteral("YiQiZhuangTai")), s("入库"));
    // Expected for the refused row as well: a return date is enough for the list to show the line
    // as returned. Whether the date fits the take-out is checked only on saving.
    QCOMPARE(shown(w, 0, QStringLiteral("Cal_RuKu")), s("√"));
    QCOMPARE(shown(w, 0, QStringLiteral("Cal_ChuKu")), QString());
    QCOMPARE(w.saveCommand(), saved);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE YiQiZhuangTai = 1")), saved ? 1 : 0);
    // The instrument is offered again only once its return is stored. After a refusal it still
    // counts as out.
    QCOMPARE(offered(db()).contains(2), saved);
    if (!saved) {
        QCOMPARE(DialogHook::lastText(), s("返还时间不能小于领用时间！"));
        QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
        // The refused line stays in editing, so the typed date is not lost and can be corrected.
        QVERIFY(w.lines()->isEditing());
    }
}

void TestMovementWindow::registrationRefusals_data()
{
    // The two windows ask for different fields. The stock register needs a department and accepts
    // an empty project; the borrowing register needs a project and accepts an empty department.
    // Both need a number, but word the message differently.
    QTest::addColumn<bool>("borrow");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("page"); // 0 the list, 1 the details
    QTest::newRow("stock: no department")
        << false << s("DJ-2") << QString() << s("大桥工程") << s("使用部门不能为空，请选择！") << 1;
    QTest::newRow("stock: a number taken")
        << false << s("DJ-1") << s("桥梁工区") << QString() << s("该登记编号已存在,请重新输入!") << 1;
    QTest::newRow("borrow: no project") << true << s("DJ-2") << s("桥梁工区") << QString() << s("工程名称不能为空！")
                                        << 0;
    QTest::newRow("borrow: no number") << true << QString() << QString() << s("大桥工程") << s("登记编号不能为空！")
                                       << 1;
}

void TestMovementWindow::registrationRefusals()
{
    QFETCH(bool, borrow);
    QFETCH(QString, number);
    QFETCH(QString, department);
    QFETCH(QString, project);
    QFETCH(QString, message);
    QFETCH(int, page);
    std::unique_ptr<MovementRegisterForm> w;
    if (borrow)
        w = std::make_unique<TTaiZhang_JieYongGuiHuanJiLu_Form>();
    else
        w = std::make_unique<TTaiZhang_ChuRuKuJiLu_Form>();
    w->command(QStringLiteral("BarBt_Add"))->trigger();
    // The new registration exists only in the record set until it is saved, which is why the table
    // still holds one row at the end of the test.
    QCOMPARE(w->registrations()->state(), RecordSet::State::Insert);
    QCOMPARE(w->registrations()->value(QStringLiteral("DengJiRiQi")).toDateTime().date(), QDate::currentDate());
    w->registrations()->setValue(QStringLiteral("DengJiNum"), number);
    w->registrations()->setValue(QStringLiteral("JieYongBuMen"), department);
    w->registrations()->setValue(QStringLiteral("ProjectName"), project);
    // The page in front each time a dialog is recorded: the message is read on the field's page.
    int pageAtMessage = w->pages()->currentIndex();
    // The number of dialogs recorded so far marks the moment of the message: once it grows, the
    // lambda below stops following the pages. Turning to the right page only after the message
    // would thus leave the old page in pageAtMessage and fail the test.
    qsizetype shownBefore = DialogHook::shown().size();
    QObject::connect(w->pages(), &QTabWidget::currentChanged, w.get(), [&](int index) {
        if (DialogHook::shown().size() == shownBefore)
            pageAtMessage = index;
    });
    QVERIFY(!w->saveCommand());
    QCOMPARE(DialogHook::lastText(), message);
    QCOMPARE(DialogHook::lastKind(), DialogKind::MessageInfo);
    QCOMPARE(pageAtMessage, page);
    QCOMPARE(w->pages()->currentIndex(), page);
    if (page == 0) {
        // The list's cell of the field is current.
        const auto* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_ChuRuKuDengJi"));
        QVERIFY(grid);
        // The grid's column number is looked up in the record set's columns. With no current cell
        // the number is -1, for which value() returns a default column whose field does not match,
        // so the test fails instead of reading out of range.
        QCOMPARE(w->registrations()->columns().value(grid->currentIndex().column()).field,
                 QStringLiteral("ProjectName"));
    }
    QCOMPARE(w->registrations()->state(), RecordSet::State::Insert);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")), 1);
}

// A registration made in either window is listed by both.
void TestMovementWindow::bothWindowsListEveryRegistration()
{
    {
        // Each block destroys its window before the next one opens, so a registration found there
        // comes from the database and not from a window still open. No project is given here, and
        // no department in the borrowing window below.
        TTaiZhang_ChuRuKuJiLu_Form stock;
        stock.addRegistration();
        stock.registrations()->setValue(QStringLiteral("DengJiNum"), s("CRK-2"));
        stock.registrations()->setValue(QStringLiteral("JieYongBuMen"), s("隧道工区"));
        QVERIFY(stock.saveCommand());
    }
    {
        TTaiZhang_JieYongGuiHuanJiLu_Form borrow;
        QVERIFY(borrow.registrations()->locate(QStringLiteral("DengJiNum"), s("CRK-2")));
        borrow.addRegistration();
        borrow.registrations()->setValue(QStringLiteral("DengJiNum"), s("JY-3"));
        borrow.registrations()->setValue(QStringLiteral("ProjectName"), s("地铁5号线"));
        QVERIFY(borrow.saveCommand());
    }
    TTaiZhang_ChuRuKuJiLu_Form stock;
    QVERIFY(stock.registrations()->locate(QStringLiteral("DengJiNum"), s("JY-3")));
    // DJ-1 from init(), CRK-2 from the stock window and JY-3 from the borrowing window.
    QCOMPARE(stock.registrations()->count(), 3);
}

void TestMovementWindow::borrowingAddsThroughTheLineDialog_data()
{
    QTest::addColumn<int>("instrument");
    QTest::addColumn<bool>("written");
    QTest::newRow("an instrument in stock") << 2 << true;
    QTest::newRow("an instrument out on another registration") << 3 << false;
}

void TestMovementWindow::borrowingAddsThroughTheLineDialog()
{
    QFETCH(int, instrument);
    QFETCH(bool, written);
    addRegistration(db(), 2, "DJ-2", "隧道工区", "隧道工程");
    // Puts instrument 3 out on registration 2, so that the window, which shows registration 1,
    // must refuse it.
    QCOMPARE(MovementStore(db()).takeOut(2, 3, QStringLiteral("Admin"), s("隧道工区")).outcome,
             LineWrite::Outcome::Written);
    // Counted after takeOut(), which writes a usage record of its own. The comparison at the end
    // then sees only what the dialog adds, which must be nothing.
    const int usage = usageRecords(db());
    TTaiZhang_JieYongGuiHuanJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    QString warning;
    DialogHook::setNextModal([&](QDialog* dialog) {
        auto* add = qobject_cast<TAdd_ChuRuKuJiLu_Form*>(dialog);
        QVERIFY(add);
        QCOMPARE(add->takeOutBox()->value().toDateTime().date(), QDate::currentDate());
        QVERIFY(add->setInstrument(instrument));
        add->box(QStringLiteral("Edit_LingYongWeiZhi"))->setText(s("三号工地"));
        add->confirm();
        // Read right after confirm(), inside the handler, so that nothing shown later can take the
        // place of this message.
        warning = DialogHook::lastText();
    });
    w.lineButton(QStringLiteral("Bt_AddLine"))->click();
    QCOMPARE(w.lines()->count(), written ? 1 : 0);
    // One line in both rows, for different reasons: instrument 2 has the line just added, and
    // instrument 3 still has only the one on registration 2.
    QCOMPARE(lines(db(), instrument), 1);
    QCOMPARE(usageRecords(db()), usage); // no usage record from this window
    if (written) {
        QCOMPARE(w.lines()->value(QStringLiteral("LingYongWeiZhi")).toString(), s("三号工地"));
        QCOMPARE(w.lines()->value(QStringLiteral("YiQiZhuangTai")).toInt(), 0);
    } else {
        // The message must name the instrument by its number LX-03, so the user can tell which one
        // is out.
        QVERIFY2(warning.contains(QStringLiteral("LX-03")), qPrintable(warning));
    }
}

// The engine is the last guard of a length the box would normally keep: its refusal names the field,
// puts the cursor in its box and keeps the dialog open with what was typed.
void TestMovementWindow::lineDialogNamesTheRefusedField()
{
    addRegistration(db(), 2, "DJ-2", "隧道工区", "隧道工程");
    TTaiZhang_JieYongGuiHuanJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 2));
    // One character more than the 200 that the refusal has to mention.
    const QString tooLong(201, QChar(u'长'));
    QString warning;
    bool focused = false;
    // Starts as true, and focused as false, so that the checks fail if the handler never runs.
    bool accepted = true;
    DialogHook::setNextModal([&](QDialog* dialog) {
        auto* add = qobject_cast<TAdd_ChuRuKuJiLu_Form*>(dialog);
        QVERIFY(add);
        QVERIFY(add->setInstrument(2));
        QLineEdit* state = add->box(QStringLiteral("Edit_LingYongWeiZhi"));
        // QLineEdit cuts a text at its maximum length. Without raising the limit first, setText()
        // could shorten the text and the database would have nothing to refuse.
        state->setMaxLength(32767);
        state->setText(tooLong);
        // The cursor is put into another box first. Finding it in the refused box afterwards then
        // proves that confirm() moved it.
        add->takeOutBox()->setFocus();
        add->confirm();
        warning = DialogHook::lastText();
        // focusWidget() of the dialog tells which child has its focus even when the dialog is not
        // the active window, where hasFocus() would be false.
        focused = add->focusWidget() == state;
        accepted = add->result() == QDialog::Accepted;
        QCOMPARE(state->text(), tooLong);
    });
    w.lineButton(QStringLiteral("Bt_AddLine"))->click();
    // The message must give the field's caption and its limit, and not the general text for a
    // failed save.
    QVERIFY2(warning.contains(s("仪器状态")) && warning.contains(QStringLiteral("200")), qPrintable(warning));
    QVERIFY(!warning.contains(s("保存出错")));
    QVERIFY(focused);
    QVERIFY(!accepted);
    QCOMPARE(lines(db(), 2), 0);
}

void TestMovementWindow::deletingARegistration_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestMovementWindow::deletingARegistration()
{
    QFETCH(bool, confirmed);
    for (int key : {1, 2})
        QCOMPARE(MovementStore(db()).takeOut(1, key, QStringLiteral("Admin"), s("桥梁工区")).outcome,
                 LineWrite::Outcome::Written);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    // Queued before the delete command, which asks its question and takes this answer while
    // trigger() is still running.
    DialogHook::setNextAnswer(confirmed);
    w.command(QStringLiteral("BarBt_Delete"))->trigger();
    // The question is the first text shown. After a confirmed deletion the success message follows
    // it, so lastText() would not return the question.
    QCOMPARE(DialogHook::shown().first().text, s("确定要删除使用部门为: \n桥梁工区 的出入库记录吗?"));
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")), confirmed ? 0 : 1);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu")), confirmed ? 0 : 2);
    // The usage records are a history of their own: the two written by takeOut() stay, even when
    // the registration and its lines are deleted.
    QCOMPARE(usageRecords(db()), 2);
    QCOMPARE(w.lines()->count(), confirmed ? 0 : 2);
    if (confirmed)
        QCOMPARE(DialogHook::lastText(), s("成功删除!"));
}

void TestMovementWindow::closeQuestionsInOrder()
{
    MovementLine line;
    line.registrationId = 1;
    line.instrument = 1;
    line.takeOut = QDateTime(QDate::currentDate(), QTime(0, 0));
    QCOMPARE(MovementStore(db()).writeLine(line, QStringLiteral("Admin")).outcome, LineWrite::Outcome::Written);
    auto* w = new TTaiZhang_ChuRuKuJiLu_Form;
    QVERIFY(w->registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    w->lines()->setValue(QStringLiteral("GuiHuanWeiZhi"), s("完好"));
    w->registrations()->setValue(QStringLiteral("BeiZhu"), s("改过"));
    // The answers are used in the order they are queued: no to the question about the
    // registration, yes to the one about the lines. If the questions came the other way round, the
    // remark would be stored and the line's text lost, and the counts below would fail.
    DialogHook::setNextAnswer(false);
    DialogHook::setNextAnswer(true);
    QVERIFY(w->close());
    QStringList questions;
    // Only the yes/no questions count here; other messages recorded along the way would disturb
    // the comparison.
    for (const ShownDialog& d : DialogHook::shown())
        if (d.kind == DialogKind::ConfirmBox)
            questions << d.text;
    QCOMPARE(questions, (QStringList{s("数据已更改，是/否保存？"), s("出入库记录数据已更改，是/否保存？")}));
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE GuiHuanWeiZhi = :t"),
                   {{QStringLiteral(":t"), s("完好")}}),
             1);
    // The remark is still NULL, so the registration's edit was dropped although the line's edit
    // was saved.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi WHERE BeiZhu IS NULL")), 1);
}

void TestMovementWindow::refusedLineReverted_data()
{
    // The name also decides how the command is given: names starting with Bt_ are line buttons,
    // the others are actions of the window.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("keepsRegistration"); // the registration's own edits stay pending
    QTest::newRow("the line's 撤销 button") << "Bt_RevertLine" << true;
    QTest::newRow("the lines' menu") << "N_RevertLine" << true;
    // Cancelling gives up the edits of the registration together with those of the line, so the
    // later close has nothing to ask.
    QTest::newRow("取 消") << "BarBt_Cancel" << false;
}

// A line the "已出库" check refuses (its instrument changed to one that is
// out on another line) is given up with one command: the line shows what is
// stored, nothing is written, and the window closes without a question about it.
void TestMovementWindow::refusedLineReverted()
{
    QFETCH(QString, command);
    QFETCH(bool, keepsRegistration);
    for (int instrument : {2, 3}) {
        MovementLine line;
        line.registrationId = 1;
        line.instrument = instrument;
        line.takeOut = QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0));
        QCOMPARE(MovementStore(db()).writeLine(line, QStringLiteral("Admin")).outcome, LineWrite::Outcome::Written);
    }
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    const int row = rowOfInstrument(w, 3);
    QVERIFY(row >= 0);
    // setValue() without a row writes to the current line, so the line of instrument 3 has to be
    // made current first.
    QVERIFY(w.lines()->setCurrentRow(row));
    w.registrations()->setValue(QStringLiteral("BeiZhu"), s("改过"));
    // Instrument 2 is already out on the other line of this registration, so saving must fail. The
    // text set next is valid in itself and shows that the revert drops all edits of the line, not
    // only the refused one.
    w.lines()->setValue(QStringLiteral("SheBeiBianHao"), 2);
    w.lines()->setValue(QStringLiteral("GuiHuanWeiZhi"), s("完好"));
    QVERIFY(!w.saveCommand());
    QVERIFY(DialogHook::lastText().contains(s("已出库")));
    QVERIFY(w.lines()->isEditing());
    QVERIFY(w.lineButton(QStringLiteral("Bt_RevertLine"))->isEnabled());

    if (command.startsWith(QLatin1String("Bt_")))
        w.lineButton(command)->click();
    else
        w.command(command)->trigger();
    QVERIFY(!w.lines()->isEditing());
    QCOMPARE(w.lines()->value(QStringLiteral("SheBeiBianHao")).toInt(), 3);
    QVERIFY(w.lines()->value(QStringLiteral("GuiHuanWeiZhi")).toString().isEmpty());
    QVERIFY(!w.lineButton(QStringLiteral("Bt_RevertLine"))->isEnabled());
    QCOMPARE(w.registrations()->isEditing(), keepsRegistration);
    // The stored line still has instrument 3, so the refused save wrote nothing.
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = 3")), 1);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE GuiHuanWeiZhi = :t"),
                   {{QStringLiteral(":t"), s("完好")}}),
             0);

    // Only the registration's question is left, when its edits are.
    DialogHook::clearShown();
    // Used only if the registration is still being edited. After BarBt_Cancel no question may
    // appear, and the unused answer is dropped by cleanup().
    DialogHook::setNextAnswer(QMessageBox::Discard);
    QVERIFY(w.close());
    QCOMPARE(DialogHook::shownTexts(), keepsRegistration ? QStringList{s("数据已更改，是/否保存？")} : QStringList());
}

void TestMovementWindow::nothingAddedWithoutLogin()
{
    // Set before the window is created. The account stays Admin, so only the missing login can
    // stop the commands.
    CurrentSession().LoggedIn = false;
    TTaiZhang_ChuRuKuJiLu_Form w;
    w.command(QStringLiteral("BarBt_Add"))->trigger();
    QCOMPARE(w.registrations()->state(), RecordSet::State::Browse);
    w.lineButton(QStringLiteral("Bt_AddLine"))->click();
    QCOMPARE(DialogHook::pendingModals(), 0);
    // The question is answered with yes in advance. If the registration is still there afterwards,
    // it was not a declined question that saved it.
    DialogHook::setNextAnswer(true);
    w.command(QStringLiteral("BarBt_Delete"))->trigger();
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")), 1);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu")), 0);
}

void TestMovementWindow::lineCommandsEnabled_data()
{
    QTest::addColumn<bool>("borrow");
    QTest::addColumn<bool>("newRegistration");
    // The borrowing window lets lines be added only to a saved registration. The stock window
    // offers it at once and saves the new registration first.
    QTest::addColumn<bool>("add");
    QTest::newRow("stock, a saved registration") << false << false << true;
    QTest::newRow("stock, a new registration") << false << true << true;
    QTest::newRow("borrow, a saved registration") << true << false << true;
    QTest::newRow("borrow, a new registration") << true << true << false;
}

void TestMovementWindow::lineCommandsEnabled()
{
    QFETCH(bool, borrow);
    QFETCH(bool, newRegistration);
    QFETCH(bool, add);
    std::unique_ptr<MovementRegisterForm> w;
    if (borrow)
        w = std::make_unique<TTaiZhang_JieYongGuiHuanJiLu_Form>();
    else
        w = std::make_unique<TTaiZhang_ChuRuKuJiLu_Form>();
    if (newRegistration)
        w->addRegistration();
    QCOMPARE(w->lineButton(QStringLiteral("Bt_AddLine"))->isEnabled(), add);
    // Disabled in all four rows, because neither the stored registration nor a new one has a line
    // to change or delete.
    QCOMPARE(w->lineButton(QStringLiteral("Bt_ModifyLine"))->isEnabled(), false);
    QCOMPARE(w->lineButton(QStringLiteral("Bt_DeleteLine"))->isEnabled(), false);
    // This menu command exists only in the stock window; in the borrowing window command() returns
    // null for it, so a caller has to check.
    QCOMPARE(w->command(QStringLiteral("N_ModifyLine")) != nullptr, !borrow);
    if (newRegistration && !borrow) {
        // Adding lines to a registration not yet saved saves it first; without a number it cannot be.
        w->lineButton(QStringLiteral("Bt_AddLine"))->click();
        QCOMPARE(DialogHook::lastText(), s("登记编号不能为空，请输入！"));
        QCOMPARE(DialogHook::pendingModals(), 0);
    }
}

void TestMovementWindow::printing()
{
    for (int key : {1, 2})
        QCOMPARE(MovementStore(db()).takeOut(1, key, QStringLiteral("Admin"), s("桥梁工区")).outcome,
                 LineWrite::Outcome::Written);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    // Moves to the second line. From the first line the check at the end could not tell a kept
    // position from one reset to the start.
    w.lines()->last();
    TableContent printed;
    // The content is copied out while the report exists. The cast is unchecked and relies on this
    // window printing a TableReport.
    SetReportPreviewHook([&](const Report& report) { printed = static_cast<const TableReport&>(report).content(); });
    w.command(QStringLiteral("BarBt_Print"))->trigger();
    QCOMPARE(printed.title, s("仪器设备出入库登记表"));
    QCOMPARE(printed.rows.size(), 2);
    QCOMPARE(printed.headerTexts.value(0), s("编号：DJ-1"));
    QCOMPARE(w.lines()->currentRow(), 1); // the list stays where it was
}

void TestMovementWindow::unmaximisedShowsTheLines_data()
{
    QTest::addColumn<bool>("borrow");
    QTest::addColumn<QSize>("area");      // the MDI area of a maximised main window
    QTest::addColumn<bool>("allColumns"); // every column in sight without scrolling
    QTest::newRow("stock, 1366×768") << false << QSize(1366, 620) << true;
    QTest::newRow("borrow, 1366×768") << true << QSize(1366, 620) << true;
    QTest::newRow("stock, 1920×1080") << false << QSize(1920, 930) << true;
    // Too small for all: the window takes the area, the name stays whole and the list scrolls.
    QTest::newRow("borrow, a small area") << true << QSize(700, 480) << false;
}

void TestMovementWindow::unmaximisedShowsTheLines()
{
    QFETCH(bool, borrow);
    QFETCH(QSize, area);
    QFETCH(bool, allColumns);
    // All four instruments go on one registration, so the list includes number 3 with the longest
    // name.
    for (int key : {1, 2, 3, 4}) {
        MovementLine line;
        line.registrationId = 1;
        line.instrument = key;
        line.takeOut = QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0));
        QCOMPARE(MovementStore(db()).writeLine(line, QStringLiteral("Admin")).outcome, LineWrite::Outcome::Written);
    }
    QMdiArea mdi;
    // The area gets its size before the window is added, since the window is fitted into the space
    // it finds.
    mdi.resize(area);
    mdi.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mdi));
    MovementRegisterForm* w = nullptr;
    if (borrow)
        w = new TTaiZhang_JieYongGuiHuanJiLu_Form;
    else
        w = new TTaiZhang_ChuRuKuJiLu_Form;
    QMdiSubWindow* sub = AddChildWindow(&mdi, w);
    w->pages()->setCurrentIndex(1);
    // Lets pending layout and resize events run after the change of page; widths measured earlier
    // might not be the final ones.
    QApplication::processEvents();
    QCOMPARE(w->lines()->count(), 4);

    QVERIFY(!sub->isMaximized());
    QVERIFY(mdi.viewport()->rect().contains(sub->geometry()));
    DataGrid* grid = w->lineGrid();
    const QList<GridColumn>& columns = w->lines()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        // Every caption and the longest name whole ("水泥抗折抗压试验机"), not "手…".
        int need = grid->fontMetrics().horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString());
        if (columns[c].field == QLatin1String("YQ_SheBeiMingCheng"))
            need = std::max(need, grid->fontMetrics().horizontalAdvance(s("水泥抗折抗压试验机")));
        // The 8 pixels leave room between the text and the cell borders; a column just as wide as
        // its text could still cut it off.
        QVERIFY2(grid->columnWidth(c) >= need + 8, qPrintable(columns[c].caption));
    }
    // A scroll bar whose maximum is 0 has nowhere to scroll, so all columns are in sight.
    QCOMPARE(grid->horizontalScrollBar()->maximum() == 0, allColumns);
    // boundedTo() takes the smaller width and the smaller height. The result equals the window's
    // size only if the window is no larger than 700×480 in either direction.
    if (!allColumns)
        QCOMPARE(sub->size().boundedTo(area), sub->size());
}

void TestMovementWindow::navigationAtTheEnds_data()
{
    // Carried as int and cast back in the test, so the enum itself need not be a registered
    // meta-type.
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("from"); // registration shown first
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("message");
    using M = EditSession::Move;
    QTest::newRow("first, on the first") << int(M::First) << 1 << 1 << s("已经是首记录!");
    QTest::newRow("prior, on the first") << int(M::Prior) << 1 << 1 << s("已经是首记录!");
    QTest::newRow("next, on the last") << int(M::Next) << 2 << 2 << s("已经是最后一条记录!");
    QTest::newRow("last, on the last") << int(M::Last) << 2 << 2 << s("已经是最后一条记录!");
    // The one row where the move succeeds; it must do so without a message.
    QTest::newRow("next") << int(M::Next) << 1 << 2 << QString();
}

void TestMovementWindow::navigationAtTheEnds()
{
    QFETCH(int, move);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, message);
    addRegistration(db(), 2, "DJ-2", "隧道工区", "隧道工程");
    // Only registration 2 gets a line. The number of lines, 0 or 1, then tells which registration
    // they belong to.
    QCOMPARE(MovementStore(db()).takeOut(2, 4, QStringLiteral("Admin"), s("隧道工区")).outcome,
             LineWrite::Outcome::Written);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), from));
    // Drops whatever was recorded before, so that lastText() is empty after a move that shows
    // nothing.
    DialogHook::clearShown();
    w.navigate(EditSession::Move(move));
    QCOMPARE(w.registrations()->currentKey().toInt(), to);
    QCOMPARE(DialogHook::lastText(), message);
    // The lines follow the registration shown.
    QCOMPARE(w.lines()->count(), to == 2 ? 1 : 0);
}

void TestMovementWindow::modifyingALineThroughTheDialog()
{
    QCOMPARE(MovementStore(db()).takeOut(1, 2, QStringLiteral("Admin"), s("桥梁工区")).outcome,
             LineWrite::Outcome::Written);
    TTaiZhang_ChuRuKuJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    DialogHook::setNextModal([&](QDialog* dialog) {
        auto* modify = qobject_cast<TAdd_ChuRuKuJiLu_Form*>(dialog);
        QVERIFY(modify);
        // The same dialog class serves for adding and for changing a line; the object name tells
        // the two uses apart.
        QCOMPARE(dialog->objectName(), s("TModify_ChuRuKuJiLu_Form"));
        QCOMPARE(modify->instrument(), 2);
        QCOMPARE(modify->box(QStringLiteral("Edit_SheBeiBianHao"))->text(), s("CD-02"));
        QCOMPARE(modify->takeOutBox()->value().toDateTime().date(), QDate::currentDate());
        // The take-out is today, so yesterday is too early. The refusal leaves the dialog open,
        // which is why the same handler can correct the date and confirm again.
        modify->returnBox()->setDate(QDate::currentDate().addDays(-1));
        modify->confirm(); // refused: before the take-out
        QCOMPARE(DialogHook::lastText(), s("返还时间不能小于领用时间！"));
        modify->returnBox()->setDate(QDate::currentDate());
        modify->box(QStringLiteral("Edit_GuiHuanWeiZhi"))->setText(s("完好"));
        modify->confirm();
    });
    w.lineButton(QStringLiteral("Bt_ModifyLine"))->click();
    QCOMPARE(w.lines()->count(), 1);
    QCOMPARE(w.lines()->value(QStringLiteral("YiQiZhuangTai")).toInt(), 1);
    QCOMPARE(w.lines()->value(QStringLiteral("GuiHuanWeiZhi")).toString(), s("完好"));
    // With the return stored, instrument 2 is in stock again and can be offered for the next
    // take-out.
    QVERIFY(offered(db()).contains(2));
    QCOMPARE(usageRecords(db()), 1); // the take-out's record stays as it was
}

void TestMovementWindow::doubleClickPutsAnInstrumentIntoTheLine()
{
    MovementLine line;
    line.registrationId = 1;
    line.instrument = 1;
    line.takeOut = QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0));
    line.returned = QDateTime(QDate::currentDate(), QTime(0, 0));
    QCOMPARE(MovementStore(db()).writeLine(line, QStringLiteral("Admin")).outcome, LineWrite::Outcome::Written);
    TTaiZhang_JieYongGuiHuanJiLu_Form w;
    QVERIFY(w.registrations()->locate(QStringLiteral("ChuRuKuDengJiID"), 1));
    DialogHook::setNextModal([&](QDialog* dialog) {
        QCOMPARE(dialog->objectName(), s("TChoose_YiQiSheBei_Form"));
        auto* grid = dialog->findChild<DataGrid*>(QStringLiteral("DBG_List"));
        // Makes instrument 2 the current row of the picker's list, the one choose() takes. The
        // grid is checked first, so a missing list fails the test instead of crashing it.
        QVERIFY(grid && grid->recordSet()->locate(QStringLiteral("BianHao"), 2));
        qobject_cast<TChoose_YiQiSheBei_Form*>(dialog)->choose();
    });
    w.lineDoubleClicked(1);
    // Choosing only edits the line: the name of the new instrument is shown at once, but the table
    // changes with saveCommand().
    QVERIFY(w.lines()->isEditing());
    QCOMPARE(w.lines()->value(QStringLiteral("YQ_SheBeiMingCheng")).toString(), s("钢直尺"));
    QVERIFY(w.saveCommand());
    // One line for instrument 2 and none for 1: the existing line was rewritten, not joined by a
    // second one.
    QCOMPARE(lines(db(), 2), 1);
    QCOMPARE(lines(db(), 1), 0);
}

// The test class with Q_OBJECT is declared in this source file and not in a header, so the moc
// output has to be included below it, after the class definition.
QTEST_MAIN(TestMovementWindow)
#include "tst_movementwindow.moc"

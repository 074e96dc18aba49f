/*
 * Checks the dictionary editor windows by operating them as a user would: tests press their
 * buttons, write into the grid through its model or a real cell editor, and compare the dialogs,
 * the record set and the database table afterwards. A window class name is the key throughout. It
 * selects the descriptor that supplies table and column names for seeding and counting, and it
 * tells the factory which window to build. Dialogs are not seen on screen but read back from
 * DialogHook, which is shared by the whole process and is therefore reset before each run,
 * together with the database. An answer must be set in the hook before the action that asks the
 * question.
 */
#include "TestAccounts.h"
#include "TestDatabase.h"
#include "access/Session.h"

#include "basicdata/ui/BasicDataCommands.h"
#include "basicdata/ui/DictionaryForms.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/grids/DataGrid.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace tarvex;

namespace {

QSqlDatabase db()
{
    return MainDatabase();
}

// Seeds rows by plain SQL, so no editor rule or signal takes part. Values are bound, while table
// and column names come from the descriptor, since identifiers can't be bound. Codes count from C1
// in each call: two names give C1 and C2, and a second call for the same table would start at C1
// again.
void addNames(const QString& windowClass, const QStringList& names)
{
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    int code = 0;
    for (const QString& name : names) {
        QString error;
        const bool ok =
            d.codeColumn.isEmpty()
                ? ExecOk(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(d.table, d.nameColumn),
                         {{QStringLiteral(":n"), name}}, &error)
                : ExecOk(db(),
                         QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:n, :c)")
                             .arg(d.table, d.nameColumn, d.codeColumn),
                         {{QStringLiteral(":n"), name}, {QStringLiteral(":c"), QStringLiteral("C%1").arg(++code)}},
                         &error);
        // A failed insert ends the whole executable. A QVERIFY here would return from this helper
        // alone, and the test would go on without its rows.
        if (!ok)
            qFatal("%s", qPrintable(error));
    }
}

// Counts what the table holds, not what the window shows. A new row that is still unsaved is in
// the record set but not in this number, which is how the refusal tests tell the two apart.
int rowsIn(const QString& windowClass)
{
    return ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM ") + DictionaryOf(windowClass).table).toInt();
}

// Gives null when the window has no such button. windows() relies on that to skip Close where it
// does not exist; the other callers use the result unchecked and so may name only buttons the
// window has.
QPushButton* bt(TDictionary_Form* w, const char* name)
{
    return w->findChild<QPushButton*>(QStringLiteral("BarBt_") + QLatin1String(name));
}

// Types into a cell of the current row through the grid's model, as the cell editor does.
void typeInto(TDictionary_Form* w, const QString& field, const QString& text)
{
    // The macros below return from this helper, not from the test that called it. The test is
    // marked as failed but carries on with its next line.
    DataGrid* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_List"));
    const auto& columns = w->recordSet()->columns();
    // The position in the record set's column list doubles as the model's column number, so both
    // must keep the same order.
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == field) {
            QVERIFY(grid->model()->setData(grid->model()->index(w->recordSet()->currentRow(), c), text));
            return;
        }
    QFAIL(qPrintable(field));
}

// Opens a window whose lifetime is that of the returned pointer. closeQuestion calls the factory
// itself instead, because it needs the window to delete itself on closing.
std::unique_ptr<TDictionary_Form> open(const QString& windowClass)
{
    std::unique_ptr<TDictionary_Form> w(CreateDictionaryEditor(windowClass));
    // Left on, closing would schedule a second deletion of an object that the unique_ptr also
    // deletes.
    w->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    w->show();
    return w;
}

} // namespace

// Qt Test calls init and cleanup around each run of a test, and a test with a _data partner runs
// once per data row. The expected counts take an empty dictionary table for granted at the start
// of a run: databaseErrorKeepsRow seeds nothing and expects 0 rows at the end.
class TestDictionaryEditors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windows_data();
    void windows();
    void refusalKeepsRowAndFocus_data();
    void refusalKeepsRowAndFocus();
    void leavingChangedRowSaves();
    void valueStillInCellEditorIsSaved();
    void databaseErrorKeepsRow();
    void closeQuestion_data();
    void closeQuestion();
    void deleteProcedure_data();
    void deleteProcedure();
    void deleteAsksNothingWhenEmpty();
    void commandsOpenEditorsOnce();
    void addTypesIntoNewRow_data();
    void addTypesIntoNewRow();

private:
    // Borrowed, not owned: cleanup drops the pointer without deleting anything. The tests
    // themselves reach the data through db().
    test::TestDatabase* m_db = nullptr; // the executable's shared database
};

// Runs before each data row, so shownTexts() and lastText() hold nothing from the run before.
// Several tests compare the complete list of texts and would fail on a leftover.
void TestDictionaryEditors::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString dbError;
    m_db = test::SharedTestDatabase(&dbError, QString::fromLatin1(MainConnectionName));
    // When this fails, Qt Test skips the test function that was due, so no test goes on without a
    // database.
    QVERIFY2(m_db, qPrintable(dbError));
}

// Also runs after a failed test. The session has to be put back here because
// commandsOpenEditorsOnce logs in and the session outlives the test.
void TestDictionaryEditors::cleanup()
{
    CurrentSession() = Session{};
    m_db = nullptr;
}

void TestDictionaryEditors::windows_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("buttons");

    // The order is that of the name list in windows(), from First to Close, since the captions are
    // compared as one list.
    const QStringList shortSet = {QStringLiteral("首条"), QStringLiteral("上条"), QStringLiteral("下条"),
                                  QStringLiteral("末条"), QStringLiteral("增加"), QStringLiteral("保存"),
                                  QStringLiteral("取消"), QStringLiteral("删除"), QStringLiteral("关闭")};
    // Eight captions against nine in the short set: these windows have no Close button. The spaces
    // inside the last four are part of the compared text.
    const QStringList longSet = {QStringLiteral("首记录"), QStringLiteral("上一条"), QStringLiteral("下一条"),
                                 QStringLiteral("末记录"), QStringLiteral("增 加"),  QStringLiteral("保 存"),
                                 QStringLiteral("取 消"),  QStringLiteral("删 除")};
    const QString code = QStringLiteral("简码");
    // Six titles shared by the address windows. The agency puts one title before them, which makes
    // seven columns; maker and seller put code and name first, which makes eight.
    const QStringList contact = {QStringLiteral("地址"),   QStringLiteral("邮编"),     QStringLiteral("电话/传真"),
                                 QStringLiteral("联系人"), QStringLiteral("联系电话"), QStringLiteral("备注")};
    // The class name also serves as the name of the data row, so a failure names the window at
    // once. Captions are decoded as UTF-8 because they are Chinese, while class names are plain
    // ASCII.
    const auto row = [](const char* cls, const char* caption, const QStringList& titles, const QStringList& buttons) {
        QTest::newRow(cls) << QString::fromLatin1(cls) << QString::fromUtf8(caption) << titles << buttons;
    };
    row("TYiQiLeiBie_Form", "仪器类别", {QStringLiteral("仪器类别"), code}, longSet);
    row("TSheBeiZhuangTai_Form", "仪器状态", {QStringLiteral("仪器状态"), code}, shortSet);
    row("TJianDingDanWei_Form", "检定单位", QStringList{QStringLiteral("单位名称")} + contact, shortSet);
    row("TShiYongBuMen_Form", "部门信息", {QStringLiteral("部门名称"), code}, shortSet);
    // Window caption and column title are separate texts and differ here: 工具状态 above the window,
    // 设备状态 above the column.
    row("TWuZhiZhuangTai_Form", "工具状态", {QStringLiteral("设备状态"), code}, longSet);
    row("TWuZhiMingCheng_Form", "工具名称", {QStringLiteral("设备名称"), code}, longSet);
    row("TFangZhiDiDian_Form", "存放位置", {QStringLiteral("存放位置"), code}, shortSet);
    row("TJiChu_JieYongRen_Form", "人员管理", {QStringLiteral("人员名称"), code}, shortSet);
    row("TJiChu_SuoYongWeiZhi_Form", "使用位置", {QStringLiteral("使用位置"), code}, shortSet);
    row("TJiChu_SheBeiPinPai_Form", "仪器品牌", {QStringLiteral("仪器品牌"), code}, shortSet);
    row("TJiChu_SheBeiDengJi_Form", "仪器等级", {QStringLiteral("仪器等级"), code}, shortSet);
    row("TJiChu_SheBeiJingDu_Form", "仪器精度", {QStringLiteral("仪器精度"), code}, shortSet);
    row("TJiChu_PeiShuDanWei_Form", "管理部门", {QStringLiteral("管理部门"), code}, shortSet);
    row("TJiChu_ChangJia_Form", "生产厂家", QStringList{QStringLiteral("编号"), QStringLiteral("厂家名称")} + contact,
        shortSet);
    row("TJiChu_JingXiaoShang_Form", "销售单位",
        QStringList{QStringLiteral("编号"), QStringLiteral("单位名称")} + contact, shortSet);
}

void TestDictionaryEditors::windows()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, caption);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, buttons);
    addNames(windowClass, {QStringLiteral("甲"), QStringLiteral("乙")});
    auto w = open(windowClass);
    // className() includes the namespace. It proves that the factory built the particular
    // subclass, which a matching caption alone would not.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("tarvex::") + windowClass);
    QCOMPARE(w->windowTitle(), caption);
    DataGrid* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_List"));
    QVERIFY(grid);
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, titles);
    QCOMPARE(grid->model()->rowCount(), 2);
    QStringList captions;
    // A missing button adds nothing to the list, so a button too many or too few shows up as a
    // different list below.
    for (const char* name : {"First", "Prior", "Next", "Last", "Add", "Save", "Cancel", "Delete", "Close"})
        if (QPushButton* b = bt(w.get(), name))
            captions << b->text();
    QCOMPARE(captions, buttons);
    // Two rows were seeded, so "1 / 2" also says that the window opens on the first one.
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("Lab_Status"))->text().contains(QStringLiteral("1 / 2")));
}

// Each row describes one refused save: what is typed, the expected message and kind of dialog, and
// the column that must be current afterwards. A duplicate is always 甲, the name the test seeds.
void TestDictionaryEditors::refusalKeepsRowAndFocus_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");

    // The kinds are stored as int, matching the column type declared above, and the test casts the
    // recorded kind the same way before comparing.
    const int info = int(DialogKind::MessageInfo);
    const int box = int(DialogKind::Information);
    QTest::newRow("validating, empty") << "TSheBeiZhuangTai_Form" << QString() << QString()
                                       << QStringLiteral("仪器状态不能为空!") << info << 0;
    QTest::newRow("validating, duplicate") << "TShiYongBuMen_Form" << QString() << QStringLiteral("甲")
                                           << QStringLiteral("该使用部门已存在,请重新输入!") << info << 0;
    QTest::newRow("person, duplicate") << "TJiChu_JieYongRen_Form" << QString() << QStringLiteral("甲")
                                       << QStringLiteral("该人员已存在,请重新输入!") << info << 0;
    QTest::newRow("contact, empty code") << "TJiChu_ChangJia_Form" << QString() << QStringLiteral("丙")
                                         << QStringLiteral("编号不能为空！") << box << 0;
    // With the code X9 given and the name missing, the cursor must go to column 1, because column
    // 0 holds the code in this window.
    QTest::newRow("contact, empty name") << "TJiChu_JingXiaoShang_Form" << QStringLiteral("X9") << QString()
                                         << QStringLiteral("经销商不能为空！") << box << 1;
}

void TestDictionaryEditors::refusalKeepsRowAndFocus()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(int, column);
    addNames(windowClass, {QStringLiteral("甲")});
    auto w = open(windowClass);
    // Start from the other column, so that the move of the focus shows.
    w->grid()->setCurrentIndex(w->recordSet()->index(0, column == 0 ? 1 : 0));
    bt(w.get(), "Add")->click();
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
    const DictionaryDescriptor& d = w->descriptor();
    // An empty value is not typed at all, so the field stays as the new row left it instead of
    // being set to an empty text.
    if (!code.isEmpty())
        typeInto(w.get(), d.codeColumn, code);
    if (!name.isEmpty())
        typeInto(w.get(), d.nameColumn, name);
    // Serves as a marker: if the refusal threw away or reloaded the row, this text would be gone
    // when it is read back below.
    typeInto(w.get(), d.otherColumns.first().field, QStringLiteral("备注文字"));
    bt(w.get(), "Save")->click();

    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    QCOMPARE(int(DialogHook::lastKind()), kind);
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
    // The seeded entry is row 0 and the new one row 1. The table count further down stays 1, so
    // the row exists in the window alone.
    QCOMPARE(w->recordSet()->currentRow(), 1);
    QCOMPARE(w->recordSet()->value(d.otherColumns.first().field).toString(), QStringLiteral("备注文字"));
    QCOMPARE(w->grid()->currentIndex().row(), 1);
    QCOMPARE(w->grid()->currentIndex().column(), column);
    QCOMPARE(rowsIn(windowClass), 1);
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("Lab_Status"))->text().contains(QStringLiteral("新增")));
}

// Follows one changed row through three attempts to leave it: by button and by a click in the
// grid, both refused, and then with a valid name. The refusals must leave position, state and
// typed text alone; the accepted move must save without any press of Save.
void TestDictionaryEditors::leavingChangedRowSaves()
{
    addNames(QStringLiteral("TYiQiLeiBie_Form"), {QStringLiteral("A类"), QStringLiteral("B类")});
    auto w = open(QStringLiteral("TYiQiLeiBie_Form"));
    // Created after the window is open, so the counts below cover what the row changes cause and
    // nothing from opening.
    QSignalSpy changed(&DataEvents::instance(), &DataEvents::dictionaryChanged);
    // A rename to the other entry's name is refused when leaving the row: the row stays.
    typeInto(w.get(), QStringLiteral("YiQiLeiBie"), QStringLiteral("B类"));
    bt(w.get(), "Next")->click();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("该仪器类别已存在,请重新输入!"));
    QCOMPARE(w->recordSet()->currentRow(), 0);
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Edit);
    // Clicking another row of the grid is refused the same way.
    DialogHook::clearShown();
    w->grid()->setCurrentIndex(w->recordSet()->index(1, 0));
    // Delivers whatever the refused move has queued before positions are compared, so the check
    // sees where the grid finally settles.
    QCoreApplication::processEvents();
    QCOMPARE(DialogHook::shownTexts(), QStringList{QStringLiteral("该仪器类别已存在,请重新输入!")});
    QCOMPARE(w->recordSet()->currentRow(), 0);
    QCOMPARE(w->grid()->currentIndex().row(), 0);
    QCOMPARE(w->recordSet()->value(QStringLiteral("YiQiLeiBie")).toString(), QStringLiteral("B类"));
    // Two refusals have happened by now, and neither may announce a change that never reached the
    // database.
    QCOMPARE(changed.count(), 0);
    // Corrected, moving on saves it and tells the open ledgers.
    typeInto(w.get(), QStringLiteral("YiQiLeiBie"), QStringLiteral("C类"));
    w->grid()->setCurrentIndex(w->recordSet()->index(1, 0));
    QCOMPARE(w->recordSet()->currentRow(), 1);
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Browse);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM J_YiQiLeiBie WHERE YiQiLeiBie = 'C类'")).toInt(),
             1);
    QCOMPARE(changed.count(), 1);
    // The signal's first argument is the table name, not the window class or the caption.
    QCOMPARE(changed.first().at(0).toString(), QStringLiteral("J_YiQiLeiBie"));
}

// Covers text that exists in an open cell editor and has not yet been handed to the model, first
// when Save is pressed and then when the window is closed.
void TestDictionaryEditors::valueStillInCellEditorIsSaved()
{
    addNames(QStringLiteral("TSheBeiZhuangTai_Form"), {QStringLiteral("在用")});
    auto w = open(QStringLiteral("TSheBeiZhuangTai_Form"));
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    DataGrid* grid = w->grid();
    // Column 1 is the JianMa field that the queries below read back.
    const QModelIndex cell = w->recordSet()->index(0, 1);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // An item view makes its cell editors children of the viewport, so the line edit is looked for
    // there.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(LengthLimit::of(editor));
    QCOMPARE(LengthLimit::of(editor)->maxCharacters(), 50); // as long as the column

    // Typing into the cell starts editing the row at once.
    QVERIFY(!bt(w.get(), "Save")->isEnabled());
    QTest::keyClicks(editor, QStringLiteral("ZY"));
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Edit);
    QVERIFY(bt(w.get(), "Save")->isEnabled());
    // The editor is still open at this point, so Save has to fetch ZY from it before it writes the
    // row.
    bt(w.get(), "Save")->click();
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Browse);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai")).toString(),
             QStringLiteral("ZY"));

    // A value put into a cell editor without typing still counts when the window closes.
    grid->setFocus();
    grid->edit(cell);
    // The editor is looked up again because the view may have destroyed the first one when the
    // save ended the editing.
    editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setFocus();
    // setText() does not emit textEdited(), unlike typed keys. The record set therefore still says
    // Browse below, and closing has to notice the text in the editor by itself.
    editor->setText(QStringLiteral("TY"));
    // The rest depends on the editor holding the keyboard focus, which some platforms do not
    // grant. The checks on typing and Save above have run by then.
    if (QApplication::focusWidget() != editor)
        QSKIP("the platform gives no keyboard focus");
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Browse);
    // The answer must be waiting before close(), which asks its question during the call.
    DialogHook::setNextAnswer(true);
    QVERIFY(w->close());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("数据已更改,是/否保存?"));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai")).toString(),
             QStringLiteral("TY"));
}

void TestDictionaryEditors::databaseErrorKeepsRow()
{
    auto w = open(QStringLiteral("TJiChu_SheBeiPinPai_Form"));
    bt(w.get(), "Add")->click();
    // Longer than the column holds: refused with the field and its limit, as the database would refuse it.
    w->recordSet()->setValue(QStringLiteral("JianMa"), QString(60, QLatin1Char('x')));
    bt(w.get(), "Save")->click();
    // Just the end of the message is compared, because the beginning depends on the field.
    QVERIFY2(DialogHook::lastText().endsWith(QStringLiteral("最多 50 个字符，现有 60 个，请删减后再保存。")),
             qPrintable(DialogHook::lastText()));
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
    // The value must remain at its full 60 characters, not cut to 50, so that the user can shorten
    // it.
    QCOMPARE(w->recordSet()->value(QStringLiteral("JianMa")).toString().size(), 60);
    QCOMPARE(rowsIn(QStringLiteral("TJiChu_SheBeiPinPai_Form")), 0);
}

// The expected row count is the seeded entry plus one if the new row is saved: "no" leaves 1,
// "yes" gives 2, and a "yes" that is refused leaves 1 with the window still open.
void TestDictionaryEditors::closeQuestion_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("questionKind");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("rows"); // rows in the table afterwards (one was there)

    // The windows differ not just in the wording of the question but also in its kind of dialog,
    // so both are compared.
    const int confirm = int(DialogKind::ConfirmBox);
    const int ask = int(DialogKind::Question);
    const QString vq = QStringLiteral("数据已更改,是/否保存?");
    QTest::newRow("validating, no discards") << "TSheBeiZhuangTai_Form"
                                             << "停用" << false << vq << confirm << true << 1;
    QTest::newRow("validating, yes saves") << "TSheBeiZhuangTai_Form"
                                           << "停用" << true << vq << confirm << true << 2;
    QTest::newRow("validating, yes with empty name stays open") << "TSheBeiZhuangTai_Form"
                                                                << "" << true << vq << confirm << false << 1;
    QTest::newRow("tool state, own question")
        << "TWuZhiZhuangTai_Form"
        << "维修" << true << QStringLiteral("数据已经更改,是/否保存？") << confirm << true << 2;
    const QString pq = QStringLiteral("数据已更改,是/否要保存？");
    QTest::newRow("plain, no discards") << "TJiChu_SheBeiPinPai_Form"
                                        << "徕卡" << false << pq << ask << true << 1;
    // This window accepts an empty name, so "yes" saves it and 1 + 1 rows remain. The same input
    // in the validating window above is refused.
    QTest::newRow("plain, yes saves an empty name") << "TJiChu_SheBeiPinPai_Form"
                                                    << "" << true << pq << ask << true << 2;
    // No code is ever typed by the test, so a window that demands one refuses the save even though
    // the name is filled in.
    QTest::newRow("contact, yes with empty code stays open") << "TJiChu_ChangJia_Form"
                                                             << "新厂" << true << pq << ask << false << 1;
}

void TestDictionaryEditors::closeQuestion()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(int, questionKind);
    QFETCH(bool, closes);
    QFETCH(int, rows);
    addNames(windowClass, {QStringLiteral("甲")});
    // The window keeps its own close behaviour here, and the QPointer turns null once it is
    // deleted. That is how the test learns whether it really closed.
    QPointer<TDictionary_Form> w = CreateDictionaryEditor(windowClass);
    w->show();
    bt(w, "Add")->click();
    typeInto(w, w->descriptor().nameColumn, name);
    // Typed in each case, so the row carries a change even when the name is empty.
    typeInto(w, w->descriptor().otherColumns.first().field, QStringLiteral("x"));
    DialogHook::setNextAnswer(answer);
    w->close();
    // A window that deletes itself on closing does so through deleteLater(). No event loop is
    // running here, so the pending deletion has to be delivered by hand or the pointer would not
    // be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!DialogHook::shown().isEmpty());
    QCOMPARE(DialogHook::shown().first().text, question);
    QCOMPARE(int(DialogHook::shown().first().kind), questionKind);
    QCOMPARE(w.isNull(), closes);
    QCOMPARE(rowsIn(windowClass), rows);
    if (!closes) {
        // The question came first and the message refusing the save second.
        QCOMPARE(DialogHook::shown().size(), 2); // the refusal
        QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
        // Still open and without an owner, so the test has to delete it.
        delete w;
    }
}

// Lists the exact dialogs for each case. Where a reference blocks the deletion, the refusal is the
// sole text: the question is never asked, and the prepared answer goes unused.
void TestDictionaryEditors::deleteProcedure_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("referenced");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("deleted");

    const QString sbq = QStringLiteral("真的要删除吗？");
    QTest::newRow("state referenced") << "TSheBeiZhuangTai_Form" << true << true
                                      << QStringList{QStringLiteral("该仪器状态已被引用,不能删除!")} << false;
    QTest::newRow("state, no") << "TSheBeiZhuangTai_Form" << false << false << QStringList{sbq} << false;
    QTest::newRow("state, yes") << "TSheBeiZhuangTai_Form" << false << true << QStringList{sbq} << true;
    QTest::newRow("agency, yes") << "TJianDingDanWei_Form" << false << true
                                 << QStringList{QStringLiteral("真的删除吗?")} << true;
    QTest::newRow("person referenced") << "TJiChu_JieYongRen_Form" << true << true
                                       << QStringList{QStringLiteral("该人员已被引用,不能删除!")} << false;
    const QString pq = QStringLiteral("真的删除这条记录吗？");
    QTest::newRow("plain, no") << "TJiChu_SheBeiDengJi_Form" << false << false << QStringList{pq} << false;
    // This window does not look for references: the entry is in use, yet the question alone
    // appears and "yes" deletes it.
    QTest::newRow("plain, referenced yes") << "TJiChu_SheBeiDengJi_Form" << true << true << QStringList{pq} << true;
    QTest::newRow("contact, yes") << "TJiChu_ChangJia_Form" << false << true << QStringList{pq} << true;
}

void TestDictionaryEditors::deleteProcedure()
{
    QFETCH(QString, windowClass);
    QFETCH(bool, referenced);
    QFETCH(bool, answer);
    QFETCH(QStringList, shown);
    QFETCH(bool, deleted);
    addNames(windowClass, {QStringLiteral("甲")});
    // The reference is made by the name's text, not by a key: an instrument row that contains 甲 in
    // the matching column is enough to put the entry in use.
    if (referenced) {
        // Each of these columns names the entry.
        const QString column = windowClass == QLatin1String("TJiChu_SheBeiDengJi_Form") ? QStringLiteral("SheBeiDengJi")
                               : windowClass == QLatin1String("TJiChu_JieYongRen_Form")
                                   ? QStringLiteral("JieYongRen")
                                   : QStringLiteral("SheBeiZhuangTai");
        QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, %1) VALUES (1, :v)").arg(column),
                       {{QStringLiteral(":v"), QStringLiteral("甲")}}));
    }
    auto w = open(windowClass);
    DialogHook::setNextAnswer(answer);
    bt(w.get(), "Delete")->click();
    QCOMPARE(DialogHook::shownTexts(), shown);
    QCOMPARE(rowsIn(windowClass), deleted ? 0 : 1);
    // The window's own rows must agree with the table, so a deletion that reached just one of them
    // is caught.
    QCOMPARE(w->recordSet()->count(), deleted ? 0 : 1);
    // One entry was seeded, so a successful deletion leaves an empty list and nothing for the
    // button to act on.
    QCOMPARE(bt(w.get(), "Delete")->isEnabled(), !deleted);
}

void TestDictionaryEditors::deleteAsksNothingWhenEmpty()
{
    auto w = open(QStringLiteral("TShiYongBuMen_Form"));
    // Called directly because the button is disabled on an empty list and a click on it would do
    // nothing. The method has to cope with having no current row by itself.
    w->deleteCurrent();
    QVERIFY(DialogHook::shown().isEmpty());
    QVERIFY(!bt(w.get(), "Delete")->isEnabled());
}

// Runs each command twice and expects one window from the pair, so after the third command there
// are three subwindows, not six.
void TestDictionaryEditors::commandsOpenEditorsOnce()
{
    // Comes before the main window is built, so the commands run in a session that holds the
    // rights they may ask for.
    QVERIFY(test::LogInWithEveryRight());
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterBasicDataCommands(main);
    main.show();
    // Fifteen commands, one for each window in windows_data. A command's name need not be the
    // caption: 使用部门 opens the window titled 部门信息, so the class is checked and not the title.
    const struct
    {
        const char* command;
        const char* cls;
    } commands[] = {
        {"仪器状态", "TSheBeiZhuangTai_Form"},     {"仪器等级", "TJiChu_SheBeiDengJi_Form"},
        {"仪器品牌", "TJiChu_SheBeiPinPai_Form"},  {"仪器精度", "TJiChu_SheBeiJingDu_Form"},
        {"管理部门", "TJiChu_PeiShuDanWei_Form"},  {"使用部门", "TShiYongBuMen_Form"},
        {"检定单位", "TJianDingDanWei_Form"},      {"生产厂家", "TJiChu_ChangJia_Form"},
        {"人员管理", "TJiChu_JieYongRen_Form"},    {"仪器类别", "TYiQiLeiBie_Form"},
        {"存放位置", "TFangZhiDiDian_Form"},       {"销售单位", "TJiChu_JingXiaoShang_Form"},
        {"使用位置", "TJiChu_SuoYongWeiZhi_Form"}, {"工具状态", "TWuZhiZhuangTai_Form"},
        {"工具名称", "TWuZhiMingCheng_Form"},
    };
    int opened = 0;
    for (const auto& c : commands) {
        const QString caption = QString::fromUtf8(c.command);
        QVERIFY2(main.runCommand(caption), c.command);
        QVERIFY2(main.runCommand(caption), c.command); // a second time brings it forward
        ++opened;
        QCOMPARE(main.mdiArea()->subWindowList().size(), opened);
        QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
        QVERIFY(active);
        QCOMPARE(active->widget()->objectName(), QString::fromLatin1(c.cls));
        QCOMPARE(QString::fromLatin1(active->widget()->metaObject()->className()),
                 QStringLiteral("tarvex::") + QLatin1String(c.cls));
        QVERIFY(active->isMaximized());
    }
    // Closes the editors while the main window and its area still exist, before main goes out of
    // scope.
    main.mdiArea()->closeAllSubWindows();
}

// Covers both column orders, since the first cell holds the name in most windows but the code in
// the maker's window.
void TestDictionaryEditors::addTypesIntoNewRow_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("codeFirst"); // the first column holds the code

    QTest::newRow("name and short code") << QStringLiteral("TSheBeiZhuangTai_Form") << false;
    QTest::newRow("long captions") << QStringLiteral("TYiQiLeiBie_Form") << false;
    QTest::newRow("agency") << QStringLiteral("TJianDingDanWei_Form") << false;
    QTest::newRow("code before name") << QStringLiteral("TJiChu_ChangJia_Form") << true;
}

// "增加" puts the cursor into the new row's first cell with its editor open: what is
// typed next lands there. The row's "*" marks the unsaved row and goes with the save.
void TestDictionaryEditors::addTypesIntoNewRow()
{
    QFETCH(QString, windowClass);
    QFETCH(bool, codeFirst);
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    addNames(windowClass, {QStringLiteral("甲")});
    auto w = open(windowClass);
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Keyboard focus belongs to the active window; without this, focusWidget() below could be
    // null.
    QApplication::setActiveWindow(w.get());
    DataGrid* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_List"));
    QAbstractItemModel* model = grid->model();

    bt(w.get(), "Add")->click();
    const int row = w->recordSet()->currentRow();
    QCOMPARE(row, 1);
    QCOMPARE(grid->currentIndex().row(), row);
    QCOMPARE(grid->currentIndex().column(), 0);
    QCOMPARE(model->headerData(row, Qt::Vertical).toString(), QStringLiteral("*"));
    // Asks for the focused widget instead of searching the grid, because an open editor without
    // the focus would not receive the next key.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(editor && grid->isAncestorOf(editor), "the new row's first cell is being edited");

    const QString typed = QStringLiteral("N01");
    // The code will come from the keyboard, so the name is supplied through the model to give the
    // row both values before it is saved.
    if (codeFirst)
        typeInto(w.get(), d.nameColumn, QStringLiteral("新厂家"));
    QTest::keyClicks(editor, typed);
    // Started after the typing, so it records just the header changes that come from saving.
    QSignalSpy marker(model, &QAbstractItemModel::headerDataChanged);
    bt(w.get(), "Save")->click();
    QVERIFY(!w->recordSet()->isEditing());
    // Whatever the first column holds is where the typed text must have landed in the table.
    const QString field = codeFirst ? d.codeColumn : d.nameColumn;
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(d.table, field),
                         {{QStringLiteral(":v"), typed}})
                 .toInt(),
             1);
    QCOMPARE(model->headerData(row, Qt::Vertical).toString(), QString());
    // The header is told, so the "*" does not stay on the screen.
    bool repainted = false;
    // A signal names a span of sections, first to last, so one for rows 0 to 1 covers row 1 as
    // well. Changes to the horizontal header do not count.
    for (const QList<QVariant>& args : marker)
        repainted |=
            args[0].value<Qt::Orientation>() == Qt::Vertical && args[1].toInt() <= row && args[2].toInt() >= row;
    QVERIFY(repainted);
}

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestDictionaryEditors)
#include "tst_dictionaryeditors.moc"

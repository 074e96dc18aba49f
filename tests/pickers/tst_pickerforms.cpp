// The picker and add dialog windows on the main connection, driven as a user would.
#include "TestDatabase.h"

#include "access/Session.h"
#include "basicdata/ui/AddForms.h"
#include "basicdata/ui/CatalogTreeCombo.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/grids/DataGrid.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tarvex;
using namespace tarvex::test;

namespace {
// init() opens the test database under this name, so the windows, which are given no connection,
// work on the same tables that MainDatabase() reads in the checks.
const QString mainName = QString::fromLatin1(MainConnectionName);

// Decodes a literal as UTF-8. Latin-1 would split each Chinese character into several wrong ones,
// so QString::fromLatin1() is kept for ASCII text.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A user who holds exactly the given rights, logged in.
void logInWithRights(std::initializer_list<int> rights)
{
    // A failed QVERIFY returns only from the function it stands in. Here that is the helper: the
    // test is marked as failed, but the caller goes on running.
    const QSqlDatabase db = MainDatabase();
    QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName, UserPass, UserState) "
                                      "VALUES (9, 'picker', 'picker', '', 0)")));
    // One privilege row per right, tied to the user through the number 9. An empty list gives a
    // user without rights.
    for (int r : rights)
        QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO Staff_Privilege (PARTY_ROLE_ID, PRIVILEGE_ID) VALUES (9, :p)"),
                       {{QStringLiteral(":p"), r}}));
    // The session is filled in directly, with no login window. The account has the text inserted
    // as UserZhangHao, and addFromPickerShowsNewEntry() later expects it in the Operator column.
    // cleanup() puts an empty session back.
    CurrentSession().CurrentAccount = QStringLiteral("picker");
    CurrentSession().LoggedIn = true;
}

// Three brands with different first letters in their codes, so that one typed letter can single
// one out. The counts in the tests build on these three: 4 and 5 after adding, 2 after deleting.
void seedBrands()
{
    // Only the first entry spells out std::pair; the others take their type from it. If the first
    // entry is removed, the next one has to name the type.
    for (auto [name, code] : {std::pair{"徕卡", "LK"}, {"拓普康", "TPK"}, {"索佳", "SJ"}})
        QVERIFY(ExecOk(MainDatabase(),
                       QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai, JianMa) VALUES (:n, :j)"),
                       {{QStringLiteral(":n"), s(name)}, {QStringLiteral(":j"), QString::fromLatin1(code)}}));
}

// Types text key by key, Chinese included, as a user would.
void typeText(QLineEdit* edit, const QString& text)
{
    // Each character arrives as its own key event, so the box reacts after every one, while
    // setText() would make a single change. Chinese characters have no Qt key code, hence
    // Key_unknown with the character passed as text.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Searches the whole widget tree below w and gives null if no child has both this type and this
// name. toolPickerWritesKey() relies on the null to show that a button is absent.
template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

void click(QWidget* w, const char* button)
{
    QPushButton* b = child<QPushButton>(w, button);
    // The button's name serves as the failure message, so the log tells which one was not found.
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Runs `work` on the next modal dialog of class T once it shows; the dialog
// is closed afterwards should a failed check have left it open.
template <class T> void whenModal(std::function<void(T*)> work)
{
    // A modal dialog blocks the code that opens it, so its checks have to run from the dialog's
    // own event loop. The timer must therefore be started before the call that opens the dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        // Modal windows of another class are passed over and the timer keeps polling. A base class
        // will do as T, since qobject_cast also accepts derived forms.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops before the work starts, because the work may open a second modal
            // dialog whose event loop would fire it again and run the same work twice. It is
            // deleted later, not at once, as its own signal is still being delivered.
            timer->stop();
            timer->deleteLater();
            work(dialog);
            // A failed check inside the work returns from the work alone. Without this the dialog
            // would stay open and the call that opened it would not return.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        }
    });
    timer->start();
}

// Counts in the table itself, so a check does not depend on what a picker shows. The table name is
// pasted into the text because SQL placeholders stand for values, not for identifiers.
int countOf(const char* table)
{
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)))
        .toInt();
}
} // namespace

// Qt Test calls init() before and cleanup() after each test, and again for each data row. The
// counts in the tests take it that the dictionary tables start empty each time, so a test inserts
// whatever rows it needs.
class TestPickerForms : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rightsGateAddAndDelete_data();
    void rightsGateAddAndDelete();
    void typingNarrowsLive();
    void openPickerReturnsChoice_data();
    void openPickerReturnsChoice();
    void addFromPickerShowsNewEntry();
    void addSameNameTwice();
    void addRefusesEmptyName();
    void closeQuestion_data();
    void closeQuestion();
    void deleteFromPicker_data();
    void deleteFromPicker();
    void toolPickerWritesKey();
    void emptyToolPickerOffersAdd();
    void instrumentNameKeepsCatalog();
    void instrumentNameNeedsCatalog();

private:
    TestDatabase* m_db = nullptr; // the executable's shared database
};

void TestPickerForms::init()
{
    // Messages are read back through lastText() and shownTexts(), and some tests demand that there
    // were none, so those of the previous test have to go first.
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString dbError;
    // A null result means that the database could not be opened; dbError then holds the reason,
    // which the next line prints.
    m_db = SharedTestDatabase(&dbError, mainName);
    QVERIFY2(m_db, qPrintable(dbError));
}

void TestPickerForms::cleanup()
{
    // Rights must not carry over: several tests open their forms with nobody logged in and would
    // otherwise run as the user of an earlier test.
    CurrentSession() = Session{};
    m_db = nullptr;
}

void TestPickerForms::rightsGateAddAndDelete_data()
{
    // The kind travels as an int because QFETCH needs a type known to the meta-type system. The
    // test casts it back to PickerKind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("allowed");
    // The picker's right, never the editor's: grades (103) open the storage-location picker.
    QTest::newRow("brands with 104") << int(PickerKind::SheBeiPinPai) << true;
    QTest::newRow("usage places with 104") << int(PickerKind::SuoYongWeiZhi) << true;
    QTest::newRow("storage with 103") << int(PickerKind::CunFanWeiZi) << true;
    QTest::newRow("agencies with 108") << int(PickerKind::JianDingDanWei) << true;
    QTest::newRow("dealers with 108") << int(PickerKind::JingXiaoShang) << true;
    QTest::newRow("manufacturers without 109") << int(PickerKind::ShengChanChangJia) << false;
    QTest::newRow("names without 101") << int(PickerKind::SheBeiMingCheng) << false;
}

void TestPickerForms::rightsGateAddAndDelete()
{
    QFETCH(int, kind);
    QFETCH(bool, allowed);
    // The same user serves all rows, so only the kind of picker decides the result. The login
    // precedes the construction because the buttons are checked right after it, without showing
    // the window.
    logInWithRights({Right::BasicData, Right::InstrumentGrades, Right::InstrumentBrands, Right::CalibrationAgencies});
    std::unique_ptr<PickerDialog> picker = CreatePickerForm(PickerKind(kind));
    QCOMPARE(picker->objectName(), picker->descriptor().className);
    // The descriptor holds the bare class name, while the meta-object gives it with its namespace.
    // A form class without its own Q_OBJECT would report its parent's name and fail here.
    QCOMPARE(QString::fromLatin1(picker->metaObject()->className()),
             QStringLiteral("tarvex::") + picker->descriptor().className);
    QCOMPARE(child<QPushButton>(picker.get(), "Bt_Add")->isEnabled(), allowed);
    // The menu entries must agree with the button, or a user without the right could still add or
    // delete through the menu.
    QCOMPARE(child<QAction>(picker.get(), "N_Add")->isEnabled(), allowed);
    QCOMPARE(child<QAction>(picker.get(), "N_Delete")->isEnabled(), allowed);
    QCOMPARE(picker->canEdit(), allowed);
}

void TestPickerForms::typingNarrowsLive()
{
    seedBrands();
    TChoose_SheBeiPinPai_Form picker;
    // show() returns at once, unlike a modal call, so the test can go on in a straight line.
    picker.show();
    auto* grid = child<DataGrid>(&picker, "DBG_List");
    QCOMPARE(grid->model()->rowCount(), 3);
    QLineEdit* search = child<QLineEdit>(&picker, "Edit_Search");
    // A lower-case "t" finds the code TPK, and no Enter is needed. Of LK, TPK and SJ only one
    // holds the letter, so 3 rows become 1; the Backspace below empties the box and brings back
    // all 3.
    typeText(search, QStringLiteral("t"));
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(picker.list().currentName(), s("拓普康"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(grid->model()->rowCount(), 3);
    // The arrow keys in the box move through the list.
    const QString first = picker.list().currentName();
    QTest::keyClick(search, Qt::Key_Down);
    // The test asks only for a different name, not for a certain one, as the order of Chinese
    // names depends on the database's collation. The row number is fixed: from row 0, one step
    // down gives 1.
    QVERIFY(picker.list().currentName() != first);
    QCOMPARE(picker.list().records()->currentRow(), 1);
}

void TestPickerForms::openPickerReturnsChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("enter chooses") << s("徕") << true << s("徕卡");
    QTest::newRow("cancel") << s("徕") << false << QString();
    // With "zz" no brand is left to choose, so Enter gives the same empty string as cancelling.
    QTest::newRow("empty list") << QStringLiteral("zz") << true << QString();
}

void TestPickerForms::openPickerReturnsChoice()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    seedBrands();
    // This only arms the timer; the lambda runs while OpenPicker() below is waiting for its
    // dialog. Return accepts the current row and Escape cancels.
    whenModal<PickerDialog>([typed, ok](PickerDialog* picker) {
        QLineEdit* search = child<QLineEdit>(picker, "Edit_Search");
        search->setText(typed);
        QTest::keyClick(search, ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    QCOMPARE(OpenPicker(PickerKind::SheBeiPinPai), expected);
}

void TestPickerForms::addFromPickerShowsNewEntry()
{
    // Without this right the brand picker's add button is disabled, and the click further down
    // would open nothing.
    logInWithRights({Right::InstrumentBrands});
    seedBrands();
    TChoose_SheBeiPinPai_Form picker;
    picker.show();
    // The search hides what will be added.
    child<QLineEdit>(&picker, "Edit_Search")->setText(QStringLiteral("zz"));
    QCOMPARE(picker.list().count(), 0);
    // The wait is for the base class, so the first check has to pin down which add form was really
    // opened.
    whenModal<TAdd_Base_Form>([&picker](TAdd_Base_Form* form) {
        QCOMPARE(form->metaObject()->className(), "tarvex::TAdd_Choose_SheBeiPinPai_Form");
        QCOMPARE(form->windowTitle(), s("\"添加\"仪器品牌"));
        QLineEdit* name = child<QLineEdit>(form, "Edit_Name");
        QLabel* status = child<QLabel>(form, "Label_Status");
        QVERIFY(status && status->text().isEmpty());
        typeText(name, s("宾得"));
        click(form, "Bt_Save");
        // Said in the dialog, and the picker behind already lists it.
        QCOMPARE(status->text(), s("已保存"));
        // Three seeded brands and one new one make 4, although "zz" was in the search box: the
        // list is refreshed while the add dialog is still open.
        QCOMPARE(picker.list().count(), 4);
        QCOMPARE(picker.list().currentName(), s("宾得"));
        // The spaces are typed on purpose; the name expected at the end of the test has none. The
        // next check shows that typing again clears the message about the last save.
        typeText(name, s(" 尼康 "));
        QCOMPARE(status->text(), QString());
        QTest::keyClick(name, Qt::Key_Return); // Enter saves too
        QCOMPARE(form->addedCount(), 2);
        click(form, "Bt_Cancel"); // nothing pending: closes without asking
    });
    // The click returns only when the add dialog has closed, so the lambda above has run by the
    // time the next line is reached.
    click(&picker, "Bt_Add");
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // The search text is emptied after adding, since "zz" would go on hiding the new entries.
    QCOMPARE(child<QLineEdit>(&picker, "Edit_Search")->text(), QString());
    QCOMPARE(picker.list().count(), 5);
    QCOMPARE(picker.list().currentName(), s("尼康")); // the last one added
    const QVariant op =
        ScalarValue(MainDatabase(), QStringLiteral("SELECT Operator FROM J_SheBeiPinPai WHERE SheBeiPinPai = :n"),
                    {{QStringLiteral(":n"), s("宾得")}});
    QCOMPARE(op.toString(), QStringLiteral("picker"));
}

void TestPickerForms::addSameNameTwice()
{
    // The form is opened directly and with nobody logged in, and it still saves. The right is
    // checked in the picker that leads to it.
    TAdd_Choose_JianDingDanWei_Form form;
    form.show();
    QLineEdit* name = child<QLineEdit>(&form, "Edit_Name");
    QCOMPARE(LengthLimit::of(name)->maxCharacters(), 50);
    typeText(name, QStringLiteral("X"));
    click(&form, "Bt_Save");
    // After a save the box is empty and the form counts as unchanged. Otherwise the second "X"
    // would be appended to the first, and "XX" would not be a duplicate.
    QCOMPARE(name->text(), QString());
    QVERIFY(!form.isModified());
    typeText(name, QStringLiteral("X"));
    click(&form, "Bt_Save");
    QCOMPARE(DialogHook::lastText(), s("该检定单位已存在,请重新输入！"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
    QCOMPARE(name->text(), QStringLiteral("X")); // kept as typed
    QCOMPARE(countOf("J_JianDingDanWei"), 1);
}

void TestPickerForms::addRefusesEmptyName()
{
    TAdd_Choose_ShengChanChangJia_Form form;
    form.show();
    // The limit belongs to the single form: 100 characters here, 50 for the calibration agency
    // above.
    QCOMPARE(LengthLimit::of(child<QLineEdit>(&form, "Edit_Name"))->maxCharacters(), 100);
    // Only the code is filled in, which shows that a code does not stand in for the missing name.
    child<QLineEdit>(&form, "Edit_Code")->setText(QStringLiteral("CJ9"));
    click(&form, "Bt_Save");
    QCOMPARE(DialogHook::lastText(), s("单位名称不能为空，请输入单位名称！"));
    QCOMPARE(countOf("J_ChangJia"), 0);
}

void TestPickerForms::closeQuestion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("stored");
    // The stored counts include the one row that the test inserts itself, so 1 means that nothing
    // was saved. The last row types that same name again, which makes the save fail as a
    // duplicate.
    QTest::newRow("no: closes, nothing saved") << s("仓库") << false << true << 1;
    QTest::newRow("yes: saved and closed") << s("仓库") << true << true << 2;
    QTest::newRow("yes, refused: stays open") << s("库房") << true << false << 1;
}

void TestPickerForms::closeQuestion()
{
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(bool, closed);
    QFETCH(int, stored);
    QVERIFY(ExecOk(MainDatabase(), QStringLiteral("INSERT INTO J_FangZhiDiDian (FangZhiDiDian) VALUES (:n)"),
                   {{QStringLiteral(":n"), s("库房")}}));
    TAdd_Choose_CunFanWeiZi_Form form;
    form.show();
    typeText(child<QLineEdit>(&form, "Edit_Name"), name);
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    DialogHook::setNextAnswer(answer);
    click(&form, "Bt_Cancel");
    // The first message is checked, not the last: when the save is refused, the duplicate warning
    // follows the question. value(0) gives an empty string if nothing was asked, so the comparison
    // fails instead of the program.
    QCOMPARE(DialogHook::shownTexts().value(0), s("数据已更改，是否保存？"));
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(countOf("J_FangZhiDiDian"), stored);
}

void TestPickerForms::deleteFromPicker_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestPickerForms::deleteFromPicker()
{
    QFETCH(bool, answer);
    logInWithRights({Right::InstrumentBrands});
    seedBrands();
    TChoose_SheBeiPinPai_Form picker;
    picker.show();
    // Deleting works on the current entry, and this search leaves just one. The search stays in
    // force, so after a "yes" the list shows 0 entries while the table still holds 2.
    child<QLineEdit>(&picker, "Edit_Search")->setText(s("索"));
    DialogHook::setNextAnswer(answer);
    child<QAction>(&picker, "N_Delete")->trigger();
    QCOMPARE(DialogHook::lastText(), s("真的要删除：索佳 吗？"));
    QCOMPARE(countOf("J_SheBeiPinPai"), answer ? 2 : 3);
    QCOMPARE(picker.list().count(), answer ? 0 : 1);
}

void TestPickerForms::toolPickerWritesKey()
{
    for (const char* n : {"扭力扳手", "塞尺"})
        QVERIFY(ExecOk(MainDatabase(), QStringLiteral("INSERT INTO J_WuZhiMingCheng (WuZhiMingCheng) VALUES (:n)"),
                       {{QStringLiteral(":n"), s(n)}}));
    // The inserts leave BianHao to the database, so the expected key is looked up instead of being
    // assumed.
    const QVariant wanted =
        ScalarValue(MainDatabase(), QStringLiteral("SELECT BianHao FROM J_WuZhiMingCheng WHERE WuZhiMingCheng = :n"),
                    {{QStringLiteral(":n"), s("塞尺")}});
    whenModal<TWuZhiMingCheng_Choose_Form>([](TWuZhiMingCheng_Choose_Form* picker) {
        // With tool names present there is no add button at all, not just a disabled one; compare
        // emptyToolPickerOffersAdd().
        QVERIFY(!child<QPushButton>(picker, "Bt_Add"));
        // The list opens on the first name entered, so one step down reaches the second, whose key
        // was looked up above.
        QTest::keyClick(child<QLineEdit>(picker, "Edit_Search"), Qt::Key_Down);
        click(picker, "Bt_OK");
    });
    QVariant written;
    QVERIFY(ChooseToolName(nullptr, [&](const QVariant& key) { written = key; }));
    QCOMPARE(written.toInt(), wanted.toInt());

    // Each whenModal() serves one dialog, so the second picker needs its own.
    whenModal<TWuZhiMingCheng_Choose_Form>([](TWuZhiMingCheng_Choose_Form* picker) { click(picker, "Bt_Cancel"); });
    bool called = false;
    // On cancel the result is false and the callback is not called, so a caller's old value stays
    // as it was.
    QVERIFY(!ChooseToolName(nullptr, [&](const QVariant&) { called = true; }));
    QVERIFY(!called);
}

// A new database has no tool names: the picker says so and offers "增 加"; the name added is picked at once.
void TestPickerForms::emptyToolPickerOffersAdd()
{
    QCOMPARE(countOf("J_WuZhiMingCheng"), 0);
    // Both flags start with the opposite of what is expected, so the checks at the end also fail
    // if the lambda stops early or does not run.
    bool hintShown = false;
    bool hintAfterAdd = true;
    whenModal<TWuZhiMingCheng_Choose_Form>([&](TWuZhiMingCheng_Choose_Form* picker) {
        QPushButton* add = child<QPushButton>(picker, "Bt_Add");
        QVERIFY(add);
        QVERIFY(add->isEnabled());
        QLabel* hint = child<QLabel>(picker, "Label_Empty");
        QVERIFY(hint);
        hintShown = hint->isVisibleTo(picker) && hint->text().contains(s("工具名称"));
        // The second wait is set up inside the first, just before the click that opens the add
        // dialog over the picker. The outer timer has already stopped, so the two do not meet.
        whenModal<TAdd_Base_Form>([](TAdd_Base_Form* form) {
            QCOMPARE(form->metaObject()->className(), "tarvex::TAdd_Choose_WuZhiMingCheng_Form");
            typeText(child<QLineEdit>(form, "Edit_Name"), s("扭力扳手"));
            click(form, "Bt_Save");
            QCOMPARE(form->addedCount(), 1);
            click(form, "Bt_Cancel");
        });
        click(picker, "Bt_Add");
        hintAfterAdd = hint->isVisibleTo(picker);
        QCOMPARE(picker->list().count(), 1);
        QCOMPARE(picker->list().currentName(), s("扭力扳手"));
        // OK is pressed without choosing a row: the added name is already the current one.
        click(picker, "Bt_OK");
    });
    QVariant written;
    QVERIFY(ChooseToolName(nullptr, [&](const QVariant& key) { written = key; }));
    QVERIFY(hintShown);
    QVERIFY(!hintAfterAdd);
    // The table holds a single row, so the query needs no condition to find its key.
    QCOMPARE(written, ScalarValue(MainDatabase(), QStringLiteral("SELECT BianHao FROM J_WuZhiMingCheng")));
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestPickerForms::instrumentNameKeepsCatalog()
{
    // Two top categories, 4 and 5, with 6 as a child of 4. The form has to start on 4, and 6 can
    // be reached only through the tree.
    for (auto [id, parent, name] : {std::tuple{4, 0, "测绘仪器"}, {6, 4, "全站仪"}, {5, 0, "量具"}})
        QVERIFY(ExecOk(MainDatabase(),
                       QStringLiteral("INSERT INTO J_SheBeiLieBie (ID, ParentID, Name) VALUES (:i, :p, :n)"),
                       {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), parent}, {QStringLiteral(":n"), s(name)}}));
    TAdd_Choose_SheBeiMingCheng_Form form;
    form.show();
    auto* catalog = child<CatalogTreeCombo>(&form, "Combo_Catalog");
    QCOMPARE(catalog->currentId().toInt(), 4); // the first category
    QCOMPARE(catalog->currentText(), s("测绘仪器"));
    // A child deeper in the tree is chosen from the open list.
    catalog->showPopup();
    QAbstractItemView* view = catalog->view();
    // The popup may take a few turns of the event loop to appear, so the check is repeated until
    // it holds or times out.
    QTRY_VERIFY(view->isVisible());
    // Row 0 below row 0 of the top level: the first child of category 4, which is 6.
    const QModelIndex sub = view->model()->index(0, 0, view->model()->index(0, 0));
    QCOMPARE(sub.data().toString(), s("全站仪"));
    // Item views take mouse events on their viewport, and visualRect() uses its coordinates. The
    // row has a rectangle only while its parent is expanded.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sub).center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(catalog->currentText(), s("全站仪"));
    // Choosing a category counts as a change even before a name is typed.
    QVERIFY(form.isModified());
    QLineEdit* name = child<QLineEdit>(&form, "Edit_Name");
    typeText(name, s("全站仪"));
    click(&form, "Bt_Save");
    QCOMPARE(name->text(), QString());
    QCOMPARE(catalog->currentId().toInt(), 6); // kept for the next name
    QCOMPARE(ScalarValue(MainDatabase(), QStringLiteral("SELECT CatalogID FROM J_SheBeiMingCheng")).toInt(), 6);
}

void TestPickerForms::instrumentNameNeedsCatalog()
{
    TAdd_Choose_SheBeiMingCheng_Form form;
    form.show();
    // The test inserts no categories, so there is nothing to preselect and the id is an invalid
    // QVariant. As a name is typed below, the refusal can only be about the category.
    QVERIFY(!child<CatalogTreeCombo>(&form, "Combo_Catalog")->currentId().isValid());
    typeText(child<QLineEdit>(&form, "Edit_Name"), s("卡尺"));
    click(&form, "Bt_Save");
    QCOMPARE(DialogHook::lastText(), s("仪器类别不能为空，请输入仪器类别！"));
    QCOMPARE(countOf("J_SheBeiMingCheng"), 0);
}

// Widgets need a QApplication, which this macro creates because QtWidgets is in use. The .moc file
// is included since the Q_OBJECT class stands in a .cpp file.
QTEST_MAIN(TestPickerForms)
#include "tst_pickerforms.moc"

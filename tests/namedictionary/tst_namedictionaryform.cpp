#include "TestAccounts.h"
// The instrument-name dictionary window and its add dialog on the main
// connection, driven as a user would.
#include "NameFixtures.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "basicdata/ui/NameDictionaryCommands.h"
#include "basicdata/ui/TAdd_SheBeiMingCheng_Form.h"
#include "basicdata/ui/TJiChu_SheBeiMingCheng_Form.h"
#include "documents/ui/CatalogTreeView.h"
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "shell/ui/TForm_Main.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Drives the dictionary window and its add dialog through their actions, buttons and keys, then
// compares the window's list with the table. The forms are given no connection, so init opens the
// test database under the main connection's name and seeds it before a form is made. Message boxes
// go through DialogHook, which records their texts and gives the answers set beforehand; an answer
// must therefore be set before the action that asks. The add dialog opened from the window blocks
// its caller, so its test arms a timer first that works on the dialog from inside.
const QString mainName = QString::fromLatin1(MainConnectionName);

// Runs `work` on the next modal dialog of class T once it shows; the dialog
// is closed afterwards should a failed check have left it open.
template <class T> void whenModal(std::function<void(T*)> work)
{
    // The caller is about to be blocked by the dialog, so the work has to start from the dialog's
    // own event loop. The timer has no parent and deletes itself once it has found its dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        // Ticks that find no modal widget, or one of another class, do nothing and leave the timer
        // running for the next try.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the work starts: the work may let events run, and another tick would
            // then start it a second time on the same dialog.
            timer->stop();
            timer->deleteLater();
            work(dialog);
            // A failed check returns only from the work function, not from the test. Without this
            // the dialog would stay open and the call that opened it would never return.
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected);
        }
    });
    timer->start();
}

// Finds a control by object name, at any depth below the widget. The names are thus part of what
// is tested: a renamed control gives null here.
template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QString::fromLatin1(name));
}

void typeAndAdd(QWidget* dialog, const QString& text)
{
    auto* box = child<QLineEdit>(dialog, "Edit_Name");
    box->setText(text);
    // setText does not send textEdited, which stands for typing by the user. It is sent by hand so
    // that the dialog takes the text as a change.
    emit box->textEdited(text);
    QTest::mouseClick(child<QPushButton>(dialog, "Bt_Add"), Qt::LeftButton);
}

// Reads the form's record set rather than the grid's cells, so it also works while the welcome
// page hides the list.
QStringList listed(TJiChu_SheBeiMingCheng_Form& form)
{
    QStringList out;
    for (int r = 0; r < form.list().count(); ++r)
        out << form.list().value(r, QStringLiteral("SheBeiMingCheng")).toString();
    return out;
}

} // namespace

class TestNameDictionaryForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandOpensWindowOnce();
    void opensOnFirstCategory();
    void noCategoriesShowsWelcome();
    void selectingNodes_data();
    void selectingNodes();
    void addDialogAddsSeveral();
    void addDialogRefusesEmptyBox();
    void addDialogCloseQuestion_data();
    void addDialogCloseQuestion();
    void deleteName_data();
    void deleteName();
    void categoryDeleteOnlyWhenListEmpty();
    void refusedSaveKeepsCategory();
    void downArrowAppendsRow();
    void closeSavesPendingRow_data();
    void closeSavesPendingRow();
    void exportWritesTheList_data();
    void exportWritesTheList();

private:
    // Borrowed, never deleted here; cleanup just lets go of it.
    TestDatabase* m_db = nullptr; // the executable's shared database
    std::unique_ptr<TJiChu_SheBeiMingCheng_Form> openForm();
};

// Runs before each test and each row of data. The hook is reset first so that texts and answers of
// the test before cannot leak in, and the database must be open before seedNames can ask for the
// main connection. The account set here is the one expected in the Operator column of added names.
void TestNameDictionaryForm::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString dbError;
    m_db = SharedTestDatabase(&dbError, mainName);
    QVERIFY2(m_db, qPrintable(dbError));
    seedNames(MainDatabase());
    CurrentSession().CurrentAccount = QStringLiteral("lab1");
    CurrentSession().LoggedIn = true;
}

// Runs after a failed test too, so the next one does not start with this login.
void TestNameDictionaryForm::cleanup()
{
    CurrentSession() = Session{};
    m_db = nullptr;
}

std::unique_ptr<TJiChu_SheBeiMingCheng_Form> TestNameDictionaryForm::openForm()
{
    auto form = std::make_unique<TJiChu_SheBeiMingCheng_Form>();
    // The returned pointer owns the form. If closing deleted it as well, tests that close the
    // window would see it destroyed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    return form;
}

void TestNameDictionaryForm::commandOpensWindowOnce()
{
    QVERIFY(test::LogInWithEveryRight());
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterNameDictionaryCommands(main);
    main.show();
    QVERIFY(main.runCommand(s("仪器名称")));
    QVERIFY(main.runCommand(s("仪器名称"))); // a second time brings it forward
    const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QVERIFY(subs[0]->isMaximized());
    QVERIFY(qobject_cast<TJiChu_SheBeiMingCheng_Form*>(subs[0]->widget()));
    main.mdiArea()->closeAllSubWindows();
}

void TestNameDictionaryForm::opensOnFirstCategory()
{
    auto form = openForm();
    QCOMPARE(form->objectName(), QStringLiteral("TJiChu_SheBeiMingCheng_Form"));
    QCOMPARE(form->windowTitle(), s("设备名称"));
    QCOMPARE(form->minimumSize(), QSize(780, 580));
    QCOMPARE(form->tree()->objectName(), QStringLiteral("RzTv_Catalog"));
    QCOMPARE(form->tree()->rootItem()->text(0), s("仪器分类目录"));
    QCOMPARE(form->tree()->selectedID(), 1);
    // Page 1 holds the list and page 0 the welcome text. With categories present the form goes
    // straight to the first of them.
    QCOMPARE(form->currentPage(), 1);
    QCOMPARE(form->grid()->objectName(), QStringLiteral("DBG_List"));
    QCOMPARE(form->grid()->model()->columnCount(), 1);
    QCOMPARE(form->grid()->model()->headerData(0, Qt::Horizontal).toString(), s("仪器名称"));
    QCOMPARE(listed(*form), (QStringList{s("经纬仪"), s("测距仪")}));
    QCOMPARE(child<QPushButton>(form.get(), "BarBt_Export")->text(), s("导出Excel"));
    const QStringList captions{s("添加分类(&A)"), s("添加子分类(&S)"), s("删除分类(&D)"), s("重命名分类")};
    QStringList shown;
    // Comparing whole lists of captions checks the order of the menu and that nothing extra is in
    // it, not just that the entries exist.
    for (QAction* a : form->tree()->catalogMenu()->actions())
        shown << a->text();
    QCOMPARE(shown, captions);
    shown.clear();
    for (QAction* a : form->listMenu()->actions())
        shown << a->text();
    QCOMPARE(shown, (QStringList{s("添加仪器"), s("修改仪器"), s("删除仪器")}));
}

void TestNameDictionaryForm::noCategoriesShowsWelcome()
{
    // Done before the form is made, since the form picks its first category while opening. The
    // names stay in the table, which is why four are still counted at the end.
    QVERIFY(ExecOk(MainDatabase(), QStringLiteral("DELETE FROM J_SheBeiLieBie")));
    auto form = openForm();
    QCOMPARE(form->tree()->selectedID(), 0);
    QCOMPARE(form->currentPage(), 0);
    // The actions are brought up to date on request, so their state is asked for before it is
    // read.
    form->updateListActions();
    QVERIFY(!form->addNameAction()->isEnabled());
    // Nothing to add to: the add command does nothing with the root selected.
    form->addNames();
    // The command is called directly, past its disabled action, so the method itself has to turn
    // the root away.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(storedNames(MainDatabase(), -1).size(), 4);
}

void TestNameDictionaryForm::selectingNodes_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<bool>("canEditDelete");
    // The root keeps the last category's list behind the welcome page.
    QTest::newRow("root") << 0 << 0 << QStringList{s("经纬仪"), s("测距仪")} << false << true;
    QTest::newRow("sub-category") << 2 << 1 << QStringList{s("全站仪")} << true << true;
    QTest::newRow("empty category") << 3 << 1 << QStringList{} << true << false;
}

void TestNameDictionaryForm::selectingNodes()
{
    QFETCH(int, node);
    QFETCH(int, page);
    QFETCH(QStringList, names);
    QFETCH(bool, canAdd);
    QFETCH(bool, canEditDelete);
    auto form = openForm();
    // The form has already opened on category 1, so going to the root leaves that category's two
    // names to compare.
    QVERIFY(form->tree()->LocateNode(node));
    QCOMPARE(form->currentPage(), page);
    QCOMPARE(listed(*form), names);
    form->updateListActions();
    QCOMPARE(form->addNameAction()->isEnabled(), canAdd);
    QCOMPARE(form->editNameAction()->isEnabled(), canEditDelete);
    QCOMPARE(form->deleteNameAction()->isEnabled(), canEditDelete);
}

void TestNameDictionaryForm::addDialogAddsSeveral()
{
    auto form = openForm();
    QVERIFY(form->tree()->LocateNode(2));
    QString caption;
    QStringList buttons;
    // Armed before the action is triggered, because the trigger does not return until the dialog
    // has closed. The captions are carried out in locals and compared afterwards.
    whenModal<TAdd_SheBeiMingCheng_Form>([&](TAdd_SheBeiMingCheng_Form* dialog) {
        caption = dialog->windowTitle();
        buttons << child<QPushButton>(dialog, "Bt_Add")->text() << child<QPushButton>(dialog, "Bt_Cancel")->text();
        QCOMPARE(dialog->catalogId(), 2);
        // The same name twice, and one typed with spaces around it.
        for (const QString& name : {s("全站仪"), s("测量机器人"), s("测量机器人"), s(" 激光扫描仪  ")}) {
            typeAndAdd(dialog, name);
            // After each add the box is empty and the dialog counts as unchanged. That is what
            // lets the Cancel click below close it without the question about saving.
            QVERIFY(child<QLineEdit>(dialog, "Edit_Name")->text().isEmpty());
            QVERIFY(!dialog->isModified());
        }
        QCOMPARE(dialog->addedCount(), 4);
        QTest::mouseClick(child<QPushButton>(dialog, "Bt_Cancel"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
    });
    form->addNameAction()->trigger();
    QCOMPARE(caption, s("\"添加\"仪器名称"));
    QCOMPARE(buttons, (QStringList{s("添 加"), s("取 消")}));
    // The seeded 全站仪 comes first, then the four typed names, with the repeats kept and the last
    // one trimmed.
    const QStringList expected{s("全站仪"), s("全站仪"), s("测量机器人"), s("测量机器人"), s("激光扫描仪")};
    QCOMPARE(storedNames(MainDatabase(), 2), expected);
    QCOMPARE(listed(*form), expected);
    // Five names are listed, so row 4 is the last one added.
    QCOMPARE(form->list().currentRow(), 4);
    QVERIFY(DialogHook::shownTexts().isEmpty());
    // Gives 4 although five names are listed: the seeded one was not added under this account.
    QCOMPARE(
        ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiMingCheng WHERE Operator = 'lab1' AND "
                                                   "AddTime IS NOT NULL AND CatalogID = 2"))
            .toInt(),
        4);
}

void TestNameDictionaryForm::addDialogRefusesEmptyBox()
{
    auto form = openForm();
    // Shown without blocking, so the test can click on it directly and needs no timer.
    TAdd_SheBeiMingCheng_Form dialog(form->dictionary(), 1, form.get());
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Bt_Add"), Qt::LeftButton);
    QCOMPARE(DialogHook::lastText(), s("仪器名称不能为空，请输入仪器名称！"));
    // Spaces only pass the box check and meet the list's.
    DialogHook::clearShown();
    typeAndAdd(&dialog, QStringLiteral("   "));
    QCOMPARE(DialogHook::shownTexts(), QStringList{s("仪器名称不能为空！")});
    QCOMPARE(dialog.addedCount(), 0);
    QCOMPARE(storedNames(MainDatabase(), 1).size(), 2);
    // The refused name had already gone as far as the list. Its row must be taken out again, or
    // the window behind would be left with an empty one being edited.
    QCOMPARE(form->list().count(), 2);
    QVERIFY(!form->list().isEditing());
}

void TestNameDictionaryForm::addDialogCloseQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("stored");
    QTest::newRow("yes adds") << true << 3;
    QTest::newRow("no closes") << false << 2;
}

void TestNameDictionaryForm::addDialogCloseQuestion()
{
    QFETCH(bool, answer);
    QFETCH(int, stored);
    auto form = openForm();
    TAdd_SheBeiMingCheng_Form dialog(form->dictionary(), 1, form.get());
    dialog.show();
    auto* box = child<QLineEdit>(&dialog, "Edit_Name");
    box->setText(s("水准仪"));
    emit box->textEdited(box->text());
    // Yes stores the typed name before closing, giving 2 + 1 = 3; no throws it away and leaves 2.
    // The dialog closes either way.
    DialogHook::setNextAnswer(answer);
    dialog.reject();
    QCOMPARE(DialogHook::lastText(), s("数据已更改，是否保存？"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(storedNames(MainDatabase(), 1).size(), stored);
}

void TestNameDictionaryForm::deleteName_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("yes") << true << QStringList{s("测距仪")};
    QTest::newRow("no") << false << QStringList{s("经纬仪"), s("测距仪")};
}

void TestNameDictionaryForm::deleteName()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, left);
    auto form = openForm();
    DialogHook::setNextAnswer(answer);
    form->deleteNameAction()->trigger();
    // The question names the current row, which is the first one after opening. The text is
    // checked for both answers, as it must be asked before anything is deleted.
    QCOMPARE(DialogHook::lastText(), s("真的要删除：经纬仪 吗？"));
    QCOMPARE(storedNames(MainDatabase(), 1), left);
    QCOMPARE(listed(*form), left);
}

void TestNameDictionaryForm::categoryDeleteOnlyWhenListEmpty()
{
    // 全站仪 (2) has no names of its own; its sub-category 智能 (4) has one.
    QVERIFY(ExecOk(MainDatabase(), QStringLiteral("DELETE FROM J_SheBeiMingCheng WHERE CatalogID = 2")));
    auto form = openForm();
    CatalogTreeView* tree = form->tree();
    tree->updateCommandStates();
    QVERIFY(!tree->deleteCatalogAction()->isEnabled()); // 测绘仪器 lists two names
    QVERIFY(tree->LocateNode(2));
    tree->updateCommandStates();
    // Only the category's own list decides, so names further down do not block the command. The
    // warning text covers them instead.
    QVERIFY(tree->deleteCatalogAction()->isEnabled());
    DialogHook::setNextAnswer(QMessageBox::Ok);
    tree->deleteCatalogAction()->trigger();
    QCOMPARE(DialogHook::lastText(), s("警告：全站仪 目录下的所有记录将被删除！"));
    // Deleting category 2 takes its sub-category 4 with it, so neither is found.
    QCOMPARE(
        ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiLieBie WHERE ID IN (2, 4)")).toInt(),
        0);
    // The name under category 4 went too: of the three names left before, the two of category 1
    // remain.
    QCOMPARE(storedNames(MainDatabase(), -1), (QStringList{s("经纬仪"), s("测距仪")}));
    QVERIFY(!tree->itemOf(4));
}

void TestNameDictionaryForm::refusedSaveKeepsCategory()
{
    auto form = openForm();
    // Blanks the first name without saving. Leaving the category has to save the row, and that
    // save is refused.
    form->list().setValue(QStringLiteral("SheBeiMingCheng"), QString());
    // True here says that the node was found and selected, not that the list moved to it.
    QVERIFY(form->tree()->LocateNode(3));
    QCOMPARE(DialogHook::lastText(), s("仪器名称不能为空！"));
    // The selection goes back to the category of the row being edited.
    QTRY_COMPARE(form->tree()->selectedID(), 1);
    QCOMPARE(form->currentPage(), 1);
    QCOMPARE(form->dictionary().catalogId(), 1);
    QVERIFY(form->list().isEditing());
    QCOMPARE(storedNames(MainDatabase(), 1), (QStringList{s("经纬仪"), s("测距仪")}));
    // Fixed, the move goes through.
    form->list().setValue(QStringLiteral("SheBeiMingCheng"), s("光学经纬仪"));
    // Leaving now saves the edited row first and then shows category 3, so the new name is stored
    // without a separate save.
    QVERIFY(form->tree()->LocateNode(3));
    QCOMPARE(form->dictionary().catalogId(), 3);
    QCOMPARE(storedNames(MainDatabase(), 1), (QStringList{s("光学经纬仪"), s("测距仪")}));
}

void TestNameDictionaryForm::downArrowAppendsRow()
{
    auto form = openForm();
    QVERIFY(form->tree()->LocateNode(3));
    DataGrid* grid = form->grid();
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(form->list().count(), 1);
    // The new row exists only in the list so far, yet it already carries the number of the shown
    // category.
    QCOMPARE(form->list().state(), RecordSet::State::Insert);
    QCOMPARE(form->list().value(QStringLiteral("CatalogID")).toInt(), 3);
    // Untouched, it goes again on the way up, and a second Down adds no second empty row.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(form->list().count(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(form->list().count(), 0);
    QVERIFY(!form->list().isEditing());

    QTest::keyClick(grid, Qt::Key_Down);
    // Writes through the grid's model as a cell editor would, so the row counts as typed in.
    QVERIFY(grid->model()->setData(grid->model()->index(0, 0), s("钢卷尺")));
    QTest::keyClick(grid, Qt::Key_Down); // saves it and starts the next
    QCOMPARE(storedNames(MainDatabase(), 3), QStringList{s("钢卷尺")});
    // One saved name plus the new row just started. Escape then cancels the new one and leaves the
    // saved name, so the count falls from 2 to 1.
    QCOMPARE(form->list().count(), 2);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(form->list().count(), 1);
    QVERIFY(DialogHook::shownTexts().isEmpty());
}

void TestNameDictionaryForm::closeSavesPendingRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::newRow("a name") << s("光学经纬仪") << true;
    QTest::newRow("blank") << QString() << false;
}

void TestNameDictionaryForm::closeSavesPendingRow()
{
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    auto form = openForm();
    // Opens an editor in the grid's cell. Item views place their editors inside the viewport,
    // which is why it is looked for there.
    form->editNameAction()->trigger();
    auto* editor = form->grid()->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The text is in the editor only and has not reached the record set. Closing must first take
    // it over, then save the row.
    editor->setText(typed);
    // close gives false when the window turns the request down, as it does while the row cannot be
    // saved. The stored name is then still the seeded one.
    QCOMPARE(form->close(), closes);
    QCOMPARE(storedNames(MainDatabase(), 1).first(), closes ? typed : s("经纬仪"));
    if (!closes)
        QCOMPARE(DialogHook::lastText(), s("仪器名称不能为空！"));
}

void TestNameDictionaryForm::exportWritesTheList_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty list") << 3 << QStringList{};
    QTest::newRow("two names") << 1 << QStringList{s("经纬仪"), s("测距仪")};
}

void TestNameDictionaryForm::exportWritesTheList()
{
    QFETCH(int, node);
    QFETCH(QStringList, names);
    // The folder is removed when this goes out of scope at the end of the method, so the exported
    // file can still be read below.
    QTemporaryDir home;
    qputenv("TARVEX_HOME", home.path().toLocal8Bit());
    QString opened;
    // Stands in for opening the file on the desktop: it keeps the path and reports success. It
    // holds a reference to a local, so it has to be taken out again before the method ends.
    SetShellOpener([&opened](const QString& path) {
        opened = path;
        return true;
    });
    auto form = openForm();
    QVERIFY(form->tree()->LocateNode(node));
    QTest::mouseClick(child<QPushButton>(form.get(), "BarBt_Export"), Qt::LeftButton);
    // The opener and the variable are put back before the results are checked, because a failed
    // check returns at once and would leave them set for later tests.
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
    QVERIFY(!opened.isEmpty());
    QVERIFY(DialogHook::shownTexts().isEmpty());

    XlsxReader sheet;
    QVERIFY2(sheet.open(opened), qPrintable(sheet.errorString()));
    // Cells are counted from 1 and row 1 is the heading, which is written even for an empty list.
    QCOMPARE(sheet.text(1, 1), s("仪器名称"));
    QVERIFY(sheet.style(1, 1).bold);
    QCOMPARE(sheet.style(1, 1).fontSize, 12.0);
    QCOMPARE(sheet.style(1, 1).fontName, s("宋体"));
    // The heading counts as a row: an empty list gives 1, two names give 3. Name r, counted from
    // 0, is therefore found in row r + 2.
    const int last = 1 + int(names.size());
    for (int r = 0; r < names.size(); ++r) {
        QCOMPARE(sheet.text(r + 2, 1), names[r]);
        QVERIFY(sheet.isTextFormatted(r + 2, 1));
    }
    // Borders from A1 to E of the last data row, nothing below.
    QVERIFY(sheet.hasBorder(last, 5));
    QVERIFY(!sheet.hasBorder(last + 1, 1));
    // The print date stands in column E just below the bordered block: row 2 for an empty list,
    // row 4 for two names. Month and day have no leading zeros, as in 2024-3-5.
    QCOMPARE(sheet.text(last + 1, 5), s("打印时间：") + QStringLiteral("%1-%2-%3")
                                                            .arg(QDate::currentDate().year())
                                                            .arg(QDate::currentDate().month())
                                                            .arg(QDate::currentDate().day()));
}

// The forms are widgets, so this needs the full application object, unlike tests of the dictionary
// alone.
QTEST_MAIN(TestNameDictionaryForm)
#include "tst_namedictionaryform.moc"

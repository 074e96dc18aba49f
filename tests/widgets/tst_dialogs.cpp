/*
 * Checks the shared message boxes, file dialogs and window helpers: which text and kind a dialog
 * has, how an answer becomes a result, how child windows in an MDI area are reused and closed, and
 * how windows are placed on the screen. Most dialog tests stay in quiet mode, where DialogHook
 * records the dialog and gives a queued answer. The tests of real dialogs turn quiet mode off and
 * set a zero timer before the call, because a modal call does not return until something inside
 * its own event loop closes it. cleanup() fails a test that leaves a queued answer unused.
 */
#include "foundation/ui/dialogs/DesktopOpen.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "foundation/ui/dialogs/TForm_MessageBox.h"
#include "foundation/ui/dialogs/TForm_SaveQuestion.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/windows/TBase_Form.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tarvex;

namespace {

// A child window whose closing a test can forbid. Its Q_OBJECT gives it a class name of its own,
// by which it can be told from its subclass.
class ChildA : public TBase_Form
{
    Q_OBJECT
public:
    using TBase_Form::TBase_Form;
    // Returned by canClose(), which is asked on each attempt to close. The window closes freely
    // until a test sets this to false.
    bool allowClose = true;

protected:
    bool canClose() override { return allowClose; }
};

// Adds nothing but its own meta-object. It is a ChildA to C++ and yet another class to Qt, which
// is what openChildWindowExactClass() needs.
class ChildB : public ChildA
{
    Q_OBJECT
public:
    using ChildA::ChildA;
};

// The same switch for a dialog, which can also be left with Esc and not only by closing it.
class Dialog : public TBase_Dialog
{
    Q_OBJECT
public:
    using TBase_Dialog::TBase_Dialog;
    bool allowClose = true;

protected:
    bool canClose() override { return allowClose; }
};

// Runs `inspect` on the modal dialog that `call` shows, then sends it `key`
// through the widget that has the focus.
template <class Call> void answerByKey(Qt::Key key, std::function<void(QWidget*)> inspect, Call call)
{
    // The call below blocks in the dialog's event loop, so the work is queued first and runs once
    // that loop is turning. Key and function are captured by value.
    QTimer::singleShot(0, [key, inspect] {
        // When no modal dialog is up, nothing is inspected or sent, and the caller's own starting
        // values then make its checks fail.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Looks at the dialog before the key is sent, because the key may close and destroy it.
        inspect(modal);
        // A real key press goes to the focused widget. Sending it there tests what the focused
        // button makes of the key before the dialog sees it.
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        // Qt::Key_Enter is the Enter of the number pad, and a real press of it carries the keypad
        // modifier.
        QTest::keyClick(target, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    });
    call();
}

} // namespace

// Qt Test calls init() and cleanup() around every test and every data row, so each starts with an
// empty hook in quiet mode. Tests that show real dialogs switch quiet mode off themselves.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void messageTexts_data();
    void messageTexts();
    void desktopPrograms_data();
    void desktopPrograms();
    void questionAnswers_data();
    void questionAnswers();
    void noticesLeaveQueuedAnswers();
    void fileDialogs();

    void saveQuestionByUser_data();
    void saveQuestionByUser();
    void confirmBoxKeys_data();
    void confirmBoxKeys();
    void messageDialogKinds_data();
    void messageDialogKinds();

    void openChildWindowReuses();
    void openChildWindowRestoresMinimised();
    void openChildWindowExactClass();
    void closingChildRemovesSubWindow();
    void canCloseKeepsWindows();

    void baseFormTopLevel();
    void fitOnScreen_data();
    void fitOnScreen();
    void appSubFolder();

private:
    QMainWindow* makeMainWindow();
};

// Resets first, so that nothing recorded or queued earlier counts, and then sets quiet mode so
// that a forgotten answer cannot stop the run at an open dialog.
void TestDialogs::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestDialogs::cleanup()
{
    // An answer left over means that a question the test counted on was not asked. It has to be
    // checked before reset() empties the queue.
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    DialogHook::reset();
}

void TestDialogs::messageTexts_data()
{
    // The column holds the call itself, so that one test body serves all helpers. The lambdas are
    // wrapped explicitly, since a row value must have exactly the type of its column.
    QTest::addColumn<std::function<void()>>("show");
    QTest::addColumn<QString>("text");
    QTest::addColumn<DialogKind>("kind");

    QTest::newRow("delete") << std::function<void()>([] { ConfirmDelete(QStringLiteral("张三")); })
                            << QStringLiteral("真的要删除：张三 吗？") << DialogKind::Question;
    // The field label is cleaned before use: the inner spaces and the colon go, and the rest is
    // put in twice, so "登 录 名:" gives 登录名 in both places.
    QTest::newRow("required") << std::function<void()>([] { ShowRequired(QStringLiteral("登 录 名:")); })
                              << QStringLiteral("登录名不能为空，请输入登录名！") << DialogKind::Warning;
    // The full-width letter and the full-width colon are dropped as well, which leaves 编号.
    QTest::newRow("required full-width") << std::function<void()>([] { ShowRequired(QStringLiteral("编号Ａ：")); })
                                         << QStringLiteral("编号不能为空，请输入编号！") << DialogKind::Warning;
    // The same cleaning of the label, with the name used once.
    QTest::newRow("duplicate") << std::function<void()>([] { ShowDuplicate(QStringLiteral("登 录 名:")); })
                               << QStringLiteral("已有相同登录名，请重新输入！") << DialogKind::Warning;
    QTest::newRow("save") << std::function<void()>([] { ShowSaveError(); }) << QStringLiteral("保存出错！")
                          << DialogKind::Error;
    QTest::newRow("delete error") << std::function<void()>([] { ShowDeleteError(); }) << QStringLiteral("删除出错！")
                                  << DialogKind::Error;
}

void TestDialogs::messageTexts()
{
    QFETCH(std::function<void()>, show);
    QFETCH(QString, text);
    QFETCH(DialogKind, kind);

    // The delete question has no answer queued. Quiet mode settles it, and its result is not
    // looked at here, only what was recorded.
    show();
    // Exactly one dialog per call, so the last text, caption and kind below belong to it.
    QCOMPARE(DialogHook::shown().size(), 1);
    QCOMPARE(DialogHook::lastText(), text);
    QCOMPARE(DialogHook::lastCaption(), QStringLiteral("Tarvex"));
    QCOMPARE(DialogHook::lastKind(), kind);
}

void TestDialogs::questionAnswers_data()
{
    // Results as int: 1/0 for booleans, the enum value for AskYesNoCancel.
    QTest::addColumn<std::function<int()>>("ask");
    QTest::addColumn<int>("answer"); // queued; NoButton queues nothing
    QTest::addColumn<int>("result");

    // The helpers return booleans or enums. Casting to int lets one column and one comparison
    // serve them all.
    const std::function<int()> yesNo = [] { return int(AskYesNo(QStringLiteral("?"))); };
    const std::function<int()> okCancel = [] { return int(AskOkCancel(QStringLiteral("?"))); };
    const std::function<int()> threeWay = [] { return int(AskYesNoCancel(QStringLiteral("?"))); };
    const std::function<int()> confirm = [] { return int(ConfirmBox(QStringLiteral("?"))); };

    QTest::newRow("yes/no yes") << yesNo << int(QMessageBox::Yes) << 1;
    QTest::newRow("yes/no no") << yesNo << int(QMessageBox::No) << 0;
    // A question nobody answered must count as a no, so that nothing is done without consent.
    QTest::newRow("yes/no unanswered") << yesNo << int(QMessageBox::NoButton) << 0;
    QTest::newRow("ok/cancel ok") << okCancel << int(QMessageBox::Ok) << 1;
    // Yes is accepted as well as OK, so a queued yes works whichever of the two boxes the tested
    // code uses.
    QTest::newRow("ok/cancel yes") << okCancel << int(QMessageBox::Yes) << 1;
    QTest::newRow("ok/cancel cancel") << okCancel << int(QMessageBox::Cancel) << 0;
    QTest::newRow("ok/cancel unanswered") << okCancel << int(QMessageBox::NoButton) << 0;
    QTest::newRow("3-way yes") << threeWay << int(QMessageBox::Yes) << int(YesNoCancel::Yes);
    QTest::newRow("3-way no") << threeWay << int(QMessageBox::No) << int(YesNoCancel::No);
    QTest::newRow("3-way cancel") << threeWay << int(QMessageBox::Cancel) << int(YesNoCancel::Cancel);
    // Unanswered means Cancel here and not No, because No is a decision of its own.
    QTest::newRow("3-way unanswered") << threeWay << int(QMessageBox::NoButton) << int(YesNoCancel::Cancel);
    QTest::newRow("confirm ok") << confirm << int(QMessageBox::Ok) << 1;
    QTest::newRow("confirm cancel") << confirm << int(QMessageBox::Cancel) << 0;
    QTest::newRow("confirm unanswered") << confirm << int(QMessageBox::NoButton) << 0;

    // The save question on close: only a clear Yes/Save saves and only No/Discard drops the edits.
    const std::function<int()> saveBox = [] { return int(AskSaveChanges(QStringLiteral("?"))); };
    const std::function<int()> saveConfirm = [] { return int(ConfirmSaveBox(QStringLiteral("?"))); };
    // Both forms of the save question get the same six rows, twelve in all, so they cannot drift
    // apart in what they make of an answer.
    for (const auto& [name, ask] : {std::pair{"save box", saveBox}, std::pair{"save confirm", saveConfirm}}) {
        const QString n = QString::fromLatin1(name);
        QTest::newRow(qPrintable(n + " yes")) << ask << int(QMessageBox::Yes) << int(SaveAnswer::Save);
        QTest::newRow(qPrintable(n + " save")) << ask << int(QMessageBox::Save) << int(SaveAnswer::Save);
        QTest::newRow(qPrintable(n + " no")) << ask << int(QMessageBox::No) << int(SaveAnswer::Discard);
        QTest::newRow(qPrintable(n + " discard")) << ask << int(QMessageBox::Discard) << int(SaveAnswer::Discard);
        QTest::newRow(qPrintable(n + " cancel")) << ask << int(QMessageBox::Cancel) << int(SaveAnswer::Cancel);
        // Without an answer the edits must be neither saved nor dropped, so the result is Cancel.
        QTest::newRow(qPrintable(n + " unanswered")) << ask << int(QMessageBox::NoButton) << int(SaveAnswer::Cancel);
    }
}

void TestDialogs::questionAnswers()
{
    QFETCH(std::function<int()>, ask);
    QFETCH(int, answer);
    QFETCH(int, result);

    // For NoButton the queue stays empty, and the row then tests what quiet mode answers by
    // itself.
    if (answer != QMessageBox::NoButton)
        DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(ask(), result);
    QCOMPARE(DialogHook::shown().size(), 1);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("?"));
}

// Notices have nothing to answer, so they must not use up an answer meant for a later question.
void TestDialogs::noticesLeaveQueuedAnswers()
{
    DialogHook::setQuiet(false); // the queued answer alone must keep the notices hidden
    DialogHook::setNextAnswer(false);
    DialogHook::setNextAnswer(true);
    // Of the five calls only the questions c and e take an answer: false goes to c and true to e.
    // If the notice a took the first one, c would get true and fail.
    ShowInfo(QStringLiteral("a"));
    MessageDialog(1, QStringLiteral("b"));
    QVERIFY(!AskYesNo(QStringLiteral("c")));
    ShowError(QStringLiteral("d"));
    QVERIFY(ConfirmBox(QStringLiteral("e")));

    // All five are recorded in the order of the calls, whether they took an answer or not.
    QCOMPARE(DialogHook::shownTexts(), QStringList({"a", "b", "c", "d", "e"}));
    // Counted from 0, entry 1 is the message b, whose kind number 1 makes it an information.
    QCOMPARE(DialogHook::shown().at(1).kind, DialogKind::MessageInfo);
    QCOMPARE(DialogHook::shown().at(4).kind, DialogKind::ConfirmBox);
}

void TestDialogs::fileDialogs()
{
    // The queued name differs from the suggested one, so the result shows which of the two is
    // returned.
    DialogHook::setNextFileName(QStringLiteral("/tmp/a.xlsx"));
    QCOMPARE(GetSaveFileName(nullptr, QStringLiteral("导出"), QStringLiteral("/tmp/x.xlsx"), QStringLiteral("*.xlsx")),
             QStringLiteral("/tmp/a.xlsx"));
    // Looked at before the next dialogs are recorded, while this entry is still the last one.
    const ShownDialog& save = DialogHook::shown().last();
    QCOMPARE(save.kind, DialogKind::SaveFile);
    // For a file dialog the recorded text is the suggested path, not the name that was chosen.
    QCOMPARE(save.text, QStringLiteral("/tmp/x.xlsx"));
    QCOMPARE(save.filter, QStringLiteral("*.xlsx"));

    // An empty queue in quiet mode answers "cancelled".
    QVERIFY(GetOpenFileName(nullptr, QStringLiteral("打开")).isEmpty());
    QVERIFY(GetExistingDirectory(nullptr, QStringLiteral("目录")).isEmpty());
    QCOMPARE(DialogHook::lastKind(), DialogKind::Directory);
}

// Five ways to answer for each of the two dialogs make ten rows. Closing with Esc gives Cancel,
// while dropping the changes takes a click on 不保存.
void TestDialogs::saveQuestionByUser_data()
{
    QTest::addColumn<bool>("own");       // the program's own dialog, else the standard box
    QTest::addColumn<QString>("action"); // a key, or the caption of the button clicked
    QTest::addColumn<int>("result");
    for (bool own : {true, false}) {
        const char* name = own ? "own" : "box";
        QTest::addRow("%s return", name) << own << "Return" << int(SaveAnswer::Save);
        QTest::addRow("%s escape", name) << own << "Escape" << int(SaveAnswer::Cancel);
        QTest::addRow("%s 保存", name) << own << QStringLiteral("保存") << int(SaveAnswer::Save);
        QTest::addRow("%s 不保存", name) << own << QStringLiteral("不保存") << int(SaveAnswer::Discard);
        QTest::addRow("%s 取消", name) << own << QStringLiteral("取消") << int(SaveAnswer::Cancel);
    }
}

// The question a user sees on closing a window with changes: its three
// buttons, Enter saves, Esc keeps the window.
void TestDialogs::saveQuestionByUser()
{
    QFETCH(bool, own);
    QFETCH(QString, action);
    QFETCH(int, result);
    // The real dialog has to appear here, and with no answer queued it is up to the timer below to
    // close it.
    DialogHook::setQuiet(false);

    QStringList buttons;
    QString text;
    // Queued before the question is asked, since asking blocks. Capturing by reference is fine
    // because the locals live on until the call has returned.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QPushButton* chosen = nullptr;
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            // Hidden buttons are passed over, so the list holds just what the user can see.
            if (!b->isVisible())
                continue;
            buttons << b->text();
            // Return and Escape are the caption of no button. For those rows nothing is chosen and
            // a key is sent further down.
            if (b->text() == action)
                chosen = b;
        }
        // The question is found by a word it contains, as the two dialogs do not share label
        // names.
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("保存")))
                text = label->text();
        // The captions and the text have been collected by now. The click closes the dialog, so
        // nothing of it may be touched afterwards.
        if (chosen) {
            chosen->click();
            return;
        }
        QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
        QTest::keyClick(target, action == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Escape);
    });
    const QString question = QStringLiteral("数据已更改，是否保存？");
    const SaveAnswer answer = own ? ConfirmSaveBox(question) : AskSaveChanges(question);

    QCOMPARE(int(answer), result);
    // Compares the order as well as the captions, and both dialogs must offer the same three.
    QCOMPARE(buttons, (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}));
    QCOMPARE(text, question);
    QCOMPARE(DialogHook::lastKind(), own ? DialogKind::ConfirmBox : DialogKind::Question);
    // No dialog may be left open, or it would block the tests that follow.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Both Enter keys confirm and Esc refuses, although Cancel is the default button.
void TestDialogs::confirmBoxKeys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("result");

    QTest::newRow("return") << Qt::Key_Return << true;
    QTest::newRow("keypad enter") << Qt::Key_Enter << true;
    QTest::newRow("escape") << Qt::Key_Escape << false;
}

void TestDialogs::confirmBoxKeys()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, result);
    DialogHook::setQuiet(false);

    QString kindLabel, text, focused;
    // These start as the opposite of what is expected, so the checks fail if the dialog was never
    // inspected.
    bool cancelIsDefault = false, okIsDefault = true;
    Qt::WindowFlags flags;
    // Starts wrong on purpose as well, so only a real return value can make the comparison pass.
    bool answer = !result;
    answerByKey(
        key,
        [&](QWidget* modal) {
            // A failed check in here leaves just this lambda. The key is still sent afterwards, so
            // the dialog closes and the run goes on.
            QVERIFY(qobject_cast<TForm_MessageBox*>(modal));
            kindLabel = modal->findChild<QLabel*>("Lab_Kind")->text();
            text = modal->findChild<QLabel*>("Lab_Text")->text();
            cancelIsDefault = modal->findChild<QPushButton*>("RzBt_Cancel")->isDefault();
            okIsDefault = modal->findChild<QPushButton*>("RzBt_Ok")->isDefault();
            // Kept as a name and not as a pointer, because the widget may be gone by the time it
            // is compared.
            focused = modal->focusWidget() ? modal->focusWidget()->objectName() : QString();
            flags = modal->windowFlags();
        },
        [&] { answer = ConfirmBox(QStringLiteral("确认删除所选记录？")); });

    QCOMPARE(answer, result);
    QCOMPARE(kindLabel, QStringLiteral("提示："));
    QCOMPARE(text, QStringLiteral("确认删除所选记录？"));
    QVERIFY(cancelIsDefault);
    QVERIFY(!okIsDefault);
    // Enter must win over the focused default button.
    QCOMPARE(focused, QStringLiteral("RzBt_Cancel"));
    // The box stays above other windows and has no close button, so it is left by one of its
    // buttons or a key.
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(DialogHook::lastKind(), DialogKind::ConfirmBox);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Of the numbers tried, only 1 gives an information. The others, among them the negative one, are
// shown and recorded as errors.
void TestDialogs::messageDialogKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<DialogKind>("recorded");

    QTest::newRow("0") << 0 << QStringLiteral("错误：") << DialogKind::MessageError;
    QTest::newRow("1") << 1 << QStringLiteral("信息：") << DialogKind::MessageInfo;
    QTest::newRow("2") << 2 << QStringLiteral("错误：") << DialogKind::MessageError;
    QTest::newRow("-1") << -1 << QStringLiteral("错误：") << DialogKind::MessageError;
}

void TestDialogs::messageDialogKinds()
{
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(DialogKind, recorded);
    DialogHook::setQuiet(false);

    QString shownLabel;
    QStringList buttons;
    // Return has to close the dialog, or the call would not come back and the test would hang.
    answerByKey(
        Qt::Key_Return,
        [&](QWidget* modal) {
            QVERIFY(qobject_cast<TForm_ShowMessage*>(modal));
            shownLabel = modal->findChild<QLabel*>("Lab_Kind")->text();
            for (const QPushButton* b : modal->findChildren<QPushButton*>())
                buttons << b->text();
        },
        [&] { MessageDialog(kind, QStringLiteral("数据库连接失败")); });

    // Returning at all means Enter closed it.
    QCOMPARE(shownLabel, label);
    // A notice offers a single button, since there is nothing to decide.
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(DialogHook::lastKind(), recorded);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("数据库连接失败"));
}

// Builds a shown main window with an MDI area as its central widget, which the callers rely on
// when they cast it. It is shown because child windows are only visible inside a visible parent.
QMainWindow* TestDialogs::makeMainWindow()
{
    auto* main = new QMainWindow;
    // The callers hold the window in a unique_ptr, so they must not close it: closing would delete
    // it and leave the pointer to delete it again.
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->setCentralWidget(new QMdiArea);
    main->resize(800, 600);
    main->show();
    return main;
}

void TestDialogs::openChildWindowReuses()
{
    std::unique_ptr<QMainWindow> main(makeMainWindow());
    auto* area = static_cast<QMdiArea*>(main->centralWidget());

    ChildA* first = nullptr;
    // The result tells whether a window was created: true here, and false below where an open one
    // is found. Either way the pointer is set to the window.
    QVERIFY(OpenChildWindow(area, first));
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

    // A window of another class takes the activation away, so the last check shows that the first
    // one was really brought back to the front.
    QPointer<ChildB> other;
    QVERIFY(OpenChildWindow(area, other));
    QCOMPARE(area->activeSubWindow()->widget(), other.data());

    ChildA* second = nullptr;
    // A window of this class is open, so the factory must not be used. The count of two
    // sub-windows confirms that nothing was added.
    QVERIFY(!OpenChildWindow(area, second, [] { return new ChildA; }));
    QCOMPARE(second, first);
    QCOMPARE(area->subWindowList().size(), 2);
    QCOMPARE(area->activeSubWindow()->widget(), first);
}

void TestDialogs::openChildWindowRestoresMinimised()
{
    std::unique_ptr<QMainWindow> main(makeMainWindow());
    auto* area = static_cast<QMdiArea*>(main->centralWidget());

    ChildA* window = nullptr;
    OpenChildWindow(area, window);
    QMdiSubWindow* sub = area->subWindowList().first();
    // A minimised window still counts as open. Asking for it again must find it, restore it and
    // activate it, or the user would see nothing happen.
    sub->showMinimized();
    QVERIFY(sub->isMinimized());

    ChildA* again = nullptr;
    // False, because the minimised window was reused and not replaced by a new one.
    QVERIFY(!OpenChildWindow(area, again));
    QCOMPARE(again, window);
    QVERIFY(!sub->isMinimized());
    QVERIFY(sub->isVisible());
    QCOMPARE(area->activeSubWindow(), sub);
}

void TestDialogs::openChildWindowExactClass()
{
    std::unique_ptr<QMainWindow> main(makeMainWindow());
    auto* area = static_cast<QMdiArea*>(main->centralWidget());

    ChildB* derived = nullptr;
    // Opened first, so that a search which also accepts subclasses would wrongly hand it out when
    // a ChildA is asked for.
    QVERIFY(OpenChildWindow(area, derived));
    ChildA* base = nullptr;
    // Nothing of exactly this class is open, so the factory is called. The object name it sets
    // proves that the window returned is the one it made.
    QVERIFY(OpenChildWindow(area, base, [] {
        auto* w = new ChildA;
        w->setObjectName(QStringLiteral("made"));
        return w;
    }));
    QVERIFY(static_cast<QObject*>(base) != derived);
    QCOMPARE(base->objectName(), QStringLiteral("made"));
    QCOMPARE(area->subWindowList().size(), 2);
}

void TestDialogs::closingChildRemovesSubWindow()
{
    std::unique_ptr<QMainWindow> main(makeMainWindow());
    auto* area = static_cast<QMdiArea*>(main->centralWidget());

    // Closed from the sub-window's close box, then from inside the window.
    for (bool fromInside : {false, true}) {
        // Guarded pointers turn null when their object is destroyed, so they can be tested safely
        // after the window has gone.
        QPointer<ChildA> window;
        QVERIFY(OpenChildWindow(area, window));
        QPointer<QMdiSubWindow> sub = area->subWindowList().first();
        // Both ways must have the same end: the window and its frame are gone, and no empty frame
        // stays in the area.
        QVERIFY(fromInside ? window->close() : sub->close());
        // Deletion on close is deferred to the event loop, so this waits for it instead of
        // checking at once.
        QTRY_VERIFY(sub.isNull());
        QVERIFY(window.isNull());
        QVERIFY(area->subWindowList().isEmpty());
    }
}

void TestDialogs::canCloseKeepsWindows()
{
    std::unique_ptr<QMainWindow> main(makeMainWindow());
    auto* area = static_cast<QMdiArea*>(main->centralWidget());
    QPointer<ChildA> window;
    OpenChildWindow(area, window);
    QPointer<QMdiSubWindow> sub = area->subWindowList().first();

    // A refusal has to hold whether the frame or the window inside it is asked to close.
    window->allowClose = false;
    QVERIFY(!sub->close());
    QVERIFY(!window->close());
    // Carries out any deletion that was scheduled in spite of the refusal. Without this a window
    // already doomed would still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window && sub && sub->isVisible());

    window->allowClose = true;
    QVERIFY(sub->close());
    QTRY_VERIFY(window.isNull());

    // The same rule for a dialog, where Esc takes the path of rejecting and not of closing, so
    // both are tried.
    Dialog dialog;
    dialog.show();
    dialog.allowClose = false;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    dialog.allowClose = true;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // When the dialog is allowed to go, Esc leaves it as rejected.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestDialogs::baseFormTopLevel()
{
    // Has no parent and no owner here. It is expected to delete itself on closing, which the last
    // two lines check through the guarded pointer.
    QPointer<ChildA> form = new ChildA;
    form->resize(300, 200);
    form->show();
    // The frame is known only once the window is on the screen, and the centre is measured with
    // the frame.
    QVERIFY(QTest::qWaitForWindowExposed(form));

    const QRect screen = form->screen()->availableGeometry();
    // Two pixels are allowed for rounding when odd sizes are halved.
    QVERIFY(qAbs(form->frameGeometry().center().x() - screen.center().x()) <= 2);
    QVERIFY(qAbs(form->frameGeometry().center().y() - screen.center().y()) <= 2);

    // This is the family asked for, whether or not it is installed. The size follows the
    // application's font.
    QCOMPARE(form->font().families().value(0), QStringLiteral("SimSun"));
    QCOMPARE(form->font().pointSizeF(), QApplication::font().pointSizeF());
    // QFontInfo tells which font is really used. It must be able to show Chinese, but only where
    // the machine has such a font at all.
    const QStringList cjk = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!cjk.isEmpty())
        QVERIFY(cjk.contains(QFontInfo(form->font()).family()));

    QVERIFY(form->close());
    QTRY_VERIFY(form.isNull());
}

void TestDialogs::fitOnScreen_data()
{
    // Fractions of the screen's available area (width, height) the window asks for.
    QTest::addColumn<QSizeF>("wanted");
    QTest::addColumn<bool>("parented");
    QTest::newRow("small, no parent") << QSizeF(0.5, 0.5) << false;
    QTest::newRow("taller than the screen") << QSizeF(0.6, 1.3) << false;
    QTest::newRow("wider than the screen") << QSizeF(1.5, 0.6) << false;
    QTest::newRow("larger both ways, over a main window") << QSizeF(2, 2) << true;
    // The wanted size is that of the contents, so the frame around them would reach past the area
    // and the window has to shrink.
    QTest::newRow("exactly the area: the frame still fits") << QSizeF(1, 1) << true;
}

void TestDialogs::fitOnScreen()
{
    QFETCH(QSizeF, wanted);
    QFETCH(bool, parented);
    QMainWindow main;
    main.resize(400, 300);
    main.show();
    QWidget window(parented ? &main : nullptr, Qt::Dialog);
    const QRect area = ScreenOf(&window)->availableGeometry();
    // On an area of 1000 by 800, for example, the factors 0.6 and 1.3 ask for 600 by 1040.
    const QSize asked(qRound(area.width() * wanted.width()), qRound(area.height() * wanted.height()));
    FitOnScreen(&window, asked);
    const QRect frame = FrameRect(&window);
    // Measured with the frame, since a title bar outside the screen would leave the window hard to
    // move.
    QVERIFY2(
        area.contains(frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    // Only a window smaller than the area both ways keeps its size. The row with factors of
    // exactly 1 goes to the other branch.
    if (wanted.width() < 1 && wanted.height() < 1) {
        QCOMPARE(window.size(), asked);
        // Centred.
        QVERIFY(std::abs(frame.center().x() - area.center().x()) <= 1);
        QVERIFY(std::abs(frame.center().y() - area.center().y()) <= 1);
    } else {
        // As large as fits in the direction that was too large.
        QVERIFY(wanted.width() < 1 ? window.width() == asked.width() : frame.width() == area.width());
        // Each direction is judged by itself: 0.6 by 1.3 keeps the width asked for, while the
        // height with its frame fills the area.
        QVERIFY(wanted.height() < 1 ? window.height() == asked.height() : frame.height() == area.height());
    }
}

void TestDialogs::appSubFolder()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Puts the program's home into a fresh folder, where neither of the two subfolders exists yet.
    qputenv("TARVEX_HOME", home.path().toUtf8());

    // The result ends with a slash, so callers can append a file name directly.
    const QString expected = home.path() + QStringLiteral("/Excel/");
    QCOMPARE(AppSubFolder(QStringLiteral("Excel")), expected);
    QVERIFY(QFileInfo(expected).isDir());
    // A second call must return the same path and not take the existing folder for a failure.
    QCOMPARE(AppSubFolder(QStringLiteral("Excel")), expected); // already there
    QVERIFY(DialogHook::shown().isEmpty());

    // A plain file where the folder should go cannot become a folder.
    QFile blocker(home.filePath(QStringLiteral("temp")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Failure is told to the user and also returned as an empty path, which a caller has to check
    // before building a file name from it.
    QVERIFY(AppSubFolder(QStringLiteral("temp")).isEmpty());
    QCOMPARE(DialogHook::lastText(), QStringLiteral("建立文件夹失败！"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Error);

    qunsetenv("TARVEX_HOME");
}

// The desktop's associations tell whether anything opens a file: the user's list, a program's own
// MimeType line where no cache sums them up, parents of a type, and never a removed association.
void TestDialogs::desktopPrograms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("opened");
    QTest::newRow("pdf in the user's list") << "a.pdf" << true;
    QTest::newRow("png in a program's MimeType line") << "a.png" << true;
    QTest::newRow("csv: a child of text/plain, which a program opens") << "a.csv" << true;
    QTest::newRow("docx: removed") << "a.docx" << false;
    QTest::newRow("xls: nothing") << "a.xls" << false;
    QTest::newRow("unknown bytes") << "a.unknownextension" << false;
}

void TestDialogs::desktopPrograms()
{
    QFETCH(QString, file);
    QFETCH(bool, opened);
    // The type and its parents from the system's MIME database, before the associations are moved away.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    // A program may be registered for the type, an alias or a parent. The csv row depends on the
    // ancestors, since only text/plain is named in the files below.
    const QStringList types = QStringList{mime.name()} + mime.aliases() + mime.allAncestors();
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    const QString data = home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(config) && QDir().mkpath(data + QStringLiteral("/applications")));
    // Reports failure unless the file was opened and every byte was accepted, so a broken setup is
    // not mistaken for a wrong result.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // The user's list: a default program for pdf, and the docx type under the removed
    // associations.
    QVERIFY(write(config + QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\napplication/pdf=reader.desktop\n"
                  "[Removed Associations]\n"
                  "application/vnd.openxmlformats-officedocument.wordprocessingml.document=writer.desktop\n"));
    // The program names its types only in its own file. No cache is written beside it, so the png
    // and csv rows pass only if that line is read.
    QVERIFY(write(data + QStringLiteral("/applications/viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nName=viewer\nMimeType=image/png;text/plain;\n"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldConfigDirs = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldDataDirs = qgetenv("XDG_DATA_DIRS");
    // The two home folders lead to the files written above, and the system-wide folders to a path
    // that does not exist. Programs installed on the machine therefore cannot change the result.
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_DATA_DIRS", home.filePath(QStringLiteral("none")).toUtf8());
    // Kept in a variable and compared only after the old environment is back, because a failing
    // check returns at once and would skip the restoring.
    const bool has = DesktopHasProgramForTypes(types);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("XDG_CONFIG_DIRS", oldConfigDirs);
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_DATA_DIRS", oldDataDirs);
    QCOMPARE(has, opened);
}

// Creates the QApplication that the dialogs and windows need. The moc file below is included here
// because the classes with Q_OBJECT are declared in this source file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

/*
 * Drives the add and edit user dialog as a person would, by filling fields, ticking rights,
 * pressing keys and clicking, then reads the database back to see what was stored. Each test opens
 * the database under the main connection name before it builds a dialog, and adds the users and
 * rights it needs first, since the dialog is given only a mode and a UserID. Rights arrive from a
 * worker through the event loop, so a test has to wait for them before it touches the tree.
 * Message boxes go through DialogHook, which records their texts and supplies the answers; its
 * state is shared, so it is reset before each test.
 */
#include "TestDatabase.h"
#include "UserFixtures.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/RightsTree.h"
#include "shell/UserStore.h"
#include "shell/ui/TAdd_User_Form.h"
#include "shell/ui/TSys_UserManager_Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tarvex;
using namespace tarvex::test;

namespace {
const QString mainName = QString::fromLatin1(MainConnectionName);

// Decodes UTF-8, so that the Chinese texts compare correctly; QLatin1String would garble them.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The dialog, shown but not run modally, so a test can drive it.
struct UserDialog
{
    TAdd_User_Form form;

    // The id stays 0 when adding; an edit passes the UserID of a row that must already exist.
    explicit UserDialog(UserDialogMode mode, int userId = 0) : form(mode, userId) { form.show(); }

    // Yields null for an unknown object name, and set() uses the result unchecked, so a field
    // renamed in the form crashes the test instead of failing it.
    QLineEdit* edit(const char* name) const { return form.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QTabWidget* tabs() const { return form.findChild<QTabWidget*>(QStringLiteral("Tabs")); }
    QTreeWidget* tree() const { return form.findChild<QTreeWidget*>(QStringLiteral("Tree_Rights")); }
    void set(const char* name, const QString& text) const { edit(name)->setText(text); }
    // The click is handled before this returns, so the result and the database can be checked on
    // the next line.
    void ok() const { QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Btn_Ok")), Qt::LeftButton); }

    // Walks the whole tree and compares the right's number kept under Qt::UserRole in column 0. It
    // returns null while the tree is not filled or lacks the right, and state() and tick()
    // dereference that, so call showRights() first.
    QTreeWidgetItem* item(int right) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() == right)
                return *it;
        }
        return nullptr;
    }
    Qt::CheckState state(int right) const { return item(right)->checkState(0); }
    // Works on groups and on the root as well as on single commands; ticking group 4 alone ends up
    // storing 4, 403, 404 and 405.
    void tick(int right, bool on) const { item(right)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
};

// Opens the rights page and runs the event loop until the form says the rights are on show.
// Without the loop the worker's rows could not be delivered; false means that the wait timed out.
bool showRights(UserDialog& d)
{
    d.tabs()->setCurrentIndex(TAdd_User_Form::RightsPage);
    return QTest::qWaitFor([&] { return d.form.rightsShown(); });
}
} // namespace

class TestUserDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addsUserWithRights();
    void rightsPageBeforeWorkerEnds();
    void rightsSaving_data();
    void rightsSaving();
    void rightsKeptWhenPageNeverShown();
    void accountChecks_data();
    void accountChecks();
    void refusals_data();
    void refusals();
    void editKeepsPassword();
    void adminFieldsLocked_data();
    void adminFieldsLocked();
    void closeQuestion_data();
    void closeQuestion();
    void enterWalksTheFields();
    void managerAddsThroughTheDialog();
};

void TestUserDialog::initTestCase()
{
    SetPasswordHashCost(true);
}

// Texts and prepared answers left by one test would otherwise be taken for the next one's.
void TestUserDialog::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

void TestUserDialog::addsUserWithRights()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    UserDialog d(UserDialogMode::Add);
    QCOMPARE(d.form.windowTitle(), s("\"添加\"用户"));
    QCOMPARE(d.tabs()->tabText(0), s("用户信息"));
    QCOMPARE(d.tabs()->tabText(1), s("用户权限"));
    // The spaces must be gone from the stored account, which is checked as "carol" below.
    d.set("Edit_Account", QStringLiteral(" carol "));
    d.set("Edit_Password", QStringLiteral("pw"));
    d.set("Edit_Confirm", QStringLiteral("pw"));
    d.set("Edit_Name", s("卡罗尔"));
    d.form.findChild<QComboBox*>(QStringLiteral("Combo_Sex"))->setCurrentIndex(1);
    QVERIFY(showRights(d));
    QCOMPARE(d.item(RightsRoot)->text(0), s("所有权限"));
    QCOMPARE(d.state(RightsRoot), Qt::Unchecked);
    // One command of group 3 is ticked and others are not, so the group itself turns partially
    // checked.
    d.tick(302, true);
    QCOMPARE(d.state(3), Qt::PartiallyChecked);
    d.ok();
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    // Admin holds UserID 1 in a new database, so the first user added gets 2.
    QCOMPARE(d.form.savedUserId(), 2);
    const std::optional<UserRecord> saved = UserStore(t.db()).load(2);
    QVERIFY(saved);
    QCOMPARE(saved->account, QStringLiteral("carol"));
    QCOMPARE(saved->sex, s("女"));
    QCOMPARE(saved->userState.toInt(), 0);
    QVERIFY(!saved->changPass);
    QVERIFY(VerifyPassword(QStringLiteral("pw"), storedPassword(t.db(), 2)));
    // A partly ticked group is stored along with its command: 302 brings 3 with it.
    QCOMPARE(heldRights(t.db(), 2), (QList<int>{3, 302}));
}

void TestUserDialog::rightsPageBeforeWorkerEnds()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    // Group 3 is held with one of its commands, group 4 with none of them; the two must show
    // differently.
    QVERIFY(grant(t.db(), 2, {3, 302, 4}));
    UserDialog d(UserDialogMode::Edit, 2);
    // The worker's rows reach the dialog through its event loop, which has
    // not run yet: the page shows first and fills itself later.
    d.tabs()->setCurrentIndex(TAdd_User_Form::RightsPage);
    // Nothing has run the event loop since the constructor, so this check must stay ahead of the
    // first wait.
    QVERIFY(!d.form.rightsLoaded());
    QVERIFY(!d.tree()->isEnabled());
    QTRY_VERIFY(d.form.rightsShown());
    QVERIFY(d.tree()->isEnabled());
    QCOMPARE(d.state(302), Qt::Checked);
    QCOMPARE(d.state(301), Qt::Unchecked);
    QCOMPARE(d.state(3), Qt::PartiallyChecked);
    // A group right held without any of its commands shows unticked.
    QCOMPARE(d.state(4), Qt::Unchecked);
    // The root sums up the tree: 302 is ticked and 301 is not, hence partial.
    QCOMPARE(d.state(RightsRoot), Qt::PartiallyChecked);
    // Ticks set while the tree is being filled must not count as the user's changes, or closing
    // would ask to save.
    QVERIFY(!d.form.isModified());
}

void TestUserDialog::rightsSaving_data()
{
    // The rights held at first, the boxes then ticked and unticked, and the rights expected in the
    // database after OK.
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<QList<int>>("tick");
    QTest::addColumn<QList<int>>("untick");
    QTest::addColumn<QList<int>>("stored");
    QTest::newRow("one report") << QList<int>{} << QList<int>{304} << QList<int>{} << QList<int>{3, 304};
    // 303 is still held after 302 goes, so group 3 stays with it.
    QTest::newRow("untick one") << QList<int>{3, 302, 303} << QList<int>{} << QList<int>{302} << QList<int>{3, 303};
    // 501 was the only command held in group 5, so the group's own right goes with it.
    QTest::newRow("last of a group") << QList<int>{5, 501} << QList<int>{} << QList<int>{501} << QList<int>{};
    QTest::newRow("whole group") << QList<int>{} << QList<int>{4} << QList<int>{} << QList<int>{4, 403, 404, 405};
    // Unticking the root clears both groups and all their commands in one step.
    QTest::newRow("untick all") << QList<int>{1, 101, 2, 201, 202} << QList<int>{} << QList<int>{RightsRoot}
                                << QList<int>{};
    QTest::newRow("unchanged") << QList<int>{6, 601} << QList<int>{} << QList<int>{} << QList<int>{6, 601};
}

void TestUserDialog::rightsSaving()
{
    QFETCH(QList<int>, held);
    QFETCH(QList<int>, tick);
    QFETCH(QList<int>, untick);
    QFETCH(QList<int>, stored);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    QVERIFY(grant(t.db(), 2, held));
    UserDialog d(UserDialogMode::Edit, 2);
    QVERIFY(showRights(d));
    // Ticks go before unticks, so a row that named the same right in both lists would end with it
    // unticked.
    for (int r : tick)
        d.tick(r, true);
    for (int r : untick)
        d.tick(r, false);
    d.ok();
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(heldRights(t.db(), 2), stored);
}

void TestUserDialog::rightsKeptWhenPageNeverShown()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    // A set that the tree could not give back: 4 has none of its commands and 201 lacks its group
    // 2. Finding it unchanged afterwards shows that the rights were not rewritten from the ticks.
    QVERIFY(grant(t.db(), 2, {4, 201}));
    UserDialog d(UserDialogMode::Edit, 2);
    // The rights are loaded but their page is never opened; loading alone must not lead to saving
    // them.
    QTRY_VERIFY(d.form.rightsLoaded());
    d.set("Edit_Duty", s("主任"));
    d.ok();
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(UserStore(t.db()).load(2)->duty, s("主任"));
    QCOMPARE(heldRights(t.db(), 2), (QList<int>{4, 201}));
}

void TestUserDialog::accountChecks_data()
{
    QTest::addColumn<int>("editId"); // 0: add
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("saved");
    QTest::newRow("add existing") << 0 << s("Bob") << false;
    // Accounts are compared without regard to case, so "bob" collides with "Bob".
    QTest::newRow("add in another case") << 0 << s("bob") << false;
    // Surrounding spaces are dropped before the comparison, so they do not get round the check.
    QTest::newRow("add admin, spaced") << 0 << s(" admin ") << false;
    QTest::newRow("add new") << 0 << s("Bobby") << true;
    QTest::newRow("rename to existing") << 2 << s("ADMIN") << false;
    // The user's own row is left out of the search, which is why only the case of the name may
    // change.
    QTest::newRow("rename to own in another case") << 2 << s("BOB") << true;
    // User 4 has the same account, yet user 3 can still be saved, because an account that was not
    // changed is not refused.
    QTest::newRow("unchanged twin") << 3 << s("twin") << true;
    // The same name is refused for user 2, for whom it would be a new one.
    QTest::newRow("rename to twin") << 2 << s("twin") << false;
}

void TestUserDialog::accountChecks()
{
    QFETCH(int, editId);
    QFETCH(QString, account);
    QFETCH(bool, saved);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("Bob"), QString()));
    // Two rows sharing an account, as an older database may hold.
    QVERIFY(allowRepeatedAccounts(t.db()));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("twin"), QString()));
    QVERIFY(addUser(t.db(), 4, QStringLiteral("twin"), QString()));
    UserDialog d(editId ? UserDialogMode::Edit : UserDialogMode::Add, editId);
    d.set("Edit_Account", account);
    d.ok();
    if (saved) {
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
        // A save that succeeds says nothing; any text here would be an unexpected refusal.
        QVERIFY(DialogHook::shown().isEmpty());
        return;
    }
    QCOMPARE(DialogHook::shownTexts(), QStringList{s("已有相同登录名，请重新输入！")});
    QVERIFY(d.form.isVisible());
    // Admin, Bob and the two twins make four; a fifth row would mean that the refused add was
    // stored anyway.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT count(*) FROM Sys_Users")).toInt(), 4);
    if (editId)
        QCOMPARE(UserStore(t.db()).load(editId)->account, editId == 2 ? QStringLiteral("Bob") : QStringLiteral("twin"));
}

void TestUserDialog::refusals_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no account") << QString() << QString() << QString() << s("登录名不能为空，请输入登录名！")
                                << s("Edit_Account");
    QTest::newRow("blank account") << s("   ") << QString() << QString() << s("登录名不能为空，请输入登录名！")
                                   << s("Edit_Account");
    QTest::newRow("mismatch") << s("carol") << s("a") << s("b") << s("确认密码错误，请重新确认或输入新密码！")
                              << s("Edit_Confirm");
    // A confirmation without a password is a mismatch too, not a sign that no password was meant.
    QTest::newRow("confirmation only") << s("carol") << QString() << s("b")
                                       << s("确认密码错误，请重新确认或输入新密码！") << s("Edit_Confirm");
}

void TestUserDialog::refusals()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TARVEX_SHARED_TEST_DB(t, mainName);
    UserDialog d(UserDialogMode::Add);
    // Qt reports a focus widget only for an active window, and the focus check below depends on
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    d.set("Edit_Account", account);
    d.set("Edit_Password", password);
    d.set("Edit_Confirm", confirmation);
    // Pressed from the rights page, the refusal brings back the first page.
    QVERIFY(showRights(d));
    d.ok();
    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.tabs()->currentIndex(), int(TAdd_User_Form::InfoPage));
    // The cursor must land in the field that the message is about.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Only Admin's row is there: nothing was inserted before the refusal.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT count(*) FROM Sys_Users")).toInt(), 1);
}

void TestUserDialog::editKeepsPassword()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const QString hash = hashOf(QStringLiteral("secret"));
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), hash));
    {
        UserDialog d(UserDialogMode::Edit, 2);
        QCOMPARE(d.form.windowTitle(), s("\"修改\"用户"));
        QCOMPARE(d.edit("Edit_Account")->text(), QStringLiteral("bob"));
        // The fields start empty even though a password is stored; empty on OK therefore means
        // keep it.
        QVERIFY(d.edit("Edit_Password")->text().isEmpty());
        QVERIFY(d.edit("Edit_Confirm")->text().isEmpty());
        d.set("Edit_Name", s("鲍勃"));
        d.ok();
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
    }
    // Compared as text on purpose: hashes are salted, so even hashing "secret" again would give a
    // different string.
    QCOMPARE(storedPassword(t.db(), 2).toString(), hash);
    {
        UserDialog d(UserDialogMode::Edit, 2);
        d.set("Edit_Password", QStringLiteral("fresh"));
        d.set("Edit_Confirm", QStringLiteral("fresh"));
        d.ok();
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
    }
    QVERIFY(VerifyPassword(QStringLiteral("fresh"), storedPassword(t.db(), 2)));
    // The second dialog changed only the password, so the name saved by the first must still be
    // there.
    QCOMPARE(UserStore(t.db()).load(2)->name, s("鲍勃"));
}

void TestUserDialog::adminFieldsLocked_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("locked");
    QTest::newRow("Admin") << s("Admin") << true;
    QTest::newRow("aDMIN") << s("aDMIN") << true;
    // The whole account has to match, not just its beginning, so this one stays editable.
    QTest::newRow("administrator") << s("administrator") << false;
}

void TestUserDialog::adminFieldsLocked()
{
    QFETCH(QString, account);
    QFETCH(bool, locked);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(allowRepeatedAccounts(t.db())); // "Admin" may be one of two
    QVERIFY(addUser(t.db(), 2, account, QString()));
    UserDialog d(UserDialogMode::Edit, 2);
    QCOMPARE(d.edit("Edit_Account")->isEnabled(), !locked);
    QCOMPARE(d.form.findChild<QComboBox*>(QStringLiteral("Combo_State"))->isEnabled(), !locked);
}

void TestUserDialog::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("saved");
    // Cancel goes back to the dialog, No closes it and drops the change, Yes saves and then
    // closes.
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("no") << int(QMessageBox::No) << false << false;
    QTest::newRow("yes") << int(QMessageBox::Yes) << false << true;
}

void TestUserDialog::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, open);
    QFETCH(bool, saved);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    UserDialog d(UserDialogMode::Edit, 2);
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    // Unchanged: closes without a question.
    QVERIFY(!d.form.isModified());
    // Typed as key events into the focused window, the way a user makes a change.
    QTest::keyClicks(d.edit("Edit_Dept"), QStringLiteral("QA"));
    QVERIFY(d.form.isModified());
    // Has to be set before Escape, because the question is asked and answered while that key is
    // being handled.
    DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    QTest::keyClick(&d.form, Qt::Key_Escape);
    QCOMPARE(DialogHook::shownTexts(), QStringList{s("数据没有保存，保存数据？")});
    QCOMPARE(d.form.isVisible(), open);
    // The result says something only once the dialog has closed, so it is not looked at after
    // Cancel.
    if (!open)
        QCOMPARE(d.form.result(), saved ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(UserStore(t.db()).load(2)->dept, saved ? QStringLiteral("QA") : QString());

    UserDialog fresh(UserDialogMode::Edit, 2);
    // The question from the first dialog is still recorded and would spoil the check for silence.
    DialogHook::clearShown();
    fresh.form.reject();
    QVERIFY(!fresh.form.isVisible());
    QVERIFY(DialogHook::shown().isEmpty());
}

// Walks from the account to the last check box with Return alone, then saves with the keypad's
// Enter.
void TestUserDialog::enterWalksTheFields()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    UserDialog d(UserDialogMode::Add);
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    d.edit("Edit_Account")->setFocus();
    QTest::keyClicks(d.edit("Edit_Account"), QStringLiteral("dave"));
    const QStringList chain = {s("Edit_Password"), s("Edit_Confirm"), s("Edit_Name"),  s("Combo_Sex"),
                               s("Edit_Dept"),     s("Edit_Duty"),    s("Edit_Email"), s("Check_ChangPass")};
    for (const QString& next : chain) {
        // Each key goes to whichever widget has the focus, so a wrong step fails at the field
        // where the chain breaks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // Eight Returns have been pressed by now, and none of them may have set off the OK button.
    QVERIFY(d.form.isVisible());
    // Enter on the check box saves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(UserStore(t.db()).load(d.form.savedUserId())->account, QStringLiteral("dave"));
}

void TestUserDialog::managerAddsThroughTheDialog()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    TSys_UserManager_Form manager;
    // Installed before the click, since the click runs the modal dialog and does not return until
    // that has ended.
    DialogHook::setNextModal([](QDialog* modal) {
        auto* form = qobject_cast<TAdd_User_Form*>(modal);
        // A failure here leaves only the callback, not the test function.
        QVERIFY(form);
        form->findChild<QLineEdit*>(QStringLiteral("Edit_Account"))->setText(QStringLiteral("erin"));
        form->save();
    });
    QTest::mouseClick(manager.findChild<QPushButton*>(QStringLiteral("Btn_Add")), Qt::LeftButton);
    // The list was read again after the dialog closed: Admin and erin, with the new user as the
    // current row.
    QCOMPARE(manager.model()->rowCount(), 2);
    QCOMPARE(manager.currentUser()->account, QStringLiteral("erin"));
}

QTEST_MAIN(TestUserDialog)
#include "tst_userdialog.moc"

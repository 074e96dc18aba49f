/*
 * Drives the login dialog, and the login service behind it, against a test database and checks the
 * outcome, the messages, the failure count and the session. Dialog tests open the database, add
 * users, build a LoginDialog and press its button, while tests of account matching call
 * LoginService directly. The database must be open before the dialog is built, because the dialog
 * loads its accounts at once. The session and the dialog hook are shared by the whole process, so
 * init resets both before each test.
 */
#include "TestDatabase.h"
#include "UserFixtures.h"

#include "access/Rights.h"
#include "access/Session.h"
#include "foundation/base/Cipher.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/LoginService.h"
#include "shell/ui/TLogin_Form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tarvex;
using namespace tarvex::test;

namespace {
// The login form is built without being handed a database, so the tests open theirs under the
// application's main connection name.
const QString mainName = QString::fromLatin1(MainConnectionName);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Users beside Admin (1, empty password): bob (2, "pw"), a user not yet
// authorised (3), a suspended one (4), both with "pw".
bool addStandardUsers(const QSqlDatabase& db)
{
    // One hash serves all three rows. The last argument is the user state: bob keeps the default
    // 0, newbie gets 1 and paused gets 2.
    const QString pw = hashOf(QStringLiteral("pw"));
    return addUser(db, 2, QStringLiteral("bob"), pw) && addUser(db, 3, QStringLiteral("newbie"), pw, 1) &&
           addUser(db, 4, QStringLiteral("paused"), pw, 2);
}

// Holds the form together with the controls the tests work with. The pointers belong to the form
// and live as long as it does. They are found by object name, so renaming a control in the form
// leaves a null pointer here.
struct LoginDialog
{
    TLogin_Form form;
    QComboBox* account;
    QLineEdit* password;
    QPushButton* login;

    LoginDialog()
    {
        form.loadAccounts();
        form.show();
        account = form.findChild<QComboBox*>(QStringLiteral("cxLCB_UserName"));
        password = form.findChild<QLineEdit*>(QStringLiteral("Edit_Password"));
        login = form.findChild<QPushButton*>(QStringLiteral("Btn_Login"));
    }
    // Sets the account as edited text, so a name missing from the list can be tried too. The click
    // is handled before mouseClick returns, so callers can check the result right after the press.
    void press(const QString& acc, const QString& pw)
    {
        account->setEditText(acc);
        password->setText(pw);
        QTest::mouseClick(login, Qt::LeftButton);
    }
};
} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void adminWithEmptyPassword();
    void refusedPress_data();
    void refusedPress();
    void threeFailuresThenSuccess();
    void fourthFailureCloses();
    void statePressesAreNotCounted();
    void legacyPasswordIsUpgraded();
    void accountLetterCase();
    void exactCaseRowWins();
    void accountWithQuote_data();
    void accountWithQuote();
    void keys();
    void accountKeptAsTyped_data();
    void accountKeptAsTyped();
    void runLoginDialog();
    void rightsFollowTheLoginCase();
};

void TestLogin::initTestCase()
{
    // Set once, before any test hashes a password, so that all hashes of the run are made under
    // the same setting.
    SetPasswordHashCost(true);
    DialogHook::setQuiet(true);
}

// Qt Test calls this before every test function and every data row, so neither a logged-in session
// nor a recorded message carries over. Quiet mode is set after the reset, whatever state the reset
// leaves.
void TestLogin::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    CurrentSession() = Session();
}

// No user is added, as the test database already has Admin with an empty password. A successful
// login hides the form, fills the session and shows no message.
void TestLogin::adminWithEmptyPassword()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    LoginDialog d;
    d.press(QStringLiteral("Admin"), QString());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QVERIFY(!d.form.isVisible());
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("Admin"));
    QVERIFY(CurrentSession().LoggedIn);
    QVERIFY(CurrentSession().ConfirmExit);
    QVERIFY(DialogHook::shown().isEmpty());
}

// The enum values travel as int so that the columns need no registered metatype. The counted
// column tells whether the press uses up one of the allowed failures.
void TestLogin::refusedPress_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("counted");
    const int info = int(DialogKind::MessageInfo);
    const int warning = int(DialogKind::Warning);
    QTest::newRow("unknown account") << s("nobody") << s("pw") << s("用户名错误！") << info << 1;
    // The stored password is "pw", so this row also shows that the letter case of a password
    // matters.
    QTest::newRow("wrong password") << s("bob") << s("PW") << s("密码错误！") << info << 1;
    QTest::newRow("admin with a password") << s("Admin") << s("x") << s("密码错误！") << info << 1;
    QTest::newRow("not authorised") << s("newbie") << s("pw") << s("该用户未授权,请与管理员联系！") << warning << 0;
    // The state message comes back even with a wrong password, so the user's state decides before
    // the password does. Such a press is not counted.
    QTest::newRow("not authorised, wrong password")
        << s("newbie") << s("bad") << s("该用户未授权,请与管理员联系！") << warning << 0;
    QTest::newRow("suspended") << s("paused") << s("pw") << s("该用户暂停使用,请与管理员联系！") << warning << 0;
    QTest::newRow("suspended, wrong password")
        << s("paused") << s("bad") << s("该用户暂停使用,请与管理员联系！") << warning << 0;
}

void TestLogin::refusedPress()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, kind);
    QFETCH(int, counted);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addStandardUsers(t.db()));
    LoginDialog d;
    d.press(account, password);
    // Comparing the whole list proves that exactly one message was shown, not just that the
    // expected one was among them.
    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    QCOMPARE(int(DialogHook::lastKind()), kind);
    QCOMPARE(d.form.service().countedFailures(), counted);
    QVERIFY(d.form.isVisible());
    QVERIFY(!CurrentSession().LoggedIn);
    QVERIFY(CurrentSession().CurrentAccount.isEmpty());
    // A wrong password is cleared; other refusals leave the box alone.
    QCOMPARE(d.password->text().isEmpty(), message == QStringLiteral("密码错误！"));
}

// Failures add up across accounts: bob, nobody and bob again make three. The form is still open
// then, and a correct fourth press is accepted.
void TestLogin::threeFailuresThenSuccess()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addStandardUsers(t.db()));
    LoginDialog d;
    d.press(QStringLiteral("bob"), QStringLiteral("1"));
    d.press(QStringLiteral("nobody"), QStringLiteral("pw"));
    d.press(QStringLiteral("bob"), QStringLiteral("3"));
    QVERIFY(d.form.isVisible());
    d.press(QStringLiteral("bob"), QStringLiteral("pw"));
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("bob"));
}

// Three wrong presses leave the form open and the fourth rejects it, which fixes the limit from
// both sides.
void TestLogin::fourthFailureCloses()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addStandardUsers(t.db()));
    LoginDialog d;
    for (int i = 0; i < 3; ++i)
        d.press(QStringLiteral("bob"), QStringLiteral("wrong"));
    QVERIFY(d.form.isVisible());
    d.press(QStringLiteral("bob"), QStringLiteral("wrong"));
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int(QDialog::Rejected));
    // The fourth message is still shown before the dialog closes.
    QCOMPARE(DialogHook::shownTexts().size(), 4);
    QVERIFY(!CurrentSession().LoggedIn);
}

// Three wrong passwords bring the count to 3, and the presses for paused and newbie leave it
// there. The unknown account is then the fourth counted failure and closes the form, which shows
// that the count was kept and not reset.
void TestLogin::statePressesAreNotCounted()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addStandardUsers(t.db()));
    LoginDialog d;
    for (int i = 0; i < 3; ++i)
        d.press(QStringLiteral("bob"), QStringLiteral("wrong"));
    d.press(QStringLiteral("paused"), QStringLiteral("wrong"));
    d.press(QStringLiteral("newbie"), QStringLiteral("wrong"));
    QVERIFY(d.form.isVisible());
    QCOMPARE(d.form.service().countedFailures(), 3);
    d.press(QStringLiteral("nobody"), QString());
    QVERIFY(!d.form.isVisible());
}

// A password stored in the older encoded form is accepted once and replaced by a hash during that
// login. The inner block ends the first dialog before the stored value is examined.
void TestLogin::legacyPasswordIsUpgraded()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const QString legacy = EncodePassword(QStringLiteral("老密码1"), QString());
    QVERIFY(addUser(t.db(), 2, QStringLiteral("old"), legacy));
    {
        LoginDialog d;
        d.press(QStringLiteral("old"), QStringLiteral("老密码1"));
        QCOMPARE(d.form.result(), int(QDialog::Accepted));
    }
    const QString stored = storedPassword(t.db(), 2).toString();
    // The prefix is the standard marker of an Argon2id hash. The hash is checked with
    // VerifyPassword because a salted hash cannot be compared with a freshly made one.
    QVERIFY2(stored.startsWith(QLatin1String("$argon2id$")), qPrintable(stored));
    QVERIFY(VerifyPassword(QStringLiteral("老密码1"), stored));

    LoginService again(t.db());
    // The typed password lacks the final 1, so a stored hash must not accept a mere beginning of
    // the password.
    QCOMPARE(again.attempt(QStringLiteral("old"), QStringLiteral("老密码")), LoginResult::WrongPassword);
    QCOMPARE(again.attempt(QStringLiteral("old"), QStringLiteral("老密码1")), LoginResult::Ok);
    QCOMPARE(storedPassword(t.db(), 2).toString(), stored); // a hash is not hashed again

    // A failed press leaves a legacy value as it is.
    QVERIFY(addUser(t.db(), 3, QStringLiteral("older"), legacy));
    QCOMPARE(again.attempt(QStringLiteral("older"), QStringLiteral("x")), LoginResult::WrongPassword);
    QCOMPARE(storedPassword(t.db(), 3).toString(), legacy);
}

// The account is found in any letter case, but the session keeps it as typed. IsAdminAccount does
// not accept aDMIN, so logging in with another spelling does not make the session count as the
// administrator's.
void TestLogin::accountLetterCase()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    LoginDialog d;
    d.press(QStringLiteral("aDMIN"), QString());
    QCOMPARE(d.form.result(), int(QDialog::Accepted));
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("aDMIN"));
    QVERIFY(!IsAdminAccount(CurrentSession().CurrentAccount));
}

// Two accounts differ in case alone and have different passwords and states, so each result shows
// which row was used: Kim is user 2 and active, kim is user 3 and suspended.
void TestLogin::exactCaseRowWins()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("Kim"), hashOf(QStringLiteral("upper"))));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("kim"), hashOf(QStringLiteral("lower")), 2));
    LoginService service(t.db());
    QCOMPARE(service.attempt(QStringLiteral("Kim"), QStringLiteral("upper")), LoginResult::Ok);
    QCOMPARE(service.attempt(QStringLiteral("kim"), QStringLiteral("lower")), LoginResult::Suspended);
    // No exact match: the lower UserID decides.
    QCOMPARE(service.attempt(QStringLiteral("KIM"), QStringLiteral("upper")), LoginResult::Ok);
}

// The quotes must reach the query as part of the name. O'Brien is found in either case, while the
// two texts that look like SQL are simply accounts nobody has.
void TestLogin::accountWithQuote_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::newRow("exact") << s("O'Brien") << int(LoginResult::Ok);
    QTest::newRow("other case") << s("o'brien") << int(LoginResult::Ok);
    QTest::newRow("injection") << s("x' OR '1'='1") << int(LoginResult::UnknownAccount);
    QTest::newRow("comment") << s("O'Brien'--") << int(LoginResult::UnknownAccount);
}

void TestLogin::accountWithQuote()
{
    QFETCH(QString, typed);
    QFETCH(int, result);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("O'Brien"), hashOf(QStringLiteral("pw"))));
    LoginService service(t.db());
    QCOMPARE(int(service.attempt(typed, QStringLiteral("pw"))), result);
}

void TestLogin::keys()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    LoginDialog d;
    // Without an active window there is no focus widget, so the focus check has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    QCOMPARE(QApplication::focusWidget(), d.account);
    d.account->setEditText(QStringLiteral("Admin"));
    // Enter in the account box does nothing.
    QTest::keyClick(d.account->lineEdit(), Qt::Key_Return);
    QVERIFY(d.form.isVisible());
    QVERIFY(DialogHook::shown().isEmpty());
    QCOMPARE(d.form.service().countedFailures(), 0);
    // Enter in the password box logs in.
    d.password->setFocus();
    // The keypad's Enter is a different key from Return and arrives with the keypad modifier.
    QTest::keyClick(d.password, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(d.form.result(), int(QDialog::Accepted));

    // The first form has been accepted by now, so Escape needs a fresh one. It must reject the
    // form even while the focus is in the account box.
    LoginDialog other;
    QVERIFY(QTest::qWaitForWindowActive(&other.form));
    other.account->setEditText(QStringLiteral("Admin"));
    QTest::keyClick(other.account->lineEdit(), Qt::Key_Escape);
    QVERIFY(!other.form.isVisible());
    QCOMPARE(other.form.result(), int(QDialog::Rejected));
}

void TestLogin::accountKeptAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    // An editable combo box completes without regard to case by default, so a typed admin could
    // turn into the listed Admin.
    QTest::newRow("listed account in other case") << QStringLiteral("admin");
    QTest::newRow("listed account") << QStringLiteral("Admin");
    QTest::newRow("unlisted account") << QStringLiteral("zhang");
}

// Leaving the account box keeps the text as typed, whatever the listed accounts.
void TestLogin::accountKeptAsTyped()
{
    QFETCH(QString, typed);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("Zhang"), QString()));
    LoginDialog d;
    QVERIFY(QTest::qWaitForWindowActive(&d.form));
    d.account->setFocus();
    // Real key events are sent instead of setting the text, because completion reacts to typing.
    // The Tab that follows makes the box lose the focus, the moment at which a combo box may swap
    // in a listed item.
    QTest::keyClicks(d.account->lineEdit(), typed);
    QTest::keyClick(d.account->lineEdit(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.password);
    QCOMPARE(d.account->currentText(), typed);
}

// RunLoginDialog returns only when its dialog is done, so the steps inside it are handed to the
// hook beforehand. The accounts seen there are gathered in listed and compared after the return.
void TestLogin::runLoginDialog()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("zed"), QString()));
    // addUser uses the account as the user name as well. Renaming zed to a puts it ahead of Admin
    // by name, although it would come second by account.
    ExecOk(t.db(), QStringLiteral("UPDATE Sys_Users SET UserName = 'a' WHERE UserID = 2"));
    QStringList listed;
    DialogHook::setNextModal([&](QDialog* modal) {
        auto* form = qobject_cast<TLogin_Form*>(modal);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("登录系统"));
        auto* account = form->findChild<QComboBox*>(QStringLiteral("cxLCB_UserName"));
        for (int i = 0; i < account->count(); ++i)
            listed << account->itemText(i);
        account->setEditText(QStringLiteral("zed"));
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Btn_Login")), Qt::LeftButton);
    });
    QVERIFY(RunLoginDialog(nullptr));
    QCOMPARE(listed, (QStringList{QStringLiteral("zed"), QStringLiteral("Admin")})); // by UserName
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("zed"));

    // A second login that is cancelled changes nothing.
    DialogHook::setNextModal([](QDialog* form) {
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Btn_Cancel")), Qt::LeftButton);
    });
    QVERIFY(!RunLoginDialog(nullptr));
    QCOMPARE(CurrentSession().CurrentAccount, QStringLiteral("zed"));
    QVERIFY(CurrentSession().LoggedIn);
}

// Rights are looked up by account in any letter case, but the whole name has to match: Bo does not
// get what Bob holds. Admin is refused 201 too, so HasRight makes no exception for that account.
void TestLogin::rightsFollowTheLoginCase()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("Bob"), QString()));
    QVERIFY(grant(t.db(), 2, {2, 201}));
    QVERIFY(HasRight(t.db(), QStringLiteral("Bob"), 201));
    QVERIFY(HasRight(t.db(), QStringLiteral("bOB"), 201));
    QVERIFY(!HasRight(t.db(), QStringLiteral("bOB"), 202));
    QVERIFY(!HasRight(t.db(), QStringLiteral("Bo"), 201));
    QVERIFY(!HasRight(t.db(), QStringLiteral("Admin"), 201));
    QVERIFY(MayChangePassword(t.db(), QStringLiteral("bob")));
    // The column works in the negative: bob may change the password while it is unset and may not
    // once it is true.
    ExecOk(t.db(), QStringLiteral("UPDATE Sys_Users SET ChangPass = :c WHERE UserID = 2"),
           {{QStringLiteral(":c"), true}});
    QVERIFY(!MayChangePassword(t.db(), QStringLiteral("bob")));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"

/*
 * Asks for an account and a password, lets a LoginService on the main database judge them, and
 * records a successful login in the current session. RunLoginDialog reads the account list before
 * the dialog is shown; when that fails it calls the set-up handler, which must have been
 * registered by then, and starts again with a new dialog. Each attempt runs through login(), which
 * accepts, leaves the dialog open for another try, or closes it as cancelled once the service
 * reports its failures as exhausted.
 */
#include "shell/ui/TLogin_Form.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"

#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {
// The one handler that SetDatabaseSetupHandler writes and RunLoginDialog reads. As a
// function-local static it is built on the first call, so it can be set at any point of the
// start-up; until then it is an empty std::function and must be tested before it is called.
std::function<bool(QWidget*)>& setupHandler()
{
    static std::function<bool(QWidget*)> handler;
    return handler;
}
} // namespace

void SetDatabaseSetupHandler(std::function<bool(QWidget* parent)> handler)
{
    setupHandler() = std::move(handler);
}

TLogin_Form::TLogin_Form(QWidget* parent) : TBase_Dialog(parent), m_service(MainDatabase())
{
    setObjectName(QStringLiteral("TLogin_Form"));
    setWindowTitle(QStringLiteral("登录系统"));

    m_account = new QComboBox(this);
    m_account->setObjectName(QStringLiteral("cxLCB_UserName"));
    m_account->setEditable(true);
    // Without this, Enter in the box would add the typed text to the list as if it were an
    // account.
    m_account->setInsertPolicy(QComboBox::NoInsert);
    m_account->setMaxVisibleItems(20);
    m_account->setMinimumWidth(190);
    // The account is kept exactly as typed: a case-insensitive match would turn
    // "admin" into the listed "Admin" when the focus leaves the box.
    m_account->completer()->setCaseSensitivity(Qt::CaseSensitive);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit_Password"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* accountLabel = new QLabel(QStringLiteral("用户名:"), this);
    accountLabel->setBuddy(m_account);
    auto* passwordLabel = new QLabel(QStringLiteral("密  码:"), this);
    passwordLabel->setBuddy(m_password);

    auto* note = new QLabel(QStringLiteral("初始用户:Admin \n初始密码为空 "), this);
    note->setObjectName(QStringLiteral("Label_Note"));
    note->setStyleSheet(QStringLiteral("color: blue;"));
    auto* version = new QLabel(QStringLiteral("V6.0"), this);
    version->setObjectName(QStringLiteral("Label_Version"));
    version->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_login = new QPushButton(QStringLiteral("登 录"), this);
    m_login->setObjectName(QStringLiteral("Btn_Login"));
    m_cancel = new QPushButton(QStringLiteral("放 弃"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Enter must not press a button: it logs in from the password box only.
    for (QPushButton* b : {m_login, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(80);
    }

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(10);
    fields->addWidget(accountLabel, 0, 0);
    fields->addWidget(m_account, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);

    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(note);
    noteRow->addStretch();
    noteRow->addWidget(version);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    layout->addLayout(fields);
    layout->addLayout(noteRow);
    layout->addLayout(buttons);
    // The dialog keeps to the size its layout asks for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_login, &QPushButton::clicked, this, &TLogin_Form::login);
    connect(m_cancel, &QPushButton::clicked, this, &TLogin_Form::reject);
    connect(m_password, &QLineEdit::returnPressed, this, &TLogin_Form::login);
}

bool TLogin_Form::loadAccounts(QString* error)
{
    // Read into a local list first, so that a failure leaves the box as it was.
    QStringList accounts;
    if (!m_service.accounts(&accounts, error))
        return false;
    m_account->clear();
    m_account->addItems(accounts);
    // Filling an empty combo box selects its first entry. Index -1 and an empty text undo that, so
    // no account is suggested and the user has to name one.
    m_account->setCurrentIndex(-1);
    m_account->setEditText(QString());
    return true;
}

void TLogin_Form::showEvent(QShowEvent* event)
{
    TBase_Dialog::showEvent(event);
    m_account->setFocus();
}

void TLogin_Form::login()
{
    const QString account = m_account->currentText();
    switch (m_service.attempt(account, m_password->text())) {
    case LoginResult::Ok: {
        // The session is filled before accept(), so it is complete when exec() returns to the
        // caller. The account is stored as typed, without trimming.
        Session& s = CurrentSession();
        s.CurrentAccount = account;
        s.LoggedIn = true;
        s.ConfirmExit = true;
        accept();
        return;
    }
    case LoginResult::NotAuthorised:
        ShowWarning(QStringLiteral("该用户未授权,请与管理员联系！"));
        return;
    case LoginResult::Suspended:
        ShowWarning(QStringLiteral("该用户暂停使用,请与管理员联系！"));
        return;
    case LoginResult::DatabaseError:
        // The technical reason goes to the log and the user sees a general message. The dialog
        // stays open, so the attempt can be repeated.
        WriteLog(m_service.errorText());
        ShowInfo(QStringLiteral("无法连接数据库！"));
        return;
    // Only a wrong name or a wrong password leaves the switch by break and reaches the exhausted()
    // test below; the other results return at once.
    case LoginResult::UnknownAccount:
        MessageDialog(1, QStringLiteral("用户名错误！"));
        m_account->setFocus();
        break;
    case LoginResult::WrongPassword:
        MessageDialog(1, QStringLiteral("密码错误！"));
        m_password->clear();
        m_password->setFocus();
        break;
    }
    // Tested after the message, so the user still learns why the last attempt failed. The caller
    // gets the same result as for a cancelled dialog.
    if (m_service.exhausted())
        done(QDialog::Rejected);
}

bool RunLoginDialog(QWidget* parent)
{
    // Built anew in each round, because the form takes MainDatabase() in its constructor: a round
    // after the set-up then works on the reopened connection.
    TLogin_Form dialog(parent);
    QString error;
    if (!dialog.loadAccounts(&error)) {
        WriteLog(error);
        WriteLog(QStringLiteral("无法连接数据库！"));
        ShowInfo(QStringLiteral("无法连接数据库！"));
        const auto& setup = setupHandler();
        // The order of the tests matters: calling an empty std::function throws. A missing handler
        // and a set-up that was not completed end the same way.
        if (!setup || !setup(parent)) {
            QCoreApplication::exit(1);
            return false;
        }
        // The set-up reopened the main connection: start again on it.
        return RunLoginDialog(parent);
    }
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvex

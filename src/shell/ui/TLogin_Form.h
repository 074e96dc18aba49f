#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "shell/LoginService.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tarvex {

// "登录系统": the account box, the password box, "登 录" and "放 弃". Enter
// logs in only from the password box; Esc cancels. The fourth counted failure
// closes it as cancelled.
class TLogin_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TLogin_Form(QWidget* parent = nullptr);

    // Fills the account box; false (error set) when the list cannot be read.
    bool loadAccounts(QString* error = nullptr);
    const LoginService& service() const { return m_service; }

public slots:
    // "登 录".
    void login();

protected:
    void showEvent(QShowEvent* event) override;

private:
    LoginService m_service;
    QComboBox* m_account;
    QLineEdit* m_password;
    QPushButton* m_login;
    QPushButton* m_cancel;
};

// The login dialog; true when a user logged in (CurrentSession() then holds the
// account, LoggedIn and ConfirmExit are set).
bool RunLoginDialog(QWidget* parent);

// The database set-up offered when the account list cannot be read; it returns
// true when it ended with OK (the main connection is then open again). Without
// one, or when it does not end with OK, the program ends.
void SetDatabaseSetupHandler(std::function<bool(QWidget* parent)> handler);

} // namespace tarvex

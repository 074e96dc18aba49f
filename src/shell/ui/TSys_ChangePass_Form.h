#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"
#include "shell/UserStore.h"

class QLineEdit;
class QPushButton;

namespace tarvex {

// "更改密码" for the logged-in account: the old password, the new one twice.
class TSys_ChangePass_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit TSys_ChangePass_Form(QWidget* parent = nullptr);

public slots:
    // "确 定".
    void confirm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UserStore m_store;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The change-password dialog for the logged-in user, modal.
void OpenChangePassword(QWidget* parent);

} // namespace tarvex

/*
 * Takes the old password and the new one twice and passes them, with the session's account, to
 * UserStore, which does all the checking; the form only turns the result into a message and a
 * focus. An event filter on the three boxes makes Enter walk from one to the next and confirm in
 * the last. The dialog closes after a successful change or when cancelled, and it needs a
 * logged-in account in CurrentSession().
 */
#include "shell/ui/TSys_ChangePass_Form.h"

#include "access/Session.h"
#include "foundation/base/Log.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TSys_ChangePass_Form::TSys_ChangePass_Form(QWidget* parent) : TBase_Dialog(parent), m_store(MainDatabase())
{
    setObjectName(QStringLiteral("TSys_ChangePass_Form"));
    setWindowTitle(QStringLiteral("更改密码"));

    // Makes the three boxes alike. The same length limit matters: with different ones, a long
    // password could be cut in one box and not in another, and the comparison would fail. The
    // event filter is what gives Enter its meaning here.
    auto passwordEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(30);
        e->setMinimumWidth(180);
        e->installEventFilter(this);
        return e;
    };
    m_old = passwordEdit("Edit_OldPass");
    m_new = passwordEdit("Edit_NewPass");
    m_confirm = passwordEdit("Edit_Confirm");

    m_ok = new QPushButton(QStringLiteral("确 定"), this);
    m_ok->setObjectName(QStringLiteral("Btn_Ok"));
    m_cancel = new QPushButton(QStringLiteral("取 消"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
    }
    connect(m_ok, &QPushButton::clicked, this, &TSys_ChangePass_Form::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &TSys_ChangePass_Form::reject);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("旧密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认新密码："), m_confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_old->setFocus();
}

void TSys_ChangePass_Form::confirm()
{
    QString error;
    // The texts are passed as typed, spaces included. After a failure the boxes keep their
    // contents, so only the wrong one has to be corrected.
    switch (m_store.changePassword(CurrentSession().CurrentAccount, m_old->text(), m_new->text(), m_confirm->text(),
                                   &error)) {
    case PasswordChange::WrongOldPassword:
        ShowInfo(QStringLiteral("旧密码错误！"));
        m_old->setFocus();
        return;
    case PasswordChange::Mismatch:
        ShowInfo(QStringLiteral("校验不对，请重新确认新密码！"));
        m_confirm->setFocus();
        return;
    case PasswordChange::Failed:
        // Only this result uses the error text, and it goes to the log, not to the user.
        WriteLog(error);
        ShowInfo(QStringLiteral("密码更改失败！"));
        return;
    case PasswordChange::Changed:
        ShowInfo(QStringLiteral("密码更改成功！"));
        accept();
        return;
    }
}

bool TSys_ChangePass_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Return and the Enter of the number pad are different keys in Qt, so both are tested.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_old)
                m_new->setFocus();
            else if (watched == m_new)
                m_confirm->setFocus();
            else if (watched == m_confirm)
                confirm();
            // The key is used up here, so neither the line edit nor the dialog acts on it as well.
            return true;
        }
    }
    return TBase_Dialog::eventFilter(watched, event);
}

void OpenChangePassword(QWidget* parent)
{
    // Returns once the dialog is closed, and does not tell the caller whether the password was
    // changed.
    TSys_ChangePass_Form dialog(parent);
    dialog.exec();
}

} // namespace tarvex

/*
 * Asks an OK or Cancel question in the program's own frame. ConfirmBox takes the answer from
 * DialogHook or, failing that, from the dialog, records it and returns it as a bool.
 */
#include "foundation/ui/dialogs/TForm_MessageBox.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tarvex {

TForm_MessageBox::TForm_MessageBox(const QString& text, QWidget* parent)
    : OwnMessageDialog(QStyle::SP_MessageBoxQuestion, QStringLiteral("提示："), text, parent)
{
    setObjectName(QStringLiteral("TForm_MessageBox"));
    QPushButton* ok = addButton(QStringLiteral("确定"), QStringLiteral("RzBt_Ok"));
    QPushButton* cancel = addButton(QStringLiteral("取消"), QStringLiteral("RzBt_Cancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Default and focus only mark Cancel and let Space press it. Enter is caught by the frame's
    // event filter before the button sees it, and accepts.
    cancel->setDefault(true);
    cancel->setFocus();
}

bool ConfirmBox(const QString& text)
{
    int answer = QMessageBox::Cancel;
    if (!DialogHook::takeAnswer(QMessageBox::Cancel, &answer)) {
        TForm_MessageBox dialog(text, QApplication::activeWindow());
        // Anything but Accepted, such as Esc, counts as Cancel.
        answer = dialog.exec() == QDialog::Accepted ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    DialogHook::record(DialogKind::ConfirmBox, kAppCaption, text, answer);
    return DialogHook::isYes(answer);
}

} // namespace tarvex

/*
 * Shows a one-button information or error message in the program's own frame. MessageDialog opens
 * it unless DialogHook suppresses notices, and records the message either way.
 */
#include "foundation/ui/dialogs/TForm_ShowMessage.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/MessageBoxes.h"

#include <QApplication>
#include <QPushButton>

namespace tarvex {

// Only 1 means information; 0, 2 or any other number gives the error icon and label, and
// MessageDialog records it as an error by the same test.
TForm_ShowMessage::TForm_ShowMessage(int kind, const QString& text, QWidget* parent)
    : OwnMessageDialog(kind == 1 ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical, kindLabel(kind),
                       text, parent)
{
    setObjectName(QStringLiteral("TForm_ShowMessage"));
    QPushButton* ok = addButton(QStringLiteral("确定"), QStringLiteral("RzBt_Ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setDefault(true);
    ok->setFocus();
}

QString TForm_ShowMessage::kindLabel(int kind)
{
    return kind == 1 ? QStringLiteral("信息：") : QStringLiteral("错误：");
}

void MessageDialog(int kind, const QString& text)
{
    const DialogKind recorded = kind == 1 ? DialogKind::MessageInfo : DialogKind::MessageError;
    if (!DialogHook::suppressNotice()) {
        TForm_ShowMessage dialog(kind, text, QApplication::activeWindow());
        dialog.exec();
    }
    // Ok is recorded however the dialog was closed, since there is nothing to choose.
    DialogHook::record(recorded, kAppCaption, text, QMessageBox::Ok);
}

} // namespace tarvex

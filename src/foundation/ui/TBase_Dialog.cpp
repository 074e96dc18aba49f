#include "TBase_Dialog.h"

#include "WindowHelpers.h"

namespace tarvex {

TBase_Dialog::TBase_Dialog(QWidget* parent) : QDialog(parent)
{
    setFont(CjkFont(font()));
}

// QDialog's close box and Esc both end up here.
void TBase_Dialog::reject()
{
    if (canClose())
        QDialog::reject();
}

void TBase_Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show centres, so a dialog hidden and shown again stays where the user moved
    // it.
    if (!m_shown && isWindow())
        CenterOnScreen(this);
    m_shown = true;
}

} // namespace tarvex

#include "foundation/ui/windows/TBase_Form.h"

#include "foundation/ui/windows/CommandShortcuts.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

namespace tarvex {

TBase_Form::TBase_Form(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(CjkFont(font()));
    // Ctrl+S, Ctrl+N, Ctrl+F and F5 run the window's commands of those names.
    InstallCommandShortcuts(this);
}

void TBase_Form::closeEvent(QCloseEvent* event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed from inside (a close button): take the sub-window along, or it
    // would stay open and empty. When the sub-window started the close this
    // call returns at once.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
}

void TBase_Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shown && isWindow())
        CenterOnScreen(this);
    if (!m_shown)
        ShowShortcutsInToolTips(this); // the commands exist by now
    m_shown = true;
}

} // namespace tarvex

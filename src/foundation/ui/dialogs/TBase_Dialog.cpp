/*
 * Runs the program's modal windows and lays out the small entry dialogs. Closing without accepting
 * goes through reject(), which asks canClose() first; exec() either runs Qt's modal loop or hands
 * the shown window to a call queued in DialogHook. A derived class gets its form from
 * makeEntryForm, fills it and passes it to layOutEntry, which creates the buttons and the status
 * label that showStatus writes to.
 */
#include "foundation/ui/dialogs/TBase_Dialog.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

TBase_Dialog::TBase_Dialog(QWidget* parent) : QDialog(parent)
{
    setFont(CjkFont(font()));
}

// QDialog's close box and Esc both end up here.
void TBase_Dialog::reject()
{
    // When canClose() says no, the base class is not called and the dialog simply stays open.
    // accept() does not pass here, so accepting asks nothing.
    if (canClose())
        QDialog::reject();
}

int TBase_Dialog::exec()
{
    std::function<void(QDialog*)> handle;
    if (!DialogHook::takeModal(&handle))
        return QDialog::exec();
    // As QDialog::exec() shows it, without the nested event loop.
    const bool wasShowModal = testAttribute(Qt::WA_ShowModal);
    // Set before show(), since a window's modality takes effect when it is shown.
    setAttribute(Qt::WA_ShowModal, true);
    // Clears the result of an earlier run, so that a call which never accepts yields Rejected.
    setResult(QDialog::Rejected);
    show();
    handle(this);
    // Naming the base class skips this class's reject() and so canClose(), which could keep the
    // window open after the call is done. If the call has already accepted, the window is hidden
    // and its result stands.
    if (isVisible())
        QDialog::reject();
    setAttribute(Qt::WA_ShowModal, wasShowModal);
    return result();
}

void TBase_Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog embedded as a child widget is not a window and is left where its parent puts it. On
    // later shows the window stays where the user moved it.
    if (!m_shown && isWindow())
        CenterOnScreen(this);
    m_shown = true;
}

// The form has no parent yet; it gets one when layOutEntry adds it to the dialog's layout.
QFormLayout* TBase_Dialog::makeEntryForm()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

// Call it once per dialog: it installs the dialog's top-level layout, and a widget can have only
// one.
QPushButton* TBase_Dialog::layOutEntry(QFormLayout* form, const QString& actionCaption, const char* actionName,
                                       const QString& cancelCaption)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* action = new QPushButton(actionCaption, this);
    action->setObjectName(QString::fromLatin1(actionName));
    action->setDefault(true);
    auto* cancel = new QPushButton(cancelCaption, this);
    cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    // A push button in a dialog is auto-default and would take Enter when focused; switched off,
    // Enter stays with the action button.
    cancel->setAutoDefault(false);
    // Connected to the virtual reject(), so the cancel button asks canClose() just as Esc does.
    connect(cancel, &QPushButton::clicked, this, &TBase_Dialog::reject);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label_Status"));
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, QColor(0x1b, 0x7a, 0x2e));
    m_status->setPalette(palette);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status);
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(line);
    layout->addLayout(buttons);
    return action;
}

void TBase_Dialog::showStatus(const QString& text)
{
    // Before layOutEntry there is no label, and the text is dropped.
    if (!m_status)
        return;
    m_status->setText(text);
    if (layout())
        layout()->activate(); // shown at its full width at once, not after the next layout pass
}

} // namespace tarvex

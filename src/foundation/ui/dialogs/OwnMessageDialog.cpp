/*
 * Builds the shared frame of the program's own message dialogs and gives Enter and Esc one meaning
 * wherever the focus is. A derived class adds its buttons in its constructor through addButton,
 * which also puts this dialog's event filter on them. Keys caught by that filter and keys reaching
 * the dialog itself both go to handleKey, which calls the virtual accept() or reject(), so a
 * derived class can change what a key does by overriding these.
 */
#include "foundation/ui/dialogs/OwnMessageDialog.h"

#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvex {

// CustomizeWindowHint turns off the default title bar buttons, and WindowTitleHint brings back the
// title alone.
OwnMessageDialog::OwnMessageDialog(QStyle::StandardPixmap icon, const QString& kindLabel, const QString& text,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(kAppCaption);
    setModal(true);
    setFont(CjkFont(font()));
    setMinimumWidth(360);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("Img_Icon"));
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(side, side));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* kind = new QLabel(kindLabel, this);
    kind->setObjectName(QStringLiteral("Lab_Kind"));

    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("Lab_Text"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    // Without this QLabel guesses the format, and a message containing something like "<b>" could
    // be shown as rich text instead of as written.
    message->setTextFormat(Qt::PlainText);
    message->setMinimumWidth(260);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addWidget(kind);
    texts->addWidget(message, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(iconLabel);
    body->addLayout(texts, 1);

    // Buttons go between the two stretches, centred.
    m_buttons = new QHBoxLayout;
    // Both stretches must be in place before the first addButton, which inserts in front of the
    // last item.
    m_buttons->addStretch(1);
    m_buttons->addStretch(1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 14);
    root->setSpacing(16);
    root->addLayout(body, 1);
    root->addLayout(m_buttons);
}

QPushButton* OwnMessageDialog::addButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(objectName);
    button->setMinimumWidth(80);
    // Buttons take Enter themselves; the dialog must see it first.
    button->installEventFilter(this);
    // With only the stretches the count is 2 and the first button goes to index 1; the second then
    // goes to index 2, right of the first and still before the closing stretch. Buttons so appear
    // in the order they are added.
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

// Returning true keeps the key from the button; otherwise Enter on a focused cancel button would
// click it instead of accepting. Keys that handleKey leaves alone, such as Space or Tab, work on
// the button as usual.
bool OwnMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void OwnMessageDialog::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool OwnMessageDialog::handleKey(QKeyEvent* event)
{
    // Enter on the number pad arrives with KeypadModifier, so that one is ignored. With Ctrl,
    // Shift or Alt held the key is left to Qt.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

void OwnMessageDialog::showEvent(QShowEvent* event)
{
    // Centred at every show event, not just the first as in TBase_Dialog.
    QDialog::showEvent(event);
    CenterOnScreen(this);
}

} // namespace tarvex

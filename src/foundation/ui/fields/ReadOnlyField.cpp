/*
 * Switches a field through the first cast in setTyping() that fits and then recolours its Base; a
 * widget that no cast fits is enabled or disabled and keeps its palette.
 */
#include "foundation/ui/fields/ReadOnlyField.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tarvex {

namespace {

bool setTyping(QWidget* field, bool readOnly)
{
    if (auto* w = qobject_cast<QLineEdit*>(field))
        w->setReadOnly(readOnly);
    else if (auto* w = qobject_cast<QPlainTextEdit*>(field))
        w->setReadOnly(readOnly);
    else if (auto* w = qobject_cast<QTextEdit*>(field))
        w->setReadOnly(readOnly);
    else if (auto* w = qobject_cast<QAbstractSpinBox*>(field))
        w->setReadOnly(readOnly);
    else
        return false;
    return true;
}

} // namespace

void SetFieldReadOnly(QWidget* field, bool readOnly)
{
    if (!field)
        return;
    if (!setTyping(field, readOnly)) {
        field->setEnabled(!readOnly);
        return;
    }
    // Starts from the field's own palette so that other colours survive, and takes both Base
    // colours from the application's, so repeated switching cannot drift.
    QPalette p = field->palette();
    const QPalette standard = QApplication::palette(field);
    p.setColor(QPalette::Base, readOnly ? standard.color(QPalette::Window) : standard.color(QPalette::Base));
    field->setPalette(p);
}

} // namespace tarvex

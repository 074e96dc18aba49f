/*
 * Ties line edits to numeric fields of a RecordSet's current row. Typing runs store(), which
 * parses the text and sets the field; showValues() writes the row's values back into the boxes.
 * m_storing links the two, so a box is not rewritten while its own text is being stored.
 */
#include "foundation/ui/fields/NumberBinder.h"

#include "foundation/records/RecordSet.h"
#include "foundation/ui/fields/ReadOnlyField.h"

#include <QLineEdit>
#include <QLocale>

namespace tarvex {

NumberBinder::NumberBinder(RecordSet* rs, QObject* parent) : QObject(parent), m_rs(rs) {}

void NumberBinder::bind(QLineEdit* edit, const QString& field, bool integer)
{
    m_boxes.append({edit, field, integer});
    const Box box = m_boxes.last();
    connect(edit, &QLineEdit::textEdited, this, [this, box] { store(box); });
}

void NumberBinder::setReadOnly(bool readOnly)
{
    for (const Box& box : std::as_const(m_boxes))
        SetFieldReadOnly(box.edit, readOnly);
}

void NumberBinder::store(const Box& box)
{
    if (m_rs->currentRow() < 0)
        return;
    const QString text = box.edit->text().trimmed();
    QVariant value;
    bool ok = true;
    // Blank text stores a null value, not zero.
    if (!text.isEmpty())
        value = box.integer ? QVariant(text.toInt(&ok)) : QVariant(QLocale::c().toDouble(text, &ok));
    if (!ok)
        return; // an unfinished number ("1e") waits for more typing
    // If setValue leads to showValues(), a typed 1.50 would otherwise turn into 1.5 under the
    // user's cursor.
    m_storing = box.field;
    m_rs->setValue(box.field, value);
    m_storing.clear();
}

void NumberBinder::showValues()
{
    for (const Box& box : std::as_const(m_boxes)) {
        if (box.field == m_storing)
            continue;
        const QVariant v = m_rs->value(box.field);
        const QString text = v.isNull() || !v.isValid() ? QString()
                             : box.integer              ? QString::number(v.toInt())
                                                        : QLocale::c().toString(v.toDouble(), 'g', 15);
        // Rewriting equal text would move the cursor for nothing.
        if (box.edit->text() != text)
            box.edit->setText(text);
    }
}

} // namespace tarvex

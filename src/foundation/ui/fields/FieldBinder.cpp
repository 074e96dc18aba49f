/*
 * Ties input widgets to fields of a RecordSet's current row, in both directions. When the row's
 * values change, refresh() has show() fill each bound box; when the user changes a box, its signal
 * has store() write the value to the row. The m_updating flag marks changes the binder makes
 * itself, so that filling a box is not taken for user input. Date boxes hold half-typed text apart
 * from the row: the check run by a save confirms it, and a return to Browse discards it.
 */
#include "foundation/ui/fields/FieldBinder.h"

#include "foundation/ui/fields/ReadOnlyField.h"

#include "foundation/records/RecordSetChecks.h"

#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/fields/NullableDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>

namespace tarvex {

FieldBinder::FieldBinder(RecordSet* rs, QObject* parent) : QObject(parent), m_rs(rs)
{
    connect(rs, &RecordSet::currentValuesChanged, this, &FieldBinder::refresh);
    // A date still being typed is handed to the row by the save, or refused there.
    rs->addInputCheck(this, [this]() -> std::optional<Refusal> {
        // Stops at the first date that cannot be confirmed and names its field in the refusal;
        // date boxes bound after it are not tried.
        for (const Entry& e : std::as_const(m_entries))
            if (auto* date = qobject_cast<NullableDateEdit*>(e.widget); date && date->hasPendingInput())
                if (!date->confirmInput(false))
                    return Refusal{kInvalidDateText, e.field};
        return std::nullopt;
    });
    // Cancelled or saved: no typed text outlives the edit it belonged to.
    connect(rs, &RecordSet::stateChanged, this, [this](RecordSet::State state) {
        // Only the return to Browse ends an edit. On entering another state the typed text must
        // stay, as typing itself is what starts the edit.
        if (state != RecordSet::State::Browse)
            return;
        for (const Entry& e : std::as_const(m_entries))
            if (auto* date = qobject_cast<NullableDateEdit*>(e.widget))
                date->discardInput();
    });
}

void FieldBinder::bind(QWidget* widget, const QString& field, Mode mode)
{
    m_entries.append({widget, field, mode});
    // A copy, because the lambdas below keep it and a reference into the list could dangle once a
    // later bind() makes the list grow.
    const Entry e = m_entries.last();
    // Boxes take no more characters than the column holds, and say so when a
    // paste is cut; before the box's own signals are connected, so that the
    // row gets the fitted text. A memo box may hold line breaks.
    const int limit = MaxCharacters(*m_rs, field);
    if (qobject_cast<NullableDateEdit*>(widget))
        ; // dates have their own form
    else if (auto* w = qobject_cast<QLineEdit*>(widget))
        LengthLimit::attach(w, limit);
    else if (auto* w = qobject_cast<QPlainTextEdit*>(widget)) {
        LengthLimit::attach(w, limit);
        SetMultiLineField(*m_rs, field);
    } else if (auto* w = qobject_cast<QComboBox*>(widget); w && w->lineEdit() && mode == Mode::Text) {
        LengthLimit::attach(w->lineEdit(), limit);
    }
    const auto changed = [this, e] {
        // Some of these signals, such as toggled or currentTextChanged, also fire when show() sets
        // the box. Without the check, moving to another row would write values back and start an
        // edit.
        if (!m_updating)
            store(e);
    };
    // The date box is a line edit too: it comes first.
    if (auto* w = qobject_cast<NullableDateEdit*>(widget)) {
        connect(w, &NullableDateEdit::valueEdited, this, changed);
        // Typing starts editing the row, though nothing reaches it before the date is accepted.
        connect(w, &NullableDateEdit::inputStarted, this, [this, e] {
            // Writing the field's own value back puts the row into editing without altering it,
            // which the handler below relies on to find an unmodified row.
            if (!m_updating && m_rs->currentRow() >= 0 && !m_rs->isEditing())
                m_rs->setValue(e.field, m_rs->value(e.field));
        });
        // Esc after typing into an unchanged row leaves nothing to ask about on close.
        connect(w, &NullableDateEdit::inputDiscarded, this, [this] {
            // In any other state there is no edit of an existing row to take back.
            if (m_rs->state() != RecordSet::State::Edit)
                return;
            const QStringList fields = m_rs->fieldNames();
            // One changed field is enough to keep the edit, as cancel() would drop that change as
            // well.
            if (std::any_of(fields.cbegin(), fields.cend(), [this](const QString& f) { return m_rs->isModified(f); }))
                return;
            // Text waiting in another date box does not show up as a modified field, so it is
            // looked for separately; cancelling would discard it.
            for (const Entry& other : std::as_const(m_entries))
                if (auto* date = qobject_cast<NullableDateEdit*>(other.widget); date && date->hasPendingInput())
                    return;
            m_rs->cancel();
        });
    } else if (auto* w = qobject_cast<QLineEdit*>(widget))
        connect(w, &QLineEdit::textEdited, this, changed);
    else if (auto* w = qobject_cast<QPlainTextEdit*>(widget))
        connect(w, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* w = qobject_cast<QComboBox*>(widget)) {
        // In ComboData mode the item's data is stored, so only a change of item counts. Otherwise
        // the text is stored, and currentTextChanged also reports what is typed into an editable
        // box.
        if (mode == Mode::ComboData)
            connect(w, &QComboBox::currentIndexChanged, this, changed);
        else
            connect(w, &QComboBox::currentTextChanged, this, changed);
    } else if (auto* w = qobject_cast<QCheckBox*>(widget))
        connect(w, &QCheckBox::toggled, this, changed);
    else if (auto* w = qobject_cast<QSpinBox*>(widget))
        connect(w, &QSpinBox::valueChanged, this, changed);
    // Fills the new box at once, without waiting for the next change of the row.
    show(e);
}

// Field names match regardless of case. A field bound to several widgets gives the one bound
// first, an unbound field null.
QWidget* FieldBinder::widgetFor(const QString& field) const
{
    for (const Entry& e : m_entries)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0)
            return e.widget;
    return nullptr;
}

void FieldBinder::setReadOnly(bool readOnly)
{
    for (const Entry& e : std::as_const(m_entries))
        SetFieldReadOnly(e.widget, readOnly);
}

void FieldBinder::refresh()
{
    for (const Entry& e : std::as_const(m_entries))
        show(e);
}

void FieldBinder::show(const Entry& e)
{
    if (!e.widget)
        return;
    // Raised before any box is touched, and lowered only after the last setter, since the setters
    // emit their signals while they run.
    m_updating = true;
    const QVariant v = m_rs->value(e.field);
    if (auto* w = qobject_cast<NullableDateEdit*>(e.widget)) {
        w->setValue(v);
    } else if (auto* w = qobject_cast<QLineEdit*>(e.widget)) {
        // Only a date with a time gets the DateTime form; every other type is shown as Text.
        const QString text = RecordSet::displayText(
            v, v.metaType().id() == QMetaType::QDateTime ? GridColumn::Kind::DateTime : GridColumn::Kind::Text);
        // Setting the same text again would move the cursor to the end, which would disturb a user
        // typing in the middle whenever the row reports a change.
        if (w->text() != text)
            w->setText(text);
    } else if (auto* w = qobject_cast<QPlainTextEdit*>(e.widget)) {
        if (w->toPlainText() != v.toString())
            w->setPlainText(v.toString());
    } else if (auto* w = qobject_cast<QComboBox*>(e.widget)) {
        if (e.mode == Mode::ComboData) {
            // findData() gives -1 for a value not in the list, which leaves the box without a
            // selection.
            w->setCurrentIndex(w->findData(v));
        } else if (w->currentText() != v.toString()) {
            // A text missing from the list is still shown if the box is editable; otherwise the
            // selection is cleared, so that the previous row's item does not stay on display.
            const int i = w->findText(v.toString());
            if (i >= 0)
                w->setCurrentIndex(i);
            else if (w->isEditable())
                w->setEditText(v.toString());
            else
                w->setCurrentIndex(-1);
        }
    } else if (auto* w = qobject_cast<QCheckBox*>(e.widget)) {
        w->setChecked(v.toBool());
    } else if (auto* w = qobject_cast<QSpinBox*>(e.widget)) {
        // A null value becomes 0 here, and the spin box moves it into its own range if 0 lies
        // outside.
        w->setValue(v.toInt());
    }
    m_updating = false;
}

void FieldBinder::store(const Entry& e)
{
    // Without a current row there is nowhere to write, and the input is ignored.
    if (!e.widget || m_rs->currentRow() < 0)
        return;
    // The box's label names the field in the row's messages (labels are placed after binding).
    if (!e.widget->property("tarvexLabelled").toBool()) {
        // Marked before the search, so each widget's label is looked up once, even when none is
        // found.
        e.widget->setProperty("tarvexLabelled", true);
        const QString label = LengthLimit::LabelOf(e.widget);
        // The label is taken only while FieldLabel still answers with the field's own name; a
        // label given elsewhere is kept.
        if (!label.isEmpty() && FieldLabel(*m_rs, e.field).compare(e.field, Qt::CaseInsensitive) == 0)
            SetFieldLabel(*m_rs, e.field, label);
    }
    QVariant v;
    // The date box must be tested before QLineEdit, which it also is; the other way round its raw
    // text would be stored instead of its date value.
    if (auto* w = qobject_cast<NullableDateEdit*>(e.widget))
        v = w->value();
    else if (auto* w = qobject_cast<QLineEdit*>(e.widget))
        v = w->text();
    else if (auto* w = qobject_cast<QPlainTextEdit*>(e.widget))
        v = w->toPlainText();
    else if (auto* w = qobject_cast<QComboBox*>(e.widget))
        v = e.mode == Mode::ComboData ? w->currentData() : QVariant(w->currentText());
    else if (auto* w = qobject_cast<QCheckBox*>(e.widget))
        v = w->isChecked();
    else if (auto* w = qobject_cast<QSpinBox*>(e.widget))
        v = w->value();
    m_updating = true;
    m_rs->setValue(e.field, v);
    m_updating = false;
}

} // namespace tarvex

/*
 * Edits the ledger list's cells with an editor chosen by column: a nullable date box, a bounded
 * line edit, or Qt's default editor where neither applies. The line edits and date boxes are
 * filled from the record set's stored value, not from the text the cell displays. On commit the
 * input is checked against the field's rules; a refused input is not written, and neither is one
 * equal to the stored value, so opening and leaving a cell changes nothing.
 */
#include "ledger/ui/LedgerCellDelegate.h"

#include "foundation/records/RecordSet.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"
#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/fields/NullableDateEdit.h"
#include "ledger/InstrumentRules.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>

namespace tarvex {

namespace {

// Null when the index belongs to a model that is no RecordSet or lies beyond its columns; the
// callers then fall back to Qt's default handling.
const GridColumn* columnOf(const QModelIndex& index)
{
    const auto* rs = qobject_cast<const RecordSet*>(index.model());
    if (!rs || index.column() >= rs->columns().size())
        return nullptr;
    return &rs->columns()[index.column()];
}

QVariant storedValue(const QModelIndex& index)
{
    const auto* rs = qobject_cast<const RecordSet*>(index.model());
    const GridColumn* c = columnOf(index);
    return rs && c ? rs->value(index.row(), c->field) : QVariant();
}

// Null, invalid and the empty string count as the same, so a blank editor over a null field is no
// change. A zero is a value, not empty.
bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

// Serves both as the text put into the editor and as the form in which setModelData compares
// values. Money gets up to 15 significant digits, which hides the binary rounding tail of a
// double: 0.1 + 0.2 gives 0.3.
QString editText(const QVariant& v, InstrumentInput::Kind kind)
{
    if (isEmptyValue(v))
        return {};
    if (kind == InstrumentInput::Kind::Money)
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    if (kind == InstrumentInput::Kind::Integer)
        return QString::number(v.toLongLong());
    return v.toString();
}

bool isDate(const GridColumn* c)
{
    return c && (c->kind == GridColumn::Kind::Date || c->kind == GridColumn::Kind::DateTime);
}

} // namespace

LedgerCellDelegate::LedgerCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Validators are children of the edit and go with it. Numbers start at 0, so a minus sign is not
// accepted.
void LedgerCellDelegate::limitInput(QLineEdit* edit, const QString& field)
{
    const InstrumentInput in = InstrumentInputOf(field);
    switch (in.kind) {
    case InstrumentInput::Kind::Integer:
        edit->setValidator(new QIntValidator(0, int(in.top), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case InstrumentInput::Kind::Money: {
        auto* v = new QDoubleValidator(0, in.top, in.decimals, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        // The C locale makes the decimal sign a dot, matching what editText writes whatever the
        // system's locale is.
        v->setLocale(QLocale::c());
        edit->setValidator(v);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case InstrumentInput::Kind::Text:
        if (in.maxLength > 0)
            LengthLimit::attach(edit, in.maxLength);
        break;
    case InstrumentInput::Kind::Other:
        break;
    }
}

QWidget* LedgerCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    const GridColumn* c = columnOf(index);
    if (isDate(c)) {
        auto* edit = new NullableDateEdit(parent);
        edit->setConfirmOnFinish(false); // setModelData refuses
        return edit;
    }
    // Fields of kind Other have no input rules here and get the default editor below.
    if (c && InstrumentInputOf(c->field).kind != InstrumentInput::Kind::Other) {
        auto* edit = new QLineEdit(parent);
        limitInput(edit, c->field);
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void LedgerCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const GridColumn* c = columnOf(index);
    if (auto* date = qobject_cast<NullableDateEdit*>(editor)) {
        date->setValue(storedValue(index));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor); line && c) {
        line->setText(editText(storedValue(index), InstrumentInputOf(c->field).kind));
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void LedgerCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const GridColumn* c = columnOf(index);
    if (!c) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QVariant old = storedValue(index);
    QVariant value;
    if (auto* date = qobject_cast<NullableDateEdit*>(editor)) {
        // A text that is no date: the message, and the cell keeps its date.
        if (!date->confirmInput())
            return;
        value = date->value();
        // Emptiness is compared as well as the date, so clearing a set date counts as a change.
        if (ToDateTime(value) == ToDateTime(old) && isEmptyValue(value) == isEmptyValue(old))
            return;
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const InstrumentInput::Kind kind = InstrumentInputOf(c->field).kind;
        const TypedValue typed = ReadInstrumentInput(c->field, line->text());
        // The message box takes the focus from the editor, which can make the view commit again;
        // the old text therefore goes back before the message.
        if (!typed.refusal.isEmpty()) {
            line->setText(editText(old, kind)); // a second commit finds nothing to do
            MessageDialog(1, typed.refusal);
            return;
        }
        value = typed.value;
        // Values are compared by their edit text: with 1200 stored, a typed 1200.00 also gives
        // "1200" and is not written. An emptied cell is written only if the field held something.
        if (isEmptyValue(value) ? isEmptyValue(old)
                                : (!isEmptyValue(old) && editText(value, kind) == editText(old, kind)))
            return;
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

void LedgerCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // Must follow the base class, which sets the editor's geometry to the cell.
    NullableDateEdit::fitCell(editor);
}

} // namespace tarvex

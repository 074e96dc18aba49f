/*
 * Creates, fills and reads the cell editors of a register grid, chosen by the column's kind and
 * list. setEditorData() takes the value from the record set, and setModelData() converts the input
 * back and writes it to the model only if it differs. The index's column selects the descriptor's
 * column and its row selects the record, so the model has to keep the order of both.
 */
#include "foundation/ui/grids/RegisterCellDelegate.h"

#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/fields/NullableDateEdit.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>

namespace tarvex {

namespace {

// Tells whether an edit changed anything. Null, invalid and empty text all count as no value, so
// an empty editor over a null field is no change.
bool sameValue(const QVariant& a, const QVariant& b, GridColumn::Kind kind)
{
    const bool aNull =
        a.isNull() || !a.isValid() || (a.metaType().id() == QMetaType::QString && a.toString().isEmpty());
    const bool bNull =
        b.isNull() || !b.isValid() || (b.metaType().id() == QMetaType::QString && b.toString().isEmpty());
    if (aNull || bNull)
        return aNull == bNull;
    switch (kind) {
    case GridColumn::Kind::Date:
    case GridColumn::Kind::DateTime:
        return ToDateTime(a) == ToDateTime(b);
    case GridColumn::Kind::Money:
        // Tolerates rounding noise of about one part in 10^12: 0.1 + 0.2 equals 0.3, while 100 and
        // 100.01 differ. Zero matches only zero.
        return qFuzzyCompare(a.toDouble(), b.toDouble());
    case GridColumn::Kind::Number:
        return a.toLongLong() == b.toLongLong();
    default:
        return a.toString() == b.toString();
    }
}

} // namespace

RegisterCellDelegate::RegisterCellDelegate(const RegisterDescriptor& descriptor, RecordSet* rs, QObject* parent)
    : QStyledItemDelegate(parent), m_descriptor(descriptor), m_rs(rs)
{
}

const RegisterColumn* RegisterCellDelegate::column(const QModelIndex& index) const
{
    // Columns beyond the descriptor give null, and the callers then leave the cell to the base
    // class or do nothing.
    if (!index.isValid() || index.column() >= m_descriptor.columns.size())
        return nullptr;
    return &m_descriptor.columns[index.column()];
}

void RegisterCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const RegisterColumn* c = column(index);
    if (c && !c->fixedText.isEmpty()) {
        option->text = c->fixedText;
        // The base class sets this flag only when the model has a value to display; without it the
        // style would leave out the fixed text in an empty cell.
        option->features |= QStyleOptionViewItem::HasDisplay;
        option->displayAlignment = Qt::AlignCenter;
        option->palette.setColor(QPalette::Text, QColor(0x1f, 0x5f, 0xbf));
    }
}

QWidget* RegisterCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const
{
    const RegisterColumn* c = column(index);
    if (!c)
        return nullptr;
    switch (c->kind) {
    case GridColumn::Kind::Date:
    case GridColumn::Kind::DateTime: {
        auto* edit = new NullableDateEdit(parent);
        edit->setConfirmOnFinish(false); // setModelData refuses
        return edit;
    }
    case GridColumn::Kind::Money: {
        auto* edit = new QLineEdit(parent);
        // Takes up to four decimals and no exponent. The C locale makes the point the decimal
        // sign, matching how setEditorData() writes the number and setModelData() parses it.
        auto* v = new QDoubleValidator(-1e12, 1e12, 4, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        v->setLocale(QLocale::c());
        edit->setValidator(v);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    case GridColumn::Kind::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    case GridColumn::Kind::Check:
        // Without an editor, a check cell is never edited through this delegate.
        return nullptr;
    case GridColumn::Kind::Text:
        break;
    }
    if (!c->listTable.isEmpty()) {
        auto* combo = new QComboBox(parent);
        // The list only offers suggestions: other text can be typed and is not added to the
        // entries. A table with no list stored gives an empty box that still takes text.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(m_lists.value(c->listTable));
        if (c->maxLength > 0)
            LengthLimit::attach(combo->lineEdit(), c->maxLength, c->caption);
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    if (c->maxLength > 0)
        LengthLimit::attach(edit, c->maxLength, c->caption);
    return edit;
}

void RegisterCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const RegisterColumn* c = column(index);
    if (!c)
        return;
    const QVariant v = m_rs->value(index.row(), c->field);
    // Money is written with 15 significant digits, which hides binary rounding: a stored 0.1 + 0.2
    // appears as 0.3. A null amount gives an empty field instead of 0.
    if (auto* date = qobject_cast<NullableDateEdit*>(editor))
        date->setValue(v);
    else if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(v.toString());
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(c->kind == GridColumn::Kind::Money && !v.isNull() ? QString::number(v.toDouble(), 'g', 15)
                                                                        : v.toString());
}

void RegisterCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const RegisterColumn* c = column(index);
    if (!c)
        return;
    // Stays invalid unless the input yields a value, so clearing the editor clears the field.
    QVariant value;
    if (auto* date = qobject_cast<NullableDateEdit*>(editor)) {
        // A text that is no date: the message, and the cell keeps its date.
        if (!date->confirmInput())
            return;
        value = date->value();
    } else {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            text = line->text();
        if (c->kind == GridColumn::Kind::Money) {
            bool ok = false;
            const double d = QLocale::c().toDouble(text.trimmed(), &ok);
            // Text that is no number becomes null, not 0: "12.5" gives 12.5, while an empty field
            // or a lone "-" gives null.
            value = ok ? QVariant(d) : QVariant();
        } else if (c->kind == GridColumn::Kind::Number) {
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            value = ok ? QVariant(n) : QVariant();
        } else if (!text.isEmpty()) {
            value = text;
        }
    }
    // Leaving a cell unchanged must not count as an edit. A stored 0.1 + 0.2 shown as 0.3 reads
    // back slightly different, yet is not written.
    if (sameValue(value, m_rs->value(index.row(), c->field), c->kind))
        return;
    model->setData(index, value, Qt::EditRole);
}

void RegisterCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // Comes after the base class, which sets the editor to the cell's rectangle and would
    // otherwise undo the adjustment.
    NullableDateEdit::fitCell(editor);
}

} // namespace tarvex

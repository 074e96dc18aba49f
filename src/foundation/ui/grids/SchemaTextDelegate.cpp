/*
 * Creates the standard cell editor and, if it is a line edit on a text column with a known size,
 * limits its length to that size.
 */
#include "foundation/ui/grids/SchemaTextDelegate.h"

#include "foundation/records/RecordSet.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/ui/fields/LengthLimit.h"

#include <QLineEdit>

namespace tarvex {

SchemaTextDelegate::SchemaTextDelegate(const QString& table, QObject* parent)
    : QStyledItemDelegate(parent), m_table(findTable(table))
{
}

QWidget* SchemaTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const auto* rs = qobject_cast<const RecordSet*>(index.model());
    // The view's column number doubles as the position in rs->columns(), which gives the field to
    // look up in the schema.
    if (line && m_table && rs && index.column() < rs->columns().size()) {
        const ColumnDef* column = m_table->column(rs->columns()[index.column()].field);
        if (column && column->type == ColType::Text && column->size > 0)
            LengthLimit::attach(line, column->size, rs->columns()[index.column()].caption);
    }
    if (line && m_commitWhileTyping) {
        auto* self = const_cast<SchemaTextDelegate*>(this);
        // textEdited fires for the user's typing but not for setText(), so loading the cell's
        // value into the editor commits nothing.
        connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    }
    return editor;
}

} // namespace tarvex

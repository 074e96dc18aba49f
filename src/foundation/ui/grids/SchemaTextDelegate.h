#pragma once

#include <QStyledItemDelegate>

namespace tarvex {

struct TableDef;

// Cell editors of a grid bound to a RecordSet that take no more characters
// than the table's column holds, as the schema describes it.
class SchemaTextDelegate : public QStyledItemDelegate
{
public:
    SchemaTextDelegate(const QString& table, QObject* parent);

    // Typing puts the row into editing at once (for windows whose save button
    // must see the typed text before the editor closes).
    void setCommitWhileTyping(bool commit) { m_commitWhileTyping = commit; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TableDef* m_table;
    bool m_commitWhileTyping = false;
};

} // namespace tarvex

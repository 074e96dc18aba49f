#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace tarvex {

// Cell editors of the ledger's list that take what the edit page takes: the
// nullable date box, whole numbers and money within the page's bounds, text no
// longer than the column holds. A refused cell keeps its old value and says why.
class LedgerCellDelegate : public QStyledItemDelegate
{
public:
    explicit LedgerCellDelegate(QObject* parent);

    // The bounds of the field's input (numbers, length), shared with the edit page.
    static void limitInput(QLineEdit* edit, const QString& field);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace tarvex

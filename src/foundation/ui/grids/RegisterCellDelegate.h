#pragma once

#include "foundation/records/RegisterSet.h"

#include <QHash>
#include <QStyledItemDelegate>

namespace tarvex {

// Cell editors that fit a register's column: a date box that can stay empty,
// numbers that refuse letters, text no longer than the column holds, a
// dictionary's names. An editor closed without a change leaves the row as it was.
class RegisterCellDelegate : public QStyledItemDelegate
{
public:
    RegisterCellDelegate(const RegisterDescriptor& descriptor, RecordSet* rs, QObject* parent);

    void setListItems(const QString& table, const QStringList& items) { m_lists.insert(table, items); }
    const RegisterColumn* column(const QModelIndex& index) const;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const RegisterDescriptor& m_descriptor;
    RecordSet* m_rs;
    QHash<QString, QStringList> m_lists;
};

} // namespace tarvex

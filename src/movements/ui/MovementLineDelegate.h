#pragma once

#include "foundation/ui/grids/RegisterCellDelegate.h"

namespace tarvex {

// The line grid's cells: the register's editors, and the state shown as its
// caption ("出库"/"入库") with "√" under the matching mark column, from the
// line's dates as they stand (also while the line is being edited).
class MovementLineDelegate : public RegisterCellDelegate
{
public:
    MovementLineDelegate(const RegisterDescriptor& descriptor, RecordSet* rs, QObject* parent);

    // The text a state or mark cell shows; empty for other columns.
    static QString stateText(const QString& field, const QVariant& state);
    // The text the cell shows.
    QString shownText(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    RecordSet* m_rs;
};

} // namespace tarvex

/*
 * Supplies the generic register area with the instrument registers and the actions behind their
 * columns: picking a value, opening files and naming the account.
 */
#include "ledger/ui/InstrumentRegisterArea.h"

#include "access/Session.h"
#include "basicdata/Pickers.h"
#include "basicdata/ui/PickerForms.h"
#include "foundation/ui/grids/RegisterPanel.h"
#include "ledger/Registers.h"
#include "ledger/ui/CalibrationFiles.h"

namespace tarvex {

InstrumentRegisterArea::InstrumentRegisterArea(QSqlDatabase db, QWidget* parent)
    : RegisterArea(InstrumentRegisters(), db, parent)
{
    RegisterActions actions;
    // Table names match regardless of case; a table without a picker yields an empty string.
    actions.pick = [](const QString& table, QWidget* parent) {
        for (const PickerDescriptor& p : PickerDescriptors())
            if (p.table.compare(table, Qt::CaseInsensitive) == 0)
                return OpenPicker(p.kind, parent);
        return QString();
    };
    // The calibration records' files: the only files the registers keep.
    actions.openFiles = [this](QWidget* parent, const QString&, const QVariant& key) {
        // Editability is asked at each opening, so the window follows the area's state at that
        // moment.
        OpenCalibrationFiles(parent, key.toInt(), isEditable());
    };
    actions.account = [] { return CurrentSession().CurrentAccount; };
    setActions(actions);
}

} // namespace tarvex

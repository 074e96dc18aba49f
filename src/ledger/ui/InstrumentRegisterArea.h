#pragma once

#include "foundation/ui/grids/RegisterArea.h"

namespace tarvex {

// The ledger's register area: the instrument's registers (calibrations,
// borrowing, repair, maintenance, checks, documents, accessories with their
// calibrations, stopping, scrapping) with the agency picker and the
// calibration files behind their columns.
class InstrumentRegisterArea : public RegisterArea
{
    Q_OBJECT
public:
    explicit InstrumentRegisterArea(QSqlDatabase db, QWidget* parent = nullptr);
};

} // namespace tarvex

#pragma once

namespace tarvex {

// "ledger-edit" (the edit page of a demo instrument with calibration records)
// and "ledger-list" (the list page).
void RegisterLedgerScreens();

} // namespace tarvex

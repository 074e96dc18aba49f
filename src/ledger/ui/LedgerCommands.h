#pragma once

namespace tarvex {

class TForm_Main;

// "仪器设备台帐" (and the toolbar's "仪器台帐" with it): the ledger on no
// particular instrument and the root category.
void RegisterLedgerCommands(TForm_Main& main);

} // namespace tarvex

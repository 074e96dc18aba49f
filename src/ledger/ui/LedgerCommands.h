#pragma once

namespace tarvex {

class CommandHost;

// "仪器设备台帐" (and the toolbar's "仪器台帐" with it): the ledger on the
// request's instrument and category (ShowEquipmentCurtain); from the menu, on no
// particular instrument and the root category. Other windows open the ledger on
// an instrument by running this command with a TParaPack.
void RegisterLedgerCommands(CommandHost& host);

} // namespace tarvex

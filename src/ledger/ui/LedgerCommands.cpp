/*
 * Binds the ledger's command name to ShowEquipmentCurtain, which gets the host and the request on
 * each run.
 */
#include "ledger/ui/LedgerCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"

namespace tarvex {

void RegisterLedgerCommands(CommandHost& host)
{
    host.registerCommand(QStringLiteral("仪器设备台帐"),
                         [](CommandHost& h, const TParaPack& request) { ShowEquipmentCurtain(h, request); });
}

} // namespace tarvex

#include "ledger/ui/LedgerCommands.h"

#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "shell/ui/TForm_Main.h"

namespace tarvex {

void RegisterLedgerCommands(TForm_Main& main)
{
    main.registerCommand(QStringLiteral("仪器设备台帐"), [](TForm_Main& m) {
        ShowEquipmentCurtain(m, TParaPack{-1, 0});
    });
}

} // namespace tarvex

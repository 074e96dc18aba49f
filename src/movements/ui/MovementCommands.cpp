/*
 * Ties two command captions to their window classes, so that the host can open each window by its
 * caption.
 */
#include "movements/ui/MovementCommands.h"

#include "foundation/ui/windows/CommandHost.h"
#include "movements/ui/MovementForms.h"

namespace tarvex {

void RegisterMovementCommands(CommandHost& host)
{
    host.registerChildWindow<TTaiZhang_ChuRuKuJiLu_Form>(QStringLiteral("出入库登记表"));
    host.registerChildWindow<TTaiZhang_JieYongGuiHuanJiLu_Form>(QStringLiteral("仪器借用"));
}

} // namespace tarvex

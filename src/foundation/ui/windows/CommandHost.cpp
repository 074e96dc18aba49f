#include "foundation/ui/windows/CommandHost.h"

#include <QWidget>

namespace tarvex {

CommandHost* CommandHost::of(const QWidget* widget)
{
    // The host is a top-level window; a record window sits a few levels below it.
    return widget ? dynamic_cast<CommandHost*>(widget->window()) : nullptr;
}

void CommandHost::reportSaved(const QWidget* widget)
{
    if (CommandHost* host = of(widget))
        host->showNote(QStringLiteral("保存成功"));
}

} // namespace tarvex

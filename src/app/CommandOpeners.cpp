/*
 * Passes one command host to each subsystem in turn, so that the subsystems attach their own
 * openers and no window is named here. Both the program and the screenshot tool call it after the
 * main window is built and before its ApplyInterfaceConfiguration.
 */
#include "app/CommandOpeners.h"

#include "basicdata/ui/BasicDataCommands.h"
#include "basicdata/ui/NameDictionaryCommands.h"
#include "certificates/ui/CertificateCommands.h"
#include "documents/ui/DocumentCommands.h"
#include "foundation/ui/windows/CommandHost.h"
#include "ledger/ui/LedgerCommands.h"
#include "ledger/ui/QueryCommands.h"
#include "movements/ui/MovementCommands.h"
#include "reminders/ui/ReminderCommands.h"
#include "reports/ui/ReportCommands.h"
#include "shell/ui/AdminCommands.h"
#include "tools/ui/ToolCommands.h"

namespace tarvex {

void RegisterCommandOpeners(CommandHost& host)
{
    RegisterBasicDataCommands(host);
    RegisterNameDictionaryCommands(host);
    RegisterLedgerCommands(host);
    RegisterQueryCommands(host);
    RegisterReminderCommands(host);
    RegisterToolCommands(host);
    RegisterCertificateCommands(host);
    RegisterDocumentCommands(host);
    RegisterAdminCommands(host);
    RegisterMovementCommands(host);
    RegisterReportCommands(host);
}

} // namespace tarvex

#include "app/CommandOpeners.h"

#include "basicdata/ui/BasicDataCommands.h"
#include "basicdata/ui/NameDictionaryCommands.h"
#include "foundation/ui/CommandHost.h"
#include "ledger/ui/LedgerCommands.h"
#include "ledger/ui/QueryCommands.h"
#include "reminders/ui/ReminderCommands.h"
#include "reports/ui/ReportCommands.h"

namespace tarvex {

void RegisterCommandOpeners(CommandHost& host)
{
    RegisterBasicDataCommands(host);
    RegisterNameDictionaryCommands(host);
    RegisterLedgerCommands(host);
    RegisterQueryCommands(host);
    RegisterReminderCommands(host);
    RegisterReportCommands(host);
}

} // namespace tarvex

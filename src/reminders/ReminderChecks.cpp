#include "reminders/ReminderChecks.h"

namespace tarvex {

bool InstrumentReminderCheck()
{
    return false;
}

bool CertificateReminderCheck()
{
    return false;
}

bool StandardReminderCheck()
{
    return false;
}

} // namespace tarvex

#include "reminders/ReminderChecks.h"

#include "foundation/ConnectionSettings.h"
#include "foundation/Database.h"
#include "foundation/Log.h"
#include "reminders/ReminderQueries.h"

namespace tarvex {

bool InstrumentReminderCheck(const QSqlDatabase& db, QString* error)
{
    QString failure;
    const std::optional<int> stored = ReadWakeDays(db, kInstrumentWakeTable, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    const int days = stored.value_or(kDefaultWakeDays);
    Settings().InstrumentWakeDays = days;
    const bool found = ReminderRowsExist(db, ReminderListOf(ReminderKind::Calibration), days, &failure);
    if (!failure.isEmpty() && error)
        *error = failure;
    return found;
}

bool InstrumentReminderCheck()
{
    QString error;
    const bool found = InstrumentReminderCheck(MainDatabase(), &error);
    if (!error.isEmpty())
        WriteLog(QStringLiteral("仪器提醒检查失败: ") + error);
    return found;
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

/*
 * Decides whether a reminder window has anything to show. ReminderCheck() reads the window's day
 * count, publishes it in the runtime settings and then asks whether its first list has a due row.
 * The forms without a connection run on MainDatabase() and write a failure to the log instead of
 * handing its text back.
 */
#include "reminders/ReminderChecks.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "reminders/ReminderQueries.h"

namespace tarvex {

bool ReminderCheck(const QSqlDatabase& db, ReminderWindowKind window, QString* error, const QDate& today)
{
    const ReminderWindowDef& def = ReminderWindowOf(window);
    QString failure;
    // An empty result has two meanings: with failure set the query failed and the setting stays
    // untouched, otherwise there is no row and the default applies.
    const std::optional<int> stored = ReadWakeDays(db, def.wakeTable, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    const int days = stored.value_or(kDefaultWakeDays);
    if (def.wakeDaysSetting)
        Settings().*def.wakeDaysSetting = days;
    // By now the setting is updated, even if this query fails.
    const bool found = ReminderRowsExist(db, ReminderListOf(def.pages.first()), days, &failure, today);
    if (!failure.isEmpty() && error)
        *error = failure;
    return found;
}

bool InstrumentReminderCheck(const QSqlDatabase& db, QString* error)
{
    return ReminderCheck(db, ReminderWindowKind::Instruments, error);
}

bool InstrumentReminderCheck()
{
    QString error;
    const bool found = InstrumentReminderCheck(MainDatabase(), &error);
    if (!error.isEmpty())
        WriteLog(QStringLiteral("仪器提醒检查失败: ") + error);
    return found;
}

namespace {

bool loggedCheck(ReminderWindowKind window, const QString& what, bool* failed)
{
    QString error;
    const bool found = ReminderCheck(MainDatabase(), window, &error);
    if (!error.isEmpty())
        WriteLog(what + error);
    // Written on success too, so callers need not initialise it.
    if (failed)
        *failed = !error.isEmpty();
    return found;
}

} // namespace

bool CertificateReminderCheck(bool* failed)
{
    return loggedCheck(ReminderWindowKind::Certificates, QStringLiteral("证书提醒检查失败: "), failed);
}

bool StandardReminderCheck(bool* failed)
{
    return loggedCheck(ReminderWindowKind::Standards, QStringLiteral("标准提醒检查失败: "), failed);
}

} // namespace tarvex

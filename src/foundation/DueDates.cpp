/*
 * Touches no database on either engine: the statement lists are empty, suspending and resuming
 * report success, and the check clears the caller's list and returns true.
 */
#include "foundation/DueDates.h"

namespace tarvex {

QStringList DueDateTriggerStatements(Engine) { return {}; }
QStringList DropDueDateTriggerStatements(Engine) { return {}; }
QStringList FillDueDateStatements(Engine) { return {}; }
bool SuspendDueDateUpkeep(const QSqlDatabase&, QString*) { return true; }
bool ResumeDueDateUpkeep(const QSqlDatabase&, QString*) { return true; }
bool CheckDueDates(const QSqlDatabase&, QList<DueDateMismatch>* mismatches, QString*, int)
{
    mismatches->clear();
    return true;
}

} // namespace tarvex

#pragma once

#include "foundation/database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarvex {

// The derived due dates kept stored so that an index finds the due rows: the
// next calibration and the next periodic check of an instrument
// (D_YiQiSheBei.DueJianDingRiQi, DueHeChaRiQi) and an accessory's next
// calibration (C_FuJian.DueJianDingRiQi). Triggers keep them in the
// transaction of every change that moves them: a calibration, check or
// accessory calibration record written or deleted, a period changed.

// The triggers (and on PostgreSQL their functions), as a new database gets them.
QStringList DueDateTriggerStatements(Engine engine);
// Removes the triggers; nothing when they are absent.
QStringList DropDueDateTriggerStatements(Engine engine);
// PostgreSQL: drops the triggers' functions, and with them the triggers (a restore
// empties the database before the backup's own schema comes in).
QString DropDueDateFunctionsStatement();
// The triggers' names (on PostgreSQL also their functions') with their tables.
struct DueDateTrigger
{
    QString name;
    QString table;
};
QList<DueDateTrigger> DueDateTriggers();
// Recomputes every stored due date in a few set-based statements.
QStringList FillDueDateStatements(Engine engine);

// Bulk loads (demo, restore) run faster without a trigger per row: suspend the
// upkeep before, resume after; resuming fills every row and recreates the triggers.
bool SuspendDueDateUpkeep(const QSqlDatabase& db, QString* error);
bool ResumeDueDateUpkeep(const QSqlDatabase& db, QString* error);

// A stored due date that differs from its derivation.
struct DueDateMismatch
{
    QString table;  // D_YiQiSheBei or C_FuJian
    QString column; // DueJianDingRiQi or DueHeChaRiQi
    QVariant key;   // the row's BianHao
    QVariant stored;
    QVariant derived;
};
// Compares every stored due date with its derivation; at most `limit` mismatches
// are returned. False with error when the database cannot be read.
bool CheckDueDates(const QSqlDatabase& db, QList<DueDateMismatch>* mismatches, QString* error, int limit = 100);

} // namespace tarvex

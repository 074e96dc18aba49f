#pragma once

#include "reminders/ReminderQueries.h"

#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// The checks run right after a successful first login, in this order. Each
// returns whether it found something, in which case the caller opens the
// matching reminder window.
// A failing check sets failed (its error is logged).
bool InstrumentReminderCheck();
bool CertificateReminderCheck(bool* failed = nullptr);
bool StandardReminderCheck(bool* failed = nullptr);

// The instrument check on a given connection: N is S_WakenConfig's first
// WakeDays, or 30 without a row; it becomes Settings().InstrumentWakeDays.
// True when an instrument is due within N days (N = 0: due today or overdue).
// On a failing query false with error set (the argument-less form logs it).
bool InstrumentReminderCheck(const QSqlDatabase& db, QString* error);

// The check of any reminder window on its first list: N is the first WakeDays
// of its settings table, or 30 without a row; it becomes the window's run-time
// value. Certificates and standards: valid until today .. today + N (N = 0:
// expired before today).
bool ReminderCheck(const QSqlDatabase& db, ReminderWindowKind window, QString* error,
                   const QDate& today = QDate::currentDate());

} // namespace tarvex

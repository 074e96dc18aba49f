#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tarvex {

// The checks run right after a successful first login, in this order. Each
// returns whether it found something, in which case the caller opens the
// matching reminder window.
bool InstrumentReminderCheck();
bool CertificateReminderCheck();
bool StandardReminderCheck();

// The instrument check on a given connection: N is S_WakenConfig's first
// WakeDays, or 30 without a row; it becomes Settings().InstrumentWakeDays.
// True when an instrument is due within N days (N = 0: due today or overdue).
// On a failing query false with error set (the argument-less form logs it).
bool InstrumentReminderCheck(const QSqlDatabase& db, QString* error);

} // namespace tarvex

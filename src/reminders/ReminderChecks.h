#pragma once

namespace tarvex {

// The checks run right after a successful first login, in this order. Each
// returns whether it found something, in which case the caller opens the
// matching reminder window. They find nothing until the reminder windows exist.
bool InstrumentReminderCheck();
bool CertificateReminderCheck();
bool StandardReminderCheck();

} // namespace tarvex

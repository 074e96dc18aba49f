#pragma once

#include "bench/BenchTiming.h"

#include <QSqlDatabase>

namespace tarvex {

// What the program reads around its login dialog, each run on a connection of
// its own, as after a start: the connection opened as the program opens it
// (engine settings, the schema's version and unique indexes checked), the main
// window's settings (titles, background picture), the accounts the dialog
// offers, the account and password checked (the demo's Admin, whose password is
// empty) and the rights of every menu command. The reminder checks and windows
// that follow have lines of their own. Reads the database only, unless Admin's
// password is still in the older encoding (the login then stores its hash).
bool RunStartupBench(const QSqlDatabase& like, int runs, BenchTiming* timing, QString* error);

} // namespace tarvex

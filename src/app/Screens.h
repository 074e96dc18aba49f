#pragma once

#include <QStringList>

namespace tarvex {

// Builds a demo database, registers every subsystem's screens and saves each
// as OUTPUT/name.png. Returns the exit status.
int RunScreenshots(const QStringList& args);

} // namespace tarvex

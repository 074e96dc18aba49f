#pragma once

#include <QString>

namespace tarvex {

// The application folder: TARVEX_HOME when set (installs, tests), else the
// executable's folder. No trailing slash. ConfigParam.ini, Data/, log/, temp/,
// Backup/ and Excel/ live there.
QString AppFolder();

// AppFolder() + "/" + relative.
QString AppFilePath(const QString& relative);

} // namespace tarvex

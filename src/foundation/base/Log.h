#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace tarvex {

// Daily log: AppFolder()/log/<base name>.txt, one "date time<TAB>message" line per
// entry, UTF-8, appended and never rotated.
//
// The data layer never shows messages; a window installs a failure handler that
// tells the user ("建立日志文件夹失败！", "写日志文件出错！").
enum class LogFailure { FolderNotCreated, FileNotWritten };
using LogFailureHandler = std::function<void(LogFailure)>;
void SetLogFailureHandler(LogFailureHandler handler);

// Appends one entry; false when the folder or the file could not be written.
bool WriteLogFile(const QString& message, const QString& baseName,
                  const QDateTime& when = QDateTime::currentDateTime());

// WriteLogFile with the base name "DORODIVLog" + today as yyyyMMdd.
bool WriteLog(const QString& message);

QString LogBaseName(const QDate& day);

} // namespace tarvex

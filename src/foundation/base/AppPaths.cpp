/*
 * Finds the application folder afresh on each call, from the environment or the executable, and
 * builds file paths below it by plain concatenation.
 */
#include "foundation/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace tarvex {

QString AppFolder()
{
    const QString home = qEnvironmentVariable("TARVEX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString AppFilePath(const QString& relative)
{
    return AppFolder() + QLatin1Char('/') + relative;
}

} // namespace tarvex

#include "foundation/base/Log.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/FileUtils.h"

#include <QDir>
#include <QFile>

namespace tarvex {

namespace {
LogFailureHandler& failureHandler()
{
    static LogFailureHandler handler;
    return handler;
}

void reportFailure(LogFailure failure)
{
    if (failureHandler())
        failureHandler()(failure);
}
} // namespace

void SetLogFailureHandler(LogFailureHandler handler)
{
    failureHandler() = std::move(handler);
}

QString LogBaseName(const QDate& day)
{
    return QStringLiteral("DORODIVLog") + day.toString(QStringLiteral("yyyyMMdd"));
}

bool WriteLogFile(const QString& message, const QString& baseName, const QDateTime& when)
{
    const QString folder = AppFilePath(QStringLiteral("log"));
    // The log names accounts and what they did: for its owner's eyes only.
    if (!MakePrivateFolder(folder)) {
        reportFailure(LogFailure::FolderNotCreated);
        return false;
    }
    QFile file(folder + QLatin1Char('/') + baseName + QStringLiteral(".txt"));
    if (!OpenPrivateFile(file, QIODevice::WriteOnly | QIODevice::Append)) {
        reportFailure(LogFailure::FileNotWritten);
        return false;
    }
    // The time is left out at exact midnight, as date-time texts do.
    const QString stamp = when.time() == QTime(0, 0) ? when.toString(QStringLiteral("yyyy-MM-dd"))
                                                     : when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QByteArray line = (stamp + QLatin1Char('\t') + message + QStringLiteral("\r\n")).toUtf8();
    if (file.write(line) != line.size()) {
        reportFailure(LogFailure::FileNotWritten);
        return false;
    }
    return true;
}

bool WriteLog(const QString& message)
{
    const QDateTime now = QDateTime::currentDateTime();
    return WriteLogFile(message, LogBaseName(now.date()), now);
}

} // namespace tarvex

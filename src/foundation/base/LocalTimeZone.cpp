#include "foundation/base/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace tarvex {

bool PinLocalTimeZone()
{
#if defined(Q_OS_UNIX)
    if (qEnvironmentVariableIsSet("TZ"))
        return false;
    // Without the file the C library takes UTC either way; nothing to pin.
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return false;
    // The leading colon names a zone file; Qt reads this value as "the system's zone".
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
    return true;
#else
    return false;
#endif
}

} // namespace tarvex

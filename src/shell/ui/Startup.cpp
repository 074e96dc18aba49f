#include "shell/ui/Startup.h"

#include "foundation/ConnectionSettings.h"
#include "foundation/Log.h"

#include "foundation/ui/MessageBoxes.h"

#include <QMessageBox>

namespace tarvex {

void InstallLogFailureMessages()
{
    SetLogFailureHandler([](LogFailure failure) {
        const QString text = failure == LogFailure::FolderNotCreated ? QStringLiteral("建立日志文件夹失败！")
                                                                     : QStringLiteral("写日志文件出错！");
        ShowNotice(QMessageBox::Information, QStringLiteral("提示"), text);
    });
}

bool StartupConnect()
{
    QString error;
    QString notice;
    if (ConnectMainDatabase(&error, &notice))
        return true;
    WriteLog(error);
    WriteLog(QStringLiteral("无法连接数据库！"));
    // The details are in the log; the user sees the program's one message, or
    // why a database of a newer program is refused.
    ShowInfo(notice.isEmpty() ? QStringLiteral("无法连接数据库！") : notice);
    return false;
}

} // namespace tarvex

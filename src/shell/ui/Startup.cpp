#include "shell/ui/Startup.h"

#include "foundation/base/ConnectionSettings.h"
#include "foundation/base/Log.h"
#include "foundation/database/EngineRefusal.h"

#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "shell/ui/MainArt.h"
#include "shell/ui/TLogin_Form.h"
#include "shell/ui/TSys_Config_Form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

namespace tarvex {

QString QtTranslationFile()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

bool InstallChineseTexts()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString file = QtTranslationFile();
    if (!QFileInfo::exists(file) || !translator->load(file)) {
        delete translator;
        // Qt's own dialogs then speak English; the program's texts are Chinese anyway.
        WriteLog(QStringLiteral("未找到Qt中文翻译文件：") + file);
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void SetUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setWindowIcon(AppIcon());
    QApplication::setFont(CjkFont(QApplication::font()));
    InstallLogFailureMessages();
    InstallChineseTexts();
    // The login dialog that cannot read the accounts offers the set-up wizard;
    // after it the main connection opens on the new settings.
    SetDatabaseSetupHandler([](QWidget* parent) {
        while (RunSetupWizard(parent)) {
            QString error;
            if (ConnectMainDatabase(&error))
                return true;
            WriteLog(error);
            ShowInfo(QStringLiteral("无法连接数据库！"));
        }
        return false;
    });
}

void InstallLogFailureMessages()
{
    SetLogFailureHandler([](LogFailure failure) {
        const QString text = failure == LogFailure::FolderNotCreated ? QStringLiteral("建立日志文件夹失败！")
                                                                     : QStringLiteral("写日志文件出错！");
        ShowNotice(QMessageBox::Information, QStringLiteral("提示"), text);
    });
}

bool StartupConnect(const std::function<bool()>& wizard)
{
    for (;;) {
        QString error;
        QString notice;
        if (ConnectMainDatabase(&error, &notice))
            return true;
        WriteLog(error);
        WriteLog(QStringLiteral("无法连接数据库！"));
        // The details are in the log; the user sees the program's one message, or
        // why a database of a newer program is refused.
        if (notice.isEmpty() && IsDamagedDatabaseText(error))
            notice = DamagedDatabaseText();
        ShowInfo(notice.isEmpty() ? QStringLiteral("无法连接数据库！") : notice);
        // The set-up wizard then offers a server; cancelling it ends the program.
        if (!(wizard ? wizard() : RunSetupWizard(nullptr)))
            return false;
    }
}

} // namespace tarvex

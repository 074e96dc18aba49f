#include "app/CommandOpeners.h"
#include "foundation/ui/WindowHelpers.h"
#include "shell/ui/MainArt.h"
#include "shell/ui/Startup.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvex"));
    QApplication::setWindowIcon(tarvex::AppIcon());
    QApplication::setFont(tarvex::CjkFont(QApplication::font()));
    tarvex::InstallLogFailureMessages();
    if (!tarvex::StartupConnect())
        return 1;
    tarvex::TForm_Main main;
    tarvex::RegisterCommandOpeners(main);
    main.ApplyInterfaceConfiguration();
    // The login starts from the window's first show.
    main.showMaximized();
    return app.exec();
}

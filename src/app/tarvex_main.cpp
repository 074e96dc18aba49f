#include "shell/ui/Startup.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvex"));
    tarvex::InstallLogFailureMessages();
    if (!tarvex::StartupConnect())
        return 1;
    tarvex::TForm_Main main;
    main.showMaximized();
    return app.exec();
}

#include "app/CommandOpeners.h"
#include "foundation/LocalTimeZone.h"
#include "foundation/PartialFiles.h"
#include "shell/ui/Startup.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tarvex::PinLocalTimeZone(); // before any thread: dates convert without a look at the zone file
    QApplication app(argc, argv);
    tarvex::SetUpApplication();
    tarvex::RemoveStalePartialFiles(); // exports killed half-way last time
    if (!tarvex::StartupConnect())
        return 1;
    tarvex::TForm_Main main;
    tarvex::RegisterCommandOpeners(main);
    main.ApplyInterfaceConfiguration();
    // The login starts from the window's first show.
    main.showMaximized();
    return app.exec();
}

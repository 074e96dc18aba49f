#include "app/CommandOpeners.h"
#include "foundation/base/LocalTimeZone.h"
#include "foundation/database/DatabaseFiles.h"
#include "foundation/sheets/PartialFiles.h"
#include "shell/ui/Startup.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QTimer>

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
    // A log deleted under the embedded file is written back within seconds, before the next save would be refused.
    QTimer logWatch;
    QObject::connect(&logWatch, &QTimer::timeout, [] { tarvex::RecoverLostSqliteLogs(); });
    logWatch.start(2000);
    // The login starts from the window's first show.
    main.showMaximized();
    return app.exec();
}

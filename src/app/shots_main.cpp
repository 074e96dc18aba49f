// Renders every window to a PNG file on a demo database, offscreen:
//   QT_QPA_PLATFORM=offscreen tarvex-shots [OUTPUT_FOLDER] [NAME_FILTER]
#include "app/Screens.h"
#include "foundation/base/LocalTimeZone.h"
#include "shell/ui/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tarvex::PinLocalTimeZone(); // before any thread: dates convert without a look at the zone file
    QApplication app(argc, argv);
    // As the program shows its windows: Qt's own texts in Chinese, the same font.
    tarvex::SetUpApplication();
    return tarvex::RunScreenshots(QApplication::arguments());
}

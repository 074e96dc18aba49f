// Renders every window to a PNG file on a demo database, offscreen:
//   QT_QPA_PLATFORM=offscreen tarvex-shots [OUTPUT_FOLDER] [NAME_FILTER]
#include "app/Screens.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));
    return tarvex::RunScreenshots(QApplication::arguments());
}

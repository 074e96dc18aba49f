#include "shell/ui/TForm_Main.h"

#include <QMdiArea>
#include <QStatusBar>

namespace tarvex {

TForm_Main::TForm_Main(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("TForm_Main"));
    setWindowTitle(QStringLiteral("Tarvex"));
    setMinimumSize(800, 600);
    m_mdi->setObjectName(QStringLiteral("MdiArea_Main"));
    setCentralWidget(m_mdi);
    statusBar()->setObjectName(QStringLiteral("StatusBar_Main"));
}

} // namespace tarvex

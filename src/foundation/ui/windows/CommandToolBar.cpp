/*
 * Turns a list of command descriptions into a tool bar with the actions in list order, and fills
 * the caller's hash for later lookup by name.
 */
#include "foundation/ui/windows/CommandToolBar.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace tarvex {

QToolBar* BuildCommandToolBar(QWidget* window, const std::vector<ToolBarCommand>& defs,
                              QHash<QString, QAction*>& commands)
{
    auto* bar = new QToolBar(window);
    bar->setObjectName(QStringLiteral("ToolBar_Main"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    QStyle* style = window->style();
    for (const ToolBarCommand& d : defs) {
        QAction* a = bar->addAction(style->standardIcon(d.icon), QString::fromUtf8(d.caption));
        a->setObjectName(QString::fromLatin1(d.name));
        // With the window as context, the connection ends when the window is destroyed, so d.run
        // may capture it.
        QObject::connect(a, &QAction::triggered, window, d.run);
        commands.insert(a->objectName(), a);
        if (d.separatorAfter)
            bar->addSeparator();
    }
    return bar;
}

} // namespace tarvex

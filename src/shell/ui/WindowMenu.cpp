/*
 * Fills a menu with commands for arranging MDI windows and a numbered list of the open ones. The
 * fixed actions are made once and connected straight to the area, while refresh() throws the list
 * away and builds it anew. It runs when the menu opens, when the active window changes, and when a
 * listed window is destroyed or gets a new title.
 */
#include "shell/ui/WindowMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace tarvex {

namespace {

// The caption a window shows in the list: its title without Qt's "[*]" mark.
QString captionOf(const QMdiSubWindow* sub)
{
    QString title = sub->windowTitle();
    // A subwindow without a title of its own takes that of the widget inside it.
    if (title.isEmpty() && sub->widget())
        title = sub->widget()->windowTitle();
    title.remove(QStringLiteral("[*]"));
    return title.trimmed();
}

} // namespace

// The menu is the parent, so this object is destroyed together with it.
WindowMenu::WindowMenu(QMdiArea* area, QMenu* menu) : QObject(menu), m_area(area), m_menu(menu)
{
    m_cascade = menu->addAction(QStringLiteral("层叠"));
    m_cascade->setObjectName(QStringLiteral("Act_CengDie"));
    m_tile = menu->addAction(QStringLiteral("平铺"));
    m_tile->setObjectName(QStringLiteral("Act_PingPu"));
    menu->addSeparator();
    // Ctrl+Tab and Ctrl+Shift+Tab are the MDI area's own keys: shown here, not bound twice.
    m_next = menu->addAction(QStringLiteral("下一个窗口\tCtrl+Tab"));
    m_next->setObjectName(QStringLiteral("Act_XiaYiGeChuangKou"));
    m_previous = menu->addAction(QStringLiteral("上一个窗口\tCtrl+Shift+Tab"));
    m_previous->setObjectName(QStringLiteral("Act_ShangYiGeChuangKou"));
    // Kept as a member so that refresh() can hide the separator when no windows follow it.
    m_listStart = menu->addSeparator();
    m_windows = new QActionGroup(this);
    m_windows->setExclusive(true);

    connect(m_cascade, &QAction::triggered, area, &QMdiArea::cascadeSubWindows);
    connect(m_tile, &QAction::triggered, area, &QMdiArea::tileSubWindows);
    connect(m_next, &QAction::triggered, area, &QMdiArea::activateNextSubWindow);
    connect(m_previous, &QAction::triggered, area, &QMdiArea::activatePreviousSubWindow);
    connect(menu, &QMenu::aboutToShow, this, &WindowMenu::refresh);
    connect(area, &QMdiArea::subWindowActivated, this, &WindowMenu::refresh);
    refresh();
}

void WindowMenu::refresh()
{
    // actions() returns a copy of the list, so removing entries while looping does not disturb it.
    // Deletion is deferred because refresh() can run inside an action's own triggered signal:
    // choosing a window activates it, which calls refresh().
    for (QAction* action : m_windows->actions()) {
        m_windows->removeAction(action);
        m_menu->removeAction(action);
        action->deleteLater();
    }
    QList<QMdiSubWindow*> subs;
    // Creation order keeps a window's number the same when another window is activated. Hidden
    // windows are left out, minimised ones are kept.
    for (QMdiSubWindow* sub : m_area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() || sub->isMinimized())
            subs << sub;
    const bool any = !subs.isEmpty();
    for (QAction* action : {m_cascade, m_tile, m_next, m_previous})
        action->setEnabled(any);
    m_listStart->setVisible(any);
    QMdiSubWindow* active = m_area->activeSubWindow();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow* sub = subs[i];
        // The first nine take a number key, as desktop programs number them.
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QString caption = captionOf(sub);
        // A single "&" would mark a shortcut letter and vanish from the text; "A&B" becomes "A&&B"
        // and is shown as "A&B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(number + caption, m_menu);
        action->setObjectName(QStringLiteral("Act_Window%1").arg(i + 1));
        action->setCheckable(true);
        action->setChecked(sub == active);
        m_windows->addAction(action);
        m_menu->addAction(action);
        connect(action, &QAction::triggered, m_area, [area = m_area, sub] {
            // Restores a minimised window first, so that choosing it brings up its contents and
            // not just its title bar.
            if (sub->isMinimized())
                sub->showNormal();
            area->setActiveSubWindow(sub);
        });
        // A closed window leaves the list even when no other comes forward.
        connect(sub, &QObject::destroyed, this, &WindowMenu::refresh,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        // refresh() passes over the same windows many times; without the unique flag, here and
        // above, each pass would add one more call per signal. The queued connection above delays
        // the rebuild until the window's destruction has finished.
        connect(sub, &QWidget::windowTitleChanged, this, &WindowMenu::refresh, Qt::UniqueConnection);
    }
}

} // namespace tarvex

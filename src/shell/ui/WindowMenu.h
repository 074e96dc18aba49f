#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class QMdiArea;
class QMenu;

namespace tarvex {

// "窗口": arranges the record windows and lists them by caption, the active one
// checked, so that a user sees what is open and how to move between them.
// The list follows the windows as they open, close and change caption.
class WindowMenu : public QObject
{
    Q_OBJECT
public:
    WindowMenu(QMdiArea* area, QMenu* menu);

    QMenu* menu() const { return m_menu; }
    // Rebuilds the list of windows now (also done whenever the menu opens).
    void refresh();

private:
    QMdiArea* m_area;
    QMenu* m_menu;
    QAction* m_cascade;
    QAction* m_tile;
    QAction* m_next;
    QAction* m_previous;
    QAction* m_listStart;
    QActionGroup* m_windows;
};

} // namespace tarvex

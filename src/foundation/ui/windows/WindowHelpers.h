#pragma once

#include <QFont>
#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <type_traits>
#include <typeinfo>

class QComboBox;
class QScreen;
class QPushButton;

namespace tarvex {

// The first sub-window of the area whose widget's class is exactly `type`
// (a derived class does not count); null when there is none.
QMdiSubWindow* FindChildWindow(QMdiArea* area, const std::type_info& type);
// Shows the sub-window (restored when minimised), brings it to the front and focuses it.
void ActivateChildWindow(QMdiArea* area, QMdiSubWindow* sub);
// Adds the widget as a sub-window that deletes itself and the widget when closed,
// and shows it at the size its contents want (ContentSize) within the area.
QMdiSubWindow* AddChildWindow(QMdiArea* area, QWidget* widget);
// The size a record window wants to show its contents, every column of its grids
// included, and a good part of `room` in height; at most `room`.
QSize ContentSize(const QWidget* widget, const QSize& room);

// Opens a child window of class T only once: an open one is brought to the
// front (false), otherwise a new one is made by `factory` (default: new T) and
// shown (true). Either way `ref` then holds the window.
template <class T> bool OpenChildWindow(QMdiArea* area, T*& ref, std::type_identity_t<std::function<T*()>> factory = {})
{
    if (QMdiSubWindow* sub = FindChildWindow(area, typeid(T))) {
        ActivateChildWindow(area, sub);
        ref = static_cast<T*>(sub->widget());
        return false;
    }
    T* window = factory ? factory() : new T;
    AddChildWindow(area, window);
    ref = window;
    return true;
}

// The same with a guarded reference that clears itself when the window is closed.
template <class T>
bool OpenChildWindow(QMdiArea* area, QPointer<T>& ref, std::type_identity_t<std::function<T*()>> factory = {})
{
    T* window = nullptr;
    const bool created = OpenChildWindow<T>(area, window, std::move(factory));
    ref = window;
    return created;
}

// A CJK font at the base font's size: SimSun where present, else a CJK font of the machine.
QFont CjkFont(const QFont& base);
// The screen a top-level widget opens on: its parent's, else its own, else the primary one.
QScreen* ScreenOf(const QWidget* widget);
// What a top-level window's frame adds around its contents: as the window system
// says once the window is shown, before that a usual title bar and border.
QMargins FrameMargins(const QWidget* widget);
// Where the window's frame stands, or will once shown (move() places the frame's corner).
QRect FrameRect(const QWidget* widget);
// Centres a top-level widget, frame included, on the available area of its screen;
// a window larger than that area keeps its title bar in sight.
void CenterOnScreen(QWidget* widget);
// Gives a top-level widget the size it wants, at most what the available area of
// its screen holds with the frame, and centres it there.
void FitOnScreen(QWidget* widget, const QSize& wanted);
// A command button of a window's button row: named, not taking Enter, of a usual width.
QPushButton* MakeCommandButton(QWidget* parent, const QString& caption, const char* objectName);
// An editable combo box keeps its text as typed: values containing it, in any
// case, are suggested in a pop-up, nothing is completed inline.
void SuggestInPopup(QComboBox* combo);

// AppFolder() + "/" + name + "/", created when missing. Shows "建立文件夹失败！"
// and returns an empty text when it cannot be created.
QString AppSubFolder(const QString& name);

// Asks the desktop to open the file with its associated program; false when it refused.
bool OpenWithShell(const QString& path);
// Tests replace the desktop with their own opener; an empty function restores it.
using ShellOpener = std::function<bool(const QString& path)>;
void SetShellOpener(ShellOpener opener);

} // namespace tarvex

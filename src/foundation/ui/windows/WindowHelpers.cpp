/*
 * Gathers what windows share: finding, adding and activating MDI children, sizing and centring
 * windows, the CJK font, application folders and opening files with other programs. Sizes inside
 * the MDI area come from ContentSize, those on the screen from ScreenOf and FrameMargins. The one
 * piece of state is the replaceable opener behind shellOpener(), which OpenWithShell consults
 * first.
 */
#include "foundation/ui/windows/WindowHelpers.h"

#include "foundation/ui/dialogs/DesktopOpen.h"

#include "foundation/base/AppPaths.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"

#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace tarvex {

QMdiSubWindow* FindChildWindow(QMdiArea* area, const std::type_info& type)
{
    const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs) {
        QWidget* widget = sub->widget();
        // Compares the exact dynamic type, so a window of a derived class does not match; of
        // several matches the oldest is returned.
        if (widget && typeid(*widget) == type)
            return sub;
    }
    return nullptr;
}

void ActivateChildWindow(QMdiArea* area, QMdiSubWindow* sub)
{
    // show() alone would leave a minimised sub-window minimised.
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    if (QWidget* widget = sub->widget(); widget && widget->isHidden())
        widget->show();
    sub->raise();
    area->setActiveSubWindow(sub);
}

QSize ContentSize(const QWidget* widget, const QSize& room)
{
    QSize size = widget->sizeHint().expandedTo(widget->minimumSizeHint());
    // A grid shows all its columns: the window is as much wider as the widest grid needs beyond its hint.
    int extra = 0;
    // The largest shortfall counts, not the sum: grids lacking 444 and 100 pixels widen the window
    // by 444.
    for (const DataGrid* grid : widget->findChildren<DataGrid*>())
        if (!grid->isHidden())
            extra = std::max(extra, grid->contentWidth() - grid->sizeHint().width());
    size.rwidth() += extra;
    // Lists want rows: a good part of the area's height.
    size.setHeight(std::max(size.height(), room.height() * 3 / 4));
    // The limit comes last, so neither the grid width nor the three-quarter height can exceed the
    // room.
    return size.boundedTo(room);
}

QMdiSubWindow* AddChildWindow(QMdiArea* area, QWidget* widget)
{
    QMdiSubWindow* sub = area->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    // Un-maximised (and when restored later) it shows its contents, within the area.
    const QSize room = area->viewport()->size();
    // Measurable only after show(). With a room of 1000x700 and a frame of 8x34 the content gets
    // at most 992x666, and adding the frame gives 1000x700 again.
    const QSize frame = sub->size() - widget->size();
    if (room.width() > frame.width() && room.height() > frame.height()) {
        const QSize size = (ContentSize(widget, room - frame) + frame).boundedTo(room);
        sub->resize(size);
        // std::clamp needs an upper bound of at least 0, which holds because size was bounded to
        // the room.
        sub->move(std::clamp(sub->x(), 0, room.width() - size.width()),
                  std::clamp(sub->y(), 0, room.height() - size.height()));
    }
    area->setActiveSubWindow(sub);
    return sub;
}

QFont CjkFont(const QFont& base)
{
    QFont font = base;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    return font;
}

QScreen* ScreenOf(const QWidget* widget)
{
    // The parent's screen goes first, so a dialog opens on the same screen as the window it
    // belongs to.
    if (const QWidget* parent = widget->parentWidget(); parent && parent->window()->screen())
        return parent->window()->screen();
    if (QScreen* own = widget->screen())
        return own;
    return QGuiApplication::primaryScreen();
}

QMargins FrameMargins(const QWidget* widget)
{
    const QRect frame = widget->frameGeometry();
    const QRect inner = widget->geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
    if (widget->isVisible() && !known.isNull() && known.left() >= 0 && known.top() >= 0 && known.right() >= 0 &&
        known.bottom() >= 0)
        return known;
    // Not yet known (or no frame at all): leave room for a usual one.
    return {4, 30, 4, 4};
}

QRect FrameRect(const QWidget* widget)
{
    const QMargins m = FrameMargins(widget);
    return {widget->pos(), widget->size().grownBy(m)};
}

void CenterOnScreen(QWidget* widget)
{
    const QScreen* screen = ScreenOf(widget);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins m = FrameMargins(widget);
    // For example, 800x480 with margins 4, 30, 4, 4 makes a frame of 808x514; in an area of
    // 1920x1040 at the origin it goes to (556, 263). A frame larger than the area starts at the
    // area's edge.
    const QSize frame = widget->size().grownBy(m);
    // move() places the frame's corner; the title bar never goes above the area.
    const int x = area.x() + std::max(0, (area.width() - frame.width()) / 2);
    const int y = area.y() + std::max(0, (area.height() - frame.height()) / 2);
    widget->move(x, y);
}

void FitOnScreen(QWidget* widget, const QSize& wanted)
{
    const QScreen* screen = ScreenOf(widget);
    if (!screen) {
        widget->resize(wanted);
        return;
    }
    const QSize room = screen->availableGeometry().size().shrunkBy(FrameMargins(widget));
    // The minimum size is applied last and wins: with a room 792 wide and a minimum of 800 the
    // width is 800.
    widget->resize(wanted.boundedTo(room).expandedTo(widget->minimumSize()));
    CenterOnScreen(widget);
}

QString AppSubFolder(const QString& name)
{
    // The closing slash lets callers append a file name directly. mkpath also succeeds for an
    // existing folder; on failure the user is told and the result is empty.
    const QString path = AppFolder() + QLatin1Char('/') + name + QLatin1Char('/');
    if (QDir().mkpath(path))
        return path;
    ShowError(QStringLiteral("建立文件夹失败！"));
    return {};
}

namespace {

ShellOpener& shellOpener()
{
    static ShellOpener opener;
    return opener;
}

} // namespace

bool OpenWithShell(const QString& path)
{
    // An installed opener replaces the desktop entirely and its answer is final; an empty one
    // restores the steps below.
    if (const ShellOpener& opener = shellOpener())
        return opener(path);
    // Asked first: an opener started on a file it has no program for fails late, or never says so.
    if (!DesktopHasProgramFor(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetShellOpener(ShellOpener opener)
{
    shellOpener() = std::move(opener);
}

void SuggestInPopup(QComboBox* combo)
{
    // The combo must be editable or have a completer set, as completer() is null otherwise.
    // Matching anywhere in the text lets "表" find "万用表".
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

QPushButton* MakeCommandButton(QWidget* parent, const QString& caption, const char* objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // In a dialog, an auto-default button could be pressed by Enter typed in another field.
    button->setAutoDefault(false);
    button->setMinimumWidth(72);
    return button;
}

} // namespace tarvex

/*
 * Finds, adds and activates MDI child windows, prepares fonts and small widgets, centres windows,
 * makes the program's subfolders and opens files with the desktop. FindChildWindow and
 * ActivateChildWindow together bring back a child that is already there, while AddChildWindow
 * frames a new one that is deleted when closed. OpenWithShell first consults a process-wide opener
 * that SetShellOpener replaces, and turns to the desktop only while none is set.
 */
#include "WindowHelpers.h"

#include "DesktopOpen.h"

#include "MessageBoxes.h"
#include "foundation/AppPaths.h"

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
        // typeid on the dereferenced widget gives its dynamic type, so a class derived from the
        // wanted one does not match. The null check comes first because typeid of a dereferenced
        // null pointer throws.
        if (widget && typeid(*widget) == type)
            return sub;
    }
    return nullptr;
}

void ActivateChildWindow(QMdiArea* area, QMdiSubWindow* sub)
{
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    // A widget hidden by its own hide() stays hidden when its frame is shown, which would leave an
    // empty frame.
    if (QWidget* widget = sub->widget(); widget && widget->isHidden())
        widget->show();
    sub->raise();
    area->setActiveSubWindow(sub);
}

QMdiSubWindow* AddChildWindow(QMdiArea* area, QWidget* widget)
{
    QMdiSubWindow* sub = area->addSubWindow(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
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

void CenterOnScreen(QWidget* widget)
{
    QScreen* screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = widget->frameGeometry().size();
    // For example, 1920 x 1040 available at (0, 0) and an 800 x 600 window give (560, 220).
    widget->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QString AppSubFolder(const QString& name)
{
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
    // An opener that was set decides alone; the program check below is skipped.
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
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    combo->completer()->setFilterMode(Qt::MatchContains);
    combo->completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

QPushButton* MakeCommandButton(QWidget* parent, const QString& caption, const char* objectName)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    // Push buttons in a dialog are auto-default otherwise, and could take Enter.
    button->setAutoDefault(false);
    button->setMinimumWidth(72);
    return button;
}

} // namespace tarvex

/*
 * Binds a fixed table of keys to a window's commands by objectName. InstallCommandShortcuts makes
 * one QShortcut per table entry, and both the key press and the tooltip pass find their object
 * through CommandShortcutTarget, so a tooltip names the key of the object that runs. The target is
 * looked up at each press, not at installation, so the keys can be installed before the commands
 * exist.
 */
#include "foundation/ui/windows/CommandShortcuts.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>

namespace tarvex {

namespace {

// Shows the pages that hold the widget (a find box on a tab not chosen).
void reveal(QWidget* widget, const QWidget* window)
{
    // Climbs up to the window, so pages nested in other pages are switched too. A QTabWidget keeps
    // its pages in an inner QStackedWidget, which is why the tab widget is the page's grandparent.
    for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

QString withKey(QString text, const QKeySequence& key)
{
    // Drops the mnemonic mark: "&Save" with Ctrl+S becomes "Save (Ctrl+S)".
    text.remove(QLatin1Char('&'));
    return QStringLiteral("%1 (%2)").arg(text.trimmed(), key.toString(QKeySequence::NativeText));
}

} // namespace

const QList<CommandShortcut>& CommandShortcuts()
{
    static const QList<CommandShortcut> shortcuts = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), {QStringLiteral("BarBt_Save")}},
        {QKeySequence(Qt::CTRL | Qt::Key_N), {QStringLiteral("BarBt_Add")}},
        {QKeySequence(Qt::CTRL | Qt::Key_F), {QStringLiteral("Edit_Find")}},
        {QKeySequence(Qt::Key_F5), {QStringLiteral("BarBt_Refresh"), QStringLiteral("BarBt_Query")}},
    };
    return shortcuts;
}

QObject* CommandShortcutTarget(const QWidget* window, const CommandShortcut& shortcut)
{
    // Names are tried in order of preference: for F5 a BarBt_Query counts only when no usable
    // BarBt_Refresh is found.
    for (const QString& name : shortcut.names) {
        const QList<QObject*> found = window->findChildren<QObject*>(name);
        for (QObject* o : found) {
            if (o->property(kNoCommandShortcut).toBool())
                continue;
            if (qobject_cast<QAction*>(o) || qobject_cast<QAbstractButton*>(o) || qobject_cast<QLineEdit*>(o))
                return o;
        }
    }
    return nullptr;
}

bool RunCommandShortcut(QWidget* window, const CommandShortcut& shortcut)
{
    QObject* target = CommandShortcutTarget(window, shortcut);
    if (auto* action = qobject_cast<QAction*>(target)) {
        // A disabled target ends the run; the shortcut's next name is not tried in its place.
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    }
    if (auto* box = qobject_cast<QLineEdit*>(target)) {
        if (!box->isEnabled())
            return false;
        reveal(box, window);
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
        return true;
    }
    return false;
}

void InstallCommandShortcuts(QWidget* window)
{
    for (const CommandShortcut& s : CommandShortcuts()) {
        auto* shortcut = new QShortcut(s.key, window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [window, s] { RunCommandShortcut(window, s); });
    }
}

void ShowShortcutsInToolTips(const QWidget* window)
{
    // Actions and buttons get a new tooltip made from their caption; a find box keeps a tooltip it
    // already has.
    for (const CommandShortcut& s : CommandShortcuts()) {
        QObject* target = CommandShortcutTarget(window, s);
        if (auto* action = qobject_cast<QAction*>(target))
            action->setToolTip(withKey(action->text(), s.key));
        else if (auto* button = qobject_cast<QAbstractButton*>(target))
            button->setToolTip(withKey(button->text(), s.key));
        else if (auto* box = qobject_cast<QLineEdit*>(target); box && box->toolTip().isEmpty())
            box->setToolTip(withKey(QStringLiteral("查找"), s.key));
    }
}

} // namespace tarvex

/*
 * Fills the screen catalogue with the reminder windows and dialogs. Each entry gives a name, a
 * factory, a size and, where needed, a step that brings the new widget into the wanted state. The
 * instrument entries share one factory and differ in the page and tab chosen afterwards. The
 * certificate and standard entries come from a loop over the window descriptions, three for each
 * window.
 */
#include "reminders/ui/ReminderScreens.h"

#include "foundation/ui/windows/ScreenCatalog.h"
#include "reminders/ui/ReminderPage.h"
#include "reminders/ui/TSys_WakenCheck_Form.h"
#include "reminders/ui/TSys_WakenConfig_Form.h"

#include <QTabWidget>

namespace tarvex {

namespace {

// Each call builds a new window without a parent, so ownership passes to the caller.
QWidget* makeWindow()
{
    return new TSys_WakenCheck_Form;
}

std::function<void(QWidget*)> showPage(ReminderKind kind, int tab)
{
    return [kind, tab](QWidget* w) {
        // The unchecked cast holds only while this step is paired with a factory that makes this
        // form.
        auto* form = static_cast<TSys_WakenCheck_Form*>(w);
        // The form adds its tabs in the order of the description's pages, so a kind's position
        // there is also its tab index.
        form->pages()->setCurrentIndex(form->description().pages.indexOf(kind));
        form->page(kind)->setCurrentTab(tab);
    };
}

} // namespace

void RegisterReminderScreens()
{
    const QSize size(1100, 640);
    AddScreen({QStringLiteral("reminders_calibration"), makeWindow, size, showPage(ReminderKind::Calibration, 0)});
    AddScreen(
        {QStringLiteral("reminders_calibration_overdue"), makeWindow, size, showPage(ReminderKind::Calibration, 1)});
    AddScreen({QStringLiteral("reminders_check"), makeWindow, size, showPage(ReminderKind::PeriodicCheck, 0)});
    AddScreen({QStringLiteral("reminders_check_overdue"), makeWindow, size, showPage(ReminderKind::PeriodicCheck, 1)});
    AddScreen({QStringLiteral("reminders_accessory"), makeWindow, size, showPage(ReminderKind::Accessory, 0)});
    AddScreen({QStringLiteral("reminders_accessory_overdue"), makeWindow, size, showPage(ReminderKind::Accessory, 1)});
    // Two columns marked for sorting: state ascending, then due date descending.
    AddScreen({QStringLiteral("reminders_sorted"), makeWindow, size, [](QWidget* w) {
                   auto* page = static_cast<TSys_WakenCheck_Form*>(w)->page(ReminderKind::Calibration);
                   // The first click marks column 2 alone. The next adds column 3 ascending, and
                   // the last turns it to descending. Each click also reruns the list through
                   // sortChanged.
                   page->clickTitle(2, false);
                   page->clickTitle(3, true);
                   page->clickTitle(3, true);
               }});
    AddScreen({QStringLiteral("reminders_config"), [] { return new TSys_WakenConfig_Form; }, QSize(), {}});
    // The certificate and standard windows, from their descriptions.
    for (const auto& [name, kind] : {std::pair{"reminders_certificates", ReminderWindowKind::Certificates},
                                     std::pair{"reminders_standards", ReminderWindowKind::Standards}}) {
        // A plain copy for the lambdas to capture, as structured bindings cannot be captured
        // before C++20.
        const ReminderWindowKind window = kind;
        AddScreen({QString::fromLatin1(name),
                   [window] { return new TSys_WakenCheck_Form(ReminderWindowOf(window)); },
                   size,
                   {}});
        AddScreen({QString::fromLatin1(name) + QStringLiteral("_overdue"),
                   [window] { return new TSys_WakenCheck_Form(ReminderWindowOf(window)); }, size,
                   [](QWidget* w) { static_cast<TSys_WakenCheck_Form*>(w)->shownPage()->setCurrentTab(1); }});
        AddScreen({QString::fromLatin1(name) + QStringLiteral("_config"),
                   [window] {
                       const ReminderWindowDef& def = ReminderWindowOf(window);
                       // Table and object name are set as in the form's own configure(), so the
                       // dialog matches the one opened from that window.
                       auto* dialog = new TSys_WakenConfig_Form(nullptr, def.wakeTable);
                       dialog->setObjectName(def.configClass);
                       return dialog;
                   },
                   QSize(),
                   {}});
    }
}

} // namespace tarvex

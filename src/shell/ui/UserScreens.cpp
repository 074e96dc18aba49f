/*
 * Registers five windows by name, each with a function that builds it and, for one of them, a step
 * that prepares it. Registering builds no window and reads no user; that happens when a screen's
 * function is called, so the main database must be usable by then.
 */
#include "shell/ui/UserScreens.h"

#include "foundation/ui/windows/ScreenCatalog.h"
#include "shell/UserStore.h"
#include "shell/ui/TAdd_User_Form.h"
#include "shell/ui/TLogin_Form.h"
#include "shell/ui/TSys_ChangePass_Form.h"
#include "shell/ui/TSys_UserManager_Form.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTabWidget>
#include <QThread>

namespace tarvex {

namespace {
// The last user of the list: on a demo database one with some detail.
int sampleUserId()
{
    QList<UserRecord> users;
    QString error;
    // Falls back to id 1 when the list cannot be read or is empty; the error text is dropped.
    if (!UserStore(MainDatabase()).list(&users, &error) || users.isEmpty())
        return 1;
    return users.last().userId;
}
} // namespace

void RegisterUserScreens()
{
    auto add = [](const char* name, std::function<QWidget*()> make, std::function<void(QWidget*)> prepare = {}) {
        Screen screen;
        screen.name = QString::fromLatin1(name);
        screen.make = std::move(make);
        screen.prepare = std::move(prepare);
        AddScreen(screen);
    };
    add("login", [] {
        auto* form = new TLogin_Form;
        form->loadAccounts();
        return form;
    });
    add("user-manager", [] { return new TSys_UserManager_Form; });
    add("user-dialog", [] { return new TAdd_User_Form(UserDialogMode::Edit, sampleUserId()); });
    add(
        "user-dialog-rights", [] { return new TAdd_User_Form(UserDialogMode::Edit, sampleUserId()); },
        [](QWidget* w) {
            // The cast holds because the function registered with this step builds a
            // TAdd_User_Form.
            auto* form = static_cast<TAdd_User_Form*>(w);
            form->findChild<QTabWidget*>(QStringLiteral("Tabs"))->setCurrentIndex(TAdd_User_Form::RightsPage);
            // The rights arrive from the worker through the event loop.
            const QDeadlineTimer deadline(5000);
            // Events must be processed here: sleeping alone would block the very thread that has
            // to receive the rights. The wait ends after 5 seconds at the latest, and the window
            // is then used as it stands.
            while (!form->rightsShown() && !deadline.hasExpired()) {
                QApplication::processEvents();
                QThread::msleep(10);
            }
        });
    add("change-password", [] { return new TSys_ChangePass_Form; });
}

} // namespace tarvex

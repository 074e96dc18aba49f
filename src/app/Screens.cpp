/*
 * Draws the program's windows into PNG files from a demo database. The register functions fill a
 * shared catalogue with screens, each holding a name, a size, a make function and, where needed, a
 * prepare step. RunScreenshots then builds, shows, prepares, grabs and deletes one window at a
 * time. The database has to be connected and seeded before that walk, and all screens share it, so
 * what one prepare step changes is there for the next.
 */
#include "app/Screens.h"

#include "access/Session.h"
#include "app/CommandOpeners.h"
#include "basicdata/ui/BasicDataScreens.h"
#include "basicdata/ui/NameDictionaryScreens.h"
#include "basicdata/ui/PickerScreens.h"
#include "certificates/ui/CertificateScreens.h"
#include "demo/DemoData.h"
#include "documents/ui/DocumentsScreens.h"
#include "foundation/base/ConnectionSettings.h"
#include "foundation/database/Database.h"
#include "foundation/schema/Schema.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "ledger/ui/ImportScreens.h"
#include "ledger/ui/LedgerScreens.h"
#include "ledger/ui/PictureScreens.h"
#include "ledger/ui/QueryScreens.h"
#include "ledger/ui/RegisterScreens.h"
#include "ledger/ui/TForm_EquipmentCurtain.h"
#include "movements/ui/MovementScreens.h"
#include "reminders/ui/ReminderScreens.h"
#include "reports/ui/ReportScreens.h"
#include "shell/ui/AdminScreens.h"
#include "shell/ui/ShellScreens.h"
#include "shell/ui/TForm_Main.h"
#include "tools/ui/ToolScreens.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

namespace tarvex {

namespace {

void logInAsAdmin()
{
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    CurrentSession().LoggedIn = true;
    CurrentSession().ConfirmExit = false; // the tool closes windows without questions
}

// The main window as the program shows it: every command registered.
QWidget* makeMainWindow()
{
    logInAsAdmin();
    auto* w = new TForm_Main;
    // The same order as in the program's own start: openers first, interface configuration after.
    RegisterCommandOpeners(*w);
    w->setAutoLogin(false);
    // Stands in for the login: it fills the session and reports success without asking, so a run
    // needs nobody at the keyboard.
    w->setLoginRunner([](QWidget*) {
        logInAsAdmin();
        return true;
    });
    w->ApplyInterfaceConfiguration();
    return w;
}

void registerMainWindowScreens()
{
    Screen main;
    main.name = QStringLiteral("main-window");
    main.size = QSize(1280, 800);
    main.make = makeMainWindow;
    main.prepare = [](QWidget* w) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin(); // shows the account and applies the rights
        form->LayoutTitles();
    };
    AddScreen(main);

    // After login, with a child window open inside.
    Screen withChild = main;
    // The copy brings the size and the make function along; just the name and the prepare step are
    // replaced.
    withChild.name = QStringLiteral("main-window-child");
    withChild.prepare = [](QWidget* w) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin(); // shows the account and applies the rights
        form->LayoutTitles();
        form->runCommand(QStringLiteral("仪器状态"));
    };
    AddScreen(withChild);

    // The ledger at 1366x768 just after a save: the status bar notes it.
    Screen saved = main;
    saved.name = QStringLiteral("main-window-saved");
    saved.size = QSize(1366, 768);
    saved.prepare = [](QWidget* w) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin();
        form->LayoutTitles();
        form->runCommand(QStringLiteral("仪器设备台帐"));
        // Without a ledger window the save is left out and the picture shows the main window as it
        // is.
        if (TForm_EquipmentCurtain* ledger = TForm_EquipmentCurtain::openWindow()) {
            RecordSet* rs = ledger->recordSet();
            // The field gets back the value it already holds, so the demo data stays as seeded for
            // the screens drawn after this one.
            rs->setValue(QStringLiteral("BeiZhu"), rs->value(QStringLiteral("BeiZhu"))); // saved unchanged
            ledger->saveCommand();
        }
    };
    AddScreen(saved);
    // A maximised main window on a 1366×768 screen (less its title bar and a task bar)
    // with the larger windows inside: nothing may be cut at the bottom.
    const struct
    {
        const char* name;
        const char* command;
    } small[] = {{"main-1366-ledger", "仪器设备台帐"},
                 {"main-1366-reminders", "仪器提醒"},
                 {"main-1366-query", "仪器设备查询"},
                 {"main-1366-names", "仪器名称"}};
    for (const auto& s : small) {
        Screen screen = main;
        screen.name = QString::fromLatin1(s.name);
        // This leaves 698 pixels of height.
        screen.size = QSize(1366, 768 - 30 - 40);
        // The command is Chinese and needs UTF-8, while the screen names are plain ASCII. The
        // lambda captures the string by value, because it runs long after this loop has ended.
        const QString command = QString::fromUtf8(s.command);
        screen.prepare = [command](QWidget* w) {
            auto* form = static_cast<TForm_Main*>(w);
            form->relogin();
            form->LayoutTitles();
            form->runCommand(command);
        };
        AddScreen(screen);
    }
}

// The main window at 1366×768 with record windows opened as the menu opens them,
// un-maximised, and the 窗口 menu drawn where it pops up.
void registerWindowMenuScreens()
{
    const auto open = [](QWidget* w, bool withMenu) {
        auto* form = static_cast<TForm_Main*>(w);
        form->relogin();
        form->LayoutTitles();
        form->runCommand(QStringLiteral("出入库登记表"));
        form->runCommand(QStringLiteral("仪器借用"));
        if (!withMenu)
            return;
        form->runCommand(QStringLiteral("仪器状态"));
        auto* menu = form->findChild<QMenu*>(QStringLiteral("Menu_ChuangKou"));
        QAction* title = menu->menuAction();
        // The rectangle is in the menu bar's own coordinates. It is mapped to the screen for the
        // pop-up and to the form for the label below, so both land under the same title.
        const QRect at = form->menuBar()->actionGeometry(title);
        menu->popup(form->menuBar()->mapToGlobal(at.bottomLeft()));
        // Lets the menu be laid out and painted before its picture is taken.
        QApplication::processEvents();
        // A pop-up is a window of its own: drawn over the main window for the picture.
        auto* shown = new QLabel(form);
        // Grabbing the main window draws that window and its children, so the menu's picture has
        // to sit on a child label. The form owns the label and deletes it.
        shown->setPixmap(menu->grab());
        shown->adjustSize();
        shown->move(form->menuBar()->mapTo(form, at.bottomLeft()));
        shown->show();
        shown->raise();
        menu->hide();
    };
    Screen base;
    base.size = QSize(1366, 768 - 30 - 40);
    base.make = makeMainWindow;
    Screen windows = base;
    windows.name = QStringLiteral("main-1366-movement-windows");
    // The helper is captured by value, since the prepare step runs after this function has
    // returned.
    windows.prepare = [open](QWidget* w) { open(w, false); };
    AddScreen(windows);
    Screen menu = base;
    menu.name = QStringLiteral("main-1366-window-menu");
    menu.prepare = [open](QWidget* w) { open(w, true); };
    AddScreen(menu);
}

void registerAll()
{
    registerMainWindowScreens();
    registerWindowMenuScreens();
    RegisterShellScreens();
    RegisterDocumentsScreens();
    RegisterBasicDataScreens();
    RegisterPickerScreens();
    RegisterNameDictionaryScreens();
    RegisterLedgerScreens();
    RegisterRegisterScreens();
    RegisterPictureScreens();
    RegisterQueryScreens();
    RegisterImportScreens();
    RegisterReminderScreens();
    RegisterReportScreens();
    RegisterToolScreens();
    RegisterCertificateScreens();
    RegisterAdminScreens();
    RegisterMovementScreens();
}
} // namespace

int RunScreenshots(const QStringList& args)
{
    QTextStream err(stderr);
    // The first argument is the program's own name, so the folder is at 1 and the filter at 2.
    // Either may be missing: the folder falls back to "screenshots", and an empty filter lets
    // every screen through.
    const QString outDir = args.value(1, QStringLiteral("screenshots"));
    const QString filter = args.value(2);
    QDir().mkpath(outDir);

    QTemporaryDir home;
    // Has to be set before the connection is made, or the demo data would go to the usual home.
    // The folder is removed when this function returns.
    qputenv("TARVEX_HOME", home.path().toLocal8Bit());
    QString error;
    // The built-in default database, created with its schema in the temporary home.
    if (!ConnectMainDatabase(&error)) {
        err << "tarvex-shots: " << error << "\n";
        return 1;
    }
    if (!SeedDemoData(MainDatabase(), &error)) {
        err << "tarvex-shots: demo data: " << error << "\n";
        return 1;
    }
    DialogHook::setQuiet(true);
    registerAll();
    int written = 0;
    for (const Screen& s : Screens()) {
        // A plain, case-sensitive part of the name is enough: "main-1366" picks main-1366-ledger
        // as well as main-1366-window-menu.
        if (!filter.isEmpty() && !s.name.contains(filter))
            continue;
        QWidget* w = s.make();
        if (!w) {
            err << "tarvex-shots: " << s.name << ": not built\n";
            continue;
        }
        // The catalogue's size is for windows that have set none themselves; Qt marks an explicit
        // resize with WA_Resized, and such a window keeps its own size.
        if (w->size().isEmpty() || !w->testAttribute(Qt::WA_Resized))
            w->resize(s.size);
        w->show();
        QApplication::processEvents();
        if (s.prepare)
            s.prepare(w);
        // The prepare step can leave layout and paint events behind that post further ones;
        // several passes let the window settle before the grab.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QString file = QDir(outDir).filePath(s.name + QStringLiteral(".png"));
        if (w->grab().save(file))
            ++written;
        else
            err << "tarvex-shots: cannot write " << file << "\n";
        // The make function hands the window over to this loop, which deletes it before building
        // the next, so that windows do not pile up.
        w->close();
        delete w;
        QApplication::processEvents();
    }
    QTextStream(stdout) << written << " screens written to " << QDir(outDir).absolutePath() << "\n";
    // One written picture is enough for status 0. A filter that matches nothing ends with 1,
    // although no error line was printed.
    return written > 0 ? 0 : 1;
}

} // namespace tarvex

#include "TestAccounts.h"
#include "TestDatabase.h"

#include "access/Session.h"
#include "app/CommandOpeners.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/CommandTable.h"
#include "shell/ui/Startup.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace tarvex;

namespace {

// A maximised main window on a 1366×768 screen: without its title bar and a task bar.
const QSize kScreen(1366, 768);
const QSize kMainWindow(1366, 768 - 30 - 40);

// The smallest size at which the window shows all it holds: its own minimum, or
// what its layout needs when that is more.
QSize minimumOf(const QWidget* w)
{
    return w->minimumSize().expandedTo(w->minimumSizeHint());
}

} // namespace

// Every command's window fits a 1366×768 screen: a window inside the main window
// fits its MDI area, a dialog the screen.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowFitsSmallScreen_data();
    void windowFitsSmallScreen();
    void maximisedChildNamesProgramOnce();

private:
    test::TestDatabase* m_db = nullptr;
};

void TestWindowFit::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    SetUpApplication(); // the program's font and texts decide the sizes
    DialogHook::setQuiet(true);
}

void TestWindowFit::init()
{
    DialogHook::reset();
    QString error;
    m_db = test::SharedTestDatabase(&error, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db, qPrintable(error));
    Session& s = CurrentSession();
    s = Session{};
    s.CurrentAccount = QStringLiteral("Admin");
    s.LoggedIn = true;
    QVERIFY(test::GrantEveryRight(MainDatabase()));
}

void TestWindowFit::cleanup()
{
    CurrentSession() = Session{};
}

void TestWindowFit::windowFitsSmallScreen_data()
{
    QTest::addColumn<QString>("command");
    for (const CommandDef& def : CommandTable())
        if (!def.isMenu && def.caption != QStringLiteral("退出系统") && def.caption != QStringLiteral("重新登录"))
            QTest::newRow(qPrintable(def.caption)) << def.caption;
}

void TestWindowFit::windowFitsSmallScreen()
{
    QFETCH(QString, command);

    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(kMainWindow);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // A dialog is measured while it is shown, then closed.
    QString dialogName;
    QSize dialogMinimum;
    QTimer poll;
    poll.setInterval(0);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogName = dialog->objectName();
            dialogMinimum = minimumOf(dialog);
            dialog->reject();
        }
    });
    poll.start();
    if (!main.runCommand(command))
        QSKIP("no window for this command yet");
    QApplication::processEvents();
    poll.stop();

    if (!dialogName.isEmpty()) {
        QVERIFY2(
            dialogMinimum.width() <= kScreen.width() && dialogMinimum.height() <= kMainWindow.height(),
            qPrintable(
                QStringLiteral("%1: %2×%3").arg(dialogName).arg(dialogMinimum.width()).arg(dialogMinimum.height())));
        return;
    }
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    // Backup and restore speak through file dialogs and message boxes only (answered by the hook).
    if (!sub && !DialogHook::shown().isEmpty())
        QSKIP("the command shows only the standard dialogs");
    QVERIFY2(sub, "the command opened no window");
    const QSize area = main.mdiArea()->viewport()->size();
    const QSize need = minimumOf(sub->widget());
    QVERIFY2(need.width() <= area.width() && need.height() <= area.height(),
             qPrintable(QStringLiteral("%1 needs %2×%3 in an area of %4×%5")
                            .arg(sub->widget()->objectName())
                            .arg(need.width())
                            .arg(need.height())
                            .arg(area.width())
                            .arg(area.height())));
    // Maximised, it takes the area and not more: nothing is cut at the bottom.
    sub->showMaximized();
    QApplication::processEvents();
    QVERIFY(sub->geometry().bottom() <= main.mdiArea()->viewport()->rect().bottom());
    main.mdiArea()->closeAllSubWindows();
}

void TestWindowFit::maximisedChildNamesProgramOnce()
{
    TForm_Main main;
    main.setAutoLogin(false);
    RegisterCommandOpeners(main);
    main.resize(kMainWindow);
    main.show();
    QVERIFY(main.runCommand(QStringLiteral("仪器状态")));
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    QVERIFY(sub);
    sub->showMaximized();
    QApplication::processEvents();
    QCOMPARE(main.windowTitle().count(QStringLiteral("Tarvex")), 1);
    QVERIFY(main.windowTitle().contains(QStringLiteral("仪器状态")));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    main.mdiArea()->closeAllSubWindows();
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

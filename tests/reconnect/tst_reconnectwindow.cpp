// A server restarted under the running program: an editor's save goes through
// without restarting the program, a save while the server is down keeps what
// was typed and says so in Chinese, the status bar shows the state, and the
// window still closes with its question.
#include "PrivateServer.h"
#include "TestDatabase.h"

#include "basicdata/ui/DictionaryForms.h"
#include "foundation/database/Reconnect.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/grids/DataGrid.h"
#include "shell/ui/TForm_Main.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

const QString kEditor = QStringLiteral("TJiChu_SheBeiPinPai_Form");
const QString kDownText = QStringLiteral("与数据库服务器的连接已断开，正在重新连接…");
const QString kCannotText = QStringLiteral("无法连接数据库服务器，请稍后再试；未保存的内容仍在窗口中。");

// Counts rows in the table itself, not in the editor's record set, so a save is proven by what the
// server holds. init() empties the table before each test row, so a count of 1 is exactly the row
// that was typed.
int brands()
{
    return ScalarValue(MainDatabase(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiPinPai")).toInt();
}

// Finds a toolbar button by its object name: bt(w, "Save") looks for the child called BarBt_Save.
// The caption plays no part, so translating it does not disturb the tests.
QPushButton* bt(TDictionary_Form* w, const char* name)
{
    return w->findChild<QPushButton*>(QStringLiteral("BarBt_") + QLatin1String(name));
}

QString note(TForm_Main& main)
{
    return main.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text();
}

// Adds a row and types its name through the grid, as a user does.
void addTyped(TDictionary_Form* w, const QString& name)
{
    bt(w, "Add")->click();
    DataGrid* grid = w->findChild<DataGrid*>(QStringLiteral("DBG_List"));
    // The grid's column number is not fixed here. It is looked up by comparing each column's field
    // with the descriptor's nameColumn, and the text then goes through the grid's model into the
    // row that the Add click made current.
    const auto& columns = w->recordSet()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == w->descriptor().nameColumn) {
            QVERIFY(grid->model()->setData(grid->model()->index(w->recordSet()->currentRow(), c), name));
            return;
        }
    QFAIL("no name column");
}

} // namespace

class TestReconnectWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void saveAcrossRestart_data();
    void saveAcrossRestart();
    void closeWhileDown_data();
    void closeWhileDown();
    void oneBoxForTheLostServer_data();
    void oneBoxForTheLostServer();

private:
    // The main window with the editor open in it, typed into.
    QPointer<TDictionary_Form> openTyped(TForm_Main& main, const QString& name);

    PrivateServerDatabase m_fixture;
};

// A skip or failure here keeps Qt Test from running any of the test functions, so the others can
// rely on the private server having been set up once.
void TestReconnectWindow::initTestCase()
{
    if (!PrivateServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
}

// The order matters: the hook is reset so box counts start from zero, the server is started, the
// connection watch is waited for, and only then is the table emptied over the restored connection.
void TestReconnectWindow::init()
{
    QVERIFY(m_fixture.isUp());
    DialogHook::reset();
    DialogHook::setQuiet(true);
    QString error;
    QVERIFY2(m_fixture.server().start(&error), qPrintable(error)); // when a test before left it down
    QTRY_COMPARE(ConnectionWatch::instance().state(), ConnectionWatch::State::Connected);
    QVERIFY2(ExecOk(MainDatabase(), QStringLiteral("DELETE FROM J_SheBeiPinPai"), {}, &error), qPrintable(error));
}

void TestReconnectWindow::cleanupTestCase()
{
    m_fixture.tearDown();
}

// Returns a guarded pointer because closing can destroy the editor. closeWhileDown() reads
// w.isNull() to learn whether that happened, and a plain pointer would dangle there.
QPointer<TDictionary_Form> TestReconnectWindow::openTyped(TForm_Main& main, const QString& name)
{
    main.setAutoLogin(false);
    main.show();
    QPointer<TDictionary_Form> w = CreateDictionaryEditor(kEditor);
    main.mdiArea()->addSubWindow(w)->show();
    addTyped(w, name);
    return w;
}

void TestReconnectWindow::saveAcrossRestart_data()
{
    QTest::addColumn<bool>("downAtSave"); // else restarted before the save

    QTest::newRow("restarted while typing") << false;
    QTest::newRow("down at the save, back later") << true;
}

// Both rows end alike, with one stored brand and no box for the final save. They differ in who
// notices the loss: a failed save while the server is down, or a save that meets a connection
// already replaced by a restart.
void TestReconnectWindow::saveAcrossRestart()
{
    QFETCH(bool, downAtSave);
    TForm_Main main;
    QPointer<TDictionary_Form> w = openTyped(main, QStringLiteral("徕卡"));
    QString error;
    if (downAtSave) {
        QVERIFY2(m_fixture.server().stop(&error), qPrintable(error));
        bt(w, "Save")->click();
        QCOMPARE(DialogHook::shown().size(), 1);
        QVERIFY2(DialogHook::lastText().contains(kCannotText), qPrintable(DialogHook::lastText()));
        // The driver's own error text carries its name, QPSQL. Its absence shows that the user
        // gets the plain sentence and not the raw database error.
        QVERIFY2(!DialogHook::lastText().contains(QLatin1String("QPSQL")), qPrintable(DialogHook::lastText()));
        // A failed save must leave the row in Insert, neither posted nor cancelled; otherwise the
        // later click on Save would have nothing to send.
        QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
        QCOMPARE(w->recordSet()->value(w->descriptor().nameColumn).toString(), QStringLiteral("徕卡"));
        QCOMPARE(note(main), kDownText);
        // Trying again while it is down says so again: the user asked.
        bt(w, "Save")->click();
        QCOMPARE(DialogHook::shown().size(), 2);
        QCOMPARE(w->recordSet()->state(), RecordSet::State::Insert);
        QVERIFY2(m_fixture.server().start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(note(main), QStringLiteral("已重新连接数据库服务器"), 10000);
        // Drops the two boxes from the failed attempts, so the check for no boxes after the last
        // save covers that save alone.
        DialogHook::clearShown();
    } else {
        // Nothing waits for the reconnection here, so the save that follows has to cope with the
        // broken connection by itself and without showing a box.
        QVERIFY2(m_fixture.server().restart(&error), qPrintable(error));
    }
    bt(w, "Save")->click();
    QVERIFY2(DialogHook::shown().isEmpty(), qPrintable(DialogHook::shownTexts().join(QLatin1Char('\n'))));
    QCOMPARE(w->recordSet()->state(), RecordSet::State::Browse);
    QCOMPARE(brands(), 1);
    QCOMPARE(ConnectionWatch::instance().state(), ConnectionWatch::State::Connected);
}

void TestReconnectWindow::closeWhileDown_data()
{
    QTest::addColumn<bool>("program"); // the main window is closed, else the editor
    QTest::addColumn<bool>("save");    // the answer to the close question
    QTest::addColumn<bool>("closes");

    QTest::newRow("window, yes: the save fails, the window stays with the row") << false << true << false;
    QTest::newRow("window, no: it closes") << false << false << true;
    QTest::newRow("program, yes: the save fails, the program stays") << true << true << false;
    QTest::newRow("program, no: it ends") << true << false << true;
}

void TestReconnectWindow::closeWhileDown()
{
    QFETCH(bool, program);
    QFETCH(bool, save);
    QFETCH(bool, closes);
    TForm_Main main;
    QPointer<TDictionary_Form> w = openTyped(main, QStringLiteral("蔡司"));
    QString error;
    QVERIFY2(m_fixture.server().stop(&error), qPrintable(error));
    // The answer is queued before the close, because the question is asked and answered inside
    // close() and there is no later moment to supply it.
    DialogHook::setNextAnswer(save);
    if (program)
        main.close();
    else
        w->parentWidget()->close();
    // A window deleted on close goes through deleteLater(), which otherwise waits for an event
    // loop. Sending those events now makes w null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(DialogHook::shown().first().text, QStringLiteral("数据已更改,是/否要保存？"));
    QCOMPARE(w.isNull(), closes);
    // The main window disappears only if it was the one closed and the close was accepted. Closing
    // just the editor leaves it visible whatever the answer.
    QCOMPARE(main.isVisible(), !program || !closes);
    if (!closes) {
        // Two boxes are expected: the close question first, then the message that the save failed.
        QCOMPARE(DialogHook::shown().size(), 2);
        QVERIFY2(DialogHook::lastText().contains(kCannotText), qPrintable(DialogHook::lastText()));
        QCOMPARE(w->recordSet()->value(w->descriptor().nameColumn).toString(), QStringLiteral("蔡司"));
        // Saved once the server is back.
        QVERIFY2(m_fixture.server().start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(ConnectionWatch::instance().state(), ConnectionWatch::State::Connected, 10000);
        bt(w, "Save")->click();
        QCOMPARE(brands(), 1);
    }
}

void TestReconnectWindow::oneBoxForTheLostServer_data()
{
    QTest::addColumn<QString>("behind"); // what fails while the first box is open
    QTest::addColumn<int>("boxes");

    const QString lost = QStringLiteral("保存出错！\n") + kCannotText;
    // The same lost-server text arrives twice, so the second must not open another box. The next
    // row's text is a different error, which must still be shown on top of the first.
    QTest::newRow("another lost-server message") << lost << 1;
    QTest::newRow("another message") << QStringLiteral("保存出错！\n数据不完整") << 2;
}

void TestReconnectWindow::oneBoxForTheLostServer()
{
    QFETCH(QString, behind);
    QFETCH(int, boxes);
    // Real message boxes are needed to count how many are open together, and their modal loops are
    // what let the timers below fire.
    DialogHook::setQuiet(false);
    int most = 0;
    // Counts the boxes open at once and closes them, in whichever box's loop runs.
    const auto closeBoxes = [&] {
        QList<QMessageBox*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                open << box;
        // The count is taken before any box is closed, since closing the first would hide that two
        // were open at once.
        most = std::max(most, int(open.size()));
        for (QMessageBox* box : open)
            box->done(QMessageBox::Ok);
    };
    QTimer::singleShot(100, [&] {
        // Started before ShowError() because that call may block. The first box opens at 0 ms, the
        // second error comes at about 100 ms and the closing at about 300 ms, in the second box's
        // loop if it opened, otherwise in the first's.
        QTimer::singleShot(200, closeBoxes);
        ShowError(behind);
    });
    ShowError(QStringLiteral("保存出错！\n") + kCannotText);
    DialogHook::setQuiet(true);
    QCOMPARE(most, boxes);
    QCOMPARE(DialogHook::shown().size(), 2); // both recorded
}

QTEST_MAIN(TestReconnectWindow)
#include "tst_reconnectwindow.moc"

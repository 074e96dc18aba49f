/*
 * Drives the ledger's picture page and its enlarging viewer against a real database and checks
 * what ends up stored. A fresh panel sits on the second tab of a QTabWidget, because whether the
 * page is visible decides when a picture is loaded. Tests pick an instrument, trigger the panel's
 * named actions with DialogHook answering the dialogs, then call writePending and read the row
 * back with storedPicture. The pending flag ties these steps together: it is set by an edit and
 * cleared by a save, a discard or a change of instrument. The last two tests use the viewer form
 * directly, without the panel.
 */
#include "PictureFixtures.h"
#include "TestDatabase.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "ledger/PictureStore.h"
#include "ledger/ui/PicturePanel.h"
#include "ledger/ui/TViewPic_Form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {
// Handed to SharedTestDatabase, while the tests reach the data through MainDatabase(); both have
// to mean the same connection.
const QString mainName = QString::fromLatin1(MainConnectionName);
}

class TestPicturePanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this pair around each test function and each data row, so a test starts with a
    // new panel, a new home folder and an empty clipboard.
    void init();
    void cleanup();

    void showsStoredPictureWhenPageShown();
    void pictureKeptWhenAnotherInstrumentWasShown();
    void pictureKeptWhenPageNeverShown();
    void importThenSwitchingInstrumentDiscards();
    void importMarksPendingAndSaveStoresJpeg();
    void pasteFromClipboard();
    void pasteNeedsPictureOnClipboard();
    void copyPutsPictureOnClipboard();
    void deleteLeavesEmptyAreaAndClearsOnSave();
    void changeLostByRollbackIsPendingAgain_data();
    void changeLostByRollbackIsPendingAgain();
    void commandsFollowPictureAndPrivilege();
    void rightClickOnPictureOpensMenu();
    void enlargeOpensViewerOnTemporaryFile();

    void viewerZoom();
    void viewerDeletesFileOnlyInMode2();

private:
    QSqlDatabase db() const { return MainDatabase(); }
    // Actions and the image label are looked up by object name, so the strings in the tests must
    // match the names set inside the panel.
    QAction* action(const char* name) const;
    QLabel* image() const;
    QString writeFile(const QString& name, const QByteArray& bytes);
    void showPicturePage() { m_tabs->setCurrentIndex(1); }
    void showOtherPage() { m_tabs->setCurrentIndex(0); }

    TestDatabase* m_db = nullptr; // the executable's shared database
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTabWidget> m_tabs;
    // Owned by m_tabs once it has been added as a page; never delete it separately.
    PicturePanel* m_panel = nullptr;
    // A is 40x30 and belongs to instrument 1, B is 30x40 and belongs to instrument 2. The swapped
    // sides let a test tell from the pixmap size alone whose picture is on screen.
    QByteArray m_jpegA;
    QByteArray m_jpegB;
};

void TestPicturePanel::init()
{
    // The hook's state is static and would otherwise carry over from the test before.
    DialogHook::reset();
    DialogHook::setQuiet(true);
    m_home = std::make_unique<QTemporaryDir>();
    // Must be set before the panel is used: the enlarge test expects the panel's temporary picture
    // file inside this folder.
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
    QString dbError;
    m_db = SharedTestDatabase(&dbError, mainName);
    QVERIFY2(m_db, qPrintable(dbError));
    m_jpegA = encode(makePicture(40, 30, Qt::red), "jpeg", 90);
    m_jpegB = encode(makePicture(30, 40, Qt::blue), "jpeg", 90);
    // Instrument 3 gets a row but no picture, which makes it the case for an empty page.
    for (int key : {1, 2, 3})
        QVERIFY(addInstrument(db(), key));
    QVERIFY(storePicture(db(), 1, m_jpegA, QStringLiteral(".jpg")));
    QVERIFY(storePicture(db(), 2, m_jpegB, QStringLiteral(".jpg")));

    // The ledger's register area: another register, then the picture page.
    m_tabs = std::make_unique<QTabWidget>();
    // The first page added becomes the current one, so the picture page starts hidden and tests
    // have to call showPicturePage() themselves.
    m_tabs->addTab(new QWidget, QStringLiteral("检定记录"));
    m_panel = new PicturePanel(db());
    m_panel->setEditable(true);
    m_tabs->addTab(m_panel, QStringLiteral("设备图片"));
    m_tabs->resize(500, 300);
    m_tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tabs.get()));
}

void TestPicturePanel::cleanup()
{
    // Deletes the panel along with the tabs, which is why m_panel is merely cleared afterwards.
    // The widgets go first, while the home folder and its environment variable still exist.
    m_tabs.reset();
    m_panel = nullptr;
    m_db = nullptr;
    qunsetenv("TARVEX_HOME");
    m_home.reset();
    // The clipboard outlives a test. An image left on it would enable N_PastePic and break the
    // first check in pasteFromClipboard.
    QApplication::clipboard()->clear();
}

QAction* TestPicturePanel::action(const char* name) const
{
    return m_panel->findChild<QAction*>(QString::fromLatin1(name));
}

QLabel* TestPicturePanel::image() const
{
    return m_panel->findChild<QLabel*>(QStringLiteral("Image_Pic"));
}

// Returns the full path, or an empty string when the file can't be opened or is written short. The
// import test uses an empty file name as a cancelled dialog, so a failed write shows up there as a
// missing pending change.
QString TestPicturePanel::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_home->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestPicturePanel::showsStoredPictureWhenPageShown()
{
    m_panel->setInstrument(1);
    QVERIFY(image()->pixmap().isNull()); // not loaded while another register shows
    showPicturePage();
    QCOMPARE(image()->pixmap().size(), QSize(40, 30));
    // With the page already visible the new picture has to appear at once, without another change
    // of tab.
    m_panel->setInstrument(2);
    QCOMPARE(image()->pixmap().size(), QSize(30, 40));
    m_panel->setInstrument(3);
    QVERIFY(image()->pixmap().isNull());
    // This is the size of the label, not of a pixmap: an instrument without a picture leaves an
    // empty area of 50x50.
    QCOMPARE(image()->size(), QSize(50, 50));
}

// The ledger saves the current instrument after moving between instruments
// with the picture page open: the first instrument keeps its own picture.
void TestPicturePanel::pictureKeptWhenAnotherInstrumentWasShown()
{
    showPicturePage();
    m_panel->setInstrument(1);
    m_panel->setInstrument(2);
    m_panel->setInstrument(1);
    QVERIFY(!m_panel->hasPendingChange());
    QString error;
    // With nothing pending the call must succeed and leave the row alone. The bytes are compared,
    // not the image: the stored JPEG has quality 90 and the panel saves at 70, so even an unwanted
    // re-encoding of the same picture would be noticed.
    QVERIFY2(m_panel->writePending(&error), qPrintable(error));
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
    QCOMPARE(storedPicture(db(), 1).ext.toString(), QStringLiteral(".jpg"));
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), m_jpegB);
}

// Instrument 1 is loaded, then the page is hidden and instrument 2 chosen. If a save wrote
// whatever had been loaded last, row 2 would receive A's bytes.
void TestPicturePanel::pictureKeptWhenPageNeverShown()
{
    showPicturePage();
    m_panel->setInstrument(1);
    showOtherPage();
    m_panel->setInstrument(2); // the page shows 1's picture no more, 2's not yet
    QVERIFY(m_panel->writePending(nullptr));
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), m_jpegB);
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
}

void TestPicturePanel::importThenSwitchingInstrumentDiscards()
{
    showPicturePage();
    m_panel->setInstrument(1);
    // Queues the answer for the next file dialog, so the trigger below returns without user input.
    DialogHook::setNextFileName(writeFile(QStringLiteral("new.bmp"), encode(makePicture(12, 12, Qt::green), "bmp")));
    action("N_ImportPic")->trigger();
    QVERIFY(m_panel->hasPendingChange());
    QCOMPARE(image()->pixmap().size(), QSize(12, 12));

    m_panel->setInstrument(2);
    QVERIFY(!m_panel->hasPendingChange());
    QCOMPARE(image()->pixmap().size(), QSize(30, 40));
    // One save is made under each instrument, so a 12x12 picture that survived the switch would
    // overwrite one of the two rows and fail the byte comparisons at the end.
    QVERIFY(m_panel->writePending(nullptr));
    m_panel->setInstrument(1);
    QVERIFY(m_panel->writePending(nullptr));
    QCOMPARE(image()->pixmap().size(), QSize(40, 30));
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), m_jpegB);
}

// Follows a change from the file to the row. BMP loses nothing, so the decoded image equals the
// one drawn here, and encoding that at quality 70 gives the exact bytes expected in the database.
// The extension becomes .jpg although a .bmp was chosen.
void TestPicturePanel::importMarksPendingAndSaveStoresJpeg()
{
    showPicturePage();
    m_panel->setInstrument(3);
    const QImage picture = makePicture(20, 16, Qt::darkYellow);
    DialogHook::setNextFileName(writeFile(QStringLiteral("仪器照片.bmp"), encode(picture, "bmp")));
    action("N_ImportPic")->trigger();
    QCOMPARE(DialogHook::shown().last().caption, QStringLiteral("导入图片"));
    QVERIFY(DialogHook::shown().last().filter.contains(QStringLiteral("*.jpg")));
    QVERIFY(m_panel->hasPendingChange());
    QVERIFY(m_panel->writePending(nullptr));
    QVERIFY(!m_panel->hasPendingChange());
    QCOMPARE(storedPicture(db(), 3).picture.toByteArray(), encode(picture, "jpeg", 70));
    QCOMPARE(storedPicture(db(), 3).ext.toString(), QStringLiteral(".jpg"));

    // A cancelled dialog changes nothing.
    DialogHook::setNextFileName(QString());
    action("N_ImportPic")->trigger();
    QVERIFY(!m_panel->hasPendingChange());
}

void TestPicturePanel::pasteFromClipboard()
{
    showPicturePage();
    m_panel->setInstrument(2);
    // Holds because cleanup() empties the clipboard after the test before.
    QVERIFY(!action("N_PastePic")->isEnabled());
    const QImage picture = makePicture(24, 18, Qt::darkCyan);
    QApplication::clipboard()->setImage(picture);
    // The action follows the clipboard's change signal, which may arrive through the event loop,
    // hence the polling instead of a single check.
    QTRY_VERIFY(action("N_PastePic")->isEnabled());
    action("N_PastePic")->trigger();
    QVERIFY(m_panel->hasPendingChange());
    QCOMPARE(image()->pixmap().size(), QSize(24, 18));
    QVERIFY(m_panel->writePending(nullptr));
    QCOMPARE(storedPicture(db(), 2).picture.toByteArray(), encode(picture, "jpeg", 70));
    QCOMPARE(storedPicture(db(), 2).ext.toString(), QStringLiteral(".jpg"));
}

void TestPicturePanel::pasteNeedsPictureOnClipboard()
{
    showPicturePage();
    m_panel->setInstrument(1);
    QApplication::clipboard()->setText(QStringLiteral("文字"));
    // Waits until the text has replaced any image, so that the disabled action is judged by the
    // new content.
    QTRY_VERIFY(!QApplication::clipboard()->mimeData()->hasImage());
    QVERIFY(!action("N_PastePic")->isEnabled());
    // Triggered although disabled: neither the picture nor the pending flag may change.
    action("N_PastePic")->trigger();
    QVERIFY(!m_panel->hasPendingChange());
    QCOMPARE(image()->pixmap().size(), QSize(40, 30));
}

void TestPicturePanel::copyPutsPictureOnClipboard()
{
    showPicturePage();
    m_panel->setInstrument(1);
    action("N_CopyPic")->trigger();
    QTRY_COMPARE(QApplication::clipboard()->image().size(), QSize(40, 30));
    QVERIFY(!m_panel->hasPendingChange());
}

// A delete is a pending change like an import. The row keeps its picture until writePending clears
// both the picture and its extension; the neighbouring row must stay as it was.
void TestPicturePanel::deleteLeavesEmptyAreaAndClearsOnSave()
{
    showPicturePage();
    m_panel->setInstrument(2);
    action("N_DeletePic")->trigger();
    QVERIFY(image()->pixmap().isNull());
    QCOMPARE(image()->size(), QSize(50, 50));
    QVERIFY(m_panel->hasPendingChange());
    QVERIFY(m_panel->writePending(nullptr));
    QVERIFY(storedPicture(db(), 2).picture.isNull());
    QCOMPARE(storedPicture(db(), 2).ext.toString(), QString());
    QCOMPARE(storedPicture(db(), 1).picture.toByteArray(), m_jpegA);

    // Cancelling a delete brings the stored picture back.
    m_panel->setInstrument(1);
    action("N_DeletePic")->trigger();
    // The instrument stays the same here, so discarding has to load the stored picture again by
    // itself.
    m_panel->discardPending();
    QVERIFY(!m_panel->hasPendingChange());
    QCOMPARE(image()->pixmap().size(), QSize(40, 30));
}

// Covers a commit, a rollback straight after the write, and a rollback after the event loop has
// run while the transaction was still open.
void TestPicturePanel::changeLostByRollbackIsPendingAgain_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<bool>("waitInside"); // a message box runs the event loop before the end
    QTest::newRow("committed") << true << false;
    QTest::newRow("rolled back") << false << false;
    QTest::newRow("rolled back after a message") << false << true;
}

// The ledger writes the picture inside the instrument's transaction; when a
// later step fails, the change must not be forgotten.
void TestPicturePanel::changeLostByRollbackIsPendingAgain()
{
    QFETCH(bool, commit);
    QFETCH(bool, waitInside);
    showPicturePage();
    m_panel->setInstrument(1);
    action("N_DeletePic")->trigger();
    {
        // Leaving this block without commit() rolls the write back; the rolled back rows rely on
        // that.
        Transaction t(db());
        QVERIFY(m_panel->writePending(nullptr));
        // The flag clears as soon as the write succeeds, before it is known whether the
        // transaction will last.
        QVERIFY(!m_panel->hasPendingChange());
        // Events handled here find the transaction still undecided. The panel must not take the
        // write as final at this point, or the later rollback would lose the change.
        if (waitInside)
            QTest::qWait(120);
        if (commit)
            QVERIFY(t.commit());
    }
    // Gives the event loop time to deliver whatever restores the flag after a rollback.
    QTest::qWait(120);
    // Exactly one of the two holds: the picture is gone from the row, or the change is pending
    // again.
    QCOMPARE(m_panel->hasPendingChange(), !commit);
    QCOMPARE(storedPicture(db(), 1).picture.isNull(), commit);
    if (!commit) {
        // The restored change must still be a delete that can be saved. The short wait then makes
        // sure that it isn't brought back a second time.
        QVERIFY(m_panel->writePending(nullptr));
        QTest::qWait(20);
        QVERIFY(!m_panel->hasPendingChange());
        QVERIFY(storedPicture(db(), 1).picture.isNull());
    }
}

void TestPicturePanel::commandsFollowPictureAndPrivilege()
{
    showPicturePage();
    QCOMPARE(m_panel->contextMenuPolicy(), Qt::CustomContextMenu);
    m_panel->setInstrument(3);
    QVERIFY(action("N_ImportPic")->isEnabled());
    // N_PastePic is left out of both lists because it depends on the clipboard, not on the
    // instrument's picture. Without a picture, importing stays possible while the other four
    // commands are off.
    for (const char* name : {"N_CopyPic", "N_DeletePic", "N_ZoomPic", "N_PrintPic"})
        QVERIFY2(!action(name)->isEnabled(), name);
    m_panel->setInstrument(1);
    for (const char* name : {"N_ImportPic", "N_CopyPic", "N_DeletePic", "N_ZoomPic", "N_PrintPic"})
        QVERIFY2(action(name)->isEnabled(), name);

    // Without privilege 202 the page has no menu at all.
    m_panel->setEditable(false);
    QCOMPARE(m_panel->contextMenuPolicy(), Qt::PreventContextMenu);
    for (const char* name : {"N_ImportPic", "N_CopyPic", "N_PastePic", "N_DeletePic", "N_ZoomPic", "N_PrintPic"})
        QVERIFY2(!action(name)->isEnabled(), name);
}

void TestPicturePanel::rightClickOnPictureOpensMenu()
{
    showPicturePage();
    m_panel->setInstrument(1);
    auto* menu = m_panel->findChild<QMenu*>(QStringLiteral("PopupMenu_Pic"));
    const QPoint pos(5, 5);
    // Sent to the label rather than the panel, since the picture covers that part of the page; the
    // request has to reach the panel's menu from there.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, image()->mapToGlobal(pos));
    QApplication::sendEvent(image(), &event);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();

    m_panel->setEditable(false);
    QContextMenuEvent again(QContextMenuEvent::Mouse, pos, image()->mapToGlobal(pos));
    QApplication::sendEvent(image(), &again);
    // An absence can't be polled for, so a menu that opens late gets 20 ms to show itself before
    // the check.
    QTest::qWait(20);
    QVERIFY(!menu->isVisible());
}

void TestPicturePanel::enlargeOpensViewerOnTemporaryFile()
{
    showPicturePage();
    m_panel->setInstrument(1);
    const QString temporary = m_home->filePath(QString::fromLatin1(kPictureTempFileName));
    // A default QSize is invalid, so the comparison after the trigger fails if no viewer was ever
    // opened.
    QSize seen;
    bool fileGone = false;
    // Runs while the trigger below is still inside the modal dialog. The file is therefore checked
    // with the viewer open: it must have read the picture and removed the file by then. The
    // reject() lets the trigger return.
    DialogHook::setNextModal([&](QDialog* modal) {
        auto* viewer = qobject_cast<TViewPic_Form*>(modal);
        if (!viewer)
            return;
        seen = viewer->picture().size();
        fileGone = !QFile::exists(temporary);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("预览图片"));
        viewer->reject();
    });
    action("N_ZoomPic")->trigger();
    QCOMPARE(seen, QSize(40, 30));
    QVERIFY(fileGone);
    QVERIFY(!m_panel->hasPendingChange());
}

void TestPicturePanel::viewerZoom()
{
    const QString path = writeFile(QStringLiteral("v.jpg"), encode(makePicture(101, 51, Qt::gray), "jpeg"));
    TViewPic_Form viewer({0, path, 2});
    QCOMPARE(viewer.shownSize(), QSize(101, 51));
    auto* zoomIn = viewer.findChild<QPushButton*>(QStringLiteral("Bt_ZoomIn"));
    auto* zoomOut = viewer.findChild<QPushButton*>(QStringLiteral("Bt_ZoomOut"));
    auto* actual = viewer.findChild<QPushButton*>(QStringLiteral("Bt_Actual"));
    QCOMPARE(zoomIn->text(), QStringLiteral("放大"));
    zoomIn->click();
    zoomIn->click();
    // Scale is counted in tenths, starting at 10. Two steps up give 12, so 101x51 becomes
    // 121.2x61.2, shown as 121x61.
    QCOMPARE(viewer.scaleTenths(), 12);
    QCOMPARE(viewer.shownSize(), QSize(121, 61));
    zoomOut->click();
    zoomOut->click();
    zoomOut->click();
    QCOMPARE(viewer.shownSize(), QSize(91, 46)); // 90.9, 45.9
    // The scale stands at 9, so nine clicks reach 0 and the remaining three must leave it there
    // instead of going negative.
    for (int i = 0; i < 12; ++i)
        zoomOut->click();
    QCOMPARE(viewer.scaleTenths(), 0);
    QCOMPARE(viewer.shownSize(), QSize(0, 0));
    // A picture shrunk to nothing can still be enlarged again: one step up from 0 gives a tenth of
    // the size.
    zoomIn->click();
    QCOMPARE(viewer.shownSize(), QSize(10, 5)); // 10.1, 5.1
    actual->click();
    QCOMPARE(viewer.scaleTenths(), 10);
    QCOMPARE(viewer.shownSize(), QSize(101, 51));
}

// The third value decides the file's fate: with 1 it stays, with 2 it is removed. Both viewers
// load the picture, and both are destroyed before the files are checked.
void TestPicturePanel::viewerDeletesFileOnlyInMode2()
{
    const QByteArray jpeg = encode(makePicture(8, 8, Qt::gray), "jpeg");
    const QString kept = writeFile(QStringLiteral("kept.jpg"), jpeg);
    const QString removed = writeFile(QStringLiteral("removed.jpg"), jpeg);
    {
        TViewPic_Form viewer({0, kept, 1});
        QCOMPARE(viewer.picture().size(), QSize(8, 8));
    }
    {
        TViewPic_Form viewer({0, removed, 2});
        QCOMPARE(viewer.picture().size(), QSize(8, 8));
    }
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(removed));
}

// Creates a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(TestPicturePanel)
#include "tst_picturepanel.moc"

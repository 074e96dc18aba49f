/*
 * Tests storing, listing, viewing and deleting the file attachments kept in JianDingRiQi_File,
 * both through the storage functions and through the two forms built on them. A typical test
 * writes a source file, stores it with add() under a catalog id, and checks the row or what a form
 * does with it. init() provides fresh folders, points TARVEX_HOME at one of them and replaces the
 * shell opener with a recorder, so a viewed file ends up in m_opened instead of starting a
 * program. Answers and file names for dialogs are queued in DialogHook before the call that asks
 * for them.
 */
#include "TestDatabase.h"

#include "access/Session.h"
#include "documents/StoredFiles.h"
#include "documents/ui/FileTypeIcons.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "ledger/ui/TAdd_JianDingRiQiFile_Form.h"
#include "ledger/ui/TJiChu_JianDingRiQi_File_Form.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvex;
using namespace tarvex::test;

namespace {

const QString mainName = QString::fromLatin1(MainConnectionName);

// Every file below a folder, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden and System are included so that dot files and broken links show up too. Folders are
    // not listed, so an empty folder left behind goes unnoticed by the tests that compare these
    // lists.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, and callers compare whole lists.
    files.sort();
    return files;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a data-driven one. A slot ending in _data only supplies rows for the slot it is
// named after. Helpers therefore have to stay outside the slots section, or they would be taken
// for tests.
class TestCalibrationFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addStoresRow();
    void fileIdFollowsLargest();
    void extensionInLowerCase_data();
    void extensionInLowerCase();
    void listShowsOwnFilesOnly();
    void viewWritesIntoEmptiedTempFolder();
    void viewUsesEditedNameWithoutExtension();
    void viewedFilePrivateWhateverTheUmask();
    void storedNameCannotEscapeTempFolder_data();
    void storedNameCannotEscapeTempFolder();
    void missingFileOpensNothing();

    void windowListsFilesWithIcons();
    void viewAndDeleteNeedSelection();
    void readOnlyWithoutEditRight();
    void addDialogStoresChosenFile();
    void addDialogWithoutPathWarns();
    void addDialogSaveErrorClosesCancelled();
    void deleteAsksFirst();
    void deleteErrorKeepsItem();
    void doubleClickViews();

private:
    QSqlDatabase db() const { return MainDatabase(); }
    QString writeSource(const QString& name, const QByteArray& bytes);
    int add(int catalogId, const QString& source, const QString& name);
    // Only builds the path. A test that needs the folder beforehand creates it itself.
    QString tempFolder() const { return m_home + QStringLiteral("/temp"); }

    // Held by pointer so that each test gets a new folder and cleanup() can delete the old one
    // with its contents.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_home;
    // Separate from m_root, so source files never appear in the listings that look for files
    // written outside the temp folder.
    std::unique_ptr<QTemporaryDir> m_sources;
    TestDatabase* m_db = nullptr; // the executable's shared database
    // Paths handed to the shell opener, oldest first.
    QStringList m_opened;
};

void TestCalibrationFiles::init()
{
    // Clears what an earlier test left queued or recorded, so that shown() and lastText() speak of
    // the current test only.
    DialogHook::reset();
    DialogHook::setQuiet(true);
    // The application folder sits one level down so that escapes above it can be seen.
    m_root = std::make_unique<QTemporaryDir>();
    m_home = m_root->filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(m_home));
    // Set before any form is created, because the forms get no folder argument and the tests
    // expect their output below m_home.
    qputenv("TARVEX_HOME", m_home.toUtf8());
    m_sources = std::make_unique<QTemporaryDir>();
    QString dbError;
    // The file table has to be empty after this call: addStoresRow() expects the first id to be 1,
    // and the add dialog tests expect a count of 0.
    m_db = SharedTestDatabase(&dbError, mainName);
    QVERIFY2(m_db, qPrintable(dbError));
    // add() passes this account on as the operator, and addStoresRow() looks for it in the
    // Operator column.
    CurrentSession().CurrentAccount = QStringLiteral("张工");
    m_opened.clear();
    // Returning true reports a successful opening, so the forms take their normal path while
    // nothing is launched.
    SetShellOpener([this](const QString& path) {
        m_opened << path;
        return true;
    });
}

void TestCalibrationFiles::cleanup()
{
    // The installed lambda captures this, so it must not outlive the test object.
    SetShellOpener({});
    m_db = nullptr;
    qunsetenv("TARVEX_HOME");
    m_root.reset();
    m_sources.reset();
}

// Returns the full path, or an empty string if the file could not be written completely. The local
// QFile closes on return, so the bytes are on disk before the caller passes the path on.
QString TestCalibrationFiles::writeSource(const QString& name, const QByteArray& bytes)
{
    const QString path = m_sources->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Stores a file for the current account and returns its new id, or 0 on failure. The error goes to
// the log, because most callers only compare the id or the later listing.
int TestCalibrationFiles::add(int catalogId, const QString& source, const QString& name)
{
    QString error;
    const TFileData data =
        AddStoredFile(db(), CalibrationFileTable(), catalogId, source, name, CurrentSession().CurrentAccount, &error);
    if (data.FileID == 0)
        qWarning() << error;
    return data.FileID;
}

void TestCalibrationFiles::addStoresRow()
{
    const QByteArray bytes("PK\x03\x04 spreadsheet bytes \x00\xFF", 30);
    const QString source = writeSource(QStringLiteral("原始记录.XLS"), bytes);
    // A second of slack on both sides keeps the comparison valid if the stored time loses its
    // milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const TFileData data = AddStoredFile(db(), CalibrationFileTable(), 17, source, QStringLiteral("  原始记录  "),
                                         CurrentSession().CurrentAccount, nullptr);
    // The first id in an empty table is 1. The name comes back without the surrounding spaces, and
    // the extension comes from the source path in lower case, not from the name, which has none.
    QCOMPARE(data.FileID, 1);
    QCOMPARE(data.FileName, QStringLiteral("原始记录"));
    QCOMPARE(data.FileExt, QStringLiteral(".xls"));
    QSqlQuery q =
        Exec(db(), QStringLiteral("SELECT CatalogID, FileType, FileName, Operator, AddTime, FileContent, FileExt "
                                  "FROM JianDingRiQi_File WHERE FileID = 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 17);
    // FileType receives the catalog id as well, so both columns hold 17.
    QCOMPARE(q.value(1).toInt(), 17);
    QCOMPARE(q.value(2).toString(), QStringLiteral("原始记录"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("张工"));
    const QDateTime added = ToDateTime(q.value(4));
    QVERIFY(added >= before && added <= QDateTime::currentDateTime().addSecs(1));
    // The content must survive byte for byte, including the zero byte, which a text column or a C
    // string would cut off.
    QCOMPARE(q.value(5).toByteArray(), bytes);
    QCOMPARE(q.value(6).toString(), QStringLiteral(".xls"));
}

void TestCalibrationFiles::fileIdFollowsLargest()
{
    const QString source = writeSource(QStringLiteral("a.doc"), "doc");
    // The existing row belongs to catalog 3 and the new ones to catalog 5. Ids are thus counted
    // over the whole table: the largest is 41, so the next two are 42 and 43.
    QVERIFY(ExecOk(db(),
                   QStringLiteral("INSERT INTO JianDingRiQi_File (FileID, CatalogID, FileName) VALUES (41, 3, 'x')")));
    QCOMPARE(add(5, source, QStringLiteral("a.doc")), 42);
    QCOMPARE(add(5, source, QStringLiteral("b.doc")), 43);
}

void TestCalibrationFiles::extensionInLowerCase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ext");
    QTest::newRow("upper") << "REPORT.DOC"
                           << ".doc";
    // Only the part after the last dot counts, so ".2024" stays out of the extension.
    QTest::newRow("two dots") << "scan.2024.JPG"
                              << ".jpg";
    // A NULL column would pass as well, since it reads back as an empty string.
    QTest::newRow("none") << "README"
                          << "";
    QTest::newRow("chinese") << "证书.Gif"
                             << ".gif";
}

void TestCalibrationFiles::extensionInLowerCase()
{
    QFETCH(QString, file);
    QFETCH(QString, ext);
    // The same text serves as source file name and display name, so this test does not show which
    // of them supplies the extension; viewUsesEditedNameWithoutExtension() does.
    const int id = add(1, writeSource(file, "x"), file);
    QVERIFY(id > 0);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileExt FROM JianDingRiQi_File WHERE FileID = :id"),
                         {{QStringLiteral(":id"), id}})
                 .toString(),
             ext);
}

void TestCalibrationFiles::listShowsOwnFilesOnly()
{
    const QString source = writeSource(QStringLiteral("a.doc"), "doc");
    // The row of catalog 8 is added between the two of catalog 7, so a missing filter would give
    // three files, and the order of the remaining two shows that they are listed as added.
    add(7, source, QStringLiteral("一"));
    add(8, source, QStringLiteral("别的记录"));
    add(7, source, QStringLiteral("二"));
    QList<StoredFileItem> files;
    QVERIFY(ListStoredFiles(db(), CalibrationFileTable(), 7, &files, nullptr));
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).name, QStringLiteral("一"));
    QCOMPARE(files.at(1).name, QStringLiteral("二"));
    QCOMPARE(files.at(1).ext, QStringLiteral(".doc"));
}

void TestCalibrationFiles::viewWritesIntoEmptiedTempFolder()
{
    const int first = add(1, writeSource(QStringLiteral("first.jpg"), "one"), QStringLiteral("first.jpg"));
    const int second = add(1, writeSource(QStringLiteral("second.doc"), "two"), QStringLiteral("检定报告.doc"));
    // The leftover file sits two folders deep, so emptying the temp folder has to work recursively
    // to pass.
    QVERIFY(QDir().mkpath(tempFolder() + QStringLiteral("/old/deeper")));
    QFile stale(tempFolder() + QStringLiteral("/old/deeper/stale.txt"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();

    TJiChu_JianDingRiQi_File_Form form(1);
    form.fileList()->setCurrentRow(0);
    // Confirms that row 0 really is the file added first before its content is judged.
    QCOMPARE(TJiChu_JianDingRiQi_File_Form::fileIdOf(form.fileList()->currentItem()), first);
    form.viewSelected();
    QCOMPARE(filesBelow(tempFolder()), QStringList{QStringLiteral("first.jpg")});
    form.fileList()->setCurrentRow(1);
    QCOMPARE(TJiChu_JianDingRiQi_File_Form::fileIdOf(form.fileList()->currentItem()), second);
    form.viewSelected();
    // Only the file viewed last stays, and the desktop was asked to open it.
    QCOMPARE(filesBelow(tempFolder()), QStringList{QStringLiteral("检定报告.doc")});
    QCOMPARE(m_opened.size(), 2);
    // Both sides are made canonical, because the temporary directory may be reached through a
    // symbolic link.
    QCOMPARE(QFileInfo(m_opened.last()).canonicalFilePath(),
             QFileInfo(tempFolder() + QStringLiteral("/检定报告.doc")).canonicalFilePath());
    QFile viewed(m_opened.last());
    QVERIFY(viewed.open(QIODevice::ReadOnly));
    // Reading the bytes back proves that the second row's content was written, not just a file
    // with its name.
    QCOMPARE(viewed.readAll(), QByteArray("two"));
}

void TestCalibrationFiles::viewUsesEditedNameWithoutExtension()
{
    // The display name has no extension while the source has one. The row keeps ".bmp" from the
    // source, yet the file for viewing is called exactly by its display name, with nothing
    // appended.
    const int id = add(2, writeSource(QStringLiteral("scan.bmp"), "bmp"), QStringLiteral("检定证书"));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileExt FROM JianDingRiQi_File WHERE FileID = :id"),
                         {{QStringLiteral(":id"), id}})
                 .toString(),
             QStringLiteral(".bmp"));
    QVERIFY(QDir().mkpath(tempFolder()));
    const QString path = WriteStoredFileForViewing(db(), CalibrationFileTable(), id, tempFolder(), nullptr);
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("检定证书"));
}

// A certificate viewed is for the user's eyes only, in a folder others cannot list.
void TestCalibrationFiles::viewedFilePrivateWhateverTheUmask()
{
    const int id = add(2, writeSource(QStringLiteral("cert.pdf"), "pdf"), QStringLiteral("证书.pdf"));
    // With this mask a plain mkpath() gives 0755 and a plainly created file 0644. The expected
    // 0700 and 0600 can then only come from the code under test, which must also tighten a folder
    // that already exists.
    const mode_t saved = ::umask(022);
    // The folder as an earlier build left it.
    const bool made = QDir().mkpath(tempFolder());
    const QString path =
        made ? WriteStoredFileForViewing(db(), CalibrationFileTable(), id, tempFolder(), nullptr) : QString();
    ::umask(saved);
    // Checked only after the mask is restored: a failing QVERIFY returns at once and would leave
    // the changed mask to the following tests.
    QVERIFY(made);
    QVERIFY(!path.isEmpty());
    // Gives the permission bits including setuid, setgid and sticky, without the file type, or -1
    // if stat() fails, which matches no expected mode.
    const auto mode = [](const QString& file) {
        struct stat st = {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(mode(tempFolder()), 0700);
    QCOMPARE(mode(path), 0600);
}

// Each row pairs a name as found in the database with the file name that must appear in the temp
// folder. Both slash and backslash separate folders and only the last part is kept; what remains
// is then cleaned of characters and forms that are unsuitable for a file name.
void TestCalibrationFiles::storedNameCannotEscapeTempFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("parent folders") << "../../etc/x"
                                    << "x";
    QTest::newRow("backslashes") << "..\\..\\x.doc"
                                 << "x.doc";
    QTest::newRow("drive") << "C:\\x"
                           << "x";
    // There is no separator here, so nothing is cut off and the colon is replaced: "C:x" becomes
    // "C_x", while "C:\x" above is reduced to "x".
    QTest::newRow("drive relative") << "C:x"
                                    << "C_x";
    QTest::newRow("sub-folder") << "a/b"
                                << "b";
    QTest::newRow("absolute") << "/tmp/evil.doc"
                              << "evil.doc";
    // Names with nothing usable left fall back to "file.doc". The same happens to ".", to an empty
    // name and to "x/", whose last part is empty.
    QTest::newRow("dot dot") << ".."
                             << "file.doc";
    QTest::newRow("dot") << "."
                         << "file.doc";
    QTest::newRow("trailing slash") << "x/"
                                    << "file.doc";
    // One underscore per character: the two control characters after "a" give two, the tab gives
    // one.
    QTest::newRow("control characters") << QStringLiteral("a\x01\nb\tc.doc") << "a__b_c.doc";
    QTest::newRow("reserved device") << "CON.doc"
                                     << "_CON.doc";
    // The "<" gives the underscore before the 1, and the six characters from ">" to "|" give the
    // six after it.
    QTest::newRow("forbidden characters") << "报告<1>:\"?*|.doc"
                                          << "报告_1______.doc";
    QTest::newRow("trailing dots and spaces") << "x. . "
                                              << "x";
    QTest::newRow("empty") << ""
                           << "file.doc";
    // The character takes three bytes in UTF-8, so the full name would need 754 bytes. Shortened
    // to 78 characters it takes 238 with ".doc", below the 255 bytes that common Linux file
    // systems allow, and the extension survives.
    QTest::newRow("long") << QString(250, QChar(u'检')) + QStringLiteral(".doc")
                          << QString(78, QChar(u'检')) + QStringLiteral(".doc");
    QTest::newRow("chinese kept") << "检定证书 2024.doc"
                                  << "检定证书 2024.doc";
}

void TestCalibrationFiles::storedNameCannotEscapeTempFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    // Stored under a harmless name first; the update below then puts the test name into the row
    // directly, bypassing whatever AddStoredFile() does to names.
    const int id = add(3, writeSource(QStringLiteral("s.doc"), "content"), QStringLiteral("placeholder"));
    // Names come from the database: another program or an old version may have written anything.
    QVERIFY(ExecOk(db(), QStringLiteral("UPDATE JianDingRiQi_File SET FileName = :n WHERE FileID = :id"),
                   {{QStringLiteral(":n"), stored}, {QStringLiteral(":id"), id}}));
    // Taken from m_root, one level above the application folder, so that a file written through
    // "../" would be noticed.
    const QStringList before = filesBelow(m_root->path());

    TJiChu_JianDingRiQi_File_Form form(3);
    form.fileList()->setCurrentRow(0);
    form.viewSelected();
    QCOMPARE(m_opened.size(), 1);
    const QFileInfo opened(m_opened.first());
    // The left side is not made canonical, so the opener must already receive a resolved path
    // directly inside the temp folder.
    QCOMPARE(opened.absolutePath(), QFileInfo(tempFolder()).canonicalFilePath());
    QCOMPARE(opened.fileName(), written);
    QCOMPARE(filesBelow(tempFolder()), QStringList{written});
    // Nothing else appeared anywhere around the application folder.
    QStringList after = filesBelow(m_root->path());
    // Paths are relative to m_root, hence the "app/temp/" prefix. With the expected file taken
    // out, both lists must be equal.
    after.removeAll(QStringLiteral("app/temp/") + written);
    QCOMPARE(after, before);
}

void TestCalibrationFiles::missingFileOpensNothing()
{
    QVERIFY(QDir().mkpath(tempFolder()));
    QString error;
    // No row has id 999 in this test. Failure is reported by an empty path together with an error
    // text, and callers have to test the path before opening it.
    QVERIFY(WriteStoredFileForViewing(db(), CalibrationFileTable(), 999, tempFolder(), &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestCalibrationFiles::windowListsFilesWithIcons()
{
    // Five types with an icon come first and ".txt" last, so rows 0 to 4 must have icons and row 5
    // none. The loops below rely on this order.
    for (const char* file : {"a.doc", "b.xls", "c.bmp", "d.jpg", "e.gif", "f.txt"})
        add(4, writeSource(QString::fromLatin1(file), "x"), QString::fromLatin1(file));
    TJiChu_JianDingRiQi_File_Form form(4);
    QCOMPARE(form.windowTitle(), QStringLiteral("检定记录附件"));
    QListWidget* list = form.fileList();
    QCOMPARE(list->count(), 6);
    QCOMPARE(list->item(0)->text(), QStringLiteral("a.doc"));
    for (int i = 0; i < 5; ++i)
        QVERIFY2(!list->item(i)->icon().isNull(), qPrintable(list->item(i)->text()));
    // Each of the five types looks different; others have no icon.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            QVERIFY(list->item(i)->icon().pixmap(32).toImage() != list->item(j)->icon().pixmap(32).toImage());
    QVERIFY(StoredFileIcon(QStringLiteral(".txt")).isNull());
    const QImage blank = list->item(5)->icon().pixmap(32).toImage();
    // The list item may carry no icon at all or a transparent one; both count as blank.
    QVERIFY(blank.isNull() || blank.pixelColor(16, 16).alpha() == 0);
}

void TestCalibrationFiles::viewAndDeleteNeedSelection()
{
    add(4, writeSource(QStringLiteral("a.doc"), "x"), QStringLiteral("a.doc"));
    TJiChu_JianDingRiQi_File_Form form(4);
    // The form's widgets and actions are found by object name, so renaming one in the form makes
    // findChild() return null here.
    auto* view = form.findChild<QPushButton*>(QStringLiteral("Bt_View"));
    auto* remove = form.findChild<QPushButton*>(QStringLiteral("Bt_Delete"));
    auto* viewAction = form.findChild<QAction*>(QStringLiteral("N_ViewFile"));
    // Opening the window selects nothing, even though one file is listed. The buttons and the menu
    // action must follow the selection together.
    QVERIFY(!view->isEnabled() && !remove->isEnabled() && !viewAction->isEnabled());
    form.fileList()->setCurrentRow(0);
    QVERIFY(view->isEnabled() && remove->isEnabled() && viewAction->isEnabled());
    // Adding does not depend on a selection.
    QVERIFY(form.findChild<QAction*>(QStringLiteral("N_AddFile"))->isEnabled());
}

// Without the ledger's edit right the files can be viewed, never added or deleted.
void TestCalibrationFiles::readOnlyWithoutEditRight()
{
    const int id = add(4, writeSource(QStringLiteral("a.doc"), "x"), QStringLiteral("a.doc"));
    // The last argument withholds the edit right. A row is selected next, so that a disabled
    // delete button is due to the missing right and not to a missing selection.
    TJiChu_JianDingRiQi_File_Form form(4, nullptr, false);
    form.fileList()->setCurrentRow(0);
    QVERIFY(form.findChild<QPushButton*>(QStringLiteral("Bt_View"))->isEnabled());
    QVERIFY(form.findChild<QAction*>(QStringLiteral("N_ViewFile"))->isEnabled());
    for (const char* name : {"Bt_Add", "Bt_Delete"})
        QVERIFY2(!form.findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
    for (const char* name : {"N_AddFile", "N_DeleteFile"})
        QVERIFY2(!form.findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
    // Called directly (a key, a stray signal), they still change nothing.
    form.deleteSelected();
    form.addFile();
    // No dialog at all may have appeared: the right is checked before the question about deleting
    // and before the add dialog.
    QVERIFY(DialogHook::shown().isEmpty());
    QCOMPARE(form.fileList()->count(), 1);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM JianDingRiQi_File WHERE FileID = :id"),
                         {{QStringLiteral(":id"), id}})
                 .toInt(),
             1);
}

void TestCalibrationFiles::addDialogStoresChosenFile()
{
    const QString source = writeSource(QStringLiteral("送检单.doc"), "doc bytes");
    TAdd_JianDingRiQiFile_Form dialog(9);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("\"添加\"附件"));
    dialog.show();
    // Must be queued before browse(), which takes its file name from the hook.
    DialogHook::setNextFileName(source);
    dialog.browse();
    QCOMPARE(DialogHook::shown().last().caption, QStringLiteral("浏览"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_FileName"));
    // browse() proposes the file name with its extension, without the folder.
    QCOMPARE(name->text(), QStringLiteral("送检单.doc"));
    // The edited name has outer spaces and no extension. confirm() trims the spaces, and ".doc"
    // still comes from the chosen path.
    name->setText(QStringLiteral(" 送检单（第二次） "));
    dialog.confirm();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.fileData().FileName, QStringLiteral("送检单（第二次）"));
    QCOMPARE(dialog.fileData().FileExt, QStringLiteral(".doc"));
    QList<StoredFileItem> files;
    QVERIFY(ListStoredFiles(db(), CalibrationFileTable(), 9, &files, nullptr));
    QCOMPARE(files.size(), 1);
    // The dialog hands back the id of the new row, so its caller can identify the file without
    // searching by name.
    QCOMPARE(files.first().fileId, dialog.fileData().FileID);
}

void TestCalibrationFiles::addDialogWithoutPathWarns()
{
    TAdd_JianDingRiQiFile_Form dialog(9);
    dialog.show();
    // Confirmed without browse(), so no path is set. The dialog warns and stays open for another
    // try, and nothing is stored.
    dialog.confirm();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("请选择文件！"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM JianDingRiQi_File")).toInt(), 0);
}

void TestCalibrationFiles::addDialogSaveErrorClosesCancelled()
{
    TAdd_JianDingRiQiFile_Form dialog(9);
    dialog.show();
    // browse() accepts the path although no such file exists, so the failure arises only when
    // confirm() tries to store it.
    DialogHook::setNextFileName(m_sources->filePath(QStringLiteral("gone.doc"))); // never written
    dialog.browse();
    dialog.confirm();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("保存出错！"));
    // Rejected is also the result of a dialog that was never finished, so this check is what shows
    // that the dialog closed.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM JianDingRiQi_File")).toInt(), 0);
}

void TestCalibrationFiles::deleteAsksFirst()
{
    add(6, writeSource(QStringLiteral("a.doc"), "x"), QStringLiteral("检定报告"));
    add(6, writeSource(QStringLiteral("b.doc"), "y"), QStringLiteral("其他"));
    TJiChu_JianDingRiQi_File_Form form(6);
    form.fileList()->setCurrentRow(0);
    // The refusal comes first. It must leave both items and the selection in place, since the
    // second call deletes the same row without selecting it again.
    DialogHook::setNextAnswer(false);
    form.deleteSelected();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("真的要删除：检定报告 吗？"));
    QCOMPARE(form.fileList()->count(), 2);
    DialogHook::setNextAnswer(true);
    form.deleteSelected();
    QCOMPARE(form.fileList()->count(), 1);
    QCOMPARE(form.fileList()->item(0)->text(), QStringLiteral("其他"));
    // The table is checked as well as the list, because an item could vanish from the window while
    // its row remained.
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM JianDingRiQi_File WHERE CatalogID = 6")).toInt(),
             1);
}

void TestCalibrationFiles::deleteErrorKeepsItem()
{
    TARVEX_OPEN_TEST_DB(own, true, mainName); // changes the schema: a database of its own
    add(6, writeSource(QStringLiteral("a.doc"), "x"), QStringLiteral("检定报告"));
    TJiChu_JianDingRiQi_File_Form form(6);
    form.fileList()->setCurrentRow(0);
    // The statement fails: the table is not there any more.
    QSqlQuery ddl(db());
    // Renamed only after the form has filled its list, as otherwise there would be no item to
    // select and delete.
    QVERIFY2(ddl.exec(QStringLiteral("ALTER TABLE JianDingRiQi_File RENAME TO JianDingRiQi_File_Gone")),
             qPrintable(ddl.lastError().text()));
    // The question is answered with yes, so the failure comes from the database and not from a
    // refusal. The item must stay, because its file was not deleted.
    DialogHook::setNextAnswer(true);
    form.deleteSelected();
    QCOMPARE(DialogHook::lastText(), QStringLiteral("删除文件出错！"));
    QCOMPARE(form.fileList()->count(), 1);
}

void TestCalibrationFiles::doubleClickViews()
{
    add(5, writeSource(QStringLiteral("a.gif"), "GIF89a"), QStringLiteral("标识.gif"));
    TJiChu_JianDingRiQi_File_Form form(5);
    // The list has to be shown and laid out before item rectangles mean anything. They are in
    // viewport coordinates, which is why the clicks go to the viewport.
    form.show();
    QListWidget* list = form.fileList();
    const QRect rect = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    // Exactly one opening: the single click before must not view the file, and the double click
    // must not do so twice.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(QFileInfo(m_opened.first()).fileName(), QStringLiteral("标识.gif"));
}

// Creates the QApplication that the forms need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCalibrationFiles)
#include "tst_calibrationfiles.moc"

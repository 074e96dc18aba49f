/*
 * Drives the document manager form, the file list and the add-file dialog against a test database,
 * with the shell opener replaced by a lambda and dialogs answered through DialogHook. The init
 * slot gives each test new home and source folders, and the tests write small files with source,
 * store them through AddStoredFile or the widgets, then compare tables, list items and the temp
 * folder. An answer or file name for a dialog has to be queued before the call that raises the
 * dialog.
 */
#include "TestDatabase.h"

#include "access/Session.h"
#include "documents/DocumentTypes.h"
#include "documents/StoredFiles.h"
#include "documents/ui/CatalogTreeView.h"
#include "documents/ui/StoredFileList.h"
#include "documents/ui/TAdd_FileManage_Form.h"
#include "documents/ui/TSys_FileManage_Form.h"
#include "foundation/database/Database.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

const QString mainName = QString::fromLatin1(MainConnectionName);

QSqlDatabase db()
{
    return MainDatabase();
}

// Returns the bare names of everything directly in the folder, subfolders and hidden entries
// included, so a leftover folder breaks an exact comparison just as a leftover file does. A
// missing folder gives an empty list.
QStringList filesIn(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        out << info.fileName();
    return out;
}

} // namespace

// The document manager and the document list and add-file dialog it shares
// with the certificate and standards registers.
class TestDocumentManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and does so again for each
    // data row, so rows do not share folders or opener results.
    void init();
    void cleanup();

    void fileIdsRunAcrossCatalogs();
    void extensionStoredInLowerCase_data();
    void extensionStoredInLowerCase();
    void twoViewsLeaveOneFileInTemp_data();
    void twoViewsLeaveOneFileInTemp();
    void storedNameCannotLeaveTempFolder();
    void openFailureMessages_data();
    void openFailureMessages();
    void noViewerOffersSaveAs_data();
    void noViewerOffersSaveAs();
    void droppedFoldersAreSkipped();
    void findByNameAcrossCatalogs();
    void renameInPlaceStoresCaption();
    void renameTooLongKeepsTheName();
    void deleteSelectedFiles();
    void addDialog();
    void rootShowsWelcomePage();
    void catalogDeleteTakesSubtreeFiles();

private:
    QString source(const QString& name, const QByteArray& bytes = "content");
    int catalog(int id, int parent);

    // The folder TARVEX_HOME points to; viewed files land in its "temp" subfolder. Assigning a new
    // one in init deletes the previous test's folder with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_sources;
    QStringList m_opened;
    // What the replaced opener reports; false plays a system where no program opens the file.
    bool m_openResult = true;
};

void TestDocumentManager::init()
{
    // The tests expect ids that start at 1 and exact row counts, so each one depends on starting
    // without files of an earlier test.
    TARVEX_SHARED_TEST_DB(shared, mainName);
    DialogHook::reset();
    DialogHook::setQuiet(true);
    CurrentSession().CurrentAccount = QStringLiteral("张工");
    m_home = std::make_unique<QTemporaryDir>();
    m_sources = std::make_unique<QTemporaryDir>();
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
    m_opened.clear();
    m_openResult = true;
    // The result is read when the opener is called, so a test may set m_openResult to false after
    // init. The lambda captures this, which is why cleanup puts an empty function in its place.
    SetShellOpener([this](const QString& path) {
        m_opened << path;
        return m_openResult;
    });
}

void TestDocumentManager::cleanup()
{
    SetShellOpener({});
    qunsetenv("TARVEX_HOME");
}

// Writes the bytes to a file of that name in m_sources and returns its full path, also when the
// file could not be opened. A second call with the same name overwrites the first file.
QString TestDocumentManager::source(const QString& name, const QByteArray& bytes)
{
    const QString path = m_sources->filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    // The destructor of f closes the file on return, so the bytes are on disk before the caller
    // uses the path.
    return path;
}

// Inserts a category row directly, with its id as its name; parent 0 puts it at the top level.
// Tests that use the form call this before they build it, so the tree can find the category.
int TestDocumentManager::catalog(int id, int parent)
{
    ExecOk(db(), QStringLiteral("INSERT INTO Experience_Catalog (ID, ParentID, Name, Code) VALUES (:i, :p, :n, '')"),
           {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), parent}, {QStringLiteral(":n"), QString::number(id)}});
    return id;
}

// File ids count through the whole table, not per catalog: files in catalogs 1 and 2 get the ids 1
// and 2, where a count per catalog would give 1 twice.
void TestDocumentManager::fileIdsRunAcrossCatalogs()
{
    const StoredFileTable& table = DocumentFileTable();
    const TFileData first = AddStoredFile(db(), table, 1, source(QStringLiteral("a.doc")), QStringLiteral("a"),
                                          QStringLiteral("张工"), nullptr);
    const TFileData second = AddStoredFile(db(), table, 2, source(QStringLiteral("b.doc")), QStringLiteral("b"),
                                           QStringLiteral("张工"), nullptr);
    QCOMPARE(first.FileID, 1);
    QCOMPARE(second.FileID, 2);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileType FROM Experience_File WHERE FileID = 2")).toInt(), 2);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT Operator FROM Experience_File WHERE FileID = 2")).toString(),
             QStringLiteral("张工"));
}

void TestDocumentManager::extensionStoredInLowerCase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("icon");
    // Qt Test's own stream operator turns these char literals into QString and reads them as
    // UTF-8, so the Chinese names survive.
    QTest::newRow("XLS") << "记录.XLS"
                         << ".xls" << 1;
    QTest::newRow("Doc") << "报告.Doc"
                         << ".doc" << 0;
    QTest::newRow("docx") << "报告.docx"
                          << ".docx" << 5;
    QTest::newRow("XLSX") << "台帐.XLSX"
                          << ".xlsx" << 6;
    QTest::newRow("pdf") << "证书.pdf"
                         << ".pdf" << 7;
    QTest::newRow("PNG") << "扫描.PNG"
                         << ".png" << 8;
    QTest::newRow("gif") << "a.gif"
                         << ".gif" << 4;
    QTest::newRow("txt") << "说明.txt"
                         << ".txt" << -1;
    // A name without a dot is stored with an empty extension, and the whole name remains as the
    // file name.
    QTest::newRow("none") << "README"
                          << "" << -1;
}

void TestDocumentManager::extensionStoredInLowerCase()
{
    QFETCH(QString, file);
    QFETCH(QString, ext);
    QFETCH(int, icon);
    for (const StoredFileTable* table : {&DocumentFileTable(), &CertificateFileTable(), &StandardFileTable()}) {
        const TFileData data = AddStoredFile(db(), *table, 3, source(file), QString(), QStringLiteral("张工"), nullptr);
        QVERIFY(data.FileID > 0);
        // Without a typed name the file's own name, without its extension.
        QCOMPARE(data.FileName, QFileInfo(file).completeBaseName());
        // The table name goes in through arg because SQL cannot bind identifiers; the id is a
        // value and is bound.
        QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileExt FROM %1 WHERE FileID = :f").arg(table->table),
                             {{QStringLiteral(":f"), data.FileID}})
                     .toString(),
                 ext);
    }
    QCOMPARE(DocumentIconIndex(ext), icon);
}

// The number is an index into the tables array of the test, so both must keep the same order.
void TestDocumentManager::twoViewsLeaveOneFileInTemp_data()
{
    QTest::addColumn<int>("which"); // 0 manager, 1 certificates, 2 standards
    QTest::newRow("document manager") << 0;
    QTest::newRow("certificate documents") << 1;
    QTest::newRow("standard documents") << 2;
}

// After each view the temp folder holds just the copy of the file viewed last, named by stored
// name plus extension (第一 and .doc give 第一.doc), whatever lay there before.
void TestDocumentManager::twoViewsLeaveOneFileInTemp()
{
    QFETCH(int, which);
    const StoredFileTable* tables[] = {&DocumentFileTable(), &CertificateFileTable(), &StandardFileTable()};
    const StoredFileTable& table = *tables[which];
    AddStoredFile(db(), table, 4, source(QStringLiteral("一.doc"), "one"), QStringLiteral("第一"),
                  QStringLiteral("张工"), nullptr);
    AddStoredFile(db(), table, 4, source(QStringLiteral("二.xls"), "two"), QStringLiteral("第二"),
                  QStringLiteral("张工"), nullptr);
    const QString temp = m_home->filePath(QStringLiteral("temp"));
    // A nested folder is planted because it takes a recursive delete to remove; QDir::rmdir fails
    // on a folder that has contents.
    QVERIFY(QDir().mkpath(temp + QStringLiteral("/stale/deeper")));

    StoredFileList list(table, {});
    list.setOwner(4);
    QCOMPARE(list.list()->count(), 2);
    // The list is ordered by extension, so row 0 is the .doc file and row 1 the .xls file.
    list.list()->setCurrentRow(0);
    list.viewSelected();
    QCOMPARE(filesIn(temp), QStringList{QStringLiteral("第一.doc")});
    list.list()->setCurrentRow(1);
    list.viewSelected();
    QCOMPARE(filesIn(temp), QStringList{QStringLiteral("第二.xls")});
    QCOMPARE(m_opened.size(), 2);
    // Reads the very path the opener received, which shows that the second file's bytes were
    // written and not the first file's under a new name.
    QFile viewed(m_opened.last());
    QVERIFY(viewed.open(QIODevice::ReadOnly));
    QCOMPARE(viewed.readAll(), QByteArray("two"));
}

// A stored name or extension may contain path parts. The copy must still land directly in temp,
// and the home folder must gain no other entry.
void TestDocumentManager::storedNameCannotLeaveTempFolder()
{
    const int id = AddStoredFile(db(), DocumentFileTable(), 5, source(QStringLiteral("x.doc")), QStringLiteral("x"),
                                 QStringLiteral("张工"), nullptr)
                       .FileID;
    // Written by UPDATE because AddStoredFile takes the extension from the source path and so
    // cannot be given this one.
    QVERIFY(ExecOk(db(), QStringLiteral("UPDATE Experience_File SET FileName = :n, FileExt = :e WHERE FileID = :f"),
                   {{QStringLiteral(":n"), QStringLiteral("../../outside")},
                    {QStringLiteral(":e"), QStringLiteral("/../../evil.doc")},
                    {QStringLiteral(":f"), id}}));
    StoredFileList list(DocumentFileTable(), {});
    list.setOwner(5);
    list.list()->setCurrentRow(0);
    list.viewSelected();
    QCOMPARE(m_opened.size(), 1);
    // Taken after the view, since canonicalFilePath returns an empty string for a path that does
    // not exist and the test does not create temp itself.
    const QString temp = QFileInfo(m_home->filePath(QStringLiteral("temp"))).canonicalFilePath();
    QCOMPARE(QFileInfo(m_opened.first()).absolutePath(), temp);
    QCOMPARE(filesIn(m_home->path()), QStringList{QStringLiteral("temp")});
    QCOMPARE(filesIn(temp).size(), 1);
}

// Extensions fall into groups that share a message; .txt and a missing extension get the general
// one. The text for .pdf is covered by noViewerOffersSaveAs.
void TestDocumentManager::openFailureMessages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("doc") << "a.doc"
                         << "无法打开文件，可能是系统中未安装Word！";
    QTest::newRow("docx") << "a.docx"
                          << "无法打开文件，可能是系统中未安装Word！";
    QTest::newRow("xls") << "a.xls"
                         << "无法打开文件，可能是系统中未安装Excel！";
    QTest::newRow("xlsx") << "a.xlsx"
                          << "无法打开文件，可能是系统中未安装Excel！";
    QTest::newRow("bmp") << "a.bmp"
                         << "无法打开图片，系统中没有可以查看它的程序！";
    QTest::newRow("jpg") << "a.jpg"
                         << "无法打开图片，系统中没有可以查看它的程序！";
    QTest::newRow("gif") << "a.gif"
                         << "无法打开图片，系统中没有可以查看它的程序！";
    QTest::newRow("png") << "a.png"
                         << "无法打开图片，系统中没有可以查看它的程序！";
    QTest::newRow("txt") << "a.txt"
                         << "文件不存在，无法打开文件！";
    QTest::newRow("no extension") << "a"
                                  << "文件不存在，无法打开文件！";
}

void TestDocumentManager::openFailureMessages()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    AddStoredFile(db(), CertificateFileTable(), 6, source(file), QStringLiteral("文件"), QStringLiteral("张工"),
                  nullptr);
    m_openResult = false;
    StoredFileList list(CertificateFileTable(), {});
    list.setOwner(6);
    list.list()->setCurrentRow(0);
    DialogHook::clearShown();
    list.viewSelected();
    QCOMPARE(m_opened.size(), 1);
    // An empty message column means no dialog at all. It is treated apart because a list with one
    // empty string does not equal an empty list.
    QCOMPARE(DialogHook::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
}

// Where nothing opens the file, the message offers "另存为…": a copy under the chosen name, or nothing.
void TestDocumentManager::noViewerOffersSaveAs_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("pickName");
    QTest::addColumn<bool>("copied");
    QTest::newRow("saved elsewhere") << int(QMessageBox::Save) << true << true;
    QTest::newRow("save dialog cancelled") << int(QMessageBox::Save) << false << false;
    QTest::newRow("only acknowledged") << int(QMessageBox::Ok) << false << false;
}

void TestDocumentManager::noViewerOffersSaveAs()
{
    QFETCH(int, answer);
    QFETCH(bool, pickName);
    QFETCH(bool, copied);
    const QString original = source(QStringLiteral("说明.pdf"));
    AddStoredFile(db(), CertificateFileTable(), 6, original, QStringLiteral("说明"), QStringLiteral("张工"), nullptr);
    m_openResult = false;
    StoredFileList list(CertificateFileTable(), {});
    list.setOwner(6);
    list.list()->setCurrentRow(0);
    // A folder of its own, so the target cannot exist beforehand and its existence later tells
    // whether a copy was written.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("副本.pdf"));
    DialogHook::clearShown();
    DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    // The save dialog is reached only after Save, so only then is a name queued. An empty name
    // plays a cancelled dialog, as QFileDialog returns an empty string on cancel.
    if (answer == QMessageBox::Save)
        DialogHook::setNextFileName(pickName ? target : QString());
    list.viewSelected();
    QCOMPARE(m_opened.size(), 1);
    // With nothing shown, value(0) yields a default entry, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(DialogHook::shown().value(0).text, QStringLiteral("无法打开文件，可能是系统中未安装PDF阅读器！"));
    QCOMPARE(DialogHook::shown().value(0).kind, DialogKind::Error);
    // Shows that the queued answer was used up by the message and not left over.
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    QCOMPARE(QFile::exists(target), copied);
    if (copied) {
        QFile a(original), b(target);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
    DialogHook::reset();
}

// Three dropped paths, one of them a folder: the two files are stored.
void TestDocumentManager::droppedFoldersAreSkipped()
{
    // Files are stored under the category selected in the tree, so one is created and located
    // first; at the root storePaths stores nothing.
    catalog(1, 0);
    TSys_FileManage_Form w;
    w.tree()->LocateNode(1);
    QVERIFY(!w.welcomeShown());
    // The folder is named like a document, so the extension alone cannot tell it from a file.
    QVERIFY(QDir().mkpath(m_sources->filePath(QStringLiteral("folder.doc"))));
    // Four paths go in: two files, the folder, and missing.doc, which is not created. The result
    // is the number stored, hence 2.
    const int stored =
        w.files()->storePaths({source(QStringLiteral("规程.pdf")), m_sources->filePath(QStringLiteral("folder.doc")),
                               source(QStringLiteral("记录.xls")), m_sources->filePath(QStringLiteral("missing.doc"))});
    QCOMPARE(stored, 2);
    QCOMPARE(w.files()->list()->count(), 2);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM Experience_File WHERE CatalogID = 1")).toInt(), 2);
    QCOMPARE(
        ScalarValue(db(), QStringLiteral("SELECT FileName FROM Experience_File WHERE FileExt = '.pdf'")).toString(),
        QStringLiteral("规程"));
}

// A search covers all catalogs, not just the selected one: 规程 matches 检定规程 in catalog 1 and 规程_50%
// in catalog 2. An empty search box lists all three files.
void TestDocumentManager::findByNameAcrossCatalogs()
{
    catalog(1, 0);
    catalog(2, 0);
    for (const auto& [owner, name] : {std::pair{1, "检定规程"}, std::pair{2, "作业指导书"}, std::pair{2, "规程_50%"}})
        AddStoredFile(db(), DocumentFileTable(), owner, source(QStringLiteral("f.doc")), QString::fromUtf8(name),
                      QStringLiteral("张工"), nullptr);
    TSys_FileManage_Form w;
    w.tree()->LocateNode(1);
    QCOMPARE(w.files()->list()->count(), 1);
    w.searchBox()->setText(QStringLiteral("规程"));
    w.find();
    QCOMPARE(w.files()->list()->count(), 2);
    // In SQL LIKE a bare % would match all three names; taken as a character it matches 规程_50%
    // alone.
    w.searchBox()->setText(QStringLiteral("%"));
    w.find();
    QCOMPARE(w.files()->list()->count(), 1); // taken literally
    w.searchBox()->clear();
    w.find();
    QCOMPARE(w.files()->list()->count(), 3);
}

// Changing the item's text is enough to write the name to the table, with no separate save call.
// An empty name is accepted as well.
void TestDocumentManager::renameInPlaceStoresCaption()
{
    const int id = AddStoredFile(db(), StandardFileTable(), 7, source(QStringLiteral("a.doc")), QStringLiteral("旧名"),
                                 QStringLiteral("张工"), nullptr)
                       .FileID;
    StoredFileList list(StandardFileTable(), {});
    list.setOwner(7);
    // The pointer serves both renames, so the test depends on a successful rename leaving the
    // list's items in place.
    QListWidgetItem* item = list.list()->item(0);
    QVERIFY(item->flags() & Qt::ItemIsEditable);
    for (const QString& name : {QStringLiteral("新名"), QString()}) {
        item->setText(name); // what the in-place editor does when it ends
        // For NULL and for an empty text toString gives equal strings, so the second pass does not
        // tell the two apart.
        QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileName FROM C_BiaoZhun_File WHERE FileID = :f"),
                             {{QStringLiteral(":f"), id}})
                     .toString(),
                 name);
    }
}

// The in-place editor has no limit: a name too long is refused with the field's
// length, and the list shows the stored name again.
void TestDocumentManager::renameTooLongKeepsTheName()
{
    catalog(1, 0);
    const int id = AddStoredFile(db(), DocumentFileTable(), 1, source(QStringLiteral("a.doc")), QStringLiteral("旧名"),
                                 QStringLiteral("张工"), nullptr)
                       .FileID;
    StoredFileList list(DocumentFileTable(), {});
    list.setOwner(1);
    // This character takes three bytes in UTF-8, so 400 of them make 1200 bytes; the message still
    // has to say 400, which shows that characters are counted.
    list.list()->item(0)->setText(QString(400, QChar(0x6587)));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Warning);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("“文件名称”最多 255 个字符，现有 400 个，请删减后再保存。"));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileName FROM Experience_File WHERE FileID = :f"),
                         {{QStringLiteral(":f"), id}})
                 .toString(),
             QStringLiteral("旧名"));
    // Asks for the item again instead of keeping a pointer, so the check holds even if the list
    // was rebuilt to show the stored name.
    QCOMPARE(list.list()->item(0)->text(), QStringLiteral("旧名"));
}

void TestDocumentManager::deleteSelectedFiles()
{
    catalog(1, 0);
    for (const char* name : {"a.doc", "b.xls", "c.jpg"})
        AddStoredFile(db(), DocumentFileTable(), 1, source(QString::fromLatin1(name)), QString(),
                      QStringLiteral("张工"), nullptr);
    TSys_FileManage_Form w;
    w.tree()->LocateNode(1);
    QListWidget* list = w.files()->list();
    QCOMPARE(list->count(), 3);
    // Rows 0 and 2 are a.doc and b.xls. Leaving the row between them unselected makes sure the
    // deletion follows the selection and not a continuous range.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    DialogHook::setNextAnswer(false);
    w.files()->deleteSelected();
    QCOMPARE(list->count(), 3);
    DialogHook::setNextAnswer(true);
    // Nothing is selected again here: the selection has to outlast the refused deletion.
    w.files()->deleteSelected();
    QVERIFY(DialogHook::lastText().contains(QStringLiteral("所选的文件")));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("c")); // by extension: a.doc, c.jpg, b.xls
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM Experience_File")).toInt(), 1);
}

void TestDocumentManager::addDialog()
{
    // Without a path: a warning, the dialog stays.
    {
        TAdd_FileManage_Form dialog(CertificateFileTable(), 9, nullptr, QStringLiteral("TAdd_ZhengShuFile_Form"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("添加文件"));
        dialog.confirm();
        QCOMPARE(DialogHook::lastText(), QStringLiteral("请选择文件！"));
        // A QDialog's result is Rejected until accept is called, so this shows that confirm did
        // not accept the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM C_ZhengShu_File")).toInt(), 0);
    }
    // Browsing offers the newer types and every file; the name comes without its extension.
    StoredFileList list(CertificateFileTable(), {});
    list.setOwner(9);
    const QString path = source(QStringLiteral("换证通知.PDF"), "%PDF");
    // Must be set before addFile, which runs the dialog; the callback then plays the user while
    // the dialog is open. Capturing by reference works because addFile is called in the same
    // scope.
    DialogHook::setNextModal([&](QDialog* d) {
        auto* dialog = qobject_cast<TAdd_FileManage_Form*>(d);
        // A failing QVERIFY leaves only the lambda, not the test, which goes on after addFile
        // returns.
        QVERIFY(dialog);
        DialogHook::setNextFileName(path);
        dialog->browse();
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral("换证通知"));
        dialog->confirm();
    });
    list.addFile();
    // The warning from the first part was not cleared from the record, so the file dialog is
    // searched by kind and not by position.
    const auto found = std::find_if(DialogHook::shown().cbegin(), DialogHook::shown().cend(),
                                    [](const ShownDialog& d) { return d.kind == DialogKind::OpenFile; });
    QVERIFY(found != DialogHook::shown().cend());
    const ShownDialog browse = *found;
    QCOMPARE(browse.caption, QStringLiteral("浏览"));
    QVERIFY(browse.filter.contains(QStringLiteral("*.docx")));
    // Qt file dialogs start with the first filter, so the entry for all files goes last and the
    // document types are offered first.
    QVERIFY(browse.filter.endsWith(QStringLiteral("所有文件 (*)")));
    QCOMPARE(list.list()->count(), 1);
    QCOMPARE(list.list()->item(0)->text(), QStringLiteral("换证通知"));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT FileExt FROM C_ZhengShu_File WHERE CatalogID = 9")).toString(),
             QStringLiteral(".pdf"));
}

// The root is no category that could own files, so the add action is disabled. storePaths refuses
// too and returns 0, which covers dropped files that do not pass through the action.
void TestDocumentManager::rootShowsWelcomePage()
{
    catalog(1, 0);
    TSys_FileManage_Form w;
    w.tree()->setCurrentItem(w.tree()->rootItem());
    QVERIFY(w.welcomeShown());
    QVERIFY(!w.files()->addAction()->isEnabled());
    QCOMPARE(w.files()->storePaths({source(QStringLiteral("a.doc"))}), 0);
    w.tree()->LocateNode(1);
    QVERIFY(!w.welcomeShown());
    QVERIFY(w.files()->addAction()->isEnabled());
}

// Category 2 lies under 1 and category 3 beside it, so deleting 1 takes two of the three files and
// leaves the one in 3.
void TestDocumentManager::catalogDeleteTakesSubtreeFiles()
{
    catalog(1, 0);
    catalog(2, 1);
    catalog(3, 0);
    for (int owner : {1, 2, 3})
        AddStoredFile(db(), DocumentFileTable(), owner, source(QStringLiteral("a.doc")), QString(),
                      QStringLiteral("张工"), nullptr);
    TSys_FileManage_Form w;
    QVERIFY(w.tree()->DeleteItem(w.tree()->itemOf(1)));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM Experience_File")).toInt(), 1);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT CatalogID FROM Experience_File")).toInt(), 3);
}

// Creates the QApplication that widgets need. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestDocumentManager)
#include "tst_documentmanager.moc"

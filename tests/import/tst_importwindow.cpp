// The import's preview window and the ledger's "导入" from file to message.
#include "ImportWorkbooks.h"
#include "TestDatabase.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "ledger/ui/LedgerImport.h"
#include "ledger/ui/TInstrumentImport_Form.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Cells are keyed by one-based column number, so 1 is column A, 3 is column C and {10, "abc"}
// lands in column J. The map comes by value: the caller's copy stays as it was, and an entry for 1
// or 3 in it is overwritten.
QMap<int, QVariant> instrument(const QString& code, const QString& name, QMap<int, QVariant> more = {})
{
    more[1] = code;
    more[3] = name;
    return more;
}

int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

} // namespace

// Tests take one of two routes. Some build the form straight from a plan of prepare() and look at
// its lists; the others run RunInstrumentImport() whole, with the file dialog and the preview
// answered through DialogHook. Those answers have to be set before the call, since it returns only
// after its dialogs are done. Row counts are compared with absolute numbers, so each test relies
// on starting with no instruments stored.
class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void previewListsRowsAndProblems();
    void importFromTheFileDialogToTheMessage();
    void cancelledPreviewWritesNothing();
    void emptyWorkbookSaysNothingImported();
    void unreadableWorkbookIsNamed();
    void longWorkbookListsItsFirstRows();
    void crashingReaderIsRefusedAndTheNextImportWorks();

private:
    // Numbers the files so that each workbook of the run has its own path. An empty path means the
    // workbook could not be written.
    QString book(const QList<TestSheet>& sheets)
    {
        const QString path = m_dir.filePath(QStringLiteral("w%1.xlsx").arg(++m_files));
        return WriteTestWorkbook(path, sheets) ? path : QString();
    }

    // Holds the workbooks and the application's home folder, and is deleted with the test object.
    QTemporaryDir m_dir;
    int m_files = 0;
};

void TestImportWindow::initTestCase()
{
    DialogHook::setQuiet(true);
    // Has to be set before an import looks for its Excel folder, which then lies under the
    // temporary directory and not in a real user's home.
    qputenv("TARVEX_HOME", m_dir.filePath(QStringLiteral("home")).toUtf8());
}

void TestImportWindow::init()
{
    // Runs before each test function. The file dialog test reads shown().first() as its own first
    // dialog, which holds only if the dialogs of earlier tests are gone from the list.
    DialogHook::reset();
    DialogHook::clearShown();
}

void TestImportWindow::previewListsRowsAndProblems()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
    // Data begins in sheet row 4, so A2 is row 5 of “甲” and its “abc” sits in J5; the date that
    // does not read is in V4 of “乙”. That makes one problem for each sheet.
    const QString path = book({ImportSheet("甲", {instrument("A1", "万用表"), instrument("A2", "卡尺", {{10, "abc"}})}),
                               ImportSheet("乙", {instrument("B1", "量块", {{22, "明天"}})})});
    InstrumentImport import(tdb.db());
    TInstrumentImport_Form form(import, import.prepare(path, 1), QStringLiteral("电学"));
    // Top-level items are the sheets and their children the rows, with the code in the child's
    // column 1.
    QCOMPARE(form.rowList()->topLevelItemCount(), 2);
    QCOMPARE(form.rowList()->topLevelItem(0)->childCount(), 2);
    QCOMPARE(form.rowList()->topLevelItem(1)->child(0)->text(1), QStringLiteral("B1"));
    QCOMPARE(form.problemList()->rowCount(), 2);
    QCOMPARE(form.problemList()->item(0, 0)->text(), QStringLiteral("甲"));
    QCOMPARE(form.problemList()->item(0, 1)->text(), QStringLiteral("5"));
    QCOMPARE(form.problemList()->item(0, 2)->text(), QStringLiteral("J 原值(元)"));
    QVERIFY(form.problemList()->item(1, 3)->text().contains(QStringLiteral("“明天”不是日期")));
    // One unreadable cell is enough to keep the whole workbook from being imported.
    QVERIFY(!form.importButton()->isEnabled());
}

void TestImportWindow::importFromTheFileDialogToTheMessage()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
    DialogHook::setNextFileName(book({ImportSheet("甲", {instrument("A1", "万用表"), instrument("A2", "卡尺")})}));
    bool enabled = false;
    // Called while RunInstrumentImport() below is still running, once the preview is open. A
    // QVERIFY in here returns from the lambda only, so the button's state is carried out in a
    // variable and checked after the call.
    DialogHook::setNextModal([&](QDialog* d) {
        auto* form = qobject_cast<TInstrumentImport_Form*>(d);
        QVERIFY(form);
        // Read before the click, because clicking a disabled button does nothing and the click may
        // end the dialog.
        enabled = form->importButton()->isEnabled();
        form->importButton()->click();
    });
    QVERIFY(RunInstrumentImport(nullptr, tdb.db(), 1, QStringLiteral("电学")));
    QVERIFY(enabled);
    QCOMPARE(instruments(tdb.db()), 2);
    QCOMPARE(DialogHook::lastText(), QStringLiteral("成功完成数据导入！"));
    // The open dialog started in the application's Excel folder, made for it.
    const QString excel = m_dir.filePath(QStringLiteral("home/Excel"));
    QVERIFY(QDir(excel).exists());
    QCOMPARE(DialogHook::shown().first().kind, DialogKind::OpenFile);
    // Both sides are cleaned, so a different spelling of the same folder does not count as a
    // difference.
    QCOMPARE(QDir::cleanPath(DialogHook::shown().first().text), QDir::cleanPath(excel));
    QVERIFY(DialogHook::shown().first().filter.contains(QStringLiteral("*.xls *.xlsx")));
}

void TestImportWindow::cancelledPreviewWritesNothing()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
    DialogHook::setNextFileName(book({ImportSheet("甲", {instrument("A1", "万用表")})}));
    DialogHook::setNextModal([](QDialog* d) { d->reject(); });
    QVERIFY(!RunInstrumentImport(nullptr, tdb.db(), 1, QStringLiteral("电学")));
    QCOMPARE(instruments(tdb.db()), 0);
}

void TestImportWindow::emptyWorkbookSaysNothingImported()
{
    TARVEX_SHARED_TEST_DB(tdb);
    // The sheet has no data rows, and no category is added although the root is passed. The
    // message is still the one about missing rows, not the one about categories.
    DialogHook::setNextFileName(book({ImportSheet("甲", {})}));
    QVERIFY(!RunInstrumentImport(nullptr, tdb.db(), 0, QString()));
    QCOMPARE(DialogHook::lastText(), QStringLiteral("没有数据导入！"));
}

void TestImportWindow::unreadableWorkbookIsNamed()
{
    TARVEX_SHARED_TEST_DB(tdb);
    // The name ends in .xlsx but the content is plain text, so the refusal must come from what is
    // in the file.
    const QString path = m_dir.filePath(QStringLiteral("notes.xlsx"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just text");
    // Closing flushes the buffered text to disk before the import opens the file.
    f.close();
    DialogHook::setNextFileName(path);
    QVERIFY(!RunInstrumentImport(nullptr, tdb.db(), 0, QString()));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Error);
    QVERIFY(DialogHook::lastText().contains(QStringLiteral("不是Excel工作簿")));
}

void TestImportWindow::longWorkbookListsItsFirstRows()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
    // The first sheet fills the list but for 3 rows; the second is not listed at all.
    const int first = TInstrumentImport_Form::MaxListedRows - 3;
    QList<QMap<int, QVariant>> rowsOfFirst;
    for (int i = 1; i <= first; ++i)
        rowsOfFirst.append(instrument(QStringLiteral("A%1").arg(i), QStringLiteral("万用表")));
    QList<QMap<int, QVariant>> rowsOfSecond;
    for (int i = 1; i <= 8; ++i)
        rowsOfSecond.append(instrument(QStringLiteral("B%1").arg(i), QStringLiteral("卡尺")));
    const QString path = book({ImportSheet("甲", rowsOfFirst), ImportSheet("乙", rowsOfSecond)});
    InstrumentImport import(tdb.db());
    TInstrumentImport_Form form(import, import.prepare(path, 1), QStringLiteral("电学"));
    QTreeWidget* list = form.rowList();
    QCOMPARE(list->topLevelItem(0)->childCount(), first);
    QCOMPARE(list->topLevelItem(0)->child(first - 1)->text(1), QStringLiteral("A%1").arg(first));
    // The heading counts all 8 rows of the sheet, though only 3 of them are listed below it.
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("工作表“乙”：8台"));
    QCOMPARE(list->topLevelItem(1)->childCount(), 4); // 3 rows and the note of the other 5
    QCOMPARE(list->topLevelItem(1)->child(2)->text(1), QStringLiteral("B3"));
    QVERIFY2(list->topLevelItem(1)->child(3)->text(0).contains(QStringLiteral("其余5台")),
             qPrintable(list->topLevelItem(1)->child(3)->text(0)));
    // Every row is checked and goes to the import, listed or not.
    QCOMPARE(form.plan().rows.size(), first + 8);
    // Rows of the second sheet follow those of the first, so B1 is at index first and B8 at first
    // + 7.
    QCOMPARE(form.plan().rows.at(first + 7).value(1).toString(), QStringLiteral("B8"));
    QVERIFY(form.importButton()->isEnabled());
}

void TestImportWindow::crashingReaderIsRefusedAndTheNextImportWorks()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (1, 0, 'x')")));
    const QString xls = QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls");
    // Kept so that the second import of this test can run with the real reader again.
    const QByteArray realReader = qgetenv("TARVEX_SHEETREADER");
    // The reader dies after handing over two rows.
    qputenv("TARVEX_SHEETREADER", TARVEX_FAKE_SHEETREADER);
    qputenv("TARVEX_FAKE_SHEETREADER", "rows-abort");
    DialogHook::setNextFileName(xls);
    DialogHook::setNextModal([](QDialog* d) {
        QFAIL("no preview of a workbook that could not be read");
        d->reject();
    });
    // The result is checked only after the environment is restored: a failing QVERIFY returns at
    // once and would leave the fake reader set for whatever runs next.
    const bool imported = RunInstrumentImport(nullptr, tdb.db(), 1, QStringLiteral("电学"));
    qputenv("TARVEX_SHEETREADER", realReader);
    qunsetenv("TARVEX_FAKE_SHEETREADER");
    QVERIFY(!imported);
    QCOMPARE(DialogHook::lastKind(), DialogKind::Error);
    QVERIFY2(DialogHook::lastText().startsWith(QStringLiteral("无法读取该工作簿 ") + xls),
             qPrintable(DialogHook::lastText()));
    // The two rows handed over before the reader died must not be stored.
    QCOMPARE(instruments(tdb.db()), 0);

    DialogHook::reset();
    DialogHook::setNextFileName(xls);
    // The same file with the real reader gives its 2 rows, so the failed attempt left nothing
    // behind that blocks a later one.
    DialogHook::setNextModal([](QDialog* d) { qobject_cast<TInstrumentImport_Form*>(d)->importButton()->click(); });
    QVERIFY(RunInstrumentImport(nullptr, tdb.db(), 1, QStringLiteral("电学")));
    QCOMPARE(instruments(tdb.db()), 2);
}

// The preview consists of widgets, which need a full QApplication.
QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"

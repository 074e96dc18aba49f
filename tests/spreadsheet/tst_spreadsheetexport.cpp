/*
 * Drives the export from row source to saved workbook to opened file, and checks what the user
 * would see at each outcome. Each test sets a fake shell opener, calls an export function and then
 * inspects the returned result, the paths in m_opened, the messages DialogHook recorded and the
 * files in the Excel folder. The outcomes covered are opened, saved but not opened, refused by the
 * writer and cancelled. The remaining tests read cells back from a model export and render a sheet
 * as a picture.
 */
#include "foundation/sheets/XlsxReader.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/grids/SheetImage.h"
#include "foundation/ui/grids/SpreadsheetExport.h"
#include "foundation/ui/windows/WindowHelpers.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace tarvex;

class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private slots:
    // Exports go to the Excel folder under TARVEX_HOME, so the variable has to point to the
    // temporary folder before the first test exports.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("TARVEX_HOME", QFile::encodeName(m_home.path()));
    }
    // Runs before each test. Removing the Excel folder lets excelFiles() count just the files of
    // the current test, and resetting the hook drops messages and answers left by the previous
    // one.
    void init()
    {
        DialogHook::reset();
        DialogHook::setQuiet(true);
        QDir(m_home.filePath("Excel")).removeRecursively();
        m_opened.clear();
    }
    // The opener set by openerAnswers() holds a pointer to this object, so it is taken out again
    // after each test.
    void cleanup() { SetShellOpener({}); }

    void opensWrittenFileInExcelFolder();
    void unopenedFileSaysWhereItIs_data();
    void unopenedFileSaysWhereItIs();
    void writeFailureShowsOutputError();
    void modelExportWithTicks();
    void cancelFromProgressDialog();
    void sampleImage();

private:
    QStringList excelFiles() const { return QDir(m_home.filePath("Excel")).entryList(QDir::Files); }
    // Replaces the shell with a recorder: the path is noted first and then the chosen answer
    // returned, so m_opened lists failed attempts too.
    void openerAnswers(bool ok)
    {
        SetShellOpener([this, ok](const QString& path) {
            m_opened << path;
            return ok;
        });
    }

    QTemporaryDir m_home;
    QStringList m_opened;
};

namespace {

// Each call returns a source with its own counter, starting at 0, so every export gets both rows.
// The source returns true with a filled row, or false once the rows are used up.
SheetRowSource twoRows()
{
    return [i = 0](QVariantList& out) mutable {
        if (i >= 2)
            return false;
        // Braced lists are evaluated left to right, so ++i takes effect before the second use of
        // i. The first call gives 001 and 仪器1, the second 002 and 仪器2.
        out = {QStringLiteral("00%1").arg(++i), QStringLiteral("仪器%1").arg(i)};
        return true;
    };
}

} // namespace

void TestSpreadsheetExport::opensWrittenFileInExcelFolder()
{
    openerAnswers(true);
    const SpreadsheetExport e = ExportToSpreadsheet(
        nullptr, ReminderListSheet("计量器具到期", {"编号", "名称"}, "admin", QDate::currentDate()), twoRows(), 2);
    QVERIFY2(e.sheet.ok, qPrintable(e.sheet.error));
    QVERIFY(e.opened);
    QCOMPARE(m_opened, QStringList{e.sheet.path});
    QCOMPARE(QFileInfo(e.sheet.path).absolutePath(), QDir(m_home.filePath("Excel")).absolutePath());
    QVERIFY(QFileInfo(e.sheet.path).fileName().startsWith("计量器具到期_"));
    // When the file opens, the export is silent: no notice is shown.
    QVERIFY(DialogHook::shown().isEmpty());
    XlsxReader x;
    QVERIFY(x.open(e.sheet.path));
    QCOMPARE(x.text(5, 2), QString("仪器2"));
}

// Written, but nothing here opens .xlsx files: the notice says where the file is, and its
// "打开文件夹" opens the folder (answered here through the hook).
void TestSpreadsheetExport::unopenedFileSaysWhereItIs_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("folderOpened");
    QTest::newRow("确定") << int(QMessageBox::Ok) << false;
    QTest::newRow("打开文件夹") << int(QMessageBox::Open) << true;
}

void TestSpreadsheetExport::unopenedFileSaysWhereItIs()
{
    QFETCH(int, answer);
    QFETCH(bool, folderOpened);
    openerAnswers(false);
    // The notice is shown and answered inside the export call, so the answer must be set
    // beforehand.
    DialogHook::setNextAnswer(QMessageBox::StandardButton(answer));
    const SpreadsheetExport e = ExportToSpreadsheet(
        nullptr, ReminderListSheet("证书到期", {"编号", "名称"}, "admin", QDate::currentDate()), twoRows(), 2);
    QVERIFY(e.sheet.ok);
    QVERIFY(!e.opened);
    QCOMPARE(DialogHook::shown().size(), 1);
    QCOMPARE(DialogHook::lastCaption(), QString("提示"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Information);
    QCOMPARE(DialogHook::lastText(), SpreadsheetSavedText(e.sheet.path));
    QVERIFY(DialogHook::lastText().contains(QDir::toNativeSeparators(e.sheet.path)));
    QVERIFY(!DialogHook::lastText().contains("无法输出"));
    QVERIFY(QFile::exists(e.sheet.path));
    QCOMPARE(excelFiles().size(), 1);
    const QString folder = QFileInfo(e.sheet.path).absolutePath();
    // The folder goes through the same opener as the file, so it appears as a second path after
    // the workbook's. The opener refuses it as well, yet the count above still allows only one
    // notice.
    const QStringList expected = folderOpened ? QStringList{e.sheet.path, folder} : QStringList{e.sheet.path};
    QCOMPARE(m_opened, expected);
}

// A workbook that could not be written keeps the "输出错误" box, with the reason.
void TestSpreadsheetExport::writeFailureShowsOutputError()
{
    // The opener would succeed here, so an empty m_opened shows that it was not asked at all.
    openerAnswers(true);
    SheetSettings s = ReminderListSheet("证书到期", {"编号", "名称"}, "admin", QDate::currentDate());
    s.headerRow = 0; // refused by the writer
    const SpreadsheetExport e = ExportToSpreadsheet(nullptr, s, twoRows(), 2);
    QVERIFY(!e.sheet.ok);
    QVERIFY(!e.opened);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(DialogHook::lastCaption(), QString("输出错误"));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Error);
    QVERIFY(DialogHook::lastText().startsWith("无法输出数据到Excel，可能是系统中未安装Excel。"));
    QVERIFY(DialogHook::lastText().contains(e.sheet.error));
    // The refused export must not leave an empty or partial workbook behind.
    QVERIFY(excelFiles().isEmpty());
}

void TestSpreadsheetExport::modelExportWithTicks()
{
    openerAnswers(true);
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"名称", "数量", "是否归档"});
    model.setData(model.index(0, 0), "说明书");
    model.setData(model.index(0, 1), 2);
    model.setData(model.index(1, 0), "合格证");
    model.setData(model.index(1, 1), 1);
    for (int r = 0; r < 2; ++r) {
        // The tick items carry a check state and no text, so 是 and 否 can only come from the check
        // state. setItem() hands the item over to the model, which deletes it.
        auto* tick = new QStandardItem;
        tick->setCheckable(true);
        tick->setCheckState(r == 0 ? Qt::Checked : Qt::Unchecked);
        model.setItem(r, 2, tick);
    }
    SheetSettings s = RecordSheet("仪器设备随机资料", "0012", "万用表", {}, "D", "admin", QDate::currentDate());
    s.columns.clear(); // captions from the model
    const SpreadsheetExport e = ExportModelToSpreadsheet(nullptr, s, &model);
    QVERIFY2(e.sheet.ok, qPrintable(e.sheet.error));
    XlsxReader x;
    QVERIFY(x.open(e.sheet.path));
    QCOMPARE(x.text(3, 1), QString("名称"));
    QCOMPARE(x.text(3, 3), QString("是否归档"));
    QCOMPARE(x.text(4, 3), QString("是"));
    QCOMPARE(x.text(5, 3), QString("否"));
    QCOMPARE(x.text(5, 1), QString("合格证"));
    // The frame reaches column D, the fourth, although the model has three columns: its width
    // follows the letter given to RecordSheet, not the number of captions.
    QVERIFY(x.hasBorder(5, 4));
}

// A long export shows its progress dialog; "取消" stops it and leaves no file.
void TestSpreadsheetExport::cancelFromProgressDialog()
{
    openerAnswers(true);
    bool dialogSeen = false;
    // The export call blocks this function, so the timer can fire only if the export processes
    // events while it runs. The rows take at least 5000 x 1 ms = 5 s, which leaves plenty of them
    // unwritten at 700 ms. The dialog must be visible by then, as the timer fires once.
    QTimer::singleShot(700, [&] {
        // The export creates the dialog itself and hands out no pointer, so it is looked for among
        // the top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
                dialogSeen = true;
                p->cancel();
            }
        }
    });
    int produced = 0;
    const SpreadsheetExport e = ExportToSpreadsheet(
        nullptr, ReminderListSheet("慢", {"a"}, "admin", QDate::currentDate()),
        [&](QVariantList& out) {
            if (produced >= 5000)
                return false;
            QThread::msleep(1);
            out = {++produced};
            return true;
        },
        5000);
    QVERIFY(dialogSeen);
    // Cancelling is reported apart from failure: ok is false as well, but no error box may appear.
    QVERIFY(e.sheet.cancelled);
    QVERIFY(!e.sheet.ok);
    // Fewer than 5000 rows shows that the export stopped asking the source, instead of reading to
    // the end and then dropping the file.
    QVERIFY(produced < 5000);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(DialogHook::shown().isEmpty());
    QVERIFY(excelFiles().isEmpty());
}

// The picture of an exported register used in the documentation; written where
// TARVEX_EXPORT_SAMPLE points.
void TestSpreadsheetExport::sampleImage()
{
    openerAnswers(true);
    const QStringList captions{"统一编号", "仪器名称", "型号规格", "出厂编号", "检定日期", "下次检定日期", "原值(元)"};
    // The fixed date keeps the picture from changing with the day on which it is made.
    SheetSettings s = ReminderListSheet("即将到期的仪器", captions, "admin", QDate(2024, 6, 3));
    // Index 6 is the seventh caption. As a number with this format, 1280.0 is displayed as
    // 1,280.00.
    s.columns[6] = {"原值(元)", SheetCellKind::Number, "#,##0.00"};
    const QList<QVariantList> rows{
        {"YQ-0012", "数字万用表", "FLUKE 17B+", "45710231", QDate(2023, 6, 20), QDate(2024, 6, 19), 1280.0},
        {"YQ-0031", "游标卡尺", "0-150mm/0.02", "C2019-0871", QDate(2023, 6, 25), QDate(2024, 6, 24), 265.5},
        {"YQ-0044", "电子天平", "FA2004B", "B1907352", QDate(2023, 7, 1), QDate(2024, 6, 30), 3450.0},
        {"YQ-0057", "压力表", "Y-100 0-1.6MPa", "2021-11-093", QDate(2023, 12, 28), QDate(2024, 6, 27), 85.0},
        {"YQ-0102", "数显温湿度计", "TH101B", "TH2203118", QDate(2023, 7, 2), QDate(2024, 7, 1), 120.0},
    };
    // The counter belongs to the lambda while rows is held by reference, so rows has to live until
    // the export returns. No row total is passed here.
    const SpreadsheetExport e = ExportToSpreadsheet(nullptr, s, [&, i = 0](QVariantList& out) mutable {
        if (i >= rows.size())
            return false;
        out = rows[i++];
        return true;
    });
    QVERIFY(e.sheet.ok);
    XlsxReader x;
    QVERIFY(x.open(e.sheet.path));
    const QImage image = RenderSheetImage(x, 12, 8);
    QVERIFY(image.width() > 400);
    QVERIFY(image.height() > 150);
    // With the variable unset or empty the test ends after the size checks; otherwise a failed
    // save fails the test.
    const QString out = qEnvironmentVariable("TARVEX_EXPORT_SAMPLE");
    if (!out.isEmpty())
        QVERIFY(image.save(out));
}

// The progress dialog and message boxes are widgets and need a QApplication, which this macro
// creates.
QTEST_MAIN(TestSpreadsheetExport)
#include "tst_spreadsheetexport.moc"

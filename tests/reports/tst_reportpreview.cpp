/*
 * Checks that label and table reports are saved as PDFs with the right page counts, and that the
 * preview dialog navigates, zooms, closes, prints and saves as expected. The dialog tests build a
 * report from made-up labels, show a ReportPreviewDialog over it and drive it by keys, actions or
 * direct calls. DialogHook answers the dialogs this would open: an answer or file name is queued
 * first, the command runs, and then the hook's record and the written file are compared. The page
 * counts rest on 24 labels filling one portrait page.
 */
#include "PdfPages.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reports/TableReport.h"
#include "reports/ui/BarcodeLabels.h"
#include "reports/ui/ReportPreview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace tarvex;

namespace {

// Makes n labels whose fields vary with the number, so that one list covers several cases. Label 5
// gets the code CD-2024-00005, the Chinese model name because 5 is odd, and a null date because 5
// divides by 5; label 6 gets DS-6 and 7 May 2023. The day i % 28 + 1 stays within 1 to 28, so each
// date made is valid however large n is. For n = 0 the list is empty.
QList<BarcodeLabel> labels(int n)
{
    QList<BarcodeLabel> list;
    for (int i = 1; i <= n; ++i)
        list.append({QStringLiteral("CD-2024-%1").arg(i, 5, 10, QLatin1Char('0')),
                     i % 2 ? QStringLiteral("全站仪 NTS-362R") : QStringLiteral("DS-%1").arg(i),
                     i % 5 ? QDate(2023, 5, i % 28 + 1) : QDate()});
    return list;
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void labelsPdfPages_data();
    void labelsPdfPages();
    void labelsPdfWithUnencodableCodes();
    void labelsPdfUnwritable();
    void tablePdfPages();

    void opensWithPagesAndNavigates();
    void escCloses();
    void closeCommand();
    void fitsScreen();
    void zoomKeys();
    void printCancelledByHook();
    void printThroughHook();
    void ctrlPPrints();
    void pageSetupRelaysOut();
    void saveAsPdf();
    void saveAsPdfCancelled();
    void showBarcodeLabelsIsModalAndReturns();
    void showBarcodeLabelsQuietDoesNotBlock();
    void previewHookTakesTheLabels();

private:
    // The folder lives as long as the test object and is not emptied between tests. File names
    // must differ from test to test, or a check that no file was written could meet one left by
    // another.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QAction* action(QWidget* dialog, const char* name);
    static QString pageText(QWidget* dialog);
};

// QtTest runs this before each test function and each data row, so a queued answer or a changed
// quiet mode does not reach the next one. Only DialogHook is put back here: a hook set with
// SetReportPreviewHook has to be cleared by the test that sets it.
void TestReportPreview::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
}

// Finds the action by its object name, so the tests depend on the names given in the dialog and
// not on captions or on the order in the tool bar.
QAction* TestReportPreview::action(QWidget* dialog, const char* name)
{
    auto* a = dialog->findChild<QAction*>(QString::fromLatin1(name));
    Q_ASSERT(a);
    return a;
}

QString TestReportPreview::pageText(QWidget* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("Label_Page"))->text();
}

void TestReportPreview::labelsPdfPages_data()
{
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("pages");
    // The counts sit at the edges: an empty list still gives one page, 24 labels (3 × 8) just fill
    // a page, and the 25th starts a second.
    QTest::newRow("none") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("24") << 24 << 1;
    QTest::newRow("25") << 25 << 2;
}

void TestReportPreview::labelsPdfPages()
{
    QFETCH(int, labels);
    QFETCH(int, pages);
    const QString file = path(QStringLiteral("labels-%1.pdf").arg(labels));
    QString error;
    // The fetched variable hides the helper of the same name, hence the :: before the call.
    QVERIFY2(SaveBarcodeLabelsPdf(::labels(labels), file, &error), qPrintable(error));
    QCOMPARE(PdfPageCount(file), pages);
}

// Codes the bar code cannot carry still give a label each, never a failure.
void TestReportPreview::labelsPdfWithUnencodableCodes()
{
    QList<BarcodeLabel> list = labels(3);
    // After both inserts the order is CD-2024-00001, the Chinese code, the label with nothing in
    // it, CD-2024-00002 and CD-2024-00003. Five labels are well under 24, hence the one page.
    list.insert(1, {QStringLiteral("仪器-甲"), QStringLiteral("水准仪"), QDate(2020, 1, 2)});
    list.insert(2, {QString(), QString(), QDate()});
    const QString file = path(QStringLiteral("mixed.pdf"));
    QVERIFY(SaveBarcodeLabelsPdf(list, file));
    QCOMPARE(PdfPageCount(file), 1);
}

void TestReportPreview::labelsPdfUnwritable()
{
    QString error;
    // None of the parent folders exist, and saving must not create them: it returns false, fills
    // the error text and leaves no file.
    const QString file = path(QStringLiteral("no/such/folder/labels.pdf"));
    QVERIFY(!SaveBarcodeLabelsPdf(labels(2), file, &error));
    QVERIFY(error.contains(QStringLiteral("无法写入文件")));
    QVERIFY(!QFileInfo::exists(file));
}

void TestReportPreview::tablePdfPages()
{
    TableContent content;
    content.title = QStringLiteral("仪器设备出入库登记表");
    content.columns = {{QStringLiteral("序号"), 10, Qt::AlignHCenter, {}}, {QStringLiteral("设备名称"), 40, {}, {}}};
    for (int r = 1; r <= 90; ++r)
        content.rows.append({QString::number(r), QStringLiteral("经纬仪")});
    const TableReport report(content);
    const QString file = path(QStringLiteral("table.pdf"));
    QVERIFY(SaveReportPdf(report, file));
    // The saved file and the page counter must agree for the same layout. The lower bound that
    // follows keeps two equal but too small counts, such as 1 and 1, from passing.
    QCOMPARE(PdfPageCount(file), ReportPageCount(report, report.pageLayout()));
    QVERIFY(PdfPageCount(file) >= 3);
}

void TestReportPreview::opensWithPagesAndNavigates()
{
    // 60 labels make two full pages of 24 and a third with 12, which leaves a middle page where
    // both directions are open.
    const BarcodeLabelReport report(labels(60));
    ReportPreviewDialog dialog(report);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打印预览"));
    dialog.show();
    // Qt gives the keyboard focus to a widget only in an active window, so waiting for mere
    // exposure would not be enough for the focus checks.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The pages have the keyboard, not a tool button.
    QVERIFY(qobject_cast<QAbstractScrollArea*>(QApplication::focusWidget()));
    QVERIFY(dialog.preview()->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(dialog.pageCount(), 3);
    QCOMPARE(pageText(&dialog), QStringLiteral("第 1 页 / 共 3 页"));
    QVERIFY(!action(&dialog, "Act_PriorPage")->isEnabled());
    QVERIFY(!action(&dialog, "Act_FirstPage")->isEnabled());

    action(&dialog, "Act_NextPage")->trigger();
    QCOMPARE(dialog.currentPage(), 2);
    QCOMPARE(pageText(&dialog), QStringLiteral("第 2 页 / 共 3 页"));
    action(&dialog, "Act_LastPage")->trigger();
    QCOMPARE(dialog.currentPage(), 3);
    QVERIFY(!action(&dialog, "Act_NextPage")->isEnabled());
    QVERIFY(action(&dialog, "Act_PriorPage")->isEnabled());
    action(&dialog, "Act_PriorPage")->trigger();
    QCOMPARE(dialog.currentPage(), 2);
    action(&dialog, "Act_FirstPage")->trigger();
    QCOMPARE(pageText(&dialog), QStringLiteral("第 1 页 / 共 3 页"));
}

void TestReportPreview::escCloses()
{
    const BarcodeLabelReport report(labels(1));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The key goes to the preview inside the dialog, where the focus lies after opening. It must
    // still end the dialog, and as rejected.
    QTest::keyClick(dialog.preview(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestReportPreview::closeCommand()
{
    const BarcodeLabelReport report(labels(1));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(action(&dialog, "Act_Close")->text(), QStringLiteral("关闭"));
    action(&dialog, "Act_Close")->trigger();
    QVERIFY(!dialog.isVisible());
}

void TestReportPreview::fitsScreen()
{
    // A page and a tool bar want more than a small screen holds: all of it, frame included, stays on it.
    const BarcodeLabelReport report(labels(40));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Taken only after the window is exposed, because the window system adds the frame when it
    // shows the window.
    const QRect area = ScreenOf(&dialog)->availableGeometry();
    const QRect frame = FrameRect(&dialog);
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(area.width())
                                                  .arg(area.height())));
    // Below its size hint a QToolBar moves actions behind an extension button, so fitting the
    // screen must not squeeze the dialog that far.
    QVERIFY(dialog.width() >= dialog.findChild<QToolBar*>()->sizeHint().width());
}

void TestReportPreview::zoomKeys()
{
    const BarcodeLabelReport report(labels(5));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const qreal start = dialog.preview()->zoomFactor();
    QTest::keyClick(dialog.preview(), Qt::Key_Plus);
    QVERIFY(dialog.preview()->zoomFactor() > start);
    // Two steps out after one step in end below the starting factor; a single step would only undo
    // the first key.
    QTest::keyClick(dialog.preview(), Qt::Key_Minus);
    QTest::keyClick(dialog.preview(), Qt::Key_Minus);
    QVERIFY(dialog.preview()->zoomFactor() < start);
    auto* zoom = dialog.findChild<QLabel*>(QStringLiteral("Label_Zoom"));
    // The label shows the factor as a rounded percentage: 0.804 would read 80%.
    QCOMPARE(zoom->text(), QStringLiteral("%1%").arg(qRound(dialog.preview()->zoomFactor() * 100)));
}

void TestReportPreview::printCancelledByHook()
{
    const BarcodeLabelReport report(labels(2));
    ReportPreviewDialog dialog(report);
    const QString file = path(QStringLiteral("cancelled-print.pdf"));
    // With a .pdf name the printer writes a file instead of using a device, so whether anything
    // was printed can be seen from the folder.
    dialog.printer()->setOutputFileName(file);
    dialog.show();
    QVERIFY(!dialog.printReport()); // quiet: the print dialog answers Cancel
    QCOMPARE(DialogHook::lastKind(), DialogKind::Print);
    QCOMPARE(DialogHook::lastCaption(), QStringLiteral("打印"));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(dialog.isVisible());
}

void TestReportPreview::printThroughHook()
{
    const BarcodeLabelReport report(labels(30));
    ReportPreviewDialog dialog(report);
    const QString file = path(QStringLiteral("printed.pdf"));
    dialog.printer()->setOutputFileName(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The answer has to be queued before printing starts. That none is pending afterwards shows
    // that the print dialog was asked and used it up.
    DialogHook::setNextAnswer(QMessageBox::Ok);
    QVERIFY(dialog.printReport());
    QCOMPARE(DialogHook::pendingAnswers(), 0);
    // 30 labels are one full page and 6 more.
    QCOMPARE(PdfPageCount(file), 2);
    QVERIFY(dialog.isVisible()); // printing leaves the preview open
}

void TestReportPreview::ctrlPPrints()
{
    const BarcodeLabelReport report(labels(3));
    ReportPreviewDialog dialog(report);
    const QString file = path(QStringLiteral("ctrl-p.pdf"));
    dialog.printer()->setOutputFileName(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Queued before the key, since keyClick delivers the event at once and printing runs before it
    // returns. Without the answer the quiet hook would cancel.
    DialogHook::setNextAnswer(true);
    QTest::keyClick(dialog.preview(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(DialogHook::lastKind(), DialogKind::Print);
    QCOMPARE(PdfPageCount(file), 1);
}

// 21 labels fit one portrait page (3 × 8) but not one landscape page (4 × 5).
void TestReportPreview::pageSetupRelaysOut()
{
    const BarcodeLabelReport report(labels(21));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pageCount(), 1);

    QVERIFY(!dialog.pageSetup()); // quiet: cancelled
    QCOMPARE(DialogHook::lastKind(), DialogKind::PageSetup);
    // The answer accepts the page setup without altering anything, so the 21 labels stay on one
    // page.
    DialogHook::setNextAnswer(true);
    QVERIFY(dialog.pageSetup());
    QCOMPARE(dialog.pageCount(), 1);

    // The hook cannot turn the page, so a turned copy of the report's layout is handed to the
    // dialog directly. 20 labels then fill the first page and the 21st goes to a second.
    QPageLayout landscape = report.pageLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    dialog.setPageLayout(landscape);
    QCOMPARE(dialog.pageCount(), 2);
    QCOMPARE(pageText(&dialog), QStringLiteral("第 1 页 / 共 2 页"));

    // Saving follows the page the user set up.
    DialogHook::setNextFileName(path(QStringLiteral("landscape.pdf")));
    QVERIFY(dialog.saveAsPdf());
    QCOMPARE(PdfPageCount(path(QStringLiteral("landscape.pdf"))), 2);
}

void TestReportPreview::saveAsPdf()
{
    const BarcodeLabelReport report(labels(25));
    ReportPreviewDialog dialog(report);
    dialog.show();
    DialogHook::setNextFileName(path(QStringLiteral("saved"))); // no suffix: ".pdf" is added
    action(&dialog, "Act_SavePdf")->trigger();
    QCOMPARE(DialogHook::lastKind(), DialogKind::SaveFile);
    QVERIFY(DialogHook::shown().last().filter.contains(QStringLiteral("*.pdf")));
    QCOMPARE(PdfPageCount(path(QStringLiteral("saved.pdf"))), 2);

    // A file that cannot be written is reported, not passed over.
    DialogHook::setNextFileName(path(QStringLiteral("missing/folder/x.pdf")));
    QVERIFY(!dialog.saveAsPdf());
    // The error message comes after the file dialog, so it has replaced SaveFile as the last kind
    // recorded.
    QCOMPARE(DialogHook::lastKind(), DialogKind::Error);
    QVERIFY(DialogHook::lastText().contains(QStringLiteral("无法写入文件")));
}

void TestReportPreview::saveAsPdfCancelled()
{
    const BarcodeLabelReport report(labels(1));
    ReportPreviewDialog dialog(report);
    dialog.show();
    QVERIFY(!dialog.saveAsPdf()); // quiet: the file dialog answers "cancelled"
    QCOMPARE(DialogHook::lastKind(), DialogKind::SaveFile);
    // One entry means that nothing followed the file dialog: cancelling is not reported as an
    // error. The count relies on the record being cleared in init.
    QCOMPARE(DialogHook::shown().size(), 1);
}

void TestReportPreview::showBarcodeLabelsIsModalAndReturns()
{
    // Outside quiet mode the preview really runs modally, which is what this test needs.
    DialogHook::setQuiet(false);
    // Stays -1 if the callback never sees a preview, which keeps that case apart from the one
    // blank page expected.
    int pages = -1;
    QString caption;
    // Must be set before the call that blocks. The callback runs while the dialog is open, notes
    // its state and presses Escape; without that key the modal loop would not end and
    // ShowBarcodeLabels would not return. The locals captured by reference outlive the callback.
    DialogHook::setNextModal([&](QDialog* modal) {
        auto* dialog = qobject_cast<ReportPreviewDialog*>(modal);
        if (!dialog)
            return;
        caption = dialog->windowTitle();
        pages = dialog->pageCount();
        QTest::keyClick(dialog->preview(), Qt::Key_Escape);
    });
    ShowBarcodeLabels(nullptr, labels(0));
    QCOMPARE(caption, QStringLiteral("打印预览"));
    QCOMPARE(pages, 1); // no labels: one blank page
    QCOMPARE(DialogHook::lastKind(), DialogKind::Preview);
}

void TestReportPreview::showBarcodeLabelsQuietDoesNotBlock()
{
    ShowBarcodeLabels(nullptr, labels(3));
    QCOMPARE(DialogHook::lastKind(), DialogKind::Preview);
    // In quiet mode the hook's record carries the report's title, though no window stays open.
    QCOMPARE(DialogHook::lastText(), QStringLiteral("仪器设备条码"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestReportPreview::previewHookTakesTheLabels()
{
    QList<BarcodeLabel> taken;
    // The hook sees only the Report base, so the cast picks out label reports. The labels are
    // copied out because the report need not live longer than the call.
    SetReportPreviewHook([&](const Report& report) {
        if (const auto* labels = dynamic_cast<const BarcodeLabelReport*>(&report))
            taken = labels->labels();
    });
    const QList<BarcodeLabel> given = labels(4);
    ShowBarcodeLabels(nullptr, given);
    // Cleared before the comparisons, because a failing QCOMPARE returns from the function at once
    // and would leave a hook that refers to the dead local list.
    SetReportPreviewHook({});
    QCOMPARE(taken.size(), 4);
    // With four labels no date is null, as the first null date belongs to label 5. The dates
    // compared are 2 to 5 May 2023.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(taken[i].code, given[i].code);
        QCOMPARE(taken[i].model, given[i].model);
        QCOMPARE(taken[i].purchased, given[i].purchased);
    }
}

// QTEST_MAIN sets up the application object that widgets need. The .moc file is included because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"

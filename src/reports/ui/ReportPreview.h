#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

#include <QKeySequence>
#include <QPageLayout>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace tarvex {

class Report;

// Pages the report has on this page layout.
int ReportPageCount(const Report& report, const QPageLayout& layout);
// Paints every page of the report onto the printer with the printer's page
// layout. False when the printer cannot be painted on.
bool PrintReport(const Report& report, QPrinter& printer);
// Writes the report as a PDF file, on the report's own page layout or the one given.
bool SaveReportPdf(const Report& report, const QString& path, QString* error = nullptr);
bool SaveReportPdf(const Report& report, const QString& path, const QPageLayout& layout, QString* error = nullptr);

// The print preview ("打印预览"): the pages of a report with zoom, page
// navigation, print, page set-up, save as PDF and close. The report must
// outlive the dialog.
class ReportPreviewDialog : public TBase_Dialog
{
    Q_OBJECT
public:
    explicit ReportPreviewDialog(const Report& report, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    QPrinter* printer() const { return m_printer.get(); }
    QPrintPreviewWidget* preview() const { return m_preview; }
    int pageCount() const;
    int currentPage() const; // 1-based
    // Lays the report out again on another page (what an accepted page set-up does).
    void setPageLayout(const QPageLayout& layout);

public slots:
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Asks with the print dialog, then prints. True when printed.
    bool printReport();
    // Asks with the page set-up dialog and lays out again when accepted.
    bool pageSetup();
    // Asks for a file name and writes the pages as PDF. True when written.
    bool saveAsPdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintPreview(QPrinter* printer);
    void updateState();
    QAction* addCommand(const QString& caption, const char* name, const QKeySequence& key, std::function<void()> run);

    const Report& m_report;
    std::unique_ptr<QPrinter> m_printer;
    QToolBar* m_toolBar = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_prior = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

// Shows the report in the print preview, modal; returns when it closes.
// Goes through DialogHook (recorded as DialogKind::Preview): in quiet mode
// nothing is shown, and a preview hook, when set, gets the report instead.
void ShowReportPreview(QWidget* parent, const Report& report);

// Tests take the report handed to the preview (e.g. a BarcodeLabelReport and
// its labels) instead of a dialog being shown; an empty function restores it.
using ReportPreviewHook = std::function<void(const Report& report)>;
void SetReportPreviewHook(ReportPreviewHook hook);

} // namespace tarvex

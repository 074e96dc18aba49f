/*
 * Paints a report page by page onto a QPrinter, and builds PDF output and a preview dialog on
 * that. PrintReport is the single painting loop: the preview pages, the paper print and the saved
 * PDF all go through it. The dialog keeps one printer whose page layout serves all three, so a
 * change of layout must be followed by a refresh of the preview and then of the tool bar's state.
 * ShowReportPreview is the way in, and a hook or quiet mode can take the dialog's place.
 */
#include "reports/ui/ReportPreview.h"

#include "foundation/ui/dialogs/DialogHook.h"
#include "foundation/ui/dialogs/FileDialogs.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/windows/WindowHelpers.h"
#include "reports/Report.h"
#include "reports/ui/PrintDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvex {

namespace {

constexpr double kZoomStep = 1.25;

// Describes the printable area in device pixels and in millimetres, with its origin at 0,0 because
// a QPrinter's painter starts at the printable corner unless full-page mode is set. Index and
// count are left to PrintReport.
ReportPage firstPageOf(const QPrinter& printer)
{
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    ReportPage page;
    page.area = QRectF(0, 0, paint.width(), paint.height());
    page.areaMm = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    // Dots per inch over 25.4 mm per inch: 600 dpi gives about 23.6 dots per millimetre.
    page.dotsPerMm = printer.resolution() / 25.4;
    return page;
}

// Makes a file name from a title by replacing characters that Windows forbids: "A/B" becomes
// "A_B.pdf", a blank title "report.pdf".
QString pdfName(const QString& title)
{
    QString name = title.trimmed();
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& ch : name)
        if (forbidden.contains(ch))
            ch = QLatin1Char('_');
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

} // namespace

int ReportPageCount(const Report& report, const QPageLayout& layout)
{
    // At least one page, by the same rule as in PrintReport; the two have to stay alike for the
    // count to match what is printed.
    return std::max(1, report.pageCount(layout.paintRect(QPageLayout::Millimeter).size()));
}

bool PrintReport(const Report& report, QPrinter& printer)
{
    ReportPage page = firstPageOf(printer);
    // Counted from the same area that paintPage receives, so a report splits its content
    // identically in both.
    page.count = std::max(1, report.pageCount(page.areaMm));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < page.count; ++i) {
        // The printer starts on its first page, so newPage is called only between pages; a call
        // before the first would add a blank one.
        if (i > 0 && !printer.newPage())
            return false;
        page.index = i;
        report.paintPage(painter, page);
    }
    return painter.end();
}

bool SaveReportPdf(const Report& report, const QString& path, QString* error)
{
    return SaveReportPdf(report, path, report.pageLayout(), error);
}

bool SaveReportPdf(const Report& report, const QString& path, const QPageLayout& layout, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    // Set outright, so the output is a PDF whatever suffix the path has.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(layout);
    printer.setDocName(report.title());
    printer.setCreator(QStringLiteral("Tarvex"));
    // Success takes both a completed paint and a file present at the path.
    if (!PrintReport(report, printer) || !QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// The printer gets its layout before the preview is built on it, and the tool bar exists before
// addCommand fills it. Commands and labels appear in the order in which they are added here.
ReportPreviewDialog::ReportPreviewDialog(const Report& report, QWidget* parent)
    : TBase_Dialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_printer->setPageLayout(report.pageLayout());
    m_printer->setDocName(report.title());
    m_printer->setCreator(QStringLiteral("Tarvex"));

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar_Preview"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setMovable(false);
    m_toolBar->setFocusPolicy(Qt::NoFocus);

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PreviewPages"));
    // Emitted whenever the widget needs its pages, and also by its print().
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintPreview);
    // Keeps page number, zoom and buttons in step when the preview changes without one of the
    // commands below.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updateState);

    addCommand(QStringLiteral("放大"), "Act_ZoomIn", QKeySequence(Qt::Key_Plus), [this] { zoomIn(); });
    addCommand(QStringLiteral("缩小"), "Act_ZoomOut", QKeySequence(Qt::Key_Minus), [this] { zoomOut(); });
    addCommand(QStringLiteral("适合宽度"), "Act_FitWidth", {}, [this] { fitWidth(); });
    addCommand(QStringLiteral("整页"), "Act_FitPage", {}, [this] { fitPage(); });
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("Label_Zoom"));
    m_zoomLabel->setMinimumWidth(52);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_zoomLabel);
    m_toolBar->addSeparator();
    m_first = addCommand(QStringLiteral("首页"), "Act_FirstPage", QKeySequence(Qt::CTRL | Qt::Key_Home),
                         [this] { firstPage(); });
    m_prior =
        addCommand(QStringLiteral("上一页"), "Act_PriorPage", QKeySequence(Qt::Key_PageUp), [this] { priorPage(); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("Label_Page"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setMinimumWidth(120);
    m_toolBar->addWidget(m_pageLabel);
    m_next =
        addCommand(QStringLiteral("下一页"), "Act_NextPage", QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
    m_last = addCommand(QStringLiteral("末页"), "Act_LastPage", QKeySequence(Qt::CTRL | Qt::Key_End),
                        [this] { lastPage(); });
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("打印"), "Act_Print", QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printReport(); });
    addCommand(QStringLiteral("页面设置"), "Act_PageSetup", {}, [this] { pageSetup(); });
    addCommand(QStringLiteral("保存为PDF"), "Act_SavePdf", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveAsPdf(); });
    // The stretching spacer pushes the close command to the right-hand end.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(spacer);
    addCommand(QStringLiteral("关闭"), "Act_Close", {}, [this] { reject(); });

    // The usual second keys for zooming: "=" beside the minus key, and Ctrl with either.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Equal), QKeySequence(QKeySequence::ZoomIn)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &ReportPreviewDialog::zoomIn);
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, this,
            &ReportPreviewDialog::zoomOut);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);

    // Wide enough for the whole tool bar, tall enough for a good part of a page, and
    // all of it, frame included, on the screen it opens on.
    setMinimumWidth(m_toolBar->sizeHint().width());
    // Reads the minimum width set just above, so a tool bar wider than 1000 pixels widens the
    // window.
    FitOnScreen(this, QSize(std::max(minimumWidth(), 1000), 900));
    m_preview->fitToWidth();
    // Comes last because it uses both labels and the four page actions.
    updateState();
}

void ReportPreviewDialog::showEvent(QShowEvent* event)
{
    TBase_Dialog::showEvent(event);
    // The pages take the keys (scrolling), not the first tool button.
    if (QWidget* view = m_preview->findChild<QAbstractScrollArea*>())
        view->setFocus();
}

// Defined where QPrinter is a complete type, which the unique_ptr needs to delete it.
ReportPreviewDialog::~ReportPreviewDialog() = default;

// Creates an action and puts it on the tool bar. With an empty key it gets no shortcut and keeps
// the default tool tip; otherwise the tip shows the key in brackets after the caption.
QAction* ReportPreviewDialog::addCommand(const QString& caption, const char* name, const QKeySequence& key,
                                         std::function<void()> run)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText)));
    }
    connect(action, &QAction::triggered, this, std::move(run));
    m_toolBar->addAction(action);
    // Added to the dialog too, so the shortcut does not depend on the tool bar being visible.
    addAction(action);
    return action;
}

int ReportPreviewDialog::pageCount() const
{
    return m_preview->pageCount();
}

int ReportPreviewDialog::currentPage() const
{
    return m_preview->currentPage();
}

void ReportPreviewDialog::setPageLayout(const QPageLayout& layout)
{
    m_printer->setPageLayout(layout);
    // Repaints through paintPreview with the new layout. The page count may change, so updateState
    // has to follow.
    m_preview->updatePreview();
    updateState();
}

void ReportPreviewDialog::paintPreview(QPrinter* printer)
{
    PrintReport(m_report, *printer);
}

// Brings labels and buttons in line with the preview. Without pages the label shows 0 of 0; on
// page 1 of 3 only next and last are enabled, and on a single page none of the four.
void ReportPreviewDialog::updateState()
{
    const int count = m_preview->pageCount();
    const int current = m_preview->currentPage();
    m_pageLabel->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(count > 0 ? current : 0).arg(count));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_preview->zoomFactor() * 100)));
    m_first->setEnabled(current > 1);
    m_prior->setEnabled(current > 1);
    m_next->setEnabled(current < count);
    m_last->setEnabled(current < count);
}

void ReportPreviewDialog::zoomIn()
{
    // A factor, not an added amount: 100% goes to 125% and then about 156%. Zooming out divides by
    // the same step, so one of each cancels out.
    m_preview->zoomIn(kZoomStep);
    updateState();
}

void ReportPreviewDialog::zoomOut()
{
    m_preview->zoomOut(kZoomStep);
    updateState();
}

void ReportPreviewDialog::fitWidth()
{
    m_preview->fitToWidth();
    updateState();
}

void ReportPreviewDialog::fitPage()
{
    m_preview->fitInView();
    updateState();
}

void ReportPreviewDialog::firstPage()
{
    m_preview->setCurrentPage(1);
    updateState();
}

void ReportPreviewDialog::priorPage()
{
    // Held at page 1, for callers that do not go through the disabled action.
    m_preview->setCurrentPage(std::max(1, currentPage() - 1));
    updateState();
}

void ReportPreviewDialog::nextPage()
{
    // Held at the last page in the same way.
    m_preview->setCurrentPage(std::min(pageCount(), currentPage() + 1));
    updateState();
}

void ReportPreviewDialog::lastPage()
{
    m_preview->setCurrentPage(pageCount());
    updateState();
}

bool ReportPreviewDialog::printReport()
{
    if (!ExecPrintDialog(m_printer.get(), this))
        return false;
    // Emits paintRequested for the printer the dialog has just set up, so paintPreview does the
    // printing.
    m_preview->print();
    return true;
}

bool ReportPreviewDialog::pageSetup()
{
    if (!ExecPageSetupDialog(m_printer.get(), this))
        return false;
    // The accepted dialog has changed the shared printer's layout, so the pages are laid out anew;
    // a cancel returns before this.
    m_preview->updatePreview();
    updateState();
    return true;
}

bool ReportPreviewDialog::saveAsPdf()
{
    const QString proposed = QDir::home().filePath(pdfName(m_report.title()));
    QString path = GetSaveFileName(this, QStringLiteral("保存为PDF"), proposed, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return false;
    // Only a name without any suffix is completed: "list" becomes "list.pdf", while "list.v2"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QString error;
    // Uses the printer's current layout instead of the report's own, so page set-up changes reach
    // the file.
    if (!SaveReportPdf(m_report, path, m_printer->pageLayout(), &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

namespace {
// A static inside a function is built on first use, so the hook can be set at any point of
// start-up.
ReportPreviewHook& previewHook()
{
    static ReportPreviewHook hook;
    return hook;
}
} // namespace

// Replaces the previous hook; an empty one brings back the normal preview.
void SetReportPreviewHook(ReportPreviewHook hook)
{
    previewHook() = std::move(hook);
}

// The request is recorded first, whatever follows. A hook then takes precedence even in quiet
// mode, which otherwise shows nothing; only without either does the modal dialog run.
void ShowReportPreview(QWidget* parent, const Report& report)
{
    DialogHook::record(DialogKind::Preview, QStringLiteral("打印预览"), report.title());
    if (previewHook()) {
        previewHook()(report);
        return;
    }
    if (DialogHook::quiet())
        return;
    ReportPreviewDialog dialog(report, parent);
    dialog.exec();
}

} // namespace tarvex

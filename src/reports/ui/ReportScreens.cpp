/*
 * Supplies a catalogue of ready-made report screens, each a name, a factory that builds the
 * widget, a size and an optional step to run on it. The factories are lambdas, so registering
 * touches no instrument data; the database is read when a factory is called. Label and table
 * previews take their rows from the main database through DemoBarcodeLabels, while the summary
 * entries come from looping over the descriptors. Each preview is wrapped so that the heap report
 * it shows travels with the widget.
 */
#include "reports/ui/ReportScreens.h"

#include "foundation/database/Database.h"
#include "foundation/ui/windows/ScreenCatalog.h"
#include "reports/SummaryDescriptors.h"
#include "reports/TableReport.h"
#include "reports/ui/ReportPreview.h"
#include "reports/ui/SummaryWindow.h"

#include <QCheckBox>

#include <QSqlQuery>

namespace tarvex {

namespace {

// A preview that owns its report, so the screenshot tool can delete it as one widget.
template <class R> class OwningPreview : public ReportPreviewDialog
{
public:
    // The base is initialised before m_report, so *report is read while the parameter still owns
    // it. Moving the pointer afterwards leaves the report at the same address, and the reference
    // kept by the base stays good.
    explicit OwningPreview(std::unique_ptr<R> report) : ReportPreviewDialog(*report), m_report(std::move(report)) {}

private:
    std::unique_ptr<R> m_report;
};

// The same instruments as a small ruled table, as the registers will print them.
std::unique_ptr<TableReport> demoTable(const QList<BarcodeLabel>& labels)
{
    TableContent content;
    content.title = QStringLiteral("仪器设备条码清单");
    content.headerTexts = {
        QStringLiteral("制单员：admin"),
        QStringLiteral("打印日期：%1").arg(QDate::currentDate().toString(QStringLiteral("yyyy-M-d")))};
    content.columns = {{QStringLiteral("序号"), 12, Qt::AlignHCenter, {}},
                       {QStringLiteral("统一编号"), 40, Qt::AlignLeft, {}},
                       {QStringLiteral("型号规格"), 70, Qt::AlignLeft, {}},
                       {QStringLiteral("购入日期"), 30, Qt::AlignHCenter, {}},
                       {QStringLiteral("出库"), 19, Qt::AlignHCenter, QStringLiteral("仪器状态")},
                       {QStringLiteral("入库"), 19, Qt::AlignHCenter, QStringLiteral("仪器状态")}};
    int n = 0;
    for (const BarcodeLabel& label : labels) {
        ++n;
        // The tick goes under 出库 unless n is a multiple of 3: rows 1 and 2 get it there, row 3
        // under 入库. The cells must follow the order of the columns above.
        content.rows.append({QString::number(n), label.code, label.model,
                             label.purchased.toString(QStringLiteral("yyyy-MM-dd")),
                             n % 3 ? QStringLiteral("√") : QString(), n % 3 ? QString() : QStringLiteral("√")});
    }
    content.totalRow = {QStringLiteral("合计"), QStringLiteral("%1 台").arg(labels.size())};
    content.footerTexts = {QStringLiteral("编制："), QStringLiteral("复核："), QStringLiteral("日期：")};
    return std::make_unique<TableReport>(std::move(content));
}

} // namespace

QList<BarcodeLabel> DemoBarcodeLabels(int count)
{
    QList<BarcodeLabel> labels;
    QSqlQuery query = Exec(MainDatabase(), QStringLiteral("SELECT SheBeiBianHao, XingHaoGuiGe, GouRuRiQi "
                                                          "FROM D_YiQiSheBei ORDER BY SheBeiBianHao"));
    // The size is tested before next(), so no row is fetched beyond count. A table with fewer rows
    // gives a shorter list, and a count of 0 an empty one.
    while (labels.size() < count && query.next())
        labels.append(MakeBarcodeLabel(query.value(0), query.value(1), query.value(2)));
    return labels;
}

void RegisterReportScreens()
{
    AddScreen({QStringLiteral("ReportPreview_labels"),
               [] {
                   return new OwningPreview<BarcodeLabelReport>(
                       std::make_unique<BarcodeLabelReport>(DemoBarcodeLabels(12)));
               },
               QSize(1000, 820),
               {}});
    AddScreen({QStringLiteral("ReportPreview_labels_page"),
               [] {
                   return new OwningPreview<BarcodeLabelReport>(
                       std::make_unique<BarcodeLabelReport>(DemoBarcodeLabels(30)));
               },
               QSize(1000, 820), [](QWidget* w) { static_cast<ReportPreviewDialog*>(w)->fitPage(); }});
    AddScreen({QStringLiteral("ReportPreview_table"),
               [] { return new OwningPreview<TableReport>(demoTable(DemoBarcodeLabels(40))); },
               QSize(1000, 820),
               {}});
    // The summary windows, every year of the demo listed (the depreciation ledger has no year).
    for (const SummaryDescriptor& d : SummaryDescriptors()) {
        // The lambda refers to the descriptor itself, not to a copy, so the descriptors must live
        // as long as the registered screens.
        AddScreen({QStringLiteral("summary_") + d.id, [&d] { return new SummaryWindow(d, MainDatabase()); },
                   QSize(1366, 768),
                   [](QWidget* w) {
                       auto* window = static_cast<SummaryWindow*>(w);
                       // The window has already queried with the year ticked, and unticking only
                       // disables the date boxes, so the list must be run again. A descriptor
                       // without a year criterion has no box and keeps its first result.
                       if (window->yearBox()) {
                           window->yearBox()->setChecked(false);
                           window->runQuery();
                       }
                   }});
    }
    // The printed cost summaries of this year, a whole page each.
    for (const SummaryDescriptor& d : SummaryDescriptors()) {
        if (d.output != SummaryOutput::Report)
            continue;
        AddScreen({QStringLiteral("summary_") + d.id + QStringLiteral("_report"),
                   [&d] {
                       // This window is never shown: its constructor runs the query, and the
                       // content is taken by value before the window goes out of scope.
                       SummaryWindow window(d, MainDatabase());
                       window.setAccount(QStringLiteral("admin"));
                       return new OwningPreview<TableReport>(
                           std::make_unique<TableReport>(window.reportContent(), window.reportLayout()));
                   },
                   QSize(1000, 820), [](QWidget* w) { static_cast<ReportPreviewDialog*>(w)->fitPage(); }});
    }
}

} // namespace tarvex

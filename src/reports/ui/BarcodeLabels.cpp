/*
 * Lays bar-code labels out on sheets and draws each one. For a page, the report takes its slice of
 * the label list, gets every slot's rectangle in millimetres from the sheet, converts it to device
 * pixels and paints the label into it from the top down: bars, code, model, purchase date. Page
 * count and painting both derive from the same sheet and area, so they agree only when given the
 * same area. Preview and PDF output use this same report.
 */
#include "reports/ui/BarcodeLabels.h"

#include "foundation/database/Database.h"
#include "reports/ui/Barcode.h"
#include "reports/ui/ReportPreview.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <algorithm>

namespace tarvex {

namespace {

// Label geometry in millimetres, from the label's top left corner.
constexpr double kPadX = 3;
// The heights add up to 3 + 12.5 + 0.5 + 4.5 + 0.6 (the gap in paintLabel) + 2 * 4.6 = 30.3 mm.
// They have to stay within the 34 mm label, since paintLabel clips what runs over.
constexpr double kBarsTop = 3;
constexpr double kBarsHeight = 12.5;
constexpr double kBarsGap = 0.5;
constexpr double kMaxModule = 0.5; // short codes keep a usual bar width instead of filling the label
constexpr double kCodeHeight = 4.5;
constexpr double kLineHeight = 4.6;

void drawLine(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment align)
{
    // Measured for the painter's own device, so the text is cut where it overflows at that
    // resolution and not at the screen's.
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(rect, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                     metrics.elidedText(text, Qt::ElideRight, rect.width()));
}

// A caption in grey followed by its value in black, on one line.
void drawField(QPainter& painter, const QRectF& rect, const QString& caption, const QString& value)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double captionWidth = metrics.horizontalAdvance(caption);
    painter.setPen(QColor(90, 90, 90));
    drawLine(painter, rect, caption, Qt::AlignLeft);
    painter.setPen(Qt::black);
    // The value gets only the width left after the caption, so a long one is elided within the
    // label.
    drawLine(painter, rect.adjusted(captionWidth, 0, 0, 0), value, Qt::AlignLeft);
}

} // namespace

BarcodeLabel MakeBarcodeLabel(const QVariant& code, const QVariant& model, const QVariant& purchased)
{
    return {code.toString().trimmed(), model.toString().trimmed(), ToDateTime(purchased).date()};
}

BarcodeLabelReport::BarcodeLabelReport(QList<BarcodeLabel> labels) : m_labels(std::move(labels)) {}

QString BarcodeLabelReport::title() const
{
    return QStringLiteral("仪器设备条码");
}

// The printable area is 196 x 273 mm and the labels take 3 * 64 = 192 by 8 * 34 = 272 mm. With 1
// mm to spare in height, slightly larger top or bottom margins no longer hold eight rows.
QPageLayout BarcodeLabelReport::pageLayout() const
{
    // Narrow margins so that three 64 mm labels fit across A4.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(7, 12, 7, 12),
                       QPageLayout::Millimeter);
}

int BarcodeLabelReport::pageCount(const QSizeF& areaMm) const
{
    return m_sheet.pageCount(int(m_labels.size()), areaMm);
}

void BarcodeLabelReport::paintPage(QPainter& painter, const ReportPage& page) const
{
    const QSizeF area = page.areaMm;
    const int perPage = m_sheet.perPage(area);
    // With 24 labels a page, page index 1 starts at label 24; the loop stops early on a
    // part-filled last page, and i - first is the slot on the sheet.
    const int first = page.index * perPage;
    for (int i = first; i < std::min(int(m_labels.size()), first + perPage); ++i)
        paintLabel(painter, m_labels.at(i), page.mmRect(m_sheet.labelRect(i - first, area)), page.dotsPerMm);
}

void BarcodeLabelReport::paintLabel(QPainter& painter, const BarcodeLabel& label, const QRectF& rect, double dotsPerMm)
{
    auto mm = [dotsPerMm](double v) { return v * dotsPerMm; };
    painter.save();
    // Keeps a label's drawing out of its neighbours; the save and restore around it give the next
    // label a fresh clip, pen and font.
    painter.setClipRect(rect);
    // A hairline frame to cut along on plain paper.
    painter.setPen(QPen(QColor(170, 170, 170), mm(0.15), Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Inset by 0.1 mm so that the 0.15 mm line, half of it on either side of its path, is not cut
    // by the clip.
    painter.drawRect(rect.adjusted(mm(0.1), mm(0.1), -mm(0.1), -mm(0.1)));

    const double left = rect.left() + mm(kPadX);
    const double width = rect.width() - 2 * mm(kPadX);
    double y = rect.top() + mm(kBarsTop);
    const Barcode barcode = Barcode::code128(label.code);
    if (barcode.isValid()) {
        // The quiet zones count towards the width. A 57-module code takes (57 + 20) * 0.5 = 38.5
        // mm and is centred; a 101-module one would need 60.5 mm and is held to the 58 mm between
        // the paddings.
        const double barsWidth = std::min(width, (barcode.moduleCount() + 2 * Barcode::kQuietZone) * mm(kMaxModule));
        barcode.paint(painter, QRectF(left + (width - barsWidth) / 2, y, barsWidth, mm(kBarsHeight)));
        y += mm(kBarsHeight + kBarsGap);
        painter.setPen(Qt::black);
        painter.setFont(ReportFont(9));
        QFont codeFont = painter.font();
        codeFont.setLetterSpacing(QFont::PercentageSpacing, 108);
        painter.setFont(codeFont);
        drawLine(painter, QRectF(left, y, width, mm(kCodeHeight)), label.code, Qt::AlignHCenter);
    } else {
        // No bars: the code itself in large type, and why, so the label is still usable.
        painter.setPen(Qt::black);
        painter.setFont(ReportFont(12, true));
        drawLine(painter, QRectF(left, y, width, mm(kBarsHeight * 0.6)), label.code, Qt::AlignHCenter);
        painter.setPen(QColor(110, 110, 110));
        painter.setFont(ReportFont(7));
        drawLine(painter, QRectF(left, y + mm(kBarsHeight * 0.6), width, mm(kBarsHeight * 0.4)), barcode.errorText(),
                 Qt::AlignHCenter);
        // The same advance as with bars, so model and date sit at the same height on every label.
        y += mm(kBarsHeight + kBarsGap);
    }
    y += mm(kCodeHeight) + mm(0.6);

    // Set before the fields are drawn, because drawField measures the caption in the painter's
    // current font.
    painter.setFont(ReportFont(8.5));
    drawField(painter, QRectF(left, y, width, mm(kLineHeight)), QStringLiteral("型号规格："), label.model);
    y += mm(kLineHeight);
    drawField(painter, QRectF(left, y, width, mm(kLineHeight)), QStringLiteral("购入日期："),
              label.purchased.isValid() ? label.purchased.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    painter.restore();
}

void ShowBarcodeLabels(QWidget* parent, const QList<BarcodeLabel>& labels)
{
    const BarcodeLabelReport report(labels);
    ShowReportPreview(parent, report);
}

bool SaveBarcodeLabelsPdf(const QList<BarcodeLabel>& labels, const QString& path, QString* error)
{
    return SaveReportPdf(BarcodeLabelReport(labels), path, error);
}

} // namespace tarvex

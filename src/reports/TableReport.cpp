/*
 * Measures, paginates and paints a TableContent as a printed table, working in millimetres that
 * ReportPage converts to the painter's units. plan splits the rows into pages from the fixed
 * heights; pageCount and paintPage both call it, so they agree for the same page area.
 * columnWidths measures the texts independently of the painter and remembers the result for the
 * last width, which keeps the columns equal from page to page. Title, header texts and column
 * captions repeat on every page, while the total row and footer texts appear on the closing page
 * alone.
 */
#include "reports/TableReport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace tarvex {

namespace {

constexpr double kCellPadding = 1.2; // mm

// padding is in the painter's units, not millimetres. Text wider than the cell is cut with an
// ellipsis, measured for the painter's own device so that the cut matches its resolution.
void drawText(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment align, double padding)
{
    const QRectF inner = rect.adjusted(padding, 0, -padding, 0);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// Texts spread over one line: each gets an equal share of the width.
void drawSpread(QPainter& painter, const QRectF& rect, const QStringList& texts)
{
    // paintPage passes its texts unchecked, and an empty list would divide by zero below.
    if (texts.isEmpty())
        return;
    const double share = rect.width() / texts.size();
    for (int i = 0; i < texts.size(); ++i)
        drawText(painter, QRectF(rect.left() + i * share, rect.top(), share, rect.height()), texts.at(i), Qt::AlignLeft,
                 0);
}

// Text widths in millimetres, measured as a printer would set them.
class MmMetrics
{
public:
    explicit MmMetrics(const QFont& font) : m_image(1, 1, QImage::Format_Mono)
    {
        // The resolution must be set before the metrics are made, as they take it over on
        // construction; hence the optional, filled in last.
        m_image.setDotsPerMeterX(kDotsPerMetre);
        m_image.setDotsPerMeterY(kDotsPerMetre);
        m_metrics.emplace(font, &m_image);
    }
    // At 23622 dots per metre an advance of 236.22 dots is 10 mm.
    double width(const QString& text) const { return m_metrics->horizontalAdvance(text) * 1000.0 / kDotsPerMetre; }

private:
    static constexpr int kDotsPerMetre = 23622; // 600 dpi
    QImage m_image;
    std::optional<QFontMetricsF> m_metrics;
};

// Enough rows to know a column's texts; a longer report's further rows rarely differ.
constexpr int kMeasuredRows = 2000;

} // namespace

QList<double> TableReport::columnWidths(double widthMm) const
{
    // paintPage asks again for each page. The width alone is the cache's key, which holds as long
    // as m_content stays as constructed.
    if (m_widthsFor == widthMm)
        return m_widths;
    const int columns = int(m_content.columns.size());
    // 3.4 mm: the padding drawText takes off on both sides, plus 1 mm to spare.
    const double padding = 2 * kCellPadding + 1;
    // std::clamp below is undefined when its lower bound exceeds the upper, so on a narrow page
    // the maximum is raised to the minimum.
    const double maxWidth = std::max(kMinColumnWidth, widthMm * kMaxColumnShare);
    const MmMetrics body(ReportFont(10));
    const MmMetrics head(ReportFont(10, true));
    QList<double> need(columns, 0);
    bool anyText = false;
    for (int c = 0; c < columns; ++c) {
        double w = head.width(m_content.columns.at(c).caption);
        const auto measure = [&](const QStringList& row) {
            if (c < row.size() && !row.at(c).isEmpty())
                w = std::max(w, body.width(row.at(c)));
        };
        for (int r = 0; r < std::min<int>(m_content.rows.size(), kMeasuredRows); ++r)
            measure(m_content.rows.at(r));
        measure(m_content.totalRow);
        anyText = anyText || w > 0;
        need[c] = std::clamp(w + padding, kMinColumnWidth, maxWidth);
    }
    QList<double> widths(columns, 0);
    if (!anyText) {
        // Nothing to measure: the designed shares.
        double total = 0;
        // Designed widths of 10 and 30 on 200 mm give 50 and 150; without a positive width every
        // column gets 0.
        for (const ReportColumn& c : m_content.columns)
            total += std::max(0.0, c.width);
        for (int c = 0; c < columns; ++c)
            widths[c] = total > 0 ? std::max(0.0, m_content.columns.at(c).width) * widthMm / total : 0;
    } else {
        double sum = 0;
        for (double n : need)
            sum += n;
        // Spare room is shared in proportion: needs of 30 and 50 on 160 mm become 60 and 100.
        if (sum <= widthMm) {
            for (int c = 0; c < columns; ++c)
                widths[c] = need[c] * widthMm / sum;
        } else {
            // Too narrow for all: in order of need, a column that fits its fair share keeps its width.
            QList<int> order(columns);
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return need[a] < need[b]; });
            double left = widthMm;
            // What narrow columns leave over raises the share of the wider ones: needs of 20, 50
            // and 60 on 100 mm give 20, 40 and 40, which fills the width exactly.
            for (int i = 0; i < columns; ++i) {
                const double share = left / (columns - i);
                widths[order[i]] = std::min(need[order[i]], share);
                left -= widths[order[i]];
            }
        }
    }
    m_widthsFor = widthMm;
    m_widths = widths;
    return widths;
}

TableReport::TableReport(TableContent content, QPageLayout layout)
    : m_content(std::move(content)), m_layout(std::move(layout))
{
}

QString TableReport::pageFooter(int page, int count)
{
    return QStringLiteral("第%1页/共%2页").arg(page).arg(count);
}

double TableReport::tableTop() const
{
    return kTitleHeight + (m_content.headerTexts.isEmpty() ? 0 : kLineHeight);
}

double TableReport::headHeight() const
{
    const bool grouped = std::any_of(m_content.columns.begin(), m_content.columns.end(),
                                     [](const ReportColumn& c) { return !c.group.isEmpty(); });
    return grouped ? 2 * kRowHeight : kRowHeight;
}

// The 2 mm is the gap paintPage leaves above the footer texts; change both together.
double TableReport::closingHeight() const
{
    return (m_content.totalRow.isEmpty() ? 0 : kRowHeight) + (m_content.footerTexts.isEmpty() ? 0 : kLineHeight + 2);
}

QList<TableReport::PagePlan> TableReport::plan(const QSizeF& areaMm) const
{
    const double room = areaMm.height() - tableTop() - headHeight() - kPageFooterHeight;
    // The 1e-6 keeps rounding from losing a row that exactly fits; at least one row per page keeps
    // the loop below moving.
    const int perPage = std::max(1, int(std::floor(room / kRowHeight + 1e-6)));
    const int rows = int(m_content.rows.size());
    QList<PagePlan> pages;
    int first = 0;
    // Runs at least once, so an empty table still gets a page for its captions and closing lines.
    do {
        const int n = std::min(perPage, rows - first);
        pages.append({first, n, false});
        first += n;
    } while (first < rows);
    // The closing lines follow the last row, on a page of their own when they do not fit.
    const double used = pages.last().rowCount * kRowHeight;
    // Say 10 mm rows, room of 100 and closing lines of 17: 8 rows need 97 and keep them, 10 rows
    // need 117 and get an extra page. A page without rows keeps them regardless, since a fresh
    // page has no more room.
    if (used + closingHeight() > room + 1e-6 && pages.last().rowCount > 0)
        pages.append({rows, 0, true});
    else
        pages.last().closing = true;
    return pages;
}

int TableReport::pageCount(const QSizeF& areaMm) const
{
    return int(plan(areaMm).size());
}

// An index outside the plan paints nothing. page.count is printed as given, so it has to come from
// pageCount with the same area.
void TableReport::paintPage(QPainter& painter, const ReportPage& page) const
{
    const QList<PagePlan> pages = plan(page.areaMm);
    if (page.index < 0 || page.index >= pages.size())
        return;
    const PagePlan& part = pages.at(page.index);
    const double width = page.areaMm.width();
    painter.save();
    painter.setPen(QPen(Qt::black, page.mm(0.2)));

    painter.setFont(ReportFont(16, true));
    painter.drawText(page.mmRect({0, 0, width, kTitleHeight - 3}), Qt::AlignCenter, m_content.title);
    painter.setFont(ReportFont(10));
    drawSpread(painter, page.mmRect({0, kTitleHeight, width, kLineHeight}), m_content.headerTexts);

    // Column edges, the widths from the texts.
    QList<double> edges{0};
    for (double w : columnWidths(width))
        edges.append(edges.last() + w);
    const int columns = int(m_content.columns.size());
    const double padding = page.mm(kCellPadding);

    // Column captions; a group heading spans its columns on a row of its own.
    const double top = tableTop();
    const double head = headHeight();
    painter.setFont(ReportFont(10, true));
    for (int c = 0; c < columns;) {
        const ReportColumn& column = m_content.columns.at(c);
        // Neighbours with the same group merge; the same name further on starts a heading of its
        // own.
        int end = c + 1;
        if (!column.group.isEmpty())
            while (end < columns && m_content.columns.at(end).group == column.group)
                ++end;
        if (column.group.isEmpty()) {
            const QRectF cell = page.mmRect({edges[c], top, edges[c + 1] - edges[c], head});
            painter.drawRect(cell);
            drawText(painter, cell, column.caption, Qt::AlignHCenter, padding);
        } else {
            const QRectF groupCell = page.mmRect({edges[c], top, edges[end] - edges[c], kRowHeight});
            painter.drawRect(groupCell);
            drawText(painter, groupCell, column.group, Qt::AlignHCenter, padding);
            for (int g = c; g < end; ++g) {
                const QRectF cell = page.mmRect({edges[g], top + kRowHeight, edges[g + 1] - edges[g], kRowHeight});
                painter.drawRect(cell);
                drawText(painter, cell, m_content.columns.at(g).caption, Qt::AlignHCenter, padding);
            }
        }
        c = end;
    }

    // value(c) yields an empty text for a short row, so its missing cells are still framed.
    auto drawRow = [&](const QStringList& cells, double y) {
        for (int c = 0; c < columns; ++c) {
            const QRectF cell = page.mmRect({edges[c], y, edges[c + 1] - edges[c], kRowHeight});
            painter.drawRect(cell);
            drawText(painter, cell, cells.value(c), m_content.columns.at(c).align, padding);
        }
    };
    painter.setFont(ReportFont(10));
    double y = top + head;
    for (int r = part.firstRow; r < part.firstRow + part.rowCount; ++r, y += kRowHeight)
        drawRow(m_content.rows.at(r), y);
    if (part.closing) {
        if (!m_content.totalRow.isEmpty()) {
            painter.setFont(ReportFont(10, true));
            drawRow(m_content.totalRow, y);
            y += kRowHeight;
            painter.setFont(ReportFont(10));
        }
        drawSpread(painter, page.mmRect({0, y + 2, width, kLineHeight}), m_content.footerTexts);
    }

    // Stays within the kPageFooterHeight that plan keeps free of rows.
    painter.setFont(ReportFont(9));
    painter.drawText(page.mmRect({0, page.areaMm.height() - kPageFooterHeight + 2, width, kPageFooterHeight - 2}),
                     Qt::AlignCenter, pageFooter(page.index + 1, page.count));
    painter.restore();
}

} // namespace tarvex

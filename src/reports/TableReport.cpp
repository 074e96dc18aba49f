/*
 * Lays out and paints a ruled table over as many pages as it needs, working in millimetres and
 * converting through the page as it draws. plan() alone decides which rows go where: pageCount()
 * returns its size, and paintPage() runs it again for the page asked for, so pages can be painted
 * in any order. Both must therefore get the same area. The height helpers feed the plan as well as
 * the painting, and a change to a height in one place has to be matched in the other.
 */
#include "reports/TableReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

constexpr double kCellPadding = 1.2; // mm

void drawText(QPainter& painter, const QRectF& rect, const QString& text, Qt::Alignment align, double padding)
{
    const QRectF inner = rect.adjusted(padding, 0, -padding, 0);
    // Measured against the painter's own device, because a printer's resolution differs from the
    // screen's and the text would otherwise be cut at the wrong width.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// Texts spread over one line: each gets an equal share of the width.
void drawSpread(QPainter& painter, const QRectF& rect, const QStringList& texts)
{
    // Also prevents a division by zero in the share below.
    if (texts.isEmpty())
        return;
    const double share = rect.width() / texts.size();
    for (int i = 0; i < texts.size(); ++i)
        drawText(painter, QRectF(rect.left() + i * share, rect.top(), share, rect.height()), texts.at(i), Qt::AlignLeft,
                 0);
}

} // namespace

TableReport::TableReport(TableContent content, QPageLayout layout)
    : m_content(std::move(content)), m_layout(std::move(layout))
{
}

QString TableReport::pageFooter(int page, int count)
{
    return QStringLiteral("第%1页/共%2页").arg(page).arg(count);
}

// Without header texts the table moves up by one line: it starts at 13 mm instead of 20.
double TableReport::tableTop() const
{
    return kTitleHeight + (m_content.headerTexts.isEmpty() ? 0 : kLineHeight);
}

// A single grouped column is enough to give the whole table a second heading row, 14 mm instead of
// 7.
double TableReport::headHeight() const
{
    const bool grouped = std::any_of(m_content.columns.begin(), m_content.columns.end(),
                                     [](const ReportColumn& c) { return !c.group.isEmpty(); });
    return grouped ? 2 * kRowHeight : kRowHeight;
}

double TableReport::closingHeight() const
{
    // The extra 2 mm is the gap paintPage leaves above the footer line. With both a total row and
    // footer texts the result is 7 + 9 = 16.
    return (m_content.totalRow.isEmpty() ? 0 : kRowHeight) + (m_content.footerTexts.isEmpty() ? 0 : kLineHeight + 2);
}

QList<TableReport::PagePlan> TableReport::plan(const QSizeF& areaMm) const
{
    // For a height of 277 mm with header texts and no groups, room is 277 - 20 - 7 - 8 = 242,
    // which holds 34 rows of 7 mm.
    const double room = areaMm.height() - tableTop() - headHeight() - kPageFooterHeight;
    // The small allowance keeps a room of exactly n rows from being rounded down to n - 1. At
    // least one row per page is needed for the loop below to end when the area is very small.
    const int perPage = std::max(1, int(std::floor(room / kRowHeight + 1e-6)));
    const int rows = int(m_content.rows.size());
    QList<PagePlan> pages;
    int first = 0;
    // Runs at least once, so a table without rows still gets a page with its title and captions.
    do {
        const int n = std::min(perPage, rows - first);
        pages.append({first, n, false});
        first += n;
    } while (first < rows);
    // The closing lines follow the last row, on a page of their own when they do not fit.
    const double used = pages.last().rowCount * kRowHeight;
    // In a room of 242 mm, 32 rows use 224 and the closing 16 still fit; 34 rows use 238, so the
    // closing moves to a new page. A page that is already without rows is never followed by
    // another, as that would gain no space.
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

void TableReport::paintPage(QPainter& painter, const ReportPage& page) const
{
    const QList<PagePlan> pages = plan(page.areaMm);
    // An index outside the plan paints nothing and leaves the painter untouched.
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

    // Column edges, the widths scaled to the page width.
    double total = 0;
    for (const ReportColumn& c : m_content.columns)
        total += std::max(0.0, c.width);
    // Holds one entry more than there are columns: column c runs from edges[c] to edges[c + 1].
    // Negative widths count as zero.
    QList<double> edges{0};
    for (const ReportColumn& c : m_content.columns)
        edges.append(edges.last() + (total > 0 ? std::max(0.0, c.width) * width / total : 0));
    const int columns = int(m_content.columns.size());
    const double padding = page.mm(kCellPadding);

    // Column captions; a group heading spans its columns on a row of its own.
    const double top = tableTop();
    const double head = headHeight();
    painter.setFont(ReportFont(10, true));
    for (int c = 0; c < columns;) {
        const ReportColumn& column = m_content.columns.at(c);
        int end = c + 1;
        if (!column.group.isEmpty())
            while (end < columns && m_content.columns.at(end).group == column.group)
                ++end;
        if (column.group.isEmpty()) {
            // A column without a group spans the full heading height, keeping its bottom edge
            // level with the grouped captions.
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

    // value(c) gives an empty text for a row shorter than the columns, so its ruled cells are
    // still drawn.
    auto drawRow = [&](const QStringList& cells, double y) {
        for (int c = 0; c < columns; ++c) {
            const QRectF cell = page.mmRect({edges[c], y, edges[c + 1] - edges[c], kRowHeight});
            painter.drawRect(cell);
            drawText(painter, cell, cells.value(c), m_content.columns.at(c).align, padding);
        }
    };
    painter.setFont(ReportFont(10));
    double y = top + head;
    // After the loop y stands just under the last row, where the closing part begins; on a page
    // without rows that is directly under the captions.
    for (int r = part.firstRow; r < part.firstRow + part.rowCount; ++r, y += kRowHeight)
        drawRow(m_content.rows.at(r), y);
    if (part.closing) {
        if (!m_content.totalRow.isEmpty()) {
            painter.setFont(ReportFont(10, true));
            drawRow(m_content.totalRow, y);
            y += kRowHeight;
            // Back to the regular weight, or the footer line would be printed bold like the total
            // row.
            painter.setFont(ReportFont(10));
        }
        drawSpread(painter, page.mmRect({0, y + 2, width, kLineHeight}), m_content.footerTexts);
    }

    painter.setFont(ReportFont(9));
    painter.drawText(page.mmRect({0, page.areaMm.height() - kPageFooterHeight + 2, width, kPageFooterHeight - 2}),
                     Qt::AlignCenter, pageFooter(page.index + 1, page.count));
    painter.restore();
}

} // namespace tarvex

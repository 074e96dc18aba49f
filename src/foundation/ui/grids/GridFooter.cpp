/*
 * Paints a row of texts under a table view, lined up with the view's columns. Texts are stored by
 * logical column, so a text stays with its column when the user drags it elsewhere. No column
 * position is kept here: the header's signals and the scroll bar only ask for a repaint, and
 * paintEvent() reads the offsets again from the header. The view is held as a plain pointer and
 * must outlive painting and widening.
 */
#include "foundation/ui/grids/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace tarvex {

GridFooter::GridFooter(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView* header = view->horizontalHeader();
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(int column, const QString& text, Qt::Alignment alignment)
{
    m_cells.insert(column, {text, alignment});
    update();
}

QString GridFooter::text(int column) const
{
    return m_cells.value(column).text;
}

Qt::Alignment GridFooter::alignment(int column) const
{
    return m_cells.value(column, {QString(), Qt::AlignLeft | Qt::AlignVCenter}).alignment;
}

void GridFooter::clear()
{
    m_cells.clear();
    update();
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 10};
}

void GridFooter::widenToFit()
{
    QHeaderView* header = m_view->horizontalHeader();
    const QFontMetrics metrics(font());
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const int needed = metrics.horizontalAdvance(it->text) + 12; // the cell's margins and line
        // Columns only grow: a text 90 pixels wide needs 102, so a column of 80 becomes 102 and
        // one of 120 stays. A text stored for a column the header does not have is skipped.
        if (it.key() < header->count() && header->sectionSize(it.key()) < needed)
            header->resizeSection(it.key(), needed);
    }
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    QHeaderView* header = m_view->horizontalHeader();
    // Cells start where the grid's viewport starts, wherever the footer sits in the window.
    QWidget* viewport = m_view->viewport();
    // Both origins are mapped to the common window, so their difference is the viewport's left
    // edge in footer coordinates: 31 for the viewport and 30 for the footer give 1.
    const int left = viewport->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    // Without the clip, a column scrolled partly off would draw over the space beside the
    // viewport, such as that under a vertical header.
    p.setClipRect(QRect(left, 0, viewport->width(), height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        // The section position already includes the scroll offset and is negative for a column
        // scrolled partly off to the left.
        const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        if (cell.right() < left || cell.left() > left + viewport->width())
            continue;
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const auto it = m_cells.constFind(logical);
        if (it == m_cells.cend() || it->text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), int(it->alignment), it->text);
    }
}

} // namespace tarvex

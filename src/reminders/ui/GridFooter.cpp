/*
 * Paints a one-line footer under a table view, with each cell placed from the live geometry of the
 * grid's header instead of stored positions. Header resizes, moves and geometry changes and
 * horizontal scrolling each trigger a repaint, and so does new text. Texts are keyed by logical
 * column, so they stay with their column when the user drags it elsewhere. The grid is used by
 * pointer and has to exist whenever the footer paints.
 */
#include "reminders/ui/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace tarvex {

GridFooter::GridFooter(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, repaint);
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(int column, const QString& text)
{
    m_texts.insert(column, text);
    update();
}

QSize GridFooter::sizeHint() const
{
    // The height follows the bold font: a font 16 pixels high gives a line of 26. The vertical
    // policy is Fixed, so a layout keeps to this height.
    return {100, fontMetrics().height() + 10};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    // Cells start where the grid's viewport starts.
    const int left = m_grid->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QHeaderView* header = m_grid->horizontalHeader();
    // A scrolled column can start left of the viewport: with left at 30 and a section position of
    // -20 its cell starts at 10, and the clip hides what lies before 30.
    p.setClipRect(QRect(left, 0, m_grid->viewport()->width(), height()));
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(i);
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        const QString t = m_texts.value(logical);
        if (!t.isEmpty()) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, t);
        }
    }
}

} // namespace tarvex

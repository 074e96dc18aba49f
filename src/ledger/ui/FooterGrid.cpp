/*
 * Paints a footer row whose cells follow a table view's header, and frames a grid with that footer
 * and a substitute horizontal scroll bar. The footer keeps just the texts by column; positions and
 * widths are read from the header at each paint, so header and scroll signals need only trigger a
 * repaint. The frame ties its own bar to the grid's hidden one in both directions, and the hidden
 * one still does the scrolling.
 */
#include "ledger/ui/FooterGrid.h"

#include "foundation/ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tarvex {

LedgerFooter::LedgerFooter(QTableView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("Footer_List"));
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

// The key is the logical column, so a text stays with its column when the user moves sections. A
// second call for the same column replaces the first.
void LedgerFooter::setText(int column, const QString& text, Qt::Alignment alignment)
{
    m_cells.insert(column, {text, alignment});
    update();
}

QString LedgerFooter::text(int column) const
{
    return m_cells.value(column).text;
}

// The vertical size policy is Fixed, so this height is the one a layout gives; the width is a mere
// hint, as the row expands sideways.
QSize LedgerFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 10};
}

void LedgerFooter::widenToFit()
{
    QHeaderView* header = m_view->horizontalHeader();
    const QFontMetrics metrics(font());
    // Columns grow but do not shrink here: a text 90 pixels wide needs 102, so a column of 80
    // becomes 102 and one of 120 stays. Texts set for columns the header does not have are passed
    // over.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const int needed = metrics.horizontalAdvance(it->text) + 12; // the cell's margins and line
        if (it.key() < header->count() && header->sectionSize(it.key()) < needed)
            header->resizeSection(it.key(), needed);
    }
}

void LedgerFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    QHeaderView* header = m_view->horizontalHeader();
    // Cells start where the grid's viewport starts (the footer sits right under the grid).
    const int left = m_view->viewport()->geometry().x() + m_view->x() - x();
    // Half-scrolled cells must not paint over the strips beside the viewport, such as the vertical
    // header's.
    p.setClipRect(QRect(left, 0, m_view->viewport()->width(), height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        // The section's viewport position already includes scrolling and is negative for a column
        // partly scrolled out on the left.
        const QRect cell(left + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        if (cell.right() < left || cell.left() > left + m_view->viewport()->width())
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

FooterGridFrame::FooterGridFrame(DataGrid* grid, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    grid->setParent(this);
    // The grid's own bar would sit above the footer; one below it scrolls both.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    m_footer = new LedgerFooter(grid, this);
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    QScrollBar* inner = grid->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, grid](int min, int max) {
        m_hScroll->setRange(min, max);
        m_hScroll->setPageStep(grid->horizontalScrollBar()->pageStep());
        m_hScroll->setVisible(max > min);
    });
    // The two connections do not loop: setValue with the value a bar already has emits nothing.
    connect(inner, &QScrollBar::valueChanged, m_hScroll, &QScrollBar::setValue);
    connect(m_hScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    m_hScroll->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(grid, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hScroll);
}

} // namespace tarvex

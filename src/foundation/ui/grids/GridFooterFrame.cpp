/*
 * Stacks a table view, its footer and a separate horizontal scroll bar in one frame. The view's
 * own bar is hidden but still works out range and position; its signals drive the visible bar, and
 * moves of the visible bar go back to it.
 */
#include "foundation/ui/grids/GridFooterFrame.h"

#include "foundation/ui/grids/GridFooter.h"

#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvex {

GridFooterFrame::GridFooterFrame(QTableView* grid, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    grid->setParent(this);
    // The grid's own bar would sit above the footer; one below it scrolls both.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    m_footer = new GridFooter(grid, this);
    m_footer->setObjectName(QStringLiteral("Footer_List"));
    m_hScroll = new QScrollBar(Qt::Horizontal, this);
    QScrollBar* inner = grid->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, grid](int min, int max) {
        m_hScroll->setRange(min, max);
        m_hScroll->setPageStep(grid->horizontalScrollBar()->pageStep());
        m_hScroll->setVisible(max > min);
    });
    // These two connections form a loop that stops by itself, because setValue() emits
    // valueChanged only when the value differs.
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

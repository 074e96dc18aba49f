#pragma once

#include <QFrame>

class QScrollBar;
class QTableView;

namespace tarvex {

class GridFooter;

// A framed grid with its footer right under the rows and the horizontal
// scroll bar below both, so the footer stays next to the rows it sums up.
// The footer is named "Footer_List".
class GridFooterFrame : public QFrame
{
    Q_OBJECT
public:
    explicit GridFooterFrame(QTableView* grid, QWidget* parent = nullptr);

    GridFooter* footer() const { return m_footer; }

private:
    GridFooter* m_footer;
    QScrollBar* m_hScroll;
};

} // namespace tarvex

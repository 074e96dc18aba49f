#pragma once

#include <QFrame>
#include <QHash>

class QScrollBar;
class QTableView;

namespace tarvex {

class DataGrid;

// The bold footer row under a grid: a text per column, aligned with the
// grid's columns as they are resized, moved and scrolled.
class LedgerFooter : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerFooter(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString text(int column) const;
    // Widens the grid's columns whose footer text would not fit (after the grid fitted its columns).
    void widenToFit();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Cell
    {
        QString text;
        Qt::Alignment alignment;
    };
    QTableView* m_view;
    QHash<int, Cell> m_cells;
};

// A framed grid with its footer right under the rows and the horizontal
// scroll bar below both, so the footer stays next to the rows it sums up.
class FooterGridFrame : public QFrame
{
    Q_OBJECT
public:
    explicit FooterGridFrame(DataGrid* grid, QWidget* parent = nullptr);

    LedgerFooter* footer() const { return m_footer; }

private:
    LedgerFooter* m_footer;
    QScrollBar* m_hScroll;
};

} // namespace tarvex

#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

namespace tarvex {

// The bold footer row under a grid: a text per column with its alignment, lined
// up with the grid's columns as they are resized, moved and scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString text(int column) const;
    Qt::Alignment alignment(int column) const;
    // Forgets every text (before a new set of totals is shown).
    void clear();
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

} // namespace tarvex

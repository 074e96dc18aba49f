#pragma once

#include <QHash>
#include <QWidget>

class QTableView;

namespace tarvex {

// A bold summary line under a grid whose cells line up with the grid's columns
// and follow their resizing and horizontal scrolling.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    explicit GridFooter(QTableView* grid, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    QString text(int column) const { return m_texts.value(column); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_grid;
    QHash<int, QString> m_texts;
};

} // namespace tarvex

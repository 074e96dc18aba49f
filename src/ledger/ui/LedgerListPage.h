#pragma once

#include "foundation/ui/DataGrid.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tarvex {

class LedgerListModel;

// The bold footer row under a grid: a text per column, aligned with the
// grid's columns as they are resized, moved and scrolled.
class LedgerFooter : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerFooter(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString text(int column) const;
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

// The ledger's " 仪器列表 " page: the list DBG_List with sortable titles, its
// footer ("合计" and the row count), a find bar and the "删除记录" menu.
class LedgerListPage : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerListPage(LedgerListModel* model, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    LedgerFooter* footer() const { return m_footer; }
    QAction* deleteAction() const { return m_delete; }
    QLineEdit* findBox() const { return m_find; }
    // The footer's count as shown ("12 条记录").
    QString countText() const;
    void updateFooter();

signals:
    // A sortable title was clicked; add when Ctrl was held.
    void sortRequested(const QString& field, bool add);
    // Find the text from the current row on.
    void findRequested(const QString& text, bool forward);

private:
    LedgerListModel* m_model;
    DataGrid* m_grid;
    LedgerFooter* m_footer;
    QScrollBar* m_hScroll;
    QLineEdit* m_find;
    QAction* m_delete;
};

} // namespace tarvex

#pragma once

#include "foundation/ui/grids/DataGrid.h"
#include "foundation/ui/grids/GridFooter.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QPushButton;

namespace tarvex {

class LedgerListModel;

// The ledger's " 仪器列表 " page: the list DBG_List with sortable titles, its
// footer ("合计" and the row count), a find bar and the "删除记录" menu.
class LedgerListPage : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerListPage(LedgerListModel* model, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    GridFooter* footer() const { return m_footer; }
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
    GridFooter* m_footer;
    QLineEdit* m_find;
    QAction* m_delete;
};

} // namespace tarvex

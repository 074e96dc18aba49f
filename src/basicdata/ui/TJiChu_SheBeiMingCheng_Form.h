#pragma once

#include "basicdata/NameDictionary.h"
#include "foundation/ui/windows/TBase_Form.h"

class QAction;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace tarvex {

class CatalogTreeView;
class DataGrid;

// The instrument-name dictionary: the name categories on the left, the names
// of the selected category on the right, edited in place; names are added
// in TAdd_SheBeiMingCheng_Form, several per opening.
class TJiChu_SheBeiMingCheng_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TJiChu_SheBeiMingCheng_Form(QWidget* parent = nullptr);
    ~TJiChu_SheBeiMingCheng_Form() override;

    NameDictionary& dictionary() { return m_dict; }
    RecordSet& list() { return m_dict.list(); }
    CatalogTreeView* tree() const { return m_tree; }
    DataGrid* grid() const { return m_grid; }
    // 0: the welcome page (root selected), 1: the list page.
    int currentPage() const;

    QAction* addNameAction() const { return m_addName; }
    QAction* editNameAction() const { return m_editName; }
    QAction* deleteNameAction() const { return m_deleteName; }
    QMenu* listMenu() const { return m_listMenu; }
    // Applies the enabling rules of the grid's context menu.
    void updateListActions();

    // "添加仪器": the add dialog for the selected category.
    void addNames();
    // "修改仪器": the current name into editing.
    void editName();
    // "删除仪器": asks, then deletes the current name.
    void deleteName();
    // "导出Excel": the names as listed into a workbook, opened with the desktop's program.
    void exportList();
    // Hands a value still in an open cell editor to the list.
    void commitPendingEdit();

protected:
    // Saves a pending row first; a refused save keeps the window open.
    bool canClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildListPage();
    void catalogSelected(int id);
    void showRefusal(const Refusal& refusal);

    NameDictionary m_dict;
    CatalogTreeView* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    DataGrid* m_grid = nullptr;
    QPushButton* m_export = nullptr;
    QMenu* m_listMenu = nullptr;
    QAction* m_addName = nullptr;
    QAction* m_editName = nullptr;
    QAction* m_deleteName = nullptr;
    bool m_reverting = false; // putting the selection back after a refused save
};

} // namespace tarvex

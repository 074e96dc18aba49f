#pragma once

#include "foundation/records/RegisterList.h"

#include <QWidget>
#include <functional>

class QAction;
class QMenu;

namespace tarvex {

class DataGrid;
class RegisterCellDelegate;

// What the register's column actions and exports need from higher layers:
// the pickers, the stored-files window, who is working. Unset: the action does nothing.
struct RegisterActions
{
    // Opens the picker of a dictionary table; the chosen name, empty when none.
    std::function<QString(const QString& table, QWidget* parent)> pick;
    // Opens the files a row keeps in fileTable (the row's key is their owner).
    std::function<void(QWidget* parent, const QString& fileTable, const QVariant& key)> openFiles;
    // The account named on exported sheets.
    std::function<QString()> account;
};

// One register's grid with its context menu ("导出…", "新增…", "删除…"), edited
// in place. Double clicks run the columns' actions (a picker, the row's files).
class RegisterPanel : public QWidget
{
    Q_OBJECT
public:
    RegisterPanel(const RegisterDescriptor& descriptor, QSqlDatabase db, QWidget* parent = nullptr);

    const RegisterDescriptor& descriptor() const { return m_list->descriptor(); }
    RegisterList* list() const { return m_list; }
    RecordSet* records() const { return m_list->records(); }
    DataGrid* grid() const { return m_grid; }
    QAction* exportAction() const { return m_export; }
    QAction* addAction() const { return m_add; }
    QAction* deleteAction() const { return m_delete; }

    // Privilege 202: without it the grid is read-only and add and delete are disabled.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Runs before a row is appended: saves what the new row depends on. False: no append.
    void setAppendCheck(std::function<bool()> check) { m_appendCheck = std::move(check); }
    // The master's code and name for the second row of an export.
    void setIdentitySource(std::function<std::pair<QString, QString>()> source) { m_identity = std::move(source); }
    // The register's rows as a single-master record sheet, opened with the
    // desktop's program for .xlsx.
    void exportList();
    void setActions(const RegisterActions& actions) { m_actions = actions; }
    // Runs after the delete question was answered yes, before the row goes.
    void setBeforeDelete(std::function<void()> hook) { m_beforeDelete = std::move(hook); }

    void addRow();
    // "修改": puts the current row into editing.
    void editRow();
    // Asks the register's question, then deletes the current row.
    void deleteRow();
    // Hands a value still in a cell editor to the row.
    bool commitEditor();
    void updateActions();
    // Rereads the drop-down lists of the grid's columns.
    void reloadLists();

signals:
    // An append was refused because there is no owner (its message has been shown).
    void ownerMissing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* openEditor() const;
    bool handleDoubleClick(const QModelIndex& index);
    void pickFromDictionary(int row, const RegisterColumn& column);
    void openFiles(int row, const RegisterColumn& column);
    void fitColumns();

    RegisterList* m_list;
    DataGrid* m_grid;
    RegisterCellDelegate* m_delegate;
    QMenu* m_menu;
    QAction* m_export;
    QAction* m_add;
    QAction* m_delete;
    bool m_editable = false;
    bool m_pickingFromGrid = false; // errors of a double click are reported as one
    std::function<bool()> m_appendCheck;
    std::function<void()> m_beforeDelete;
    std::function<std::pair<QString, QString>()> m_identity;
    RegisterActions m_actions;
};

} // namespace tarvex

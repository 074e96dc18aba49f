#pragma once

#include "certificates/TwinRegister.h"
#include "foundation/base/TParaPack.h"
#include "foundation/ui/windows/TBase_Form.h"

class QPushButton;
class QTabWidget;

namespace tarvex {

class CatalogTreeView;
class DataGrid;
class RecordSet;
class StoredFileList;

// "证书管理": certificates filed under their category tree, each with its
// history of issues and its documents. Given the standards' description it is
// the standards register (see TTaiZhang_BiaoZhunManage_Form). The list is read
// only; records are added and changed in TAdd_Basal_Form.
class TTaiZhang_ZhengShuManage_Form : public TBase_Form
{
    Q_OBJECT
public:
    explicit TTaiZhang_ZhengShuManage_Form(QWidget* parent = nullptr);
    explicit TTaiZhang_ZhengShuManage_Form(const TwinRegisterDef& def, QWidget* parent = nullptr);

    const TwinRegisterDef& description() const { return m_def; }
    CatalogTreeView* tree() const { return m_tree; }
    RecordSet* records() const { return m_records; }
    RecordSet* historyRecords() const { return m_history; }
    DataGrid* grid() const { return m_grid; }
    DataGrid* historyGrid() const { return m_historyGrid; }
    StoredFileList* documents() const { return m_documents; }
    QTabWidget* pages() const { return m_pages; }
    QPushButton* historyDeleteButton() const { return m_historyDelete; }

    // The request the window was opened with (ShowZhengShuManage).
    const TParaPack& request() const { return m_request; }
    // Remembers the request, selects its category (0: the root) and moves to its record.
    void openOn(const TParaPack& request);
    // The current record's key; 0 when the list is empty.
    int currentKey() const;
    // The current record's number as last shown.
    QString rememberedNumber() const { return m_rememberedNumber; }

public slots:
    void addRecords();
    void modifyRecord();
    void deleteRecord();
    void deleteHistoryRow();
    // Reopens the selected category's list, keeping the record with this key current.
    void reloadList(int keyToKeep = 0);

private:
    void showDetails();
    void updateButtons();

    TwinRegisterDef m_def;
    TParaPack m_request;
    QString m_rememberedNumber;
    CatalogTreeView* m_tree = nullptr;
    RecordSet* m_records = nullptr;
    RecordSet* m_history = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_historyGrid = nullptr;
    StoredFileList* m_documents = nullptr;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_historyDelete = nullptr;
};

} // namespace tarvex

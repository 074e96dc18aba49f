#pragma once

#include "foundation/ui/dialogs/TBase_Dialog.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvex {

// "检定记录附件": the files of one calibration record as icons, with add,
// view (written to the temp folder and opened by the desktop) and delete.
class TJiChu_JianDingRiQi_File_Form : public TBase_Dialog
{
    Q_OBJECT
public:
    // Without `editable` (the ledger's right 202) files can be viewed but not added or deleted.
    explicit TJiChu_JianDingRiQi_File_Form(int calibrationBianHao, QWidget* parent = nullptr, bool editable = true);

    QListWidget* fileList() const { return m_list; }
    // The FileID kept with an item.
    static int fileIdOf(const QListWidgetItem* item);

public slots:
    void reload();
    void addFile();
    void viewSelected();
    void deleteSelected();

private:
    void addItem(int fileId, const QString& name, const QString& ext);
    void updateCommands();

    int m_catalogId;
    bool m_editable;
    QListWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_viewButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QAction* m_addAction = nullptr;
    QAction* m_viewAction = nullptr;
    QAction* m_deleteAction = nullptr;
};

} // namespace tarvex

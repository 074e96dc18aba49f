#pragma once

#include "documents/StoredFiles.h"

#include <QWidget>
#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace tarvex {

// The one document list of the document manager and of the certificate and
// standards registers: the files of one owner as icons (objectName "LV_File"),
// captions renamed in place, "添加" / "查看" / "删除" buttons and the context
// menu "添加文件" / "查看文件" / "删除文件". Viewing writes a copy into the emptied
// temp folder and opens it with the desktop's program.
class StoredFileList : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        bool multiSelect = false; // several selected; deleted together after "所选的文件"
        bool buttons = true;      // the button row beside the list
        bool acceptDrops = false; // files dropped from the desktop's file manager are stored
        StoredFileOrder order = StoredFileOrder::Entered;
        QString addDialogClass = QStringLiteral("TAdd_FileManage_Form");
    };

    StoredFileList(const StoredFileTable& table, const Options& options, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QMenu* menu() const { return m_menu; }
    QAction* addAction() const { return m_addAction; }
    QAction* viewAction() const { return m_viewAction; }
    QAction* deleteAction() const { return m_deleteAction; }
    static int fileIdOf(const QListWidgetItem* item);

    // Shows the owner's files; canAdd enables adding (a current record, not being edited).
    void setOwner(int ownerId, bool canAdd = true);
    int owner() const { return m_owner; }
    // Shows other items (a search across owners) until the next reload.
    void showItems(const QList<StoredFileItem>& items);
    // The owner's files again; false (logged) when they could not be read.
    bool reload();

public slots:
    void addFile();
    void viewSelected();
    void deleteSelected();
    // Stores every path that names an existing file (folders and missing paths
    // skipped), in order, under the owner; returns how many were stored.
    int storePaths(const QStringList& paths);
    // Stores the files named in the clipboard; nothing without such data.
    int pasteFiles();

signals:
    void filesChanged();

private:
    QListWidgetItem* addItem(const StoredFileItem& file);
    void renamed(QListWidgetItem* item);
    void updateCommands();

    StoredFileTable m_table;
    Options m_options;
    int m_owner = -1;
    bool m_canAdd = false;
    bool m_filling = false;
    QListWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_viewButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QAction* m_addAction = nullptr;
    QAction* m_viewAction = nullptr;
    QAction* m_deleteAction = nullptr;
};

} // namespace tarvex

#pragma once

#include "documents/CatalogTree.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <functional>

class QAction;
class QMenu;

namespace tarvex {

// The catalog tree on the left of an owning window (objectName "RzTv_Catalog"):
// shows a CatalogTree, carries out its edits on the view, and follows the
// owners' conventions: the four catalog commands in a context menu (a right
// click selects the node first), the delete question, the enabling rules, and
// in-place renaming. An owner writes:
//
//   m_tree = new CatalogTreeView(CatalogInstances::InstrumentCategories(), this);
//   m_tree->setRecordsEmptyCheck([this] { return m_records->rowCount() == 0; });
//   connect(m_tree, &CatalogTreeView::catalogSelected, this, [this] { reopen(m_tree->SubtreeIDList()); });
//   m_tree->LoadTree();
class CatalogTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CatalogTreeView(const TCatalogInstance& instance, QWidget* parent = nullptr,
                             QSqlDatabase db = MainDatabase());

    const TCatalogInstance& instance() const { return m_instance; }
    // The rules and the loaded data; change the tree through this view only.
    const CatalogTree& tree() const { return m_tree; }
    // What the last edit left: "执行成功！" or the reason it failed.
    QString resultText() const { return m_tree.resultText(); }

    // Loads the whole tree, expands it, selects the root and then the first
    // top-level catalog when there is one. False when the table cannot be read.
    bool LoadTree(QString* error = nullptr);

    // Add a catalog beside the selected node (under the root when the root or
    // nothing is selected) / under the selected node, select it and start
    // editing its name. False when it could not be stored (the view is unchanged).
    bool AddItem(const QString& name);
    bool AddSubItem(const QString& name);
    bool RenameItem(QTreeWidgetItem* item, const QString& name);
    // Deletes the node's catalog with its subtree and records; false for the
    // root (resultText() "禁止删除根节点！") and when the delete failed.
    bool DeleteItem(QTreeWidgetItem* item);
    // Selects the node of the catalog and returns it; null when there is none.
    QTreeWidgetItem* LocateNode(int id);
    int NextCatalogID() const { return m_tree.NextCatalogID(); }
    // The node's ID and those of all nodes below it, "0,1,2"; the selected node when null.
    QString SubtreeIDList(const QTreeWidgetItem* item = nullptr) const;

    QTreeWidgetItem* rootItem() const;
    QTreeWidgetItem* itemOf(int id) const { return m_items.value(id); }
    static int idOf(const QTreeWidgetItem* item);
    bool isRoot(const QTreeWidgetItem* item) const;
    // The node's data (a copy); the root's for null.
    TNodeData nodeData(const QTreeWidgetItem* item) const;
    // The selected catalog's ID; 0 for the root or no selection.
    int selectedID() const;

    // The catalog commands with the instance's captions, in the tree's context
    // menu; owners may also put them on toolbars or call the slots below.
    QAction* addCatalogAction() const { return m_add; }
    QAction* addSubCatalogAction() const { return m_addSub; }
    QAction* deleteCatalogAction() const { return m_delete; }
    QAction* renameCatalogAction() const { return m_rename; }
    QMenu* catalogMenu() const { return m_menu; }

    // Whether the owner's record list (as filtered by the selection) is empty;
    // delete is offered only then. Without a check it always is.
    void setRecordsEmptyCheck(std::function<bool()> check) { m_recordsEmpty = std::move(check); }
    // Without the edit permission the commands are disabled, the context menu
    // is detached and in-place editing is refused.
    void setEditAllowed(bool allowed);
    bool editAllowed() const { return m_editAllowed; }
    // Applies the enabling rules to the four commands for the selected node.
    void updateCommandStates();

    // Icons by index, as the packs' image indices use them.
    void setImageList(const QList<QIcon>& images);
    static QList<QIcon> defaultImageList();

    // Called by the name editor when in-place editing ends.
    void commitEditedName(QTreeWidgetItem* item, const QString& text);

public slots:
    void addCatalog();
    void addSubCatalog();
    // Refuses the root, asks, then deletes.
    void deleteCatalog();
    void renameCatalog();

signals:
    void catalogSelected(int id);
    // A catalog was added, renamed or deleted (owners reopen their catalog lookups).
    void catalogsChanged();

private:
    QTreeWidgetItem* makeItem(int id, QTreeWidgetItem* parentItem);
    void refreshIcon(int id);
    void afterAdd(int id);
    void changed();
    void showMenu(const QPoint& pos);
    void later(std::function<void()> message);

    TCatalogInstance m_instance;
    CatalogTree m_tree;
    QHash<int, QTreeWidgetItem*> m_items;
    QList<QIcon> m_images;
    QAction* m_add = nullptr;
    QAction* m_addSub = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QMenu* m_menu = nullptr;
    std::function<bool()> m_recordsEmpty;
    bool m_editAllowed = true;
};

} // namespace tarvex

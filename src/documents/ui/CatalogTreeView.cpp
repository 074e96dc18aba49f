/*
 * Shows a CatalogTree as rows and carries the user's edits back to it. m_tree holds the catalogs,
 * m_items finds a row by catalog ID, and IdRole on each row gives the ID back. An edit goes to
 * m_tree first; only when it succeeds are the rows, m_items and the icons brought in line and
 * changed() called. Typed names come in through the delegate and commitEditedName, which ends in
 * RenameItem. LoadTree has to run first, as it makes the rows the other methods work on.
 */
#include "documents/ui/CatalogTreeView.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/DataEvents.h"
#include "foundation/ui/dialogs/MessageBoxes.h"
#include "foundation/ui/dialogs/TForm_ShowMessage.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

namespace tarvex {

namespace {

constexpr int IdRole = Qt::UserRole;

// Hands the typed name to the view instead of writing it into the item, so
// that a refused or failed rename leaves the stored name on screen.
class CatalogNameDelegate : public QStyledItemDelegate
{
public:
    explicit CatalogNameDelegate(CatalogTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_view->itemFromIndex(index);
        if (line && item)
            m_view->commitEditedName(item, line->text());
    }

private:
    CatalogTreeView* m_view;
};

// Qt itself takes the Selected pixmaps for a highlighted row, so nothing has to swap icons when
// the selection moves. A null icon adds no pixmaps; when both are null the result is null too and
// the row has no picture.
QIcon withSelected(const QIcon& normal, const QIcon& selected)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        if (!normal.isNull())
            icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        if (!selected.isNull())
            icon.addPixmap(selected.pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

CatalogTreeView::CatalogTreeView(const TCatalogInstance& instance, QWidget* parent, QSqlDatabase db)
    : QTreeWidget(parent), m_instance(instance), m_tree(instance, std::move(db)), m_images(defaultImageList())
{
    setObjectName(QStringLiteral("RzTv_Catalog"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new CatalogNameDelegate(this));

    const TCatalogCommandCaptions& c = m_instance.Captions;
    m_add = new QAction(c.Add, this);
    m_addSub = new QAction(c.AddSub, this);
    m_delete = new QAction(c.Delete, this);
    m_rename = new QAction(c.Rename, this);
    m_add->setObjectName(QStringLiteral("Act_AddCatalog"));
    m_addSub->setObjectName(QStringLiteral("Act_AddSubCatalog"));
    m_delete->setObjectName(QStringLiteral("Act_DeleteCatalog"));
    m_rename->setObjectName(QStringLiteral("Act_RenameCatalog"));
    connect(m_add, &QAction::triggered, this, &CatalogTreeView::addCatalog);
    connect(m_addSub, &QAction::triggered, this, &CatalogTreeView::addSubCatalog);
    connect(m_delete, &QAction::triggered, this, &CatalogTreeView::deleteCatalog);
    connect(m_rename, &QAction::triggered, this, &CatalogTreeView::renameCatalog);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_Catalog"));
    m_menu->addAction(m_add);
    m_menu->addAction(m_addSub);
    m_menu->addAction(m_delete);
    m_menu->addAction(m_rename);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CatalogTreeView::showMenu);

    // The current item becomes null when the tree is emptied. That is not passed on, so owners get
    // an ID only for a row that exists; the root arrives as CatalogTree::RootID.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            emit catalogSelected(idOf(current));
    });
}

QList<QIcon> CatalogTreeView::defaultImageList()
{
    QStyle* s = QApplication::style();
    // The list is sized by FileSelected, so that has to stay the highest index; an image with a
    // higher one would be written past the end.
    QList<QIcon> images(CatalogImage::FileSelected + 1);
    images[CatalogImage::Root] = s->standardIcon(QStyle::SP_DriveHDIcon);
    images[CatalogImage::FolderClosed] = s->standardIcon(QStyle::SP_DirClosedIcon);
    images[CatalogImage::FolderOpen] = s->standardIcon(QStyle::SP_DirOpenIcon);
    images[CatalogImage::File] = s->standardIcon(QStyle::SP_FileIcon);
    images[CatalogImage::FileSelected] = s->standardIcon(QStyle::SP_FileIcon);
    return images;
}

void CatalogTreeView::setImageList(const QList<QIcon>& images)
{
    m_images = images;
    // The rows hold pixmaps copied from the former list, so each icon has to be built again. An
    // index the new list doesn't have gives a null icon.
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        refreshIcon(it.key());
}

bool CatalogTreeView::LoadTree(QString* error)
{
    clear();
    // clear() has deleted the rows, so the pointers in m_items are dead and must go before the
    // first lookup below.
    m_items.clear();
    const bool ok = m_tree.LoadTree();
    if (!ok && error)
        *error = m_tree.resultText();
    // Absolute order puts every parent before its children.
    for (int id : m_tree.absoluteOrder())
        makeItem(id, m_items.value(m_tree.parentOf(id)));
    expandAll();
    QTreeWidgetItem* root = rootItem();
    // Both selections emit catalogSelected: an owner hears the root's ID first and then, if there
    // is a child, that child's ID.
    setCurrentItem(root);
    if (root && root->childCount() > 0)
        setCurrentItem(root->child(0));
    return ok;
}

QTreeWidgetItem* CatalogTreeView::makeItem(int id, QTreeWidgetItem* parentItem)
{
    const TNodeData* d = m_tree.node(id);
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
    item->setText(0, d ? d->Name : QString());
    item->setData(0, IdRole, id);
    // These flags replace Qt's defaults, so rows can't be dragged or checked. The root lacks the
    // editable flag, which keeps the edit triggers from opening an editor on it.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (id != CatalogTree::RootID)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    // The row must be in m_items before refreshIcon, which looks it up there by ID.
    m_items.insert(id, item);
    refreshIcon(id);
    return item;
}

void CatalogTreeView::refreshIcon(int id)
{
    QTreeWidgetItem* item = m_items.value(id);
    // An ID without a row is passed over, so afterAdd and DeleteItem can hand in a parent without
    // testing it first.
    if (!item)
        return;
    const auto [normal, selected] = m_tree.images(id);
    item->setIcon(0, withSelected(m_images.value(normal), m_images.value(selected)));
}

QTreeWidgetItem* CatalogTreeView::rootItem() const
{
    return m_items.value(CatalogTree::RootID);
}

// Null counts as the root. With nothing selected, selectedID() is therefore the root's ID, and
// AddItem, AddSubItem and SubtreeIDList work from the root.
int CatalogTreeView::idOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, IdRole).toInt() : CatalogTree::RootID;
}

// Unlike idOf, this is false for null, so callers that must not act without a row test for null
// themselves.
bool CatalogTreeView::isRoot(const QTreeWidgetItem* item) const
{
    return item && idOf(item) == CatalogTree::RootID;
}

TNodeData CatalogTreeView::nodeData(const QTreeWidgetItem* item) const
{
    const TNodeData* d = m_tree.node(idOf(item));
    return d ? *d : TNodeData{};
}

int CatalogTreeView::selectedID() const
{
    return idOf(currentItem());
}

QString CatalogTreeView::SubtreeIDList(const QTreeWidgetItem* item) const
{
    return m_tree.SubtreeIDList(idOf(item ? item : currentItem()));
}

bool CatalogTreeView::AddItem(const QString& name)
{
    const int id = m_tree.AddItem(selectedID(), name);
    // 0 can stand for a failure because it is the root's ID, which no added catalog has.
    if (id == 0)
        return false;
    afterAdd(id);
    return true;
}

bool CatalogTreeView::AddSubItem(const QString& name)
{
    const int id = m_tree.AddSubItem(selectedID(), name);
    if (id == 0)
        return false;
    afterAdd(id);
    return true;
}

// Shared by both ways of adding: the tree already holds the new node, so parentOf tells where it
// was put, beside or under the selected one. The parent's icon is fetched again because gaining a
// child can change it.
void CatalogTreeView::afterAdd(int id)
{
    const int parent = m_tree.parentOf(id);
    QTreeWidgetItem* parentItem = m_items.value(parent);
    QTreeWidgetItem* item = makeItem(id, parentItem);
    refreshIcon(parent);
    if (parentItem)
        parentItem->setExpanded(true);
    setCurrentItem(item);
    // The row already holds the default name; let the user type the wanted one.
    if (m_editAllowed)
        editItem(item, 0);
    changed();
}

bool CatalogTreeView::RenameItem(QTreeWidgetItem* item, const QString& name)
{
    if (!item || !m_tree.RenameItem(idOf(item), name))
        return false;
    item->setText(0, name);
    changed();
    return true;
}

bool CatalogTreeView::DeleteItem(QTreeWidgetItem* item)
{
    if (!item)
        return false;
    const int id = idOf(item);
    // The parent and the subtree are read while the tree still has the node; after DeleteItem they
    // could no longer be looked up.
    const int parent = m_tree.parentOf(id);
    QList<int> gone = m_tree.SubtreeIDs(id);
    if (!m_tree.DeleteItem(id))
        return false;
    // The map entries go before the row does. Deleting the row also deletes the rows below it and
    // can move the current item, which emits catalogSelected; a handler that calls LocateNode must
    // not be given a row that is being destroyed.
    for (int g : std::as_const(gone))
        m_items.remove(g);
    delete item;
    refreshIcon(parent);
    changed();
    return true;
}

QTreeWidgetItem* CatalogTreeView::LocateNode(int id)
{
    QTreeWidgetItem* item = m_items.value(id);
    // catalogSelected follows only if this changes the current row; locating the node that is
    // already current emits nothing.
    if (item)
        setCurrentItem(item);
    return item;
}

// The signal reaches those connected to this view, while DataEvents names the changed table to
// listeners that don't know the view.
void CatalogTreeView::changed()
{
    emit catalogsChanged();
    DataEvents::instance().notifyDictionaryChanged(m_tree.catalogTable());
}

// Edit triggers stop only edits begun by key or mouse; editItem() would still open an editor. That
// is why the command slots, afterAdd and commitEditedName test m_editAllowed as well.
void CatalogTreeView::setEditAllowed(bool allowed)
{
    m_editAllowed = allowed;
    setContextMenuPolicy(allowed ? Qt::CustomContextMenu : Qt::NoContextMenu);
    setEditTriggers(allowed ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                            : QAbstractItemView::NoEditTriggers);
    updateCommandStates();
}

void CatalogTreeView::updateCommandStates()
{
    const bool root = !currentItem() || isRoot(currentItem());
    m_add->setEnabled(m_editAllowed);
    m_addSub->setEnabled(m_editAllowed);
    // The owner's check is called last, and only if editing is allowed and a catalog other than
    // the root is selected. Its answer holds just for the moment, so this method has to run again
    // when the records change.
    m_delete->setEnabled(m_editAllowed && !root && (!m_recordsEmpty || m_recordsEmpty()));
    m_rename->setEnabled(m_editAllowed && !root);
}

void CatalogTreeView::showMenu(const QPoint& pos)
{
    // Selecting comes before the states are worked out: catalogSelected lets the owner load the
    // clicked catalog's records, and m_recordsEmpty then answers for those. A click on empty space
    // keeps the current row.
    if (QTreeWidgetItem* item = itemAt(pos))
        setCurrentItem(item);
    updateCommandStates();
    m_menu->popup(viewport()->mapToGlobal(pos));
}

void CatalogTreeView::addCatalog()
{
    if (m_editAllowed && !AddItem(m_instance.NewName))
        ShowSaveError();
}

void CatalogTreeView::addSubCatalog()
{
    if (m_editAllowed && !AddSubItem(m_instance.NewName))
        ShowSaveError();
}

void CatalogTreeView::deleteCatalog()
{
    if (!m_editAllowed)
        return;
    QTreeWidgetItem* item = currentItem();
    // No selection is refused with the same message as the root, since DeleteItem needs a row.
    if (!item || isRoot(item)) {
        ShowWarning(u("不能删除根目录！"));
        return;
    }
    if (!AskOkCancel(u("警告：") + item->text(0) + u(" 目录下的所有记录将被删除！")))
        return;
    if (!DeleteItem(item))
        ShowDeleteError();
}

// Only opens the editor; the name is stored when editing ends and the delegate calls
// commitEditedName.
void CatalogTreeView::renameCatalog()
{
    QTreeWidgetItem* item = currentItem();
    if (m_editAllowed && item && !isRoot(item))
        editItem(item, 0);
}

// Messages wait until the editor has closed, so that no dialog opens while
// the view is committing the edit.
void CatalogTreeView::later(std::function<void()> message)
{
    // With the view as context object, a waiting message is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, std::move(message));
}

void CatalogTreeView::commitEditedName(QTreeWidgetItem* item, const QString& text)
{
    if (!m_editAllowed || isRoot(item))
        return;
    QString name = text;
    // With NameCheck None the text goes to the tree as typed, spaces included. Otherwise " A "
    // becomes "A", and a name of spaces only is refused here without reaching the tree.
    if (m_instance.NameCheck != CatalogNameCheck::None) {
        name = name.trimmed();
        if (name.isEmpty()) {
            const QString refusal = u("不能为空、请重新输入！");
            if (m_instance.NameCheck == CatalogNameCheck::TrimRefuseMessageDialog)
                later([refusal] { MessageDialog(1, refusal); });
            else
                later([refusal] { ShowInfo(refusal); });
            return;
        }
    }
    if (!RenameItem(item, name)) {
        // The text is copied now because the message is shown later, when another edit may have
        // replaced it. An empty refusal means no rule was broken, so the general save error is
        // shown.
        const QString refusal = m_tree.refusalText();
        later([refusal] { refusal.isEmpty() ? ShowSaveError() : ShowWarning(refusal); });
    }
}

} // namespace tarvex

/*
 * Builds a tree inside a combo box from a flat list of entries and reports the chosen node by its
 * ID. setEntries indexes the list, adds the nodes recursively and then restores the earlier choice
 * through setCurrentId. Each item carries its ID under IdRole, which currentId reads and
 * setCurrentId searches for.
 */
#include "basicdata/ui/CatalogTreeCombo.h"

#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>

namespace tarvex {

namespace {
constexpr int IdRole = Qt::UserRole;
} // namespace

CatalogTreeCombo::CatalogTreeCombo(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_tree(new QTreeView(this))
{
    m_tree->setHeaderHidden(true);
    m_tree->setItemsExpandable(false); // always fully open, so a click always chooses
    m_tree->setRootIsDecorated(false);
    m_tree->setIndentation(16);
    m_tree->setUniformRowHeights(true);
    setModel(m_model);
    setView(m_tree);
    setMaxVisibleItems(18);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // activated comes from user choices only, so setEntries and setCurrentId change the selection
    // without emitting idChosen.
    connect(this, &QComboBox::activated, this, [this] {
        if (const QVariant id = currentId(); id.isValid())
            emit idChosen(id.toInt());
    });
}

void CatalogTreeCombo::setEntries(const QList<CatalogEntry>& entries)
{
    // Read before clear(), which destroys the items that hold the ID.
    const QVariant kept = currentId();
    setCurrentIndex(-1);
    m_model->clear();

    QHash<int, int> indexOf; // ID -> position in entries
    for (int i = 0; i < entries.size(); ++i)
        indexOf.insert(entries[i].id, i);
    QHash<int, QList<int>> children; // parent ID -> positions
    QList<int> roots;
    for (int i = 0; i < entries.size(); ++i) {
        const CatalogEntry& e = entries[i];
        // An entry whose parent is itself or is not in the list becomes a root. With ID 2 and
        // ParentID 1, it goes under 1 if 1 is listed and to the top if not.
        if (e.parentId == e.id || !indexOf.contains(e.parentId))
            roots << i;
        else
            children[e.parentId] << i;
    }

    // Nodes caught in a parent loop are never reached from a root: they go to the top.
    QSet<int> placed;
    // The lambda receives itself as a parameter, since it has no name to call inside its own body.
    // The placed set makes every entry appear once and ends the recursion on loops.
    const auto add = [&](auto&& self, int pos, QStandardItem* under) -> void {
        if (placed.contains(pos))
            return;
        placed.insert(pos);
        auto* item = new QStandardItem(entries[pos].name);
        item->setData(entries[pos].id, IdRole);
        item->setEditable(false);
        under->appendRow(item);
        for (int child : children.value(entries[pos].id))
            self(self, child, item);
    };
    for (int pos : roots)
        add(add, pos, m_model->invisibleRootItem());
    // Entries already placed return at once here. If 7 has parent 8 and 8 has parent 7, neither is
    // a root: the first in the list, say 7, goes to the top, 8 goes under it, and the step back to
    // 7 stops.
    for (int i = 0; i < entries.size(); ++i)
        add(add, i, m_model->invisibleRootItem());
    m_tree->expandAll();
    if (kept.isValid())
        setCurrentId(kept);
}

QVariant CatalogTreeCombo::currentId() const
{
    const QVariant id = currentData(IdRole);
    return id.isValid() ? QVariant(id.toInt()) : QVariant();
}

bool CatalogTreeCombo::setCurrentId(const QVariant& id)
{
    const QModelIndexList found = id.isValid() ? m_model->match(m_model->index(0, 0), IdRole, id.toInt(), 1,
                                                                Qt::MatchExactly | Qt::MatchRecursive)
                                               : QModelIndexList();
    if (found.isEmpty()) {
        setCurrentIndex(-1);
        return false;
    }
    // The combo box addresses rows under its root index: choose under the node's parent.
    const QModelIndex index = found.first();
    // Row numbers count within one parent, so row 0 under a category and row 0 at the top are
    // different nodes.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.row());
    // Put back to the top, so that the list shows the whole tree and not just the siblings of the
    // chosen node.
    setRootModelIndex(QModelIndex());
    return true;
}

void CatalogTreeCombo::showPopup()
{
    m_tree->expandAll();
    QComboBox::showPopup();
}

} // namespace tarvex

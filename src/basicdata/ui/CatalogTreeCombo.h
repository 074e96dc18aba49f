#pragma once

#include "basicdata/Pickers.h"

#include <QComboBox>

class QStandardItemModel;
class QTreeView;

namespace tarvex {

// A drop-down that shows a catalog tree (ID, ParentID, Name) fully expanded;
// any node, parents included, can be chosen. The chosen node's ID is its value.
class CatalogTreeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CatalogTreeCombo(QWidget* parent = nullptr);

    // Rebuilds the tree; the chosen node is kept when it is still there.
    void setEntries(const QList<CatalogEntry>& entries);
    // The chosen node's ID, or an invalid QVariant when none is chosen.
    QVariant currentId() const;
    // Chooses the node; false (and nothing chosen) when there is none with that ID.
    bool setCurrentId(const QVariant& id);

    void showPopup() override;

signals:
    // The user chose a node from the list.
    void idChosen(int id);

private:
    QStandardItemModel* m_model;
    QTreeView* m_tree;
};

} // namespace tarvex

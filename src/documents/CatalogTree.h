#pragma once

#include "documents/CatalogPacks.h"
#include "foundation/database/Database.h"
#include "foundation/records/RecordWriter.h"

#include <QHash>
#include <QList>
#include <utility>

namespace tarvex {

// A catalog tree held in memory: the rows of a self-referencing catalog table
// below a virtual root (ID 0), with the edits that keep the table and the tree
// in step. Both families are this one class (see TTreeFieldPack::coded()).
// Nodes are named by their ID, which the table keeps unique.
class CatalogTree
{
public:
    static constexpr int RootID = 0;
    // The text the last operation leaves in resultText() when it succeeded.
    static QString SuccessText();
    static QString RootDeleteText(); // "禁止删除根节点！"

    CatalogTree(QSqlDatabase db, QString catalogTable, TTreeFieldPack fields, TChildTablePack child);
    explicit CatalogTree(const TCatalogInstance& instance, QSqlDatabase db = MainDatabase());

    const QString& catalogTable() const { return m_table; }
    const TTreeFieldPack& fields() const { return m_fields; }
    const TChildTablePack& childTable() const { return m_child; }
    bool coded() const { return m_fields.coded(); }
    QSqlDatabase database() const { return m_db; }

    // Replaces the tree with the table's rows: the root, then depth first every
    // catalog reachable from it, siblings in the order the database returns
    // them. Rows whose parent is missing stay out. False with resultText() set
    // when the table cannot be read (the tree then holds the root alone).
    bool LoadTree();

    bool contains(int id) const { return m_nodes.contains(id); }
    // The node's data, or null when there is no such node.
    const TNodeData* node(int id) const;
    // The parent's ID; -1 for the root and for unknown IDs.
    int parentOf(int id) const;
    QList<int> childrenOf(int id) const;
    // Every node, root first, each followed by its subtree (a view's absolute order).
    QList<int> absoluteOrder() const;
    int nodeCount() const { return int(m_nodes.size()); }
    // Icon indices (normal, selected) the node shows now.
    std::pair<int, int> images(int id) const;

    // Adds a catalog beside target (under the root when target is the root),
    // appended as the last child of its parent. Returns the new ID, or 0 when
    // the row could not be stored (nothing changes then).
    int AddItem(int targetId, const QString& name);
    // Adds a catalog as the last child of target.
    int AddSubItem(int targetId, const QString& name);
    // Stores a new name (coded family: and an empty code). The root cannot be renamed.
    bool RenameItem(int id, const QString& name);
    // Deletes the catalog, every catalog below it (as the table holds them now)
    // and every record filed under any of them, with their dependent rows, in
    // one transaction: on failure nothing is deleted and the tree is unchanged.
    bool DeleteItem(int id);

    // The largest ID in the tree plus one (1 for the root alone).
    int NextCatalogID() const;
    // The node's ID, then the IDs of all nodes below it (each node's children
    // before the node itself, siblings in order); empty for an unknown node.
    QList<int> SubtreeIDs(int id) const;
    // SubtreeIDs as "id,id,...", ready for "CatalogID in (%s)".
    QString SubtreeIDList(int id) const;

    // Runs one non-query statement with bound values; on failure logs it and
    // leaves the database's error text in resultText().
    bool ExecSql(const QString& sql, const QList<Binding>& bindings = {});
    QString resultText() const { return m_result; }
    // Why the last add or rename refused the name (too long, a control character), for the user; empty otherwise.
    QString refusalText() const { return m_refusal; }

private:
    struct Node
    {
        TNodeData data;
        int parent = -1;
        QList<int> children;
    };

    bool valid();
    int insertCatalog(int parentId, const QString& name);
    QSqlError run(const QString& sql, const QList<Binding>& bindings);
    bool fail(const QString& sql, const QSqlError& error);
    RecordWriter writer() const; // the catalog table's, naming the name field
    // True when the write was done; else the refusal or the error goes to resultText().
    bool wrote(const WriteOutcome& written);
    bool refused(const QString& name); // the name cannot be stored as typed (refusalText says why)
    QString ownerSelect(const QString& table, const QString& key, int depth) const;
    bool deleteCatalogRows(int id);
    void forget(int id);
    void resetToRoot();

    QSqlDatabase m_db;
    QString m_table;
    TTreeFieldPack m_fields;
    TChildTablePack m_child;
    QHash<int, Node> m_nodes;
    QString m_result;
    QString m_refusal;
};

// The editor objects of both families are one class.
using TTreeUtils = CatalogTree;
using TFileManageTreeUtils = CatalogTree;

// The catalog's ID followed by the IDs of all catalogs below it, read from the
// table now (any number, any depth). Empty with error set when the read fails.
QList<int> LoadSubtreeIDs(const QSqlDatabase& db, const QString& catalogTable, const TTreeFieldPack& fields, int id,
                          QString* error = nullptr);
// "1,2,3".
QString JoinIDs(const QList<int>& ids);

} // namespace tarvex

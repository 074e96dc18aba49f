/*
 * Keeps a catalog table in memory as a tree of nodes and carries each change to the database first
 * and to the nodes afterwards. LoadTree reads the rows and hangs them below a root that exists
 * only in memory; adding, renaming and deleting check the names, write, and touch the nodes only
 * when the write succeeded. Deleting takes the whole subtree with its records and their dependent
 * rows in one transaction. The operations that load or write leave their outcome as text in
 * m_result, and a refused name also in m_refusal.
 */
#include "documents/CatalogTree.h"

#include "foundation/base/Log.h"
#include "foundation/database/NextNumber.h"
#include "foundation/records/InputRules.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <vector>

namespace tarvex {

namespace {

// Appends the nodes below top, each node's children before the node itself,
// without recursion so that any depth is fine. Guards against cycles.
void appendBelow(int top, const std::function<QList<int>(int)>& childrenOf, QList<int>* out)
{
    // The two stacks move together: stack holds a node with its children, next the index of the
    // child to visit. With 4 above 7 and 7 above 9, top 4 yields 9, 7.
    QSet<int> seen{top};
    std::vector<std::pair<int, QList<int>>> stack;
    stack.emplace_back(top, childrenOf(top));
    std::vector<int> next{0};
    while (!stack.empty()) {
        // Both references point into the vectors and are invalid once something is pushed, so the
        // loop starts afresh right after a push.
        auto& [id, children] = stack.back();
        int& i = next.back();
        if (i < children.size()) {
            const int child = children.at(i++);
            if (seen.contains(child))
                continue;
            seen.insert(child);
            stack.emplace_back(child, childrenOf(child));
            next.push_back(0);
            continue;
        }
        // top itself is left to the caller, which decides where it belongs.
        if (id != top)
            out->append(id);
        stack.pop_back();
        next.pop_back();
    }
}

// SQL treats plain table names without regard to case, so descriptors may differ in spelling.
bool sameTable(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString CatalogTree::SuccessText()
{
    return QString::fromUtf8("执行成功！");
}

QString CatalogTree::RootDeleteText()
{
    return QString::fromUtf8("禁止删除根节点！");
}

// Only sets up the root; the catalogs appear after LoadTree().
CatalogTree::CatalogTree(QSqlDatabase db, QString catalogTable, TTreeFieldPack fields, TChildTablePack child)
    : m_db(std::move(db)), m_table(std::move(catalogTable)), m_fields(std::move(fields)), m_child(std::move(child))
{
    resetToRoot();
}

CatalogTree::CatalogTree(const TCatalogInstance& instance, QSqlDatabase db)
    : CatalogTree(std::move(db), instance.CatalogTable, instance.Fields, instance.Child)
{
}

// The root is created here and not read from the table, so node 0 is present even when loading
// fails.
void CatalogTree::resetToRoot()
{
    m_nodes.clear();
    Node root;
    root.data.ID = RootID;
    root.data.Name = m_fields.RootCaption;
    m_nodes.insert(RootID, root);
}

// Identifiers come from the program's descriptors; refuse anything else.
bool CatalogTree::valid()
{
    // Names are pasted into the SQL text, where a placeholder cannot stand, so each one is checked
    // before a statement is built.
    QStringList names{m_table,
                      m_fields.IDField,
                      m_fields.ParentField,
                      m_fields.NameField,
                      m_child.ChildTable,
                      m_child.ChildCatalogField};
    if (coded())
        names << m_fields.CodeField;
    for (const TDependentTable& d : m_child.Dependents)
        names << d.Table << d.OwnerField << d.OwnerTable << d.OwnerKey;
    for (const QString& n : names) {
        if (!IsSqlIdentifier(n)) {
            m_result = QStringLiteral("invalid table or column name: \"%1\"").arg(n);
            return false;
        }
    }
    return true;
}

// A failed load leaves the tree with just its root and the reason in m_result.
bool CatalogTree::LoadTree()
{
    resetToRoot();
    if (!valid())
        return false;
    const QString extra = coded() ? m_fields.CodeField : QStringLiteral("YeZi");
    const QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                            .arg(m_fields.IDField, m_fields.ParentField, m_fields.NameField, extra, m_table);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        m_result = EngineErrorText(q.lastError());
        return false;
    }
    // Group by parent, keeping the database's order among siblings.
    QHash<int, QList<TNodeData>> byParent;
    // A NULL parent reads as 0 and so puts the row directly below the root.
    while (q.next()) {
        TNodeData d;
        d.ID = q.value(0).toInt();
        d.Name = q.value(2).toString();
        if (coded())
            d.Code = q.value(3).toString();
        else
            d.YeZi = q.value(3).toInt();
        if (d.ID != RootID) // 0 is the root's
            byParent[q.value(1).toInt()].append(d);
    }
    // Expands from the root downwards. A row whose parent chain never reaches the root, such as
    // two catalogs naming each other as parent, is therefore not shown.
    std::vector<int> pending{RootID};
    while (!pending.empty()) {
        const int parent = pending.back();
        pending.pop_back();
        const QList<TNodeData> rows = byParent.take(parent);
        for (const TNodeData& d : rows) {
            // If an ID occurs twice, the row met first stays.
            if (m_nodes.contains(d.ID))
                continue;
            m_nodes.insert(d.ID, Node{d, parent, {}});
            m_nodes[parent].children.append(d.ID);
        }
        // Any order of expansion gives the same tree; children keep their order.
        for (const TNodeData& d : rows)
            pending.push_back(d.ID);
    }
    m_result = SuccessText();
    return true;
}

// Returns null for an unknown ID. The pointer leads into m_nodes, so do not keep it across a
// change of the tree.
const TNodeData* CatalogTree::node(int id) const
{
    const auto it = m_nodes.constFind(id);
    return it == m_nodes.constEnd() ? nullptr : &it->data;
}

// Gives -1 for an unknown ID, which cannot be mistaken for the root's 0.
int CatalogTree::parentOf(int id) const
{
    const auto it = m_nodes.constFind(id);
    return it == m_nodes.constEnd() ? -1 : it->parent;
}

QList<int> CatalogTree::childrenOf(int id) const
{
    const auto it = m_nodes.constFind(id);
    return it == m_nodes.constEnd() ? QList<int>{} : it->children;
}

// Lists each parent before its children, as the tree reads from top to bottom. Children are pushed
// in reverse because the stack hands out the last one first.
QList<int> CatalogTree::absoluteOrder() const
{
    QList<int> out;
    std::vector<int> stack{RootID};
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        out.append(id);
        const QList<int>& children = m_nodes.value(id).children;
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

// In a coded tree the icon depends on the children at this moment, so it must be asked for again
// after an insert or a delete below the node.
std::pair<int, int> CatalogTree::images(int id) const
{
    if (id == RootID)
        return {m_fields.RootImage, m_fields.RootSelectedImage};
    if (!coded())
        return {m_fields.NodeImage, m_fields.NodeSelectedImage};
    if (!childrenOf(id).isEmpty())
        return {m_fields.FolderImage, m_fields.FolderSelectedImage};
    return {m_fields.LeafImage, m_fields.LeafSelectedImage};
}

// Adds a sibling of the target. The root has none, so there the new catalog becomes its child.
int CatalogTree::AddItem(int targetId, const QString& name)
{
    if (!contains(targetId)) {
        m_result = QStringLiteral("no catalog %1").arg(targetId);
        return 0;
    }
    return insertCatalog(targetId == RootID ? RootID : parentOf(targetId), name);
}

int CatalogTree::AddSubItem(int targetId, const QString& name)
{
    if (!contains(targetId)) {
        m_result = QStringLiteral("no catalog %1").arg(targetId);
        return 0;
    }
    return insertCatalog(targetId, name);
}

// Returns the new key, or 0 on failure; 0 belongs to the root and is never a new catalog's key.
int CatalogTree::insertCatalog(int parentId, const QString& name)
{
    if (!valid() || refused(name))
        return 0;
    QList<Binding> values{{m_fields.ParentField, parentId}, {m_fields.NameField, name}};
    if (coded())
        values.append({m_fields.CodeField, QString(QLatin1String(""))});
    // The table's next number, never below the tree's: another user may have
    // added rows since the tree was loaded, or deleted some it still shows.
    const WriteOutcome written = writer().insertNextNumber(m_fields.IDField, values, NextCatalogID());
    // Nothing in memory has changed yet, so a failed write leaves the tree as it was.
    if (!wrote(written))
        return 0;
    const int key = written.key.toInt();
    Node n;
    n.data.ID = key;
    n.data.Name = name;
    n.parent = parentId;
    m_nodes.insert(key, n);
    m_nodes[parentId].children.append(key);
    m_result = SuccessText();
    return key;
}

// Renaming in a coded tree also clears the code, in the row and in the node alike.
bool CatalogTree::RenameItem(int id, const QString& name)
{
    if (id == RootID || !contains(id)) {
        m_result = QStringLiteral("no catalog %1").arg(id);
        return false;
    }
    if (!valid() || refused(name))
        return false;
    QList<Binding> values{{m_fields.NameField, name}};
    if (coded())
        values.append({m_fields.CodeField, QString(QLatin1String(""))});
    if (!wrote(writer().update(values, {{m_fields.IDField, id}})))
        return false;
    TNodeData& d = m_nodes[id].data;
    d.Name = name;
    if (coded())
        d.Code.clear();
    return true;
}

// The keys of the rows of table that belong to the catalog :ID, reached through
// the record table and the dependent tables.
QString CatalogTree::ownerSelect(const QString& table, const QString& key, int depth) const
{
    // The chain ends at the record table, the one place where :ID appears. For the owner C_FuJian
    // the result is SELECT BianHao FROM C_FuJian WHERE SBBH IN (SELECT BianHao FROM D_YiQiSheBei
    // WHERE CatalogID = :ID).
    if (sameTable(table, m_child.ChildTable))
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID").arg(key, table, m_child.ChildCatalogField);
    // Stops descriptors that name each other as owner; the empty result makes the delete fail
    // instead of recursing without end.
    if (depth > 8)
        return {};
    for (const TDependentTable& d : m_child.Dependents) {
        if (sameTable(d.Table, table)) {
            const QString inner = ownerSelect(d.OwnerTable, d.OwnerKey, depth + 1);
            if (inner.isEmpty())
                return {};
            return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)").arg(key, table, d.OwnerField, inner);
        }
    }
    return {};
}

// Clears one catalog: dependent rows, then records, then the catalog row. The order matters
// because each subquery looks up owners that must still exist. It must run inside the caller's
// transaction, since a failure midway leaves earlier deletes done.
bool CatalogTree::deleteCatalogRows(int id)
{
    const QList<Binding> bindings{{QStringLiteral(":ID"), id}};
    for (const TDependentTable& d : m_child.Dependents) {
        const QString owners = ownerSelect(d.OwnerTable, d.OwnerKey, 0);
        if (owners.isEmpty()) {
            m_result = QStringLiteral("the owner of %1 is not described").arg(d.Table);
            return false;
        }
        if (!wrote(RecordWriter(m_db, d.Table).removeWhereInQuery(d.OwnerField, owners, bindings)))
            return false;
    }
    return wrote(RecordWriter(m_db, m_child.ChildTable).remove({{m_child.ChildCatalogField, id}})) &&
           wrote(writer().remove({{m_fields.IDField, id}}));
}

bool CatalogTree::DeleteItem(int id)
{
    if (id == RootID) {
        m_result = RootDeleteText();
        return false;
    }
    if (!contains(id)) {
        m_result = QStringLiteral("no catalog %1").arg(id);
        return false;
    }
    if (!valid())
        return false;
    // Covers all catalogs of the subtree, so that either all of them go or none.
    Transaction t(m_db);
    if (!t.isActive()) {
        m_result = t.errorText();
        return false;
    }
    // The table as it is now, so that catalogs another user added below go too.
    QString error;
    // The list alone cannot signal a failure, so the error text is what gets tested.
    QList<int> ids = LoadSubtreeIDs(m_db, m_table, m_fields, id, &error);
    if (!error.isEmpty()) {
        m_result = error;
        return false;
    }
    // The list starts with id itself. For 4 above 7 above 9 it turns from 4, 9, 7 into 9, 7, 4.
    ids.removeFirst();
    ids.append(id); // the catalog after everything below it
    for (int each : std::as_const(ids)) {
        if (!deleteCatalogRows(each))
            return false; // rolled back
    }
    if (!t.commit()) {
        m_result = t.errorText();
        WriteLog(QStringLiteral("commit: ") + m_result);
        return false;
    }
    // Only after the commit, so that a failed delete keeps the nodes on screen.
    forget(id);
    m_result = SuccessText();
    return true;
}

void CatalogTree::forget(int id)
{
    // The IDs are collected before anything is removed, because the walk reads the same nodes.
    QList<int> gone{id};
    appendBelow(
        id, [this](int n) { return childrenOf(n); }, &gone);
    const int parent = parentOf(id);
    // The test keeps operator[] from creating a node for a parent that does not exist.
    if (m_nodes.contains(parent))
        m_nodes[parent].children.removeAll(id);
    for (int g : std::as_const(gone))
        m_nodes.remove(g);
}

// One above the highest ID in memory, or 1 for a bare root. The table may already hold higher
// ones, so an insert uses this only as a lower bound.
int CatalogTree::NextCatalogID() const
{
    int top = RootID;
    for (auto it = m_nodes.cbegin(); it != m_nodes.cend(); ++it)
        top = std::max(top, it.key());
    return top + 1;
}

// The ID itself comes first, then everything below it with children before parents; an unknown ID
// gives an empty list.
QList<int> CatalogTree::SubtreeIDs(int id) const
{
    if (!contains(id))
        return {};
    QList<int> out{id};
    appendBelow(
        id, [this](int n) { return childrenOf(n); }, &out);
    return out;
}

QString CatalogTree::SubtreeIDList(int id) const
{
    return JoinIDs(SubtreeIDs(id));
}

// Bindings go by placeholder name, colon included, as in :ID. An invalid QSqlError means success.
QSqlError CatalogTree::run(const QString& sql, const QList<Binding>& bindings)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        return q.lastError();
    for (const Binding& b : bindings)
        q.bindValue(b.first, ToDbValue(m_db, b.second));
    if (!q.exec())
        return q.lastError();
    return {};
}

// Returns true when the name must not be stored. It first clears the refusal of an earlier call,
// so m_refusal always speaks of the latest name checked.
bool CatalogTree::refused(const QString& name)
{
    m_refusal.clear();
    if (const auto r = CheckColumnValue(m_table, m_fields.NameField, name, QStringLiteral("名称")))
        m_refusal = m_result = r->message;
    return !m_refusal.isEmpty();
}

// The label is the column name the user sees in a refusal.
RecordWriter CatalogTree::writer() const
{
    RecordWriter w(m_db, m_table);
    w.label(m_fields.NameField, QStringLiteral("名称"));
    return w;
}

// Turns a write outcome into m_result. A refusal is a matter of the input and goes to m_refusal
// without a log entry; an engine error is logged.
bool CatalogTree::wrote(const WriteOutcome& written)
{
    if (written.ok) {
        m_result = SuccessText();
        return true;
    }
    if (written.refusal) {
        m_refusal = m_result = written.refusal->message;
        return false;
    }
    m_result = written.error;
    WriteLog(m_table + QStringLiteral(" -- ") + m_result);
    return false;
}

bool CatalogTree::fail(const QString& sql, const QSqlError& error)
{
    // Falls back to the driver's database text when the general error text is blank.
    m_result = error.text().trimmed().isEmpty() ? error.databaseText() : error.text();
    WriteLog(sql + QStringLiteral(" -- ") + m_result);
    return false;
}

bool CatalogTree::ExecSql(const QString& sql, const QList<Binding>& bindings)
{
    m_result = SuccessText();
    const QSqlError error = run(sql, bindings);
    if (error.isValid())
        return fail(sql, error);
    return true;
}

// Reads the table anew and does not use the loaded tree. The ID comes first even if it has no row;
// error may be null and is left untouched on success, so pass in an empty string to test it.
QList<int> LoadSubtreeIDs(const QSqlDatabase& db, const QString& catalogTable, const TTreeFieldPack& fields, int id,
                          QString* error)
{
    if (!IsSqlIdentifier(catalogTable) || !IsSqlIdentifier(fields.IDField) || !IsSqlIdentifier(fields.ParentField)) {
        if (error)
            *error = QStringLiteral("invalid table or column name");
        return {};
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(fields.IDField, fields.ParentField, catalogTable))) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return {};
    }
    QHash<int, QList<int>> byParent;
    while (q.next()) {
        const int child = q.value(0).toInt();
        if (child != CatalogTree::RootID)
            byParent[q.value(1).toInt()].append(child);
    }
    QList<int> out{id};
    // value() gives an empty list for a catalog without children, which ends that branch.
    appendBelow(
        id, [&byParent](int n) { return byParent.value(n); }, &out);
    return out;
}

// Joins 4, 9 and 7 to "4,9,7"; an empty list gives an empty text, which does not fit inside an SQL
// IN ().
QString JoinIDs(const QList<int>& ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace tarvex

/*
 * Reads the visible rights as a tree, together with the rights one user holds. LoadRightsTree
 * checks the configured names, walks the tree with one query per node and then reads
 * Staff_Privilege into the same result. The worker does this in its own thread and emits either
 * the data or the error text.
 */
#include "shell/RightsTree.h"

#include "foundation/database/NextNumber.h"

#include <QSet>
#include <atomic>

namespace tarvex {

namespace {
bool readChildren(const QSqlDatabase& db, const RightsTreeSource& s, int parent, QSet<int>* seen, RightsTreeData* out)
{
    // Top rows have NULL as parent, which "=" never matches, so the root needs its own condition
    // and binds no value.
    const QString where = parent == RightsRoot ? QStringLiteral("%1 IS NULL").arg(s.parentColumn)
                                               : QStringLiteral("%1 = :Parent").arg(s.parentColumn);
    // Table and column names cannot be bound, so they go into the text; LoadRightsTree checks them
    // beforehand. A hidden row also hides its descendants, as its children are never queried.
    const QString sql = QStringLiteral("SELECT Privilege_Id, Privilege_Name, %1 FROM %2 WHERE %3 AND IsVisible = 1 "
                                       "ORDER BY %1, Privilege_Id")
                            .arg(s.orderColumn, s.table, where);
    QSqlQuery q = parent == RightsRoot ? Exec(db, sql) : Exec(db, sql, {{QStringLiteral(":Parent"), parent}});
    if (q.lastError().isValid()) {
        out->error = EngineErrorText(q.lastError());
        return false;
    }
    // All siblings are read and the query finished before descending, so a deep tree does not keep
    // one open result per level.
    QList<RightNode> children;
    while (q.next())
        children.append({q.value(0).toInt(), parent, q.value(1).toString(), q.value(2).toInt()});
    q.finish();
    for (const RightNode& node : children) {
        // A row naming one of its descendants as parent would loop forever.
        if (seen->contains(node.id))
            continue;
        seen->insert(node.id);
        out->nodes.append(node);
        if (!readChildren(db, s, node.id, seen, out))
            return false;
    }
    return true;
}

// Gives each worker a distinct connection name, starting with RightsTree_1.
std::atomic<int> workerCounter{0};
} // namespace

RightsTreeData LoadRightsTree(const QSqlDatabase& db, int userId, const RightsTreeSource& source)
{
    RightsTreeData data;
    if (!IsSqlIdentifier(source.table) || !IsSqlIdentifier(source.parentColumn) ||
        !IsSqlIdentifier(source.orderColumn)) {
        data.error = QStringLiteral("invalid rights table or column name");
        return data;
    }
    QSet<int> seen;
    if (!readChildren(db, source, RightsRoot, &seen, &data))
        return data;
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT PRIVILEGE_ID FROM Staff_Privilege WHERE PARTY_ROLE_ID = :PARTY_ROLE_ID "
                                      "ORDER BY PRIVILEGE_ID"),
                       {{QStringLiteral(":PARTY_ROLE_ID"), userId}});
    if (q.lastError().isValid()) {
        data.error = EngineErrorText(q.lastError());
        return data;
    }
    while (q.next())
        data.held.append(q.value(0).toInt());
    return data;
}

RightsTreeWorker::RightsTreeWorker(const ConnectionParams& params, int userId, const RightsTreeSource& source,
                                   QObject* parent)
    : QThread(parent), m_params(params), m_userId(userId), m_source(source)
{
    // A worker that is never started does not emit finished(), so this does not free it.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

RightsTreeWorker* RightsTreeWorker::create(const QString& connectionName, int userId, QString* error)
{
    ConnectionParams params;
    if (!ConnectionParamsOf(connectionName, &params)) {
        if (error)
            *error = QStringLiteral("connection %1 is not open").arg(connectionName);
        return nullptr;
    }
    return new RightsTreeWorker(params, userId);
}

void RightsTreeWorker::run()
{
    const QString name = QStringLiteral("RightsTree_%1").arg(++workerCounter);
    RightsTreeData data;
    QString error;
    // The temporary database handle is gone at the end of this statement, before CloseDatabase
    // runs; the data holds plain values only.
    if (OpenDatabase(m_params, name, &error))
        data = LoadRightsTree(QSqlDatabase::database(name, false), m_userId, m_source);
    else
        data.error = error;
    CloseDatabase(name);
    emit loaded(data);
}

} // namespace tarvex

#pragma once

#include "foundation/database/Database.h"

#include <QList>
#include <QMetaType>
#include <QThread>

namespace tarvex {

// The number of the tree's root, "所有权限"; never stored.
inline constexpr int RightsRoot = -1;

struct RightNode
{
    int id = 0;
    int parent = RightsRoot;
    QString name;
    int order = 0;
};

// The visible rights depth first (each node before its children, siblings in
// order) and the rights a user holds.
struct RightsTreeData
{
    QList<RightNode> nodes;
    QList<int> held;
    QString error; // non-empty when reading failed; nodes and held may be partial
};

// Where the tree is read from.
struct RightsTreeSource
{
    QString table = QStringLiteral("Privilege");
    QString parentColumn = QStringLiteral("Parent_Privilegeid");
    QString orderColumn = QStringLiteral("PRIVILEGE_ORDER");
};

// Reads the tree and the rights of userId (0: nobody) on the given connection.
RightsTreeData LoadRightsTree(const QSqlDatabase& db, int userId, const RightsTreeSource& source = {});

// Reads the rights tree on a thread of its own, through a connection of its own
// (a Qt SQL connection must stay in the thread that opened it), and hands the
// result over with loaded(), which reaches receivers in other threads queued.
// Deletes itself once finished.
class RightsTreeWorker : public QThread
{
    Q_OBJECT
public:
    RightsTreeWorker(const ConnectionParams& params, int userId, const RightsTreeSource& source = {},
                     QObject* parent = nullptr);

    // A worker on the parameters of an open connection, not started yet (connect
    // to loaded() first); null (error set) when that connection is unknown.
    static RightsTreeWorker* create(const QString& connectionName, int userId, QString* error = nullptr);

signals:
    void loaded(const tarvex::RightsTreeData& data);

protected:
    void run() override;

private:
    ConnectionParams m_params;
    int m_userId;
    RightsTreeSource m_source;
};

} // namespace tarvex

Q_DECLARE_METATYPE(tarvex::RightsTreeData)

/*
 * Runs the set-up steps on a PostgreSQL server, each through a short-lived connection with its own
 * name. The public functions pass a piece of work to one helper, which opens the connection, runs
 * the work and closes it again; the work's result becomes the helper's. Most of them connect to
 * the maintenance database, since the program's own may not exist yet. Creating a database takes
 * two connections in turn, because a PostgreSQL session stays with the database it logged in to.
 */
#include "foundation/database/ServerSetup.h"

#include "foundation/schema/Schema.h"

#include <atomic>

namespace tarvex {

namespace {
// Callers may pass no error pointer; the text is then dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Qt replaces a connection when another is added under the same name, so every call gets a fresh
// number; the atomic counter keeps them distinct across threads.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tarvex_setup_%1").arg(++counter);
}

// Runs work on a connection of its own to the given database of the server.
template <class Work>
bool withServer(const ConnectionParams& server, const QString& database, QString* error, Work work)
{
    ConnectionParams p = server;
    p.engine = Engine::PostgreSQL;
    p.database = database;
    const QString name = nextConnectionName();
    bool ok = OpenDatabase(p, name, error);
    // The handle is a temporary and is gone before the close below. Work must not keep it, or a
    // query on it, beyond its own run.
    if (ok)
        ok = work(QSqlDatabase::database(name, false));
    // Reached after a failed open too, so the name does not stay registered.
    CloseDatabase(name);
    return ok;
}

const QString kMaintenance = QStringLiteral("postgres");

// A database name as an identifier: CREATE DATABASE takes no parameter, so the
// name is quoted (its quotes doubled) and checked for what cannot be a name.
bool quotedName(const QString& name, QString* quoted, QString* error)
{
    // PostgreSQL's usual limit is 63 bytes, not characters, and it cuts longer identifiers short.
    // A Chinese character takes three bytes in UTF-8: 21 of them fit, 22 (66 bytes) are refused.
    if (name.isEmpty() || name.toUtf8().size() > 63) {
        setError(error, QStringLiteral("数据库名称的长度应为 1 到 63 个字节"));
        return false;
    }
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QChar(0)) {
            setError(error, QStringLiteral("数据库名称中不能有控制字符"));
            return false;
        }
    }
    // For example a"b becomes "a""b".
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    *quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    return true;
}
} // namespace

// Only builds the parameters and contacts nothing. out is written on success alone; the login is
// trimmed, the password kept exactly as typed.
bool ServerParams(const QString& server, const QString& user, const QString& password, ConnectionParams* out,
                  QString* error)
{
    ConnectionParams p;
    p.engine = Engine::PostgreSQL;
    if (!p.setServer(server)) {
        setError(error, QStringLiteral("服务器名称中的端口无效：%1").arg(server));
        return false;
    }
    p.user = user.trimmed();
    p.password = password;
    p.database = kMaintenance;
    *out = p;
    return true;
}

bool CanLogIn(const ConnectionParams& server, QString* error)
{
    return withServer(server, kMaintenance, error, [](const QSqlDatabase&) { return true; });
}

bool ListServerDatabases(const ConnectionParams& server, QStringList* names, QString* error)
{
    return withServer(server, kMaintenance, error, [&](const QSqlDatabase& db) {
        QSqlQuery q =
            Exec(db, QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
        if (!q.isActive()) {
            setError(error, q.lastError().text());
            return false;
        }
        // Cleared only once the query has run, so a failed call leaves the caller's list as it
        // was.
        names->clear();
        while (q.next())
            names->append(q.value(0).toString());
        return true;
    });
}

bool IsSystemDatabaseName(const QString& name)
{
    // Entries must be in lower case, since the name is lowered before the comparison.
    static const QStringList system{
        QStringLiteral("postgres"),  QStringLiteral("template0"), QStringLiteral("template1"),
        QStringLiteral("master"),    QStringLiteral("model"),     QStringLiteral("msdb"),
        QStringLiteral("northwind"), QStringLiteral("pubs"),      QStringLiteral("tempdb")};
    return system.contains(name.trimmed().toLower());
}

int ServerDatabaseExists(const ConnectionParams& server, const QString& name, QString* error)
{
    // Stays -1 unless the query answers, so a failed login and a failed query give the same
    // result; withServer's own return value is not needed.
    int found = -1;
    withServer(server, kMaintenance, error, [&](const QSqlDatabase& db) {
        QString why;
        const QVariant n = ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :name"),
                                       {{QStringLiteral(":name"), name}}, &why);
        if (!n.isValid()) {
            setError(error, why);
            return false;
        }
        found = n.toInt() > 0 ? 1 : 0;
        return true;
    });
    return found;
}

bool CreateProgramDatabase(const ConnectionParams& server, const QString& name, QString* error)
{
    QString quoted;
    if (!quotedName(name, &quoted, error))
        return false;
    const bool created = withServer(server, kMaintenance, error, [&](const QSqlDatabase& db) {
        QSqlQuery q(db);
        // template0 accepts an encoding other than the server's default and carries none of the
        // additions an administrator may have made to template1.
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + quoted +
                    QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"))) {
            setError(error, q.lastError().text());
            return false;
        }
        return true;
    });
    // Must return before the clean-up below: when CREATE DATABASE fails because the name is taken,
    // that existing database must not be dropped.
    if (!created)
        return false;
    // Connecting takes the plain name; only SQL text needs the quoted one.
    const bool filled = withServer(server, name, error, [&](const QSqlDatabase& db) {
        return CreateSchema(db, error, NewDatabaseRights::AdminHoldsAll);
    });
    if (!filled) {
        // The connection to the new database is closed by now, which matters because PostgreSQL
        // refuses to drop a database in use. Passing no error pointer keeps the text that explains
        // why the schema failed.
        withServer(server, kMaintenance, nullptr, [&](const QSqlDatabase& db) {
            return QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted);
        });
    }
    return filled;
}

} // namespace tarvex

/*
 * Creates and recycles the databases that tests run on, on whichever engine the environment names.
 * A TestDatabase opens a new SQLite file, or creates a PostgreSQL database through a short-lived
 * admin connection, and can then build the schema in it. SharedTestDatabase keeps one such object
 * per connection name: it captures the rows right after creation and on later calls has reset()
 * restore them. The kept objects are destroyed by a Qt post routine, which closes their
 * connections and drops their PostgreSQL databases.
 */
#include "TestDatabase.h"

#include "foundation/schema/Schema.h"

#include <QCoreApplication>
#include <atomic>
#include <map>

namespace tarvex::test {

Engine TestEngine()
{
    // Any value other than "pg" in either case, a misspelt one too, selects SQLite.
    return qEnvironmentVariable("TARVEX_TEST_ENGINE").compare(QLatin1String("pg"), Qt::CaseInsensitive) == 0
               ? Engine::PostgreSQL
               : Engine::SQLite;
}

QString EngineName()
{
    return TestEngine() == Engine::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite");
}

bool PgAdminParams(ConnectionParams* out, QString* error)
{
    const QString conninfo = qEnvironmentVariable("TARVEX_TEST_PG");
    if (conninfo.isEmpty()) {
        *error = QStringLiteral("TARVEX_TEST_PG is not set: run the tests through scripts/test.sh, which starts "
                                "a private PostgreSQL server");
        return false;
    }
    return ConnectionParams::fromConnInfo(conninfo, out, error);
}

namespace {
// Numbers both admin connections and databases, so neither name repeats within a process. The
// numbers may skip: the first database takes 1, and the admin connection that creates it takes 2.
std::atomic<int> counter{0};

// Runs the statements in order on a connection of its own and stops at the first failure, leaving
// the earlier ones in effect. The handle and the query live inside the block because Qt wants no
// object using a connection when it is removed.
bool runAdmin(const ConnectionParams& admin, const QStringList& statements, QString* error)
{
    const QString name = QStringLiteral("test_admin_%1").arg(++counter);
    bool ok = OpenDatabase(admin, name, error);
    if (ok) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        for (const QString& sql : statements) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                *error = q.lastError().text();
                ok = false;
                break;
            }
        }
    }
    CloseDatabase(name);
    return ok;
}
} // namespace

TestDatabase::TestDatabase(bool withSchema, const QString& connectionName) : m_connection(connectionName)
{
    m_params.engine = TestEngine();
    if (m_params.engine == Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_params.sqlitePath = m_dir->filePath(QStringLiteral("test.db"));
        m_open = OpenDatabase(m_params, m_connection, &m_error, true);
    } else {
        ConnectionParams admin;
        if (!PgAdminParams(&admin, &m_error))
            return;
        m_params = admin;
        // The process id keeps test executables running side by side apart: process 4242 names its
        // first database tarvex_t_4242_1.
        m_params.database = QStringLiteral("tarvex_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        // An earlier process with the same id may have left a database of this name, hence the
        // drop first. PostgreSQL accepts an encoding that differs from the template's only with
        // template0.
        if (!runAdmin(admin,
                      {QStringLiteral("DROP DATABASE IF EXISTS ") + m_params.database,
                       QStringLiteral("CREATE DATABASE ") + m_params.database +
                           QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")},
                      &m_error))
            return;
        m_open = OpenDatabase(m_params, m_connection, &m_error);
    }
    // A failed schema makes the object count as not open, although the connection exists until the
    // destructor closes it.
    if (m_open && withSchema && !CreateSchema(db(), &m_error))
        m_open = false;
}

TestDatabase::~TestDatabase()
{
    // Closed first, since m_dir deletes the SQLite file only after this body, when the members are
    // destroyed.
    CloseDatabase(m_connection);
    if (m_params.engine == Engine::PostgreSQL && !m_params.database.isEmpty()) {
        ConnectionParams admin;
        QString error;
        // FORCE ends sessions still connected, such as a second connection a test left open, which
        // would otherwise block the drop.
        if (PgAdminParams(&admin, &error))
            runAdmin(admin, {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database)}, &error);
    }
}

QSqlDatabase TestDatabase::db() const
{
    // The false keeps Qt from opening a closed connection here, so reset() can see that it was
    // closed.
    return QSqlDatabase::database(m_connection, false);
}

bool TestDatabase::captureInitialRows(QString* error)
{
    return m_initial.capture(db(), error);
}

bool TestDatabase::reset(QString* error)
{
    if (!m_initial.isCaptured()) {
        *error = QStringLiteral("reset() needs captureInitialRows() first");
        return false;
    }
    // The code under test may have closed the connection or pointed it elsewhere.
    ConnectionParams current;
    const bool ours = db().isOpen() && ConnectionParamsOf(m_connection, &current) &&
                      current.engine == m_params.engine && current.sqlitePath == m_params.sqlitePath &&
                      current.database == m_params.database;
    if (!ours && !OpenDatabase(m_params, m_connection, error))
        return false;
    return m_initial.restore(db(), error);
}

bool TestDatabase::openSecondConnection(const QString& name, QString* error) const
{
    return OpenDatabase(m_params, name, error);
}

namespace {
std::map<QString, std::unique_ptr<TestDatabase>>& sharedDatabases()
{
    static std::map<QString, std::unique_ptr<TestDatabase>> databases;
    return databases;
}

void dropSharedDatabases()
{
    sharedDatabases().clear();
}
} // namespace

// The map owns the result. The pointer lasts until the application ends or, with fresh databases,
// until the next call for the same name.
TestDatabase* SharedTestDatabase(QString* error, const QString& connectionName)
{
    auto& databases = sharedDatabases();
    // TARVEX_TEST_FRESH_DB=1: a new database on every call, as each test had before
    // the databases were shared (to time that, or to rule sharing out).
    static const bool fresh = qEnvironmentVariableIntValue("TARVEX_TEST_FRESH_DB") != 0;
    auto it = databases.find(connectionName);
    if (fresh && it != databases.end()) {
        // The old object must go before the new one is made: both use the same connection name,
        // and its destructor would close the new connection.
        databases.erase(it);
        it = databases.end();
    }
    if (it == databases.end()) {
        if (databases.empty())
            qAddPostRoutine(dropSharedDatabases); // while the SQL drivers are still there
        auto made = std::make_unique<TestDatabase>(true, connectionName);
        // A fresh database is replaced and not reset, so its rows need no capture.
        if (!made->isOpen() || (!fresh && !made->captureInitialRows(error))) {
            if (!made->isOpen())
                *error = made->error();
            return nullptr;
        }
        // Just made: nothing to reset.
        return databases.emplace(connectionName, std::move(made)).first->second.get();
    }
    return it->second->reset(error) ? it->second.get() : nullptr;
}

} // namespace tarvex::test

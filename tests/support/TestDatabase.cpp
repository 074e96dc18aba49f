#include "TestDatabase.h"

#include "foundation/Schema.h"

#include <QCoreApplication>
#include <atomic>

namespace tarvex::test {

Engine TestEngine()
{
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
std::atomic<int> counter{0};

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
        m_params.database = QStringLiteral("tarvex_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        if (!runAdmin(admin, {QStringLiteral("DROP DATABASE IF EXISTS ") + m_params.database,
                              QStringLiteral("CREATE DATABASE ") + m_params.database + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")},
                      &m_error))
            return;
        m_open = OpenDatabase(m_params, m_connection, &m_error);
    }
    if (m_open && withSchema && !CreateSchema(db(), &m_error))
        m_open = false;
}

TestDatabase::~TestDatabase()
{
    CloseDatabase(m_connection);
    if (m_params.engine == Engine::PostgreSQL && !m_params.database.isEmpty()) {
        ConnectionParams admin;
        QString error;
        if (PgAdminParams(&admin, &error))
            runAdmin(admin, {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_params.database)}, &error);
    }
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

bool TestDatabase::openSecondConnection(const QString& name, QString* error) const
{
    return OpenDatabase(m_params, name, error);
}

} // namespace tarvex::test

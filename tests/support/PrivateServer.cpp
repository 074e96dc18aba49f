/*
 * Controls a separate PostgreSQL server by running a shell script with its folder and port in the
 * environment. PrivateServer keeps the connection string the script prints on start, and
 * startAsTestServer() publishes it in the variables that choose the test engine.
 * PrivateServerDatabase builds on that: application folder, server and database come up in this
 * order.
 */
#include "PrivateServer.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace tarvex::test {

namespace {
// Its socket lies in the private folder and it listens on no network address,
// so the port only names the socket file.
constexpr int kPort = 55499;
} // namespace

PrivateServer::PrivateServer() : m_root(QDir::tempPath() + QStringLiteral("/tarvex-private-pg-XXXXXX")) {}

// Runs before m_root is destroyed, so the server is stopped while its folder still exists.
PrivateServer::~PrivateServer()
{
    if (m_started) {
        QString ignored;
        stop(&ignored);
    }
}

bool PrivateServer::available()
{
    return !QDir(QStringLiteral("/usr/lib/postgresql"))
                .entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

// error must not be null, while output may be. A script that cannot start, takes over 60 seconds,
// crashes or exits with a nonzero code counts as failed.
bool PrivateServer::run(const QString& action, QString* output, QString* error)
{
    if (!m_root.isValid()) {
        *error = QStringLiteral("no temporary folder for the server");
        return false;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVEX_PG_ROOT"), m_root.path());
    env.insert(QStringLiteral("TARVEX_PG_PORT"), QString::number(kPort));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(TARVEX_SOURCE_DIR "/scripts/pg-server.sh"), action});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("pg-server.sh %1: %2").arg(action, QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return true;
}

bool PrivateServer::start(QString* error)
{
    QString conninfo;
    if (!run(QStringLiteral("start"), &conninfo, error))
        return false;
    m_conninfo = conninfo;
    // Set only after a successful start; the destructor relies on it to decide whether a stop is
    // due.
    m_started = true;
    return true;
}

bool PrivateServer::startAsTestServer(QString* error)
{
    if (!start(error))
        return false;
    qputenv("TARVEX_TEST_ENGINE", "pg");
    qputenv("TARVEX_TEST_PG", m_conninfo.toLocal8Bit());
    return true;
}

bool PrivateServer::stop(QString* error)
{
    if (!run(QStringLiteral("stop"), nullptr, error))
        return false;
    m_started = false;
    return true;
}

bool PrivateServer::restart(QString* error)
{
    // The start is skipped if the stop fails. A successful one reads the connection string anew.
    return stop(error) && start(error);
}

bool PrivateServerDatabase::setUp(QString* error)
{
    if (!m_home.isValid()) {
        *error = QStringLiteral("no temporary application folder");
        return false;
    }
    qputenv("TARVEX_HOME", m_home.path().toLocal8Bit());
    m_server = std::make_unique<PrivateServer>();
    // Must come before the TestDatabase is made, since this sets the variables that name its
    // server.
    if (!m_server->startAsTestServer(error))
        return false;
    m_db = std::make_unique<TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    if (!m_db->isOpen()) {
        *error = m_db->error();
        return false;
    }
    return true;
}

void PrivateServerDatabase::tearDown()
{
    // The database goes first because dropping it needs a running server.
    m_db.reset();
    m_server.reset();
}

} // namespace tarvex::test

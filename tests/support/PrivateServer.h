#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tarvex::test {

// A PostgreSQL server of the test's own (scripts/pg-server.sh under a private
// folder and port), for tests that stop and start it: the server of
// TARVEX_TEST_PG is shared with tests running in parallel.
class PrivateServer
{
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Whether the server programs are installed at all.
    static bool available();

    bool start(QString* error);
    // Starts it and makes it the server TestDatabase creates its databases on.
    bool startAsTestServer(QString* error);
    // A fast shutdown: the server ends every session as an update or a reboot does.
    bool stop(QString* error);
    bool restart(QString* error);
    // The admin connection, as TARVEX_TEST_PG names one.
    QString conninfo() const { return m_conninfo; }

private:
    bool run(const QString& action, QString* output, QString* error);

    QTemporaryDir m_root;
    QString m_conninfo;
    bool m_started = false;
};

// The program's main connection on a fresh database of a private server, the
// application folder (its log) in a temporary folder.
class PrivateServerDatabase
{
public:
    bool setUp(QString* error);
    // Drops the database and stops the server.
    void tearDown();
    bool isUp() const { return m_db && m_db->isOpen(); }
    PrivateServer& server() { return *m_server; }
    TestDatabase& database() { return *m_db; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<PrivateServer> m_server;
    std::unique_ptr<TestDatabase> m_db;
};

} // namespace tarvex::test

#pragma once

#include "DatabaseSnapshot.h"
#include "foundation/database/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace tarvex::test {

// The engine this test run covers: TARVEX_TEST_ENGINE=sqlite (default) or pg.
// The PostgreSQL server is named by TARVEX_TEST_PG (scripts/test.sh starts it).
Engine TestEngine();
QString EngineName();

// A fresh database on the engine under test, opened under a connection name:
// a new SQLite file, or a new PostgreSQL database dropped again at the end.
//
// Creating one costs a CREATE DATABASE and the whole schema, so tests share one per
// executable (SharedTestDatabase below); a test makes its own only when it needs a
// database no other test shares (schema creation or changes, upgrade, connecting).
class TestDatabase
{
public:
    explicit TestDatabase(bool withSchema = true, const QString& connectionName = QStringLiteral("test"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const;
    const ConnectionParams& params() const { return m_params; }
    QString connectionName() const { return m_connection; }
    // Opens a second connection to the same database (another user, another thread).
    bool openSecondConnection(const QString& name, QString* error) const;
    // Remembers the rows the database holds now, for reset().
    bool captureInitialRows(QString* error);
    // Puts the database back as it was when captured: every table emptied, the initial
    // rows written again, key counters restarted. Reopens the connection when the
    // code under test closed it.
    bool reset(QString* error);

private:
    QString m_connection;
    ConnectionParams m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
    bool m_open = false;
    DatabaseSnapshot m_initial;
};

// The executable's one database with the schema under that connection name: made on
// the first call (dropped when the application ends) and reset() on every call, so
// each test starts from the initial rows whatever the tests before it wrote.
// Null, with *error set, when it cannot be made or reset.
TestDatabase* SharedTestDatabase(QString* error, const QString& connectionName = QStringLiteral("test"));

// Parses TARVEX_TEST_PG into connection parameters for the server's admin database.
bool PgAdminParams(ConnectionParams* out, QString* error);

} // namespace tarvex::test

// Opens a TestDatabase or fails the current test function.
#define TARVEX_OPEN_TEST_DB(var, ...)                                                                                  \
    tarvex::test::TestDatabase var{__VA_ARGS__};                                                                       \
    QVERIFY2(var.isOpen(), qPrintable(var.error()))

// Binds var (a TestDatabase&) to the executable's shared database, reset to its
// initial rows, or fails the current test function. Arguments: the connection name.
#define TARVEX_SHARED_TEST_DB(var, ...)                                                                                \
    QString var##SharedError_;                                                                                         \
    tarvex::test::TestDatabase* var##Shared_ =                                                                         \
        tarvex::test::SharedTestDatabase(&var##SharedError_ __VA_OPT__(, ) __VA_ARGS__);                               \
    QVERIFY2(var##Shared_, qPrintable(var##SharedError_));                                                             \
    [[maybe_unused]] tarvex::test::TestDatabase& var = *var##Shared_

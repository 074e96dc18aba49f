#pragma once

#include "foundation/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace tarvex::test {

// The engine this test run covers: TARVEX_TEST_ENGINE=sqlite (default) or pg.
// The PostgreSQL server is named by TARVEX_TEST_PG (scripts/test.sh starts it).
Engine TestEngine();
QString EngineName();

// A fresh database on the engine under test, opened under a connection name:
// a new SQLite file, or a new PostgreSQL database dropped again at the end.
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

private:
    QString m_connection;
    ConnectionParams m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_error;
    bool m_open = false;
};

// Parses TARVEX_TEST_PG into connection parameters for the server's admin database.
bool PgAdminParams(ConnectionParams* out, QString* error);

} // namespace tarvex::test

// Opens a TestDatabase or fails the current test function.
#define TARVEX_OPEN_TEST_DB(var, ...)                                                                               \
    tarvex::test::TestDatabase var{__VA_ARGS__};                                                                     \
    QVERIFY2(var.isOpen(), qPrintable(var.error()))

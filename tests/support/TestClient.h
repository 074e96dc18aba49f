#pragma once

#include "foundation/database/Database.h"

#include <QString>

namespace tarvex::test {

// A connection of its own, opened in the calling thread and closed with it:
// another user of the database.
struct Client
{
    QString name;
    QString error;
    bool ok = false;
    Client(ConnectionParams params, const QString& connection, int busyTimeoutMs = 5000) : name(connection)
    {
        params.busyTimeoutMs = busyTimeoutMs;
        ok = OpenDatabase(params, name, &error);
    }
    ~Client() { CloseDatabase(name); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
};

} // namespace tarvex::test

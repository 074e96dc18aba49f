#pragma once

#include "foundation/database/Database.h"
#include "foundation/schema/SchemaModel.h"

#include <QStringList>

namespace tarvex {

// The version of the schema this build creates; a database records its own in
// Sys_SchemaVersion. Raise it whenever a table, column, index or view changes.
// Databases made before versions were recorded count as version 1. Version 9:
// certificate and standard names and numbers unique (the unique-values step,
// which reports values already repeated instead of failing).
inline constexpr int CurrentSchemaVersion = 9;

// DDL of the whole database for an engine: tables, keys, indexes, then views.
QStringList SchemaStatements(Engine engine);
QStringList TableStatements(const TableDef& table, Engine engine);
QStringList ViewStatements(Engine engine);
// Names of the views, in creation order.
QStringList ViewNames();

// The rows a new database holds: its schema version, the Admin user, the reminder settings, the
// interface settings, the stock line states and the tree of rights.
QStringList InitialRowStatements(Engine engine);

// Who holds rights in a new database. A database the program or `tarvex-cli init` makes for its users gives
// Admin every right, so that the first login finds the commands open; other makers (the tests, the demo, which
// grants its own) start from the initial rows alone.
enum class NewDatabaseRights { InitialRows, AdminHoldsAll };

// Gives Admin every right of the Privilege table.
QStringList AdminRightStatements();

// Creates every table, view and initial row in one transaction.
bool CreateSchema(const QSqlDatabase& db, QString* error, NewDatabaseRights rights = NewDatabaseRights::InitialRows);

// Whether the database already holds the program's tables.
bool SchemaInstalled(const QSqlDatabase& db);

// The schema version the database records: 1 when it holds our tables but no
// version record, 0 when it holds none of our tables, -1 (error set) when it
// cannot be read.
int DatabaseSchemaVersion(const QSqlDatabase& db, QString* error = nullptr);

enum class SchemaUpgrade { Current, Upgraded, Failed, TooNew };
// Brings a database of an older version to CurrentSchemaVersion in one
// transaction: the views recreated, missing tables (with their initial rows),
// columns and indexes added; every row kept. A newer version is refused
// (TooNew) with a text for the user, as is a database without our tables.
// notes gets what the user should mend (values that should be unique but repeat).
SchemaUpgrade UpgradeSchema(const QSqlDatabase& db, QString* error, int* fromVersion = nullptr,
                            QStringList* notes = nullptr);

// What opening a database does: an empty one gets the schema when
// createIfMissing is set, an older one is upgraded, a newer one refused
// (tooNew set; error is then the text for the user). A unique index an earlier
// opening could not make (repeated values) is tried again; notes gets, and the
// log records, the values that still repeat. `rights` applies to a database created here.
bool PrepareSchema(const QSqlDatabase& db, bool createIfMissing, QString* error, bool* tooNew = nullptr,
                   QStringList* notes = nullptr, NewDatabaseRights rights = NewDatabaseRights::InitialRows);

} // namespace tarvex

#pragma once

#include "foundation/Database.h"
#include "foundation/SchemaModel.h"

#include <QStringList>

namespace tarvex {

// DDL of the whole database for an engine: tables, keys, indexes, then views.
QStringList SchemaStatements(Engine engine);
QStringList TableStatements(const TableDef& table, Engine engine);
QStringList ViewStatements(Engine engine);
// Names of the views, in creation order.
QStringList ViewNames();

// The rows a new database holds: the Admin user, the reminder settings, the
// interface settings, the stock line states and the tree of rights.
QStringList InitialRowStatements(Engine engine);

// Creates every table, view and initial row in one transaction.
bool CreateSchema(const QSqlDatabase& db, QString* error);

// Whether the database already holds the program's tables.
bool SchemaInstalled(const QSqlDatabase& db);

} // namespace tarvex

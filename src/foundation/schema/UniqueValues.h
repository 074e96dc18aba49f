#pragma once

#include "foundation/database/Database.h"

#include <QStringList>
#include <vector>

namespace tarvex {

// A value the windows check for uniqueness before saving, also guaranteed by a
// unique index, so that two users saving the same value at once store only one.
struct UniqueValue
{
    const char* table;
    const char* column;
    // Empty values may repeat (an instrument may wait for its code).
    bool emptyAllowed = false;

    QString indexName() const; // ux_<table>_<column>
    QString indexStatement() const;
    // The values stored more than once, each with its count ("A-01 (2)").
    QStringList duplicates(const QSqlDatabase& db, QString* error = nullptr) const;
};

const std::vector<UniqueValue>& UniqueValues();

// The unique value of the table that the error (a key violation) names, or null
// (the primary key, or a violation of something else). PostgreSQL names the
// index; SQLite names "table.column".
const UniqueValue* ViolatedUniqueValue(const QSqlError& error, const QString& table);

// Creates the missing unique indexes. A value the database already holds more
// than once keeps its rows and gets no index yet: notes then tells which values
// repeat, and the index is made on a later call once they are mended. False only
// when the database fails (error set).
bool EnsureUniqueIndexes(const QSqlDatabase& db, QStringList* notes, QString* error);

} // namespace tarvex

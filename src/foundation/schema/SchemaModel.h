#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvex {

// Column types of the data model; each engine maps them to its own DDL.
enum class ColType {
    Integer,  // 32-bit signed
    SmallInt, // 16-bit signed
    AutoInc,  // 32-bit key assigned by the database on insert
    Text,     // text of at most `size` characters (size 0: long text)
    LongText, // text without a limit
    DateTime, // date and time
    Bool,     // yes/no
    Double,   // 64-bit floating point
    Currency, // fixed point with 4 decimals
    Blob,     // bytes without a limit
};

struct ColumnDef
{
    const char* name;
    ColType type;
    int size = 0; // characters, for Text
};

struct IndexDef
{
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    const char* name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey; // empty: no key
    std::vector<IndexDef> indexes = {};

    const ColumnDef* column(const QString& name) const;
};

// The whole data model: every table with its columns, keys and indexes.
const std::vector<TableDef>& schemaTables();
const TableDef* findTable(const QString& name);

} // namespace tarvex

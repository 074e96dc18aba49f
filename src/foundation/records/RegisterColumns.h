#pragma once

#include "foundation/records/RegisterSet.h"

namespace tarvex {

struct TableDef;

// Builds a register's columns, taking text limits from the table's definition
// in the schema rather than from numbers written by hand.
class RegisterColumns
{
public:
    explicit RegisterColumns(const QString& table);

    RegisterColumns& add(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Kind::Text);
    // A display-only column showing the same text on every row.
    RegisterColumns& fixed(const char* field, const char* caption, const char* text, bool hidden = false);
    // The last column added is shown, never typed into.
    RegisterColumns& readOnly();
    // The last column added offers a dictionary's names; with pick, a double click opens its picker.
    RegisterColumns& lookedUp(const char* listTable, const char* listColumn, bool pick);
    // A double click on the last column added opens the row's files kept in fileTable.
    RegisterColumns& files(const char* fileTable);

    QList<RegisterColumn> list() const { return m_columns; }

private:
    const TableDef* m_table;
    QList<RegisterColumn> m_columns;
};

} // namespace tarvex

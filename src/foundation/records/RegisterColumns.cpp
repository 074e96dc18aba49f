/*
 * Collects a register's columns through chained calls. add() and fixed() append a column, and the
 * other setters change the one appended last, so they have to follow it directly.
 */
#include "foundation/records/RegisterColumns.h"

#include "foundation/schema/SchemaModel.h"

namespace tarvex {

RegisterColumns::RegisterColumns(const QString& table) : m_table(findTable(table)) {}

RegisterColumns& RegisterColumns::add(const char* field, const char* caption, GridColumn::Kind kind)
{
    RegisterColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.kind = kind;
    // A table or column missing from the schema, or one that is not text there, leaves maxLength
    // at its default.
    if (kind == GridColumn::Kind::Text && m_table)
        if (const ColumnDef* def = m_table->column(c.field); def && def->type == ColType::Text)
            c.maxLength = def->size;
    m_columns << c;
    return *this;
}

RegisterColumns& RegisterColumns::fixed(const char* field, const char* caption, const char* text, bool hidden)
{
    RegisterColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.fixedText = QString::fromUtf8(text);
    c.hidden = hidden;
    m_columns << c;
    return *this;
}

RegisterColumns& RegisterColumns::readOnly()
{
    // last() needs a non-empty list, so a column must have been added before this call, as before
    // lookedUp() and files().
    m_columns.last().readOnly = true;
    return *this;
}

RegisterColumns& RegisterColumns::lookedUp(const char* listTable, const char* listColumn, bool pick)
{
    RegisterColumn& c = m_columns.last();
    c.listTable = QString::fromLatin1(listTable);
    c.listColumn = QString::fromLatin1(listColumn);
    // A column has one action: without pick it stays as it was, and a later files() replaces it.
    if (pick)
        c.action = ColumnAction::Pick;
    return *this;
}

RegisterColumns& RegisterColumns::files(const char* fileTable)
{
    RegisterColumn& c = m_columns.last();
    c.action = ColumnAction::Files;
    c.actionTable = QString::fromLatin1(fileTable);
    return *this;
}

} // namespace tarvex

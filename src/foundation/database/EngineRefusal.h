#pragma once

#include "foundation/database/Database.h"
#include "foundation/records/InputRules.h"

#include <functional>
#include <optional>

namespace tarvex {

// Turns what an engine refuses to store (a CHECK on length, a varchar too
// short, a text that is no number, an out-of-range integer, an impossible date,
// a repeated unique value, a NUL) into the program's message naming the field
// and the limit. Both engines' words are read here and nowhere else; the raw
// text is for the log only.
//
// written: the columns and values of the statement that failed, to find the
// field where the engine does not name it (PostgreSQL's "value too long").
// labelOf: the label of a column (empty: the column's name is shown).
std::optional<InputRefusal> ReadEngineRefusal(const QSqlError& error, const QString& table,
                                              const QList<Binding>& written,
                                              const std::function<QString(const QString&)>& labelOf = {});

// The engine reports that the database file is damaged (SQLite's CORRUPT or NOTADB).
bool IsDamagedDatabase(const QSqlError& error);
// The same read from an error text (start-up passes texts, not errors).
bool IsDamagedDatabaseText(const QString& errorText);
// What the user is told about a damaged database file.
QString DamagedDatabaseText();

} // namespace tarvex

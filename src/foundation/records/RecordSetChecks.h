#pragma once

#include "foundation/records/RecordSet.h"

#include <optional>

namespace tarvex {

// How a RecordSet's saves name and check its fields. Every save first checks
// the values it writes as both engines would take them (InputRules: length in
// characters, control characters, numbers, dates), and a value the engine still
// refuses comes back as a refusal naming the field and the limit; the engine's
// own words go to the log.

// The label that names a field in messages (a form's label); without one the
// caption of its grid column, else the field's name.
void SetFieldLabel(RecordSet& rs, const QString& field, const QString& label);
QString FieldLabel(const RecordSet& rs, const QString& field);
// A field edited in a memo box: it may hold tabs and line breaks.
void SetMultiLineField(RecordSet& rs, const QString& field, bool multiLine = true);
bool IsMultiLineField(const RecordSet& rs, const QString& field);
// The most characters the field's column holds (0: no limit, or not a text column of the table).
int MaxCharacters(const RecordSet& rs, const QString& field);

// The first pending value of the current row that neither engine could store as typed.
std::optional<Refusal> CheckPendingValues(const RecordSet& rs);
// What the engine refused while writing these values (column, value), as a
// refusal; none for other failures and for a collision of a key the program
// assigns (keyAssigned), which is retried rather than the user's repeated value.
std::optional<Refusal> EngineRefusalOf(const RecordSet& rs, const QSqlError& error, const QList<Binding>& written,
                                       bool keyAssigned);

// A record that needs a name and whose code no other row of its table holds:
// the refusal naming the field. An empty code takes no part (the record may
// wait for its code); an edited row keeping its stored code finds only itself.
struct NameAndCode
{
    QString nameField, nameRequired;
    QString codeField, codeTaken;
};
std::optional<Refusal> CheckNameAndCode(const RecordSet& rs, const NameAndCode& rule);

} // namespace tarvex

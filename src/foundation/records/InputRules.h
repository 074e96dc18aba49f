#pragma once

#include "foundation/schema/SchemaModel.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace tarvex {

// What is wrong with a value that the database would refuse or store wrongly.
enum class InputProblem {
    TooLong,          // more characters than the column holds
    ControlCharacter, // NUL or another control character the field cannot carry
    NotANumber,
    NotAnInteger,
    OutOfRange,
    ImpossibleDate,
    Duplicate,
};

// One refused value: the problem, the column it is in, the column's limit and
// the message for the user (naming the field and the limit).
struct InputRefusal
{
    InputProblem problem;
    QString column;
    QString message;
    int limit = 0;
};

// Characters as both engines count them (code points: an emoji is one).
int CharacterCount(const QString& text);
// The text cut to at most maxCharacters characters, never inside a surrogate pair.
QString LeftCharacters(const QString& text, int maxCharacters);
// The 1-based character position of the first control character a field may
// not hold, or 0: NUL and the other C0 controls and DEL; a multi-line field
// (a memo) may hold tabs and line breaks.
int ForbiddenControlPosition(const QString& text, bool multiLine);

// The messages, naming the field by its label ("此项" without one).
QString TooLongMessage(const QString& label, int limit, int count);
QString ControlCharacterMessage(const QString& label, int position, char32_t character);
QString NotANumberMessage(const QString& label);
QString NotAnIntegerMessage(const QString& label);
QString OutOfRangeMessage(const QString& label, const QString& low, const QString& high);
QString ImpossibleDateMessage(const QString& label);
QString DuplicateMessage(const QString& label);

// A free text checked against a limit in characters (0: none) and the control
// character rule; for values without a schema column (import cells, command
// line arguments).
std::optional<InputRefusal> CheckText(const QString& label, const QString& text, int maxCharacters, bool multiLine);

// A value about to be written to a column, checked as both engines would take
// it, the same on both: texts by length in characters and control characters
// (long texts are memos and may hold tabs and line breaks, as may a text column
// marked multiLine), numbers by form and range, dates by being real dates.
std::optional<InputRefusal> CheckColumnValue(const ColumnDef& column, const QVariant& value, const QString& label,
                                             bool multiLine = false);
// The same by table and column names; a column the schema does not know passes.
std::optional<InputRefusal> CheckColumnValue(const QString& table, const QString& column, const QVariant& value,
                                             const QString& label, bool multiLine = false);

} // namespace tarvex

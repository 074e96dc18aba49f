/*
 * Reads a failed statement's error and works out which written value the engine refused and why.
 * ReadEngineRefusal sends texts holding SQLite's "constraint failed" to readSqlite and the rest to
 * readPostgres. Where the engine names the column, named() builds the refusal; where it gives only
 * a state code, findWritten searches the written values for one that breaks the matching rule.
 * Both paths run CheckColumnValue again, so the message can draw on the value itself. Damage to
 * the database file is recognised separately, by result code first and then by wording.
 */
#include "foundation/database/EngineRefusal.h"

#include "foundation/schema/UniqueValues.h"

#include <QRegularExpression>

namespace tarvex {

namespace {

// Null when the table or the column is not in the schema, so each caller has to test the result
// before using it.
const ColumnDef* columnOf(const QString& table, const QString& column)
{
    const TableDef* def = findTable(table);
    return def ? def->column(column) : nullptr;
}

QString labelFor(const QString& column, const std::function<QString(const QString&)>& labelOf)
{
    // labelOf may be an empty std::function, and calling one throws, so it is tested first. An
    // empty label falls back to the column name.
    const QString label = labelOf ? labelOf(column) : QString();
    return label.isEmpty() ? column : label;
}

// The column the engine names in lower case (PostgreSQL) as the schema spells it.
QString schemaName(const QString& table, const QString& column)
{
    const ColumnDef* c = columnOf(table, column);
    return c ? QString::fromLatin1(c->name) : column;
}

// The first written value that fails the check for this problem: where the
// engine does not say which column it refused.
std::optional<InputRefusal> findWritten(const QString& table, const QList<Binding>& written, InputProblem problem,
                                        const std::function<QString(const QString&)>& labelOf, int limit = 0)
{
    // The order of the written list decides: when two values fail in the same way, the first one
    // is reported.
    for (const auto& [column, value] : written) {
        const ColumnDef* c = columnOf(table, column);
        if (!c)
            continue;
        // A limit above 0 narrows the search to text columns of exactly that size: with 50, a
        // column of size 20 is passed over even if its value is too long. A limit of 0 turns this
        // filter off.
        if (limit > 0 && !(c->type == ColType::Text && c->size == limit))
            continue;
        auto r = CheckColumnValue(*c, value, labelFor(column, labelOf));
        // A value that fails for a different reason is not the answer to this error, so the search
        // moves on to the next one.
        if (r && r->problem == problem)
            return r;
        // PostgreSQL refuses out-of-range and non-numbers alike as "out of range" at times.
        if (r && problem == InputProblem::OutOfRange && r->problem == InputProblem::NotANumber)
            return r;
    }
    return std::nullopt;
}

// Builds the refusal for a column the engine did name. The written value is checked again first;
// the fixed messages below serve when that gives nothing usable.
std::optional<InputRefusal> named(InputProblem problem, const QString& table, const QString& column,
                                  const QList<Binding>& written, const std::function<QString(const QString&)>& labelOf)
{
    // The schema's spelling is settled first because the label lookup, the column lookup and the
    // returned refusal all use it.
    const QString name = schemaName(table, column);
    const QString label = labelFor(name, labelOf);
    const ColumnDef* c = columnOf(table, name);
    QVariant value;
    for (const auto& [col, v] : written)
        if (col.compare(name, Qt::CaseInsensitive) == 0)
            value = v;
    // The value written says more (its length, where its NUL is) than the engine's words.
    if (c && value.isValid()) {
        auto r = CheckColumnValue(*c, value, label);
        // For a duplicate, only a recheck that also says Duplicate is taken, since another finding
        // would hide the repeated value. For the other problems whatever the recheck finds is
        // returned: a value that turns out to be NotANumber replaces the engine's OutOfRange.
        if (r && (r->problem == problem || problem != InputProblem::Duplicate)) {
            r->column = name;
            return r;
        }
    }
    // Reached when the column is unknown, its value was not among those written, or the recheck's
    // finding was not taken. The message then rests on the label and, for TooLong, the schema's
    // size, which is 0 for an unknown column.
    switch (problem) {
    case InputProblem::TooLong:
        return InputRefusal{problem, name, TooLongMessage(label, c ? c->size : 0, 0), c ? c->size : 0};
    case InputProblem::ImpossibleDate:
        return InputRefusal{problem, name, ImpossibleDateMessage(label)};
    case InputProblem::Duplicate:
        return InputRefusal{problem, name, DuplicateMessage(label)};
    case InputProblem::NotANumber:
        return InputRefusal{problem, name, NotANumberMessage(label)};
    default:
        return InputRefusal{problem, name, OutOfRangeMessage(label, {}, {})};
    }
}

std::optional<InputRefusal> readSqlite(const QString& text, const QString& table, const QList<Binding>& written,
                                       const std::function<QString(const QString&)>& labelOf)
{
    // "length(code) <= 50" captures code and 50, but only the name is used; the limit shown comes
    // from the schema or the recheck.
    static const QRegularExpression length(QStringLiteral("CHECK constraint failed: length\\((\\w+)\\) <= (\\d+)"));
    static const QRegularExpression between(QStringLiteral("CHECK constraint failed: (\\w+) BETWEEN"));
    static const QRegularExpression date(QStringLiteral("CHECK constraint failed: (\\w+) IS NULL OR \\w+ = strftime"));
    // "UNIQUE constraint failed: items.code" gives code. For a key over several columns, only the
    // first one listed is captured.
    static const QRegularExpression unique(QStringLiteral("UNIQUE constraint failed: \\w+\\.(\\w+)"));
    if (const auto m = length.match(text); m.hasMatch())
        return named(InputProblem::TooLong, table, m.captured(1), written, labelOf);
    if (const auto m = between.match(text); m.hasMatch())
        return named(InputProblem::OutOfRange, table, m.captured(1), written, labelOf);
    if (const auto m = date.match(text); m.hasMatch())
        return named(InputProblem::ImpossibleDate, table, m.captured(1), written, labelOf);
    if (const auto m = unique.match(text); m.hasMatch())
        return named(InputProblem::Duplicate, table, m.captured(1), written, labelOf);
    // Other constraints, such as NOT NULL or FOREIGN KEY, match none of the patterns and give no
    // refusal.
    return std::nullopt;
}

std::optional<InputRefusal> readPostgres(const QSqlError& error, const QString& table, const QList<Binding>& written,
                                         const std::function<QString(const QString&)>& labelOf)
{
    const QString state = error.nativeErrorCode();
    const QString text = error.databaseText();
    if (state == QLatin1String("22001")) { // string_data_right_truncation: "character varying(50)"
        static const QRegularExpression size(QStringLiteral("varying\\((\\d+)\\)"));
        // "character varying(50)" gives 50. Without a match the capture is empty and toInt()
        // returns 0, which findWritten takes as no limit.
        const int limit = size.match(text).captured(1).toInt();
        if (auto r = findWritten(table, written, InputProblem::TooLong, labelOf, limit))
            return r;
        // No written text column of that size was too long, so the search is repeated over columns
        // of every size.
        return findWritten(table, written, InputProblem::TooLong, labelOf);
    }
    if (state == QLatin1String("22P02")) // invalid_text_representation
        return findWritten(table, written, InputProblem::NotANumber, labelOf);
    if (state == QLatin1String("22003")) // numeric_value_out_of_range
        return findWritten(table, written, InputProblem::OutOfRange, labelOf);
    if (state == QLatin1String("22007") || state == QLatin1String("22008")) // datetime format / field overflow
        return findWritten(table, written, InputProblem::ImpossibleDate, labelOf);
    if (state == QLatin1String("23505")) {
        // The schema's list of unique values is asked first; the engine's "Key (...)" text is only
        // the fallback.
        if (const UniqueValue* u = ViolatedUniqueValue(error, table))
            return named(InputProblem::Duplicate, table, QString::fromLatin1(u->column), written, labelOf);
        static const QRegularExpression key(QStringLiteral("Key \\((\\w+)\\)"));
        // "Key (code)=(A1)" gives code. A key over several columns, "Key (a, b)", does not match
        // because of the comma, and ends in no refusal.
        if (const auto m = key.match(text); m.hasMatch())
            return named(InputProblem::Duplicate, table, m.captured(1), written, labelOf);
        return std::nullopt;
    }
    // A NUL cuts the statement short ("unterminated quoted string", "invalid byte sequence ... 0x00").
    if (state == QLatin1String("42601") || state == QLatin1String("22021") || state.isEmpty())
        return findWritten(table, written, InputProblem::ControlCharacter, labelOf);
    return std::nullopt;
}

} // namespace

std::optional<InputRefusal> ReadEngineRefusal(const QSqlError& error, const QString& table,
                                              const QList<Binding>& written,
                                              const std::function<QString(const QString&)>& labelOf)
{
    if (!error.isValid())
        return std::nullopt;
    // The two texts are joined so that the phrase is found whichever of them carries it.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    // PostgreSQL words its own refusals as "violates ... constraint", so this phrase tells the
    // engines apart without a connection at hand.
    if (text.contains(QLatin1String("constraint failed")))
        return readSqlite(text, table, written, labelOf);
    return readPostgres(error, table, written, labelOf);
}

bool IsDamagedDatabase(const QSqlError& error)
{
    if (!error.isValid())
        return false;
    // SQLite's CORRUPT (11) and NOTADB (26), with their extended forms; PostgreSQL's
    // states are five characters and never parse as these numbers.
    bool number = false;
    // SQLite keeps the primary code in the low byte of an extended one: 267 & 0xff is 11, so it
    // counts as CORRUPT.
    const int code = error.nativeErrorCode().toInt(&number);
    if (number && ((code & 0xff) == 11 || (code & 0xff) == 26))
        return true;
    return IsDamagedDatabaseText(error.text());
}

bool IsDamagedDatabaseText(const QString& errorText)
{
    // Matched as parts of the text, because the error may carry other words around SQLite's own.
    return errorText.contains(QLatin1String("database disk image is malformed")) ||
           errorText.contains(QLatin1String("file is not a database")) ||
           errorText.contains(QLatin1String("malformed database schema"));
}

QString DamagedDatabaseText()
{
    return QStringLiteral("数据库文件已损坏，读取或写入时出错。请用备份恢复数据库；"
                          "运行 tarvex-cli check --thorough 可查看损坏情况。");
}

} // namespace tarvex

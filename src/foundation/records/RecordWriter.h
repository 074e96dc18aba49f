#pragma once

#include "foundation/records/RecordSet.h"

#include <QHash>
#include <functional>
#include <optional>

namespace tarvex {

// What a write did: the key of an inserted row, the rows touched, or why not.
struct WriteOutcome
{
    bool ok = false;
    QVariant key;                   // the key an insert stored
    int rows = 0;                   // rows written or deleted
    std::optional<Refusal> refusal; // a value the rules or the engine refused (the field's own message)
    QString error;                  // any other failure of the database
    bool conflicted = false;        // an update found the row changed or gone since it was read
    QString duplicate;              // the unique value (its column) another row already holds
    bool keyTaken = false;          // the engine refused a repeated key or unique value

    // The message for the user: the refusal's, else the error.
    QString message() const { return refusal ? refusal->message : error; }
};

// Writes rows of one record table for stores that do not hold a RecordSet:
// every value is checked by the input rules against the schema first, a value
// the engine still refuses comes back as a Refusal naming the field, and each
// write runs inside a savepoint of the caller's transaction, so that a refused
// statement leaves that transaction usable and stores nothing.
//
// Column names are the program's own (checked to be identifiers); values are
// always bound.
class RecordWriter
{
public:
    RecordWriter(QSqlDatabase db, QString table);

    // How a column is named in messages (its name without one).
    RecordWriter& label(const QString& column, const QString& label);
    // How columns without a label of their own are named (empty: by their name).
    RecordWriter& labels(std::function<QString(const QString& column)> labelOf);
    // A column edited in a memo box: it may hold tabs and line breaks.
    RecordWriter& multiLine(const QString& column, bool multiLine = true);
    // The message of a unique value the table's index refuses (another user stored it first).
    RecordWriter& uniqueMessage(const QString& column, const QString& message);

    // The first value neither engine could store as given, as a refusal.
    std::optional<Refusal> check(const QList<Binding>& values) const;

    // Inserts a row of these column values. With returning, the column whose
    // stored value (a key the database assigns) comes back as key.
    WriteOutcome insert(const QList<Binding>& values, const QString& returning = {}) const;
    // Inserts with the next number of keyColumn as key (never below floor),
    // taking the next one when another user took it first.
    WriteOutcome insertNextNumber(const QString& keyColumn, const QList<Binding>& values, int floor = 0) const;
    // Updates the rows where every `where` column equals its value; with
    // unchanged, only while those columns still hold these values (else
    // conflicted, nothing written).
    WriteOutcome update(const QList<Binding>& values, const QList<Binding>& where,
                        const QList<Binding>& unchanged = {}) const;
    // Deletes the rows where every `where` column equals its value.
    WriteOutcome remove(const QList<Binding>& where) const;
    // Deletes the rows the condition (the program's own text, its values bound) selects.
    WriteOutcome removeWhere(const QString& condition, const QList<Binding>& params = {}) const;
    // Deletes every row of the table.
    WriteOutcome removeAll() const;
    // Deletes the rows whose column holds one of the values.
    WriteOutcome removeWhereIn(const QString& column, const QVariantList& values) const;
    // Deletes the rows whose column holds a value the select (the program's
    // own statement, its values bound) lists: dependent rows of a set.
    WriteOutcome removeWhereInQuery(const QString& column, const QString& select, const QList<Binding>& params) const;

    QString table() const { return m_table; }

private:
    QString labelOf(const QString& column) const;
    bool validColumns(const QList<Binding>& columns, WriteOutcome* out) const;
    std::optional<Refusal> refusalOf(const QSqlError& error, const QList<Binding>& written,
                                     const QString& assignedKey = {}) const;
    WriteOutcome run(const QString& sql, const QList<Binding>& bound, const QList<Binding>& written,
                     bool returnsKey) const;

    QSqlDatabase m_db;
    QString m_table;
    QHash<QString, QString> m_labels; // lower-case column -> label
    std::function<QString(const QString&)> m_labelOf;
    QHash<QString, bool> m_multiLine;         // lower-case column
    QHash<QString, QString> m_uniqueMessages; // lower-case column -> message
};

} // namespace tarvex

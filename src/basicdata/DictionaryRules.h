#pragma once

#include "basicdata/Dictionaries.h"

#include <optional>

namespace tarvex {

// The rules of one dictionary editor without its window: how its RecordSet is
// set up, the checks before a row is saved, the reference check before a
// delete, and the notifications that let open ledgers reload their lists.
class DictionaryRules
{
public:
    DictionaryRules(const DictionaryDescriptor& descriptor, QSqlDatabase db);

    const DictionaryDescriptor& descriptor() const { return m_d; }

    // Table, list statement (the whole table in key order), grid columns, the
    // checks and the notification after saves. Does not open it.
    void configure(RecordSet& rs) const;

    // The checks of the editor's kind for the current row of rs (which must be
    // editing or inserting). The remembered name and code are the row's values
    // as stored before the user began to change it.
    std::optional<Refusal> validate(const RecordSet& rs) const;

    // Whether a referring row names the entry (by its key or its name, as each
    // reference column stores it). Editors without references: false.
    // On a database error: false with *error set.
    bool isReferenced(const QVariant& key, const QVariant& name, QString* error = nullptr) const;
    // The same for the stored current row of rs (nothing refers to a row being inserted).
    bool isCurrentReferenced(const RecordSet& rs, QString* error = nullptr) const;

    // Deletes the current row and sends the notification after a delete when
    // the editor is so marked. False with *error on a database error.
    bool deleteCurrent(RecordSet& rs, QString* error = nullptr) const;

    void notifySaved() const;
    void notifyDeleted() const;

private:
    // Whether another stored row holds this value in the column ("Select ... Where column = :value").
    std::optional<Refusal> findsRow(const QString& column, const QVariant& value, bool* found) const;
    std::optional<Refusal> checkRequiredUnique(const RecordSet& rs, const QString& column, const QString& emptyText,
                                               const QString& duplicateText) const;

    DictionaryDescriptor m_d;
    QSqlDatabase m_db;
};

// Whether a name or code counts as empty: null, or nothing but spaces.
bool IsBlankEntry(const QVariant& value);

} // namespace tarvex

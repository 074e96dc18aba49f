#pragma once

#include "foundation/records/RegisterSet.h"

#include <QObject>

namespace tarvex {

// One register of one owner: a RecordSet configured from the descriptor, with
// the rules for adding and deleting rows. No widgets, no messages.
class RegisterList : public QObject
{
    Q_OBJECT
public:
    RegisterList(const RegisterDescriptor& descriptor, QSqlDatabase db, QObject* parent = nullptr);

    const RegisterDescriptor& descriptor() const { return m_descriptor; }
    RecordSet* records() const { return m_rs; }
    QVariant owner() const { return m_owner; }
    bool hasOwner() const { return m_owner.isValid() && !m_owner.isNull(); }

    // (Re)reads the rows of an owner (null: none, the list is empty); rereading
    // the same owner keeps the current row. Pending edits are dropped. False
    // with records()->lastError().
    bool open(const QVariant& owner);
    void close();

    enum class AppendResult {
        Appended,
        NoOwner, // descriptor().missingOwnerMessage applies
        Refused, // the row being edited could not be saved
    };
    // Appends a row with the new-row values (flags false, the next XuHao).
    // The owner column is written when the row is first saved.
    AppendResult append();

    // Deletes the current row in one transaction, together with the rows that
    // belong to it (descriptor().dependents). An unsaved new row is only
    // dropped; nothing happens on an empty list. False with the database's text.
    bool deleteCurrent(QString* error);

    // One more than the largest XuHao among the owner's rows, 1 when none.
    int nextSequence(QString* error = nullptr) const;

private:
    RegisterDescriptor m_descriptor;
    RecordSet* m_rs;
    QVariant m_owner;
};

} // namespace tarvex

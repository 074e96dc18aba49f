/*
 * Configures a RecordSet from a register's descriptor and ties it to one owner at a time. open()
 * stores the owner and binds it into the list query. Two callbacks complete new rows: defaults are
 * set when a row is appended, the owner when it is first written. Both depend on m_owner, so an
 * owner has to be set through open() before append() can add anything.
 */
#include "foundation/records/RegisterList.h"

#include "foundation/database/NextNumber.h"

namespace tarvex {

RegisterList::RegisterList(const RegisterDescriptor& descriptor, QSqlDatabase db, QObject* parent)
    : QObject(parent), m_descriptor(descriptor), m_rs(new RecordSet(db, this))
{
    const RegisterDescriptor& d = m_descriptor;
    m_rs->setTable(d.table, d.keyColumn, d.keyMode);
    m_rs->setOrderBy(d.orderBy);
    m_rs->setColumns(d.gridColumns());
    // The owner is bound as null until open() supplies one.
    m_rs->setQuery(d.listQuery, QList<Binding>{{d.ownerParam(), QVariant()}});
    m_rs->setNewRowDefaults([this](RecordSet& rs) {
        for (const QString& flag : m_descriptor.falseFlags)
            rs.setValue(flag, false);
        if (m_descriptor.hasSequence) {
            const int next = nextSequence();
            // Without a positive number the field is left alone and the new row is still added.
            if (next > 0)
                rs.setValue(QStringLiteral("XuHao"), next);
        }
    });
    // A row belongs to the owner shown when it was first saved; later edits keep it.
    m_rs->setBeforeWrite([this](RecordSet& rs) {
        if (rs.state() != RecordSet::State::Insert)
            return;
        rs.setValue(m_descriptor.ownerColumn, m_owner);
        for (const auto& [field, value] : m_descriptor.firstSaveValues)
            rs.setValue(field, value);
    });
}

bool RegisterList::open(const QVariant& owner)
{
    // Reread for the same owner, the current row stays current.
    const bool sameOwner = m_rs->isOpen() && m_owner.isNull() == owner.isNull() && m_owner == owner;
    // A row not saved yet has no stored key to return to, so it is treated like a change of owner
    // and no row is kept.
    const QVariant keep = sameOwner && m_rs->state() != RecordSet::State::Insert ? m_rs->currentKey() : QVariant();
    m_owner = owner;
    m_rs->setQuery(m_descriptor.listQuery, QList<Binding>{{m_descriptor.ownerParam(), owner}});
    return m_rs->open(keep);
}

void RegisterList::close()
{
    m_rs->close();
}

int RegisterList::nextSequence(QString* error) const
{
    // Without an owner there are no rows to number, so the database is not asked.
    if (!hasOwner())
        return 1;
    // Numbers run per owner: if this owner's largest XuHao is 4 the result is 5, whatever other
    // owners hold.
    return NextNumber(m_rs->database(), QStringLiteral("XuHao"), m_descriptor.table,
                      m_descriptor.ownerColumn + QStringLiteral(" = ") + m_descriptor.ownerParam(),
                      {{m_descriptor.ownerParam(), m_owner}}, error);
}

RegisterList::AppendResult RegisterList::append()
{
    if (!hasOwner())
        return AppendResult::NoOwner;
    // A closed list is first read for the stored owner, and a failed read counts as Refused.
    if (!m_rs->isOpen() && !open(m_owner))
        return AppendResult::Refused;
    return m_rs->append() ? AppendResult::Appended : AppendResult::Refused;
}

bool RegisterList::deleteCurrent(QString* error)
{
    if (m_rs->isEmpty() || m_rs->currentRow() < 0)
        return true;
    // Nothing of a new row is in the database, so dropping the edit is enough and no transaction
    // is needed.
    if (m_rs->state() == RecordSet::State::Insert) {
        m_rs->cancel();
        return true;
    }
    const QSqlDatabase db = m_rs->database();
    // Taken before the removal, because the dependents are found by this key and a failed commit
    // reopens the list at it.
    const QVariant key = m_rs->currentKey();
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.errorText();
        return false;
    }
    // Rows that refer to this one (an accessory's calibration records) go first.
    for (const DependentRows& dep : m_descriptor.dependents)
        if (!ExecOk(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :Owner").arg(dep.table, dep.ownerColumn),
                    {{QStringLiteral(":Owner"), key}}, error))
            return false;
    // Works on the same connection as tx, so this removal and the deletes above are committed
    // together or not at all.
    if (!m_rs->removeCurrent()) {
        if (error)
            *error = m_rs->lastError();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.errorText();
        // Rolled back: the row is still there.
        m_rs->open(key);
        return false;
    }
    return true;
}

} // namespace tarvex

/*
 * Turns register descriptors into grid columns, ordered or nested lists, and the statements that
 * delete a master's rows. finish() derives the dependents of each register from the parentId
 * links, so it has to run once the registers are complete and before masterDeleteStatements() or
 * any RegisterList uses them. The lookups hand out pointers into registers, which adding or
 * removing a register can invalidate.
 */
#include "foundation/records/RegisterSet.h"

#include <algorithm>

namespace tarvex {

QList<GridColumn> RegisterDescriptor::gridColumns() const
{
    QList<GridColumn> out;
    // A column with fixed text is read-only even without the flag, since its text comes from the
    // descriptor and not from the row.
    for (const RegisterColumn& c : columns)
        out << GridColumn{c.field, c.caption, c.kind, c.readOnly || !c.fixedText.isEmpty()};
    return out;
}

int RegisterDescriptor::columnIndex(const QString& field) const
{
    // Ignores case and returns the first match, or -1 when no column has this field.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

RegisterDescriptor ItemRegister(int id, const char* table, const char* tab, const char* grid,
                                const char* missingOwnerMessage)
{
    RegisterDescriptor d;
    d.id = id;
    d.table = QString::fromLatin1(table);
    d.keyColumn = QStringLiteral("BianHao");
    d.ownerColumn = QStringLiteral("SBBH");
    // The mark has to equal what ownerParam() gives, because RegisterList binds the owner under
    // that name.
    d.listQuery = QStringLiteral("select * from %1 where SBBH = :SBBH").arg(d.table);
    // The order rows were entered in, where the list has no order of its own.
    d.orderBy = QStringLiteral("BianHao");
    d.tabCaption = QString::fromUtf8(tab);
    d.gridName = QString::fromLatin1(grid);
    d.missingOwnerMessage = QString::fromUtf8(missingOwnerMessage);
    return d;
}

void ApplyRegisterTexts(RegisterDescriptor& d, const RegisterTexts& n)
{
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    // The noun is joined directly to the verb: "附件" gives "导出附件", "新增附件" and "删除附件".
    d.exportCaption = u("导出") + u(n.noun);
    d.addCaption = u("新增") + u(n.noun);
    d.deleteCaption = u("删除") + u(n.noun);
    d.deleteQuestion = u("确定要删除当前") + u(n.question) + u("吗?");
    d.closeQuestion = u(n.closeNoun) + u("数据已更改，是/否保存？");
    d.exportTitle = u(n.exportTitle);
    d.exportLastColumn = QLatin1Char(n.lastColumn);
}

RegisterSet& RegisterSet::finish()
{
    for (RegisterDescriptor& d : registers) {
        // Cleared first, so a second call does not list the same children twice; entries put there
        // by hand are lost.
        d.dependents.clear();
        for (const RegisterDescriptor* child : nestedUnder(d.id))
            d.dependents << DependentRows{child->table, child->ownerColumn};
    }
    return *this;
}

const RegisterDescriptor* RegisterSet::find(int id) const
{
    for (const RegisterDescriptor& d : registers)
        if (d.id == id)
            return &d;
    return nullptr;
}

namespace {

QList<const RegisterDescriptor*> sortedBy(const std::vector<RegisterDescriptor>& all, int RegisterDescriptor::*order)
{
    QList<const RegisterDescriptor*> out;
    for (const RegisterDescriptor& d : all)
        out << &d;
    // The member pointer selects the field to sort by. Registers of equal order keep their place
    // in the set: orders 2, 1, 2 give the second, the first, then the third.
    std::stable_sort(out.begin(), out.end(), [order](const RegisterDescriptor* a, const RegisterDescriptor* b) {
        return a->*order < b->*order;
    });
    return out;
}

} // namespace

QList<const RegisterDescriptor*> RegisterSet::inPostOrder() const
{
    return sortedBy(registers, &RegisterDescriptor::postOrder);
}

QList<const RegisterDescriptor*> RegisterSet::inCloseOrder() const
{
    return sortedBy(registers, &RegisterDescriptor::closeOrder);
}

QList<const RegisterDescriptor*> RegisterSet::nestedUnder(int id) const
{
    QList<const RegisterDescriptor*> out;
    // Finds direct children only, in the order of the set.
    for (const RegisterDescriptor& d : registers)
        if (d.parentId == id)
            out << &d;
    return out;
}

QStringList RegisterSet::masterDeleteStatements() const
{
    QStringList out;
    for (const RegisterDescriptor& d : registers) {
        // A nested register's rows hold the key of their parent row, not the master's, so they are
        // deleted through the parent register below.
        if (d.parentId >= 0)
            continue;
        // Rows that belong to this register's rows go first (one level, as the sets have).
        for (const DependentRows& dep : d.dependents)
            out << QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5 = :MasterKey)")
                       .arg(dep.table, dep.ownerColumn, d.keyColumn, d.table, d.ownerColumn);
        // Must follow the nested deletes, whose inner select reads these rows. With table A (key
        // K, owner M) and child B (owner P), B goes first by "P IN (SELECT K FROM A WHERE M =
        // :MasterKey)", then A by M.
        out << QStringLiteral("DELETE FROM %1 WHERE %2 = :MasterKey").arg(d.table, d.ownerColumn);
    }
    for (const DependentRows& rows : alsoDeleted)
        out << QStringLiteral("DELETE FROM %1 WHERE %2 = :MasterKey").arg(rows.table, rows.ownerColumn);
    return out;
}

bool RegisterSet::deleteMasterRows(const QSqlDatabase& db, const QVariant& masterKey, QString* error) const
{
    // Opens no transaction of its own: when a statement fails, the deletes before it have already
    // run, and undoing them is up to the caller's transaction.
    for (const QString& statement : masterDeleteStatements())
        if (!ExecOk(db, statement, {{QStringLiteral(":MasterKey"), masterKey}}, error))
            return false;
    return true;
}

bool RegisterSet::deleteCurrentMaster(RecordSet& rs, QString* error) const
{
    // Without a current row the result is false and error is left untouched.
    if (rs.currentRow() < 0)
        return false;
    const QVariant key = rs.currentKey();
    if (key.isNull()) { // a new row not stored yet
        rs.cancel();
        return true;
    }
    QSqlDatabase db = rs.database();
    Transaction t(db);
    if (!t.isActive()) {
        if (error)
            *error = t.errorText();
        return false;
    }
    // The rows that belong to the master go before the master itself, so none of them still refers
    // to it when it is removed.
    if (!deleteMasterRows(db, key, error))
        return false;
    if (!rs.removeCurrent()) {
        if (error)
            *error = rs.lastError();
        return false;
    }
    if (!t.commit()) {
        if (error)
            *error = t.errorText();
        rs.open(key); // the row is still stored: show it again
        return false;
    }
    return true;
}

} // namespace tarvex

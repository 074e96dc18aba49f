/*
 * Reads one column of a table into a list of distinct, non-empty names.
 */
#include "foundation/records/NameList.h"

#include "foundation/database/Database.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tarvex {

QStringList ReadNameList(const QSqlDatabase& db, const QString& table, const QString& column, const QString& orderBy,
                         QString* error)
{
    // Identifiers cannot be bound as parameters, so they are put into the statement as they are.
    QSqlQuery q = Exec(
        db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(column, table, orderBy.isEmpty() ? column : orderBy));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return {};
    }
    QStringList names;
    QSet<QString> seen;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // The first occurrence decides the place: rows B, A, B give B, A. A null reads as empty
        // and is dropped.
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

} // namespace tarvex

/*
 * Gives the catalog tests their common tools: filling a catalog table, counting rows and making an
 * edit fail through a trigger. The helpers go straight to the database and not through
 * CatalogTree, so the tests can compare the tree with an independent source.
 */
#pragma once

#include "documents/CatalogPacks.h"
#include "foundation/database/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QtTest>

namespace tarvex::test {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

struct CatalogRow
{
    int id, parent;
    const char* name;
};

// Writes catalog rows straight into the instance's table (codes "C<id>").
inline bool insertCatalogs(const QSqlDatabase& db, const TCatalogInstance& instance,
                           std::initializer_list<CatalogRow> rows)
{
    const bool coded = instance.Fields.coded();
    const QString sql = QStringLiteral("INSERT INTO %1 (ID, ParentID, Name, %2) VALUES (:i, :p, :n, :x)")
                            .arg(instance.CatalogTable, coded ? QStringLiteral("Code") : QStringLiteral("YeZi"));
    for (const CatalogRow& r : rows) {
        // The fourth column depends on the family: catalog 7 gets the code "C7" in a coded table
        // and YeZi 1 in another, where an even ID gets 0.
        const QVariant extra = coded ? QVariant(QStringLiteral("C%1").arg(r.id)) : QVariant(r.id % 2);
        QString error;
        if (!ExecOk(db, sql,
                    {{QStringLiteral(":i"), r.id},
                     {QStringLiteral(":p"), r.parent},
                     {QStringLiteral(":n"), s(r.name)},
                     {QStringLiteral(":x"), extra}},
                    &error)) {
            // Stops at the first row that fails. Rows inserted before it stay unless the caller
            // has a transaction open.
            qWarning() << error;
            return false;
        }
    }
    return true;
}

inline int countOf(const QSqlDatabase& db, const QString& sql)
{
    return ScalarValue(db, sql).toInt();
}

// A trigger that makes the given statement fail on the table (for catalog rows
// with ID 1 only when onlyIdOne), so that an edit fails halfway.
inline bool refuse(const QSqlDatabase& db, const QString& table, const QString& event, bool onlyIdOne)
{
    QStringList ddl;
    if (EngineOf(db) == Engine::SQLite) {
        // OLD exists for UPDATE and DELETE but not for INSERT, so onlyIdOne must be false with an
        // INSERT event.
        const QString when = onlyIdOne ? QStringLiteral(" WHEN OLD.ID = 1") : QString();
        ddl << QStringLiteral("CREATE TRIGGER refuse_it BEFORE %1 ON %2 FOR EACH ROW%3 "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(event, table, when);
    } else {
        const QString when = onlyIdOne ? QStringLiteral(" WHEN (OLD.ID = 1)") : QString();
        // The function has to exist before the trigger that calls it, hence the order of the two
        // statements. Both names are fixed, so a database can take this once.
        ddl << QStringLiteral("CREATE FUNCTION refuse_it() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")
            << QStringLiteral("CREATE TRIGGER refuse_it BEFORE %1 ON %2 FOR EACH ROW%3 EXECUTE FUNCTION refuse_it()")
                   .arg(event, table, when);
    }
    for (const QString& sql : ddl) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace tarvex::test

#pragma once

#include "foundation/database/Database.h"

#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

namespace tarvex::test {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Categories: 1 测绘仪器 { 2 全站仪 { 4 智能 } }, 3 量具 (empty of names).
// Names in the order added: 经纬仪 (1), 全站仪 (2), 测距仪 (1), 机器人 (4).
inline void seedNames(const QSqlDatabase& db)
{
    const std::tuple<int, int, const char*> cats[] = {
        {1, 0, "测绘仪器"}, {2, 1, "全站仪"}, {3, 0, "量具"}, {4, 2, "智能"}};
    // A failing QVERIFY returns from this function only, so the calling test carries on unless it
    // checks for failure itself.
    for (const auto& [id, parent, name] : cats)
        QVERIFY(ExecOk(db,
                       QStringLiteral("INSERT INTO J_SheBeiLieBie (ID, ParentID, Name, YeZi) VALUES (:i, :p, :n, 0)"),
                       {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), parent}, {QStringLiteral(":n"), s(name)}}));
    const std::pair<const char*, int> names[] = {{"经纬仪", 1}, {"全站仪", 2}, {"测距仪", 1}, {"机器人", 4}};
    for (const auto& [name, catalog] : names)
        QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO J_SheBeiMingCheng (SheBeiMingCheng, CatalogID) VALUES (:n, :c)"),
                       {{QStringLiteral(":n"), s(name)}, {QStringLiteral(":c"), catalog}}));
}

// The stored names of a category (all when catalog is negative), in the order added.
inline QStringList storedNames(const QSqlDatabase& db, int catalog)
{
    // Ordering by BianHao gives the order of insertion, so seeded category 1 yields 经纬仪, then 测距仪.
    QSqlQuery q = catalog < 0
                      ? Exec(db, QStringLiteral("SELECT SheBeiMingCheng FROM J_SheBeiMingCheng ORDER BY BianHao"))
                      : Exec(db,
                             QStringLiteral("SELECT SheBeiMingCheng FROM J_SheBeiMingCheng WHERE CatalogID = :c "
                                            "ORDER BY BianHao"),
                             {{QStringLiteral(":c"), catalog}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A trigger that makes every insert into the table fail.
inline bool refuseInserts(const QSqlDatabase& db, const QString& table)
{
    QStringList ddl;
    // SQLite takes the failing statement inside the trigger, while PostgreSQL needs a separate
    // function, created first. The names are fixed, so a second call on the same database fails.
    if (EngineOf(db) == Engine::SQLite) {
        ddl << QStringLiteral("CREATE TRIGGER refuse_it BEFORE INSERT ON %1 FOR EACH ROW "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(table);
    } else {
        ddl << QStringLiteral("CREATE FUNCTION refuse_it() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")
            << QStringLiteral("CREATE TRIGGER refuse_it BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_it()")
                   .arg(table);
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

/*
 * Fills the database with the dictionary entries, tools and register rows that the tool tests
 * start from. Everything is written with plain SQL, past the rules and the store under test, so a
 * test can tell what those added themselves. A test usually builds Dictionaries first, because
 * addTool takes the keys it holds for the name, unit and state. The register helpers then write or
 * count the rows that belong to one tool.
 */
#pragma once

#include "foundation/database/Database.h"

#include <QDate>
#include <QtTest>

namespace tools_fixture {

using namespace tarvex;

// Adds a dictionary entry and returns its key.
inline QVariant addEntry(const QSqlDatabase& db, const char* table, const char* nameColumn, const char* keyColumn,
                         const QString& name)
{
    // SQL cannot bind table or column names, so these go into the text while the entry's name is
    // bound.
    const QString t = QString::fromLatin1(table), n = QString::fromLatin1(nameColumn);
    if (!ExecOk(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:n)").arg(t, n), {{QStringLiteral(":n"), name}}))
        return {};
    // Reads the key back by name, which needs no engine-specific way of asking for the last key.
    // Should the name occur twice, the larger key is taken, which is the newer entry as long as
    // keys grow.
    return ScalarValue(db, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :n").arg(QLatin1String(keyColumn), t, n),
                       {{QStringLiteral(":n"), name}});
}

// The dictionaries the tools ledger reads, with the keys of their entries.
struct Dictionaries
{
    QVariant inHand, lent, repair; // states 可控, 借出, 维修
    QVariant wrench, gauge;        // names 扭力扳手, 光滑塞规
    QVariant institute;            // unit 省计量院
    QVariant workshop;             // department 一车间
    QVariant store;                // location 工具室

    // Inserts the entries on each construction, so build it once per test on a freshly reset
    // database; a second one would duplicate every name.
    explicit Dictionaries(const QSqlDatabase& db)
    {
        inHand = addEntry(db, "J_WuZhiZhuangTai", "WuZhiZhuangTai", "BianHao", QStringLiteral("可控"));
        lent = addEntry(db, "J_WuZhiZhuangTai", "WuZhiZhuangTai", "BianHao", QStringLiteral("借出"));
        repair = addEntry(db, "J_WuZhiZhuangTai", "WuZhiZhuangTai", "BianHao", QStringLiteral("维修"));
        wrench = addEntry(db, "J_WuZhiMingCheng", "WuZhiMingCheng", "BianHao", QStringLiteral("扭力扳手"));
        gauge = addEntry(db, "J_WuZhiMingCheng", "WuZhiMingCheng", "BianHao", QStringLiteral("光滑塞规"));
        institute = addEntry(db, "J_JianDingDanWei", "MingCheng", "BianHao", QStringLiteral("省计量院"));
        workshop = addEntry(db, "J_ShiYongBuMen", "BuMenMingCheng", "BuMenBianHao", QStringLiteral("一车间"));
        store = addEntry(db, "J_FangZhiDiDian", "FangZhiDiDian", "BianHao", QStringLiteral("工具室"));
        // No key is kept, because a tool stores its borrower as a name and not as a key. The list
        // test relies on this one entry being present.
        addEntry(db, "J_JieYongRen", "FangZhiDiDian", "BianHao", QStringLiteral("李明"));
    }
};

// A stored tool (type 1) or fixture (type 2).
inline bool addTool(const QSqlDatabase& db, int bianHao, const QString& code, int type, const QVariant& name,
                    const QVariant& unit = {}, const QVariant& state = {}, const QDate& calibrated = {})
{
    // The period is always 12 months, but no due date is computed and no calibration record is
    // written, even when a date is given. An invalid date is stored as null. The result is false
    // when the database refuses the row, which codeUniqueInDatabase() relies on.
    return ExecOk(db,
                  QStringLiteral("INSERT INTO D_BiaoZhunWuZhi (BianHao, WuZhiBianHao, TaiZhangType, WuZhiMingCheng, "
                                 "JianDingBuMen, ZhuangTai, JianDingRiQi, JianDingZhouQi, JiLiang, IsNoInfoCar) "
                                 "VALUES (:b, :c, :t, :n, :u, :s, :d, 12, :yes, :no)"),
                  {{QStringLiteral(":b"), bianHao},
                   {QStringLiteral(":c"), code},
                   {QStringLiteral(":t"), type},
                   {QStringLiteral(":n"), name},
                   {QStringLiteral(":u"), unit},
                   {QStringLiteral(":s"), state},
                   {QStringLiteral(":d"), calibrated.isValid() ? QVariant(calibrated) : QVariant()},
                   {QStringLiteral(":yes"), true},
                   {QStringLiteral(":no"), false}});
}

// SBBH holds the BianHao of the tool that the register row belongs to.
inline int countRows(const QSqlDatabase& db, const char* table, int sbbh)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SBBH = :s").arg(QLatin1String(table)),
                       {{QStringLiteral(":s"), sbbh}})
        .toInt();
}

// Writes one row to each of the three registers: calibrations, loans and scrapping. It stops at
// the first failure, and rows already written stay.
inline bool addRegisterRows(const QSqlDatabase& db, int sbbh)
{
    return ExecOk(db, QStringLiteral("INSERT INTO C_B_JianDingRiQi (SBBH, JianDingRiQi) VALUES (:s, :d)"),
                  {{QStringLiteral(":s"), sbbh}, {QStringLiteral(":d"), QDate(2024, 1, 5)}}) &&
           ExecOk(db, QStringLiteral("INSERT INTO C_B_JieYongJiLv (SBBH, JieYongRen, JieYongRiQi) VALUES (:s, :p, :d)"),
                  {{QStringLiteral(":s"), sbbh},
                   {QStringLiteral(":p"), QStringLiteral("王强")},
                   {QStringLiteral(":d"), QDate(2024, 2, 1)}}) &&
           ExecOk(db, QStringLiteral("INSERT INTO C_B_BaoFeiJiLv (SBBH, ShenQingRen, IsNoPiFu) VALUES (:s, :p, :f)"),
                  {{QStringLiteral(":s"), sbbh},
                   {QStringLiteral(":p"), QStringLiteral("王强")},
                   {QStringLiteral(":f"), false}});
}

} // namespace tools_fixture

/*
 * Fills a test database with instruments, categories and register entries, and counts them again.
 * The helpers work on the connection they are given and report failure through their return value,
 * so a test can wrap each call in a check. Register rows point to an instrument by its number in
 * SBBH, while calibrations of accessories hang one level deeper, on the accessory's own key. A
 * test typically adds an instrument, gives it a row in each register, and compares the counts
 * before and after an operation.
 */
#pragma once

#include "foundation/database/Database.h"

#include <QDate>
#include <QVariant>

namespace tarvex::test {

// An instrument row with the columns the ledger tests look at.
inline bool addInstrument(const QSqlDatabase& db, int bianHao, const QString& code, const QString& name,
                          int catalogId = 0, const QVariant& period = 12, const QString& department = QString())
{
    return ExecOk(db,
                  QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID, "
                                 "JianDingZhouQi, PeiShuDanWei) VALUES (:b, :c, :n, :cat, :p, :d)"),
                  {{QStringLiteral(":b"), bianHao},
                   {QStringLiteral(":c"), code},
                   {QStringLiteral(":n"), name},
                   {QStringLiteral(":cat"), catalogId},
                   {QStringLiteral(":p"), period},
                   {QStringLiteral(":d"), department.isNull() ? QVariant() : QVariant(department)}});
}

inline bool addCategory(const QSqlDatabase& db, int id, int parent, const QString& name)
{
    return ExecOk(db, QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (:i, :p, :n, 0)"),
                  {{QStringLiteral(":i"), id}, {QStringLiteral(":p"), parent}, {QStringLiteral(":n"), name}});
}

// A calibration record; returns its key (0 on failure).
inline int addCalibration(const QSqlDatabase& db, int sbbh, const QDate& date, const QString& agency = QString())
{
    if (!ExecOk(db,
                QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei, JianDingJieGuo, "
                               "JianDingJieLun, JianDingRen) VALUES (:s, :d, :a, :r, :c, :who)"),
                {{QStringLiteral(":s"), sbbh},
                 {QStringLiteral(":d"), date.isValid() ? QVariant(date) : QVariant()},
                 {QStringLiteral(":a"), agency},
                 {QStringLiteral(":r"), QStringLiteral("合格")},
                 {QStringLiteral(":c"), QStringLiteral("符合要求")},
                 {QStringLiteral(":who"), QStringLiteral("王工")}}))
        return 0;
    // The new key is taken as the highest in the table. This holds as long as keys grow with each
    // insert and nothing else adds a record between the two statements.
    return ScalarValue(db, QStringLiteral("SELECT MAX(BianHao) FROM C_JianDingRiQi")).toInt();
}

// A borrowing (JiLvType 1) or other usage record.
inline bool addBorrowing(const QSqlDatabase& db, int sbbh, const QString& department, const QString& person,
                         const QDate& lent, const QDate& returned = QDate(), int type = 1)
{
    return ExecOk(db,
                  QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongBuMen, JieYongRen, JieYongRiQi, "
                                 "GuiHuanRiQi, JieYongLinkmanTel) VALUES (:s, :t, :d, :p, :l, :r, '13800000000')"),
                  {{QStringLiteral(":s"), sbbh},
                   {QStringLiteral(":t"), type},
                   {QStringLiteral(":d"), department},
                   {QStringLiteral(":p"), person},
                   {QStringLiteral(":l"), lent},
                   {QStringLiteral(":r"), returned.isValid() ? QVariant(returned) : QVariant()}});
}

// One row in each of the ten registers of the instrument (an accessory with a calibration record).
inline bool addAllRegisters(const QSqlDatabase& db, int sbbh)
{
    // Binds the instrument number as :s, so each statement passed in must contain that
    // placeholder.
    const auto run = [&](const QString& sql) { return ExecOk(db, sql, {{QStringLiteral(":s"), sbbh}}); };
    if (!addCalibration(db, sbbh, QDate(2024, 1, 10)) ||
        !addBorrowing(db, sbbh, QStringLiteral("一工区"), QStringLiteral("李明"), QDate(2024, 2, 1)))
        return false;
    if (!run(QStringLiteral("INSERT INTO C_BaoYangJiLu (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_HeChaJiLu (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_SuiJiZiLiao (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_FuJian (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_WeiXiuJiLv (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_TingYongJiLv (SBBH) VALUES (:s)")) ||
        !run(QStringLiteral("INSERT INTO C_BaoFeiJiLv (SBBH) VALUES (:s)")))
        return false;
    // Has to follow the insert into C_FuJian, whose newest key for this instrument it looks up.
    // Without an accessory MAX would give NULL, and the row would be added with no accessory to
    // belong to.
    return run(QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH) SELECT MAX(BianHao) FROM C_FuJian WHERE SBBH = :s"));
}

// Rows of the instrument in each register, in the delete order.
inline QList<int> registerCounts(const QSqlDatabase& db, int sbbh)
{
    QList<int> out;
    for (const char* table : {"C_JianDingRiQi", "C_JieYongJiLv", "C_BaoYangJiLu", "C_HeChaJiLu", "C_SuiJiZiLiao"})
        out << ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SBBH = :s").arg(QLatin1String(table)),
                           {{QStringLiteral(":s"), sbbh}})
                   .toInt();
    // Accessory calibrations have no SBBH and are found through the accessories. They come before
    // C_FuJian because, once the accessories are gone, this subquery finds nothing and leftover
    // rows would go unnoticed.
    out << ScalarValue(db,
                       QStringLiteral("SELECT COUNT(*) FROM C_F_JianDingRiQi WHERE FJBH IN (SELECT BianHao FROM "
                                      "C_FuJian WHERE SBBH = :s)"),
                       {{QStringLiteral(":s"), sbbh}})
               .toInt();
    // Table and column names cannot be bound as values, so they are put into the text from this
    // fixed list. Only the instrument table is searched by its own key, BianHao.
    for (const char* table : {"C_FuJian", "C_WeiXiuJiLv", "C_TingYongJiLv", "C_BaoFeiJiLv", "D_YiQiSheBei"})
        out << ScalarValue(db,
                           QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :s")
                               .arg(QLatin1String(table),
                                    QLatin1String(qstrcmp(table, "D_YiQiSheBei") == 0 ? "BianHao" : "SBBH")),
                           {{QStringLiteral(":s"), sbbh}})
                   .toInt();
    return out;
}

} // namespace tarvex::test

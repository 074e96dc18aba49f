/*
 * Loads a fixed data set into an already prepared database, so that tests can check summaries
 * against known figures. fill() is the entry point: it empties six tables, then inserts new rows
 * through run(), all inside one Transaction that is committed at the end. A failed statement or
 * commit ends the process through qFatal, so no test goes on with half the data. Records point to
 * their instrument through SBBH, which holds the same numbers as BianHao.
 */
#pragma once

#include "foundation/database/Database.h"

#include <QtTest>

// A small lab for the summary windows: three instruments and their calibration,
// repair, maintenance and usage records around the turn of 2025 to 2026.
namespace summary_fixture {

using namespace tarvex;

inline void run(const QSqlDatabase& db, const QString& sql, Bindings bindings = {})
{
    QString error;
    if (!ExecOk(db, sql, bindings, &error))
        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
}

// The default of ten o'clock keeps ordinary records well inside their day; rows that probe the
// turn of the year pass their own time.
inline QDateTime at(int y, int m, int d, QTime time = QTime(10, 0))
{
    return QDateTime(QDate(y, m, d), time);
}

inline void fill(const QSqlDatabase& db)
{
    Transaction t(db);
    // Clearing first lets fill() run again on the same database. Table names cannot be bound as
    // parameters, so they are joined into the SQL from this fixed list.
    for (const char* table :
         {"D_YiQiSheBei", "C_JianDingRiQi", "C_WeiXiuJiLv", "C_BaoYangJiLu", "C_JieYongJiLv", "J_JianDingDanWei"})
        run(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    const auto instrument = [&](int bianHao, const char* code, const char* name, const char* unit) {
        run(db,
            QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, XingHaoGuiGe, "
                           "CatalogID, PeiShuDanWei) VALUES (:b, :c, :n, 'X1', 3, :u)"),
            {{QStringLiteral(":b"), bianHao},
             {QStringLiteral(":c"), QString::fromUtf8(code)},
             {QStringLiteral(":n"), QString::fromUtf8(name)},
             {QStringLiteral(":u"), QString::fromUtf8(unit)}});
    };
    instrument(1, "A-1", "全站仪甲", "");
    instrument(2, "A-2", "水准仪乙", "");
    instrument(3, "A-3", "测距仪丙", ""); // no usage record: its unit is empty

    // The fee is a QVariant so that a row can store NULL as well as a number.
    const auto calibration = [&](int sbbh, const QDateTime& when, const char* agency, const QVariant& fee) {
        run(db,
            QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei, JianDingFeiYong) "
                           "VALUES (:s, :d, :a, :f)"),
            {{QStringLiteral(":s"), sbbh},
             {QStringLiteral(":d"), when},
             {QStringLiteral(":a"), QString::fromUtf8(agency)},
             {QStringLiteral(":f"), fee}});
    };
    // Fees for 2025 add up to 100.5 + 200 + 0 = 300.5 over three rows; 2026 has a single row of
    // 50.
    calibration(1, at(2025, 3, 1), "省计量院", 100.5);
    // This row and the next are one second apart on either side of the new year. A range ending at
    // midnight on 31 December would lose this one.
    calibration(2, at(2025, 12, 31, QTime(23, 59, 59)), "市计量所", 200);
    calibration(1, at(2026, 1, 1, QTime(0, 0)), "省计量院", 50);
    calibration(2, at(2025, 6, 1), "省计量院", 0);
    // A NULL fee, unlike the zero above, in a year of its own.
    calibration(3, at(2024, 5, 5), "市计量所", QVariant(QMetaType::fromType<double>()));

    const auto repair = [&](int sbbh, const QDateTime& when, const char* unit, double fee) {
        run(db,
            QStringLiteral("INSERT INTO C_WeiXiuJiLv (SBBH, WeiXiuRiQi, WeiXiuDanWei, WeiXiuFeiYong) "
                           "VALUES (:s, :d, :u, :f)"),
            {{QStringLiteral(":s"), sbbh},
             {QStringLiteral(":d"), when},
             {QStringLiteral(":u"), QString::fromUtf8(unit)},
             {QStringLiteral(":f"), fee}});
    };
    // Repairs in 2025 cost 80 + 0, both at the same unit; the 20 belongs to 2024.
    repair(2, at(2025, 2, 2), "修理厂", 80);
    repair(1, at(2025, 7, 7), "修理厂", 0);
    repair(1, at(2024, 1, 1), "服务站", 20);

    const auto maintenance = [&](int sbbh, const QDateTime& when) {
        run(db, QStringLiteral("INSERT INTO C_BaoYangJiLu (SBBH, BaoYangRiQi) VALUES (:s, :d)"),
            {{QStringLiteral(":s"), sbbh}, {QStringLiteral(":d"), when}});
    };
    maintenance(1, at(2025, 5, 5));
    maintenance(2, at(2025, 1, 1));
    maintenance(2, at(2026, 2, 2));

    const auto usage = [&](int sbbh, const QDateTime& when, const char* unit) {
        run(db,
            QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongRiQi, JieYongBuMen) "
                           "VALUES (:s, 1, :d, :u)"),
            {{QStringLiteral(":s"), sbbh},
             {QStringLiteral(":d"), when},
             {QStringLiteral(":u"), QString::fromUtf8(unit)}});
    };
    // One usage record falls in each year, so a period of 2025 alone finds instrument 1 but not 2.
    usage(1, at(2025, 4, 4), "一分部");
    usage(2, at(2026, 1, 2), "二分部");

    // Calibration rows store the agency as text, so these names must match theirs exactly.
    for (const char* agency : {"省计量院", "市计量所"})
        run(db, QStringLiteral("INSERT INTO J_JianDingDanWei (MingCheng) VALUES (:m)"),
            {{QStringLiteral(":m"), QString::fromUtf8(agency)}});
    if (!t.commit())
        qFatal("%s", qPrintable(t.errorText()));
}

} // namespace summary_fixture

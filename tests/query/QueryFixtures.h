/*
 * Fills the main database with a small, fixed set of instruments, categories, calibrations and one
 * borrowing for the query tests. Every statement goes through run(), which ends the program on an
 * error, so a test never works on half a fixture. seed() empties the four tables and refills them
 * in one transaction; addInstrument can also be called later for extra rows. The main connection
 * has to be open before any of it is used.
 */
#pragma once

#include "foundation/database/Database.h"

#include <QDateTime>
#include <QtTest>

// Four instruments under a small category tree, with calibrations and a borrowing:
//
//   category 1 { 2 { 3 } }, category 4
//   1 XA1B   全站仪   cat 2  一级 在用  bought 2024-01-01  1000.50  calibrated 2024-01-31 18:00 (latest)
//   2 ya1c   水准仪   cat 3  二级 停用  bought 2024-01-31   200.00  calibrated 2024-02-01, lent to 一工区
//   3 B-003  钢卷尺   cat 4  三级 在用  bought 2024-02-01   (none)  brand O'Brien, calibrated 2023-12-31 23:00
//   4 C-004  游标卡尺 root  一级 在用  (no date)            50.00  no calibration
namespace query_fixture {

using namespace tarvex;

inline QSqlDatabase db()
{
    return MainDatabase();
}

// Uses qFatal because these helpers run outside the test functions, where a failed QVERIFY would
// merely return from the helper and let the test go on.
inline void run(const QString& sql, Bindings bindings = {})
{
    QString error;
    if (!ExecOk(db(), sql, bindings, &error))
        qFatal("%s: %s", qPrintable(sql), qPrintable(error));
}

// A null that still carries a type, for binding SQL NULL; in addInstrument it stands for a missing
// price.
inline const QVariant kNone = QVariant(QMetaType::fromType<QString>());

// Date and price are QVariants so that they can be null. The asset number and department follow
// from the key: 3 gives GZ-3, and key 1 alone belongs to 设备部. The calibration interval is 12
// months throughout, so a calibration on 2024-01-31 makes the next one due on 2025-01-31.
inline void addInstrument(int bianHao, const char* code, const char* name, int catalog, const char* grade,
                          const char* state, const QVariant& bought, const QVariant& price, const char* brand,
                          const char* serial, const char* model)
{
    run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, CatalogID, SheBeiDengJi, "
                       "SheBeiZhuangTai, GouRuRiQi, DanJia, SheBeiPinPai, ChuChangBianHao, GuZiBianHao, XingHaoGuiGe, "
                       "JianDingZhouQi, PeiShuDanWei) VALUES (:b, :c, :n, :cat, :g, :s, :d, :p, :br, :sn, :gz, :m, 12, "
                       ":dep)"),
        {{QStringLiteral(":b"), bianHao},
         {QStringLiteral(":c"), QString::fromUtf8(code)},
         {QStringLiteral(":n"), QString::fromUtf8(name)},
         {QStringLiteral(":cat"), catalog},
         {QStringLiteral(":g"), QString::fromUtf8(grade)},
         {QStringLiteral(":s"), QString::fromUtf8(state)},
         {QStringLiteral(":d"), bought},
         {QStringLiteral(":p"), price},
         {QStringLiteral(":br"), QString::fromUtf8(brand)},
         {QStringLiteral(":sn"), QString::fromUtf8(serial)},
         {QStringLiteral(":gz"), QStringLiteral("GZ-%1").arg(bianHao)},
         {QStringLiteral(":m"), QString::fromUtf8(model)},
         {QStringLiteral(":dep"), bianHao == 1 ? QStringLiteral("设备部") : QStringLiteral("工程部")}});
}

inline void addCalibration(int instrument, const QDateTime& when)
{
    run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei) VALUES (:s, :d, '省计量院')"),
        {{QStringLiteral(":s"), instrument}, {QStringLiteral(":d"), when}});
}

// Deletes first, so it can be run again on a filled database. Tests rely on the exact values: the
// prices add up to 1250.50, with instrument 3 counting for nothing.
inline void seed()
{
    Transaction t(db());
    for (const char* table : {"D_YiQiSheBei", "C_JianDingRiQi", "C_JieYongJiLv", "J_YiQiType"})
        run(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    const auto category = [](int id, int parent, const char* name) {
        run(QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name, YeZi) VALUES (:i, :p, :n, 0)"),
            {{QStringLiteral(":i"), id},
             {QStringLiteral(":p"), parent},
             {QStringLiteral(":n"), QString::fromUtf8(name)}});
    };
    category(1, 0, "测绘仪器");
    category(2, 1, "全站仪类");
    category(3, 2, "水准仪类");
    category(4, 0, "量具");
    addInstrument(1, "XA1B", "全站仪", 2, "一级", "在用", QDate(2024, 1, 1), 1000.5, "徕卡", "SN-1", "M1");
    addInstrument(2, "ya1c", "水准仪", 3, "二级", "停用", QDate(2024, 1, 31), 200.0, "拓普康", "SN-2", "M2");
    addInstrument(3, "B-003", "钢卷尺", 4, "三级", "在用", QDate(2024, 2, 1), QVariant(QMetaType::fromType<double>()),
                  "O'Brien", "SN-3", "M1");
    addInstrument(4, "C-004", "游标卡尺", 0, "一级", "在用", QVariant(QMetaType::fromType<QDateTime>()), 50.0, "三丰",
                  "SN-4", "M2");
    // Instrument 1 has two calibrations so that a query can show that the later one counts. The
    // times 18:00 and 23:00 below test whether the last day of a range is included in full.
    addCalibration(1, QDateTime(QDate(2023, 6, 1), QTime(0, 0)));
    addCalibration(1, QDateTime(QDate(2024, 1, 31), QTime(18, 0)));
    addCalibration(2, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    addCalibration(3, QDateTime(QDate(2023, 12, 31), QTime(23, 0)));
    // While lent, instrument 2 is found under 一工区 instead of its own 工程部.
    run(QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongBuMen, JieYongRen, JieYongRiQi) "
                       "VALUES (2, 1, '一工区', '李明', :d)"),
        {{QStringLiteral(":d"), QDate(2024, 3, 1)}});
    if (!t.commit())
        qFatal("%s", qPrintable(t.errorText()));
}

} // namespace query_fixture

/*
 * Opens databases built from the schema definitions and checks them through SQL: what can be
 * selected, what the engine refuses, which rows exist at the start, what the views derive and how
 * versions are upgraded. Tests of derived values store instruments and calibrations through
 * addInstrument and addCalibration, then read the due dates, departments and counts back from the
 * views. Upgrade tests start from a current database, damage it, make its version look older and
 * let UpgradeSchema repair it. The suite runs on SQLite or PostgreSQL, and test::TestEngine()
 * picks the catalog query where the two differ.
 */
#include "TestDatabase.h"

#include "foundation/base/Privileges.h"
#include "foundation/schema/Schema.h"

#include <QtTest>
#include <algorithm>

using namespace tarvex;

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void everyTableAndViewSelectable();
    void overlongTextRefused_data();
    void overlongTextRefused();
    void impossibleDateRefused();
    void initialRows();
    void dueDateFollowsMonthEnd_data();
    void dueDateFollowsMonthEnd();
    void latestRecordIsLastEntered();
    void instrumentWithoutRecords();
    void accessoryAndCheckDueDates();
    void usageCountsPerDepartment();
    void stockViewLeavesOutInstrumentsThatAreOut();
    void newDatabaseRecordsItsVersion();
    void olderVersionUpgraded_data();
    void olderVersionUpgraded();
    void newerVersionRefused();
    void trigramIndexesWhereOffered();

private:
    // These helpers are private but not slots, because Qt Test would run a private slot as a test
    // of its own.
    void addInstrument(const QSqlDatabase& db, int id, const QVariant& period,
                       const QString& name = QStringLiteral("仪器"));
    void addCalibration(const QSqlDatabase& db, int sbbh, const QVariant& date);
};

// Stores an instrument under a key chosen by the caller, with the code YQ-<id> and the department
// 计量室, both of which later checks expect. The period is a QVariant so that a null one can be
// stored. A failed QVERIFY2 returns only from this helper: the test is marked as failed, but the
// caller runs on.
void TestSchema::addInstrument(const QSqlDatabase& db, int id, const QVariant& period, const QString& name)
{
    QString error;
    QVERIFY2(ExecOk(db,
                    QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi, "
                                   "PeiShuDanWei) VALUES (:id, :code, :name, :p, :dept)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":code"), QStringLiteral("YQ-%1").arg(id)},
                     {QStringLiteral(":name"), name},
                     {QStringLiteral(":p"), period},
                     {QStringLiteral(":dept"), QStringLiteral("计量室")}},
                    &error),
             qPrintable(error));
}

// Leaves the record's own key to the database, so the order of calls decides which calibration
// counts as the latest. A null date is stored as a record without a date.
void TestSchema::addCalibration(const QSqlDatabase& db, int sbbh, const QVariant& date)
{
    QString error;
    QVERIFY2(
        ExecOk(db,
               QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi, JianDingDanWei) VALUES (:s, :d, :u)"),
               {{QStringLiteral(":s"), sbbh},
                {QStringLiteral(":d"), date},
                {QStringLiteral(":u"), QStringLiteral("省计量院")}},
               &error),
        qPrintable(error));
}

// Builds each SELECT from the column definitions, so a column that is defined but absent from the
// database fails here, with the table's name in the message.
void TestSchema::everyTableAndViewSelectable()
{
    TARVEX_OPEN_TEST_DB(t);
    for (const TableDef& table : schemaTables()) {
        QStringList cols;
        for (const ColumnDef& c : table.columns)
            cols << QString::fromLatin1(c.name);
        // The condition is false for every row, yet the engine still has to resolve each column
        // name.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0")
                                .arg(cols.join(QStringLiteral(", ")), QString::fromLatin1(table.name));
        QString error;
        QVERIFY2(ExecOk(t.db(), sql, {}, &error),
                 qPrintable(QString::fromLatin1(table.name) + QStringLiteral(": ") + error));
    }
    for (const QString& view : ViewNames()) {
        QString error;
        QVERIFY2(ExecOk(t.db(), QStringLiteral("SELECT * FROM %1").arg(view), {}, &error),
                 qPrintable(view + QStringLiteral(": ") + error));
    }
    // Columns the windows read from the views.
    QString error;
    QVERIFY2(ExecOk(t.db(),
                    QStringLiteral("SELECT BianHao, SheBeiBianHao, XiaCiJianDingRiQi, XiaCiHeChaRiQi, JianDingRen, "
                                   "JieYongBuMen, JieYongLinkmanTel, CunFanWeiZi, CatalogID FROM v_YiQiSheBei"),
                    {}, &error),
             qPrintable(error));
    QVERIFY2(
        ExecOk(t.db(),
               QStringLiteral("SELECT SBBH, XuHao, sName, XiaCiJianDingRiQi, SheBeiBianHao, SheBeiMingCheng, "
                              "SheBeiZhuangTai, JianDingDanWei, JieYongBuMen, CunFanWeiZi, CatalogID FROM v_FuJian"),
               {}, &error),
        qPrintable(error));
    QVERIFY2(ExecOk(t.db(), QStringLiteral("SELECT JieYongBuMen, QZY, JWY, SZY, QT FROM v_JieYongJiLv"), {}, &error),
             qPrintable(error));
}

// The sizes are written out by hand and not read from schemaTables(), so a changed column width
// shows up as a failure.
void TestSchema::overlongTextRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size");
    QTest::newRow("instrument code") << "D_YiQiSheBei"
                                     << "SheBeiBianHao" << 50;
    QTest::newRow("account") << "Sys_Users"
                             << "UserZhangHao" << 20;
    QTest::newRow("calibration result") << "C_JianDingRiQi"
                                        << "JianDingJieGuo" << 255;
    QTest::newRow("check result") << "C_HeChaJiLu"
                                  << "HeChaJieGuo" << 10;
}

// Stores a text of exactly the column's size and then one that is a character longer. The filling
// character takes three bytes in UTF-8, so 50 of them make 150 bytes, and a limit counted in bytes
// would refuse the first insert.
void TestSchema::overlongTextRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, size);
    TARVEX_OPEN_TEST_DB(t);
    // Characters, not bytes: a Chinese text of exactly the size fits.
    const QString fits(size, QChar(0x6D4B));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, column);
    // These two tables need a key in the insert, while the other two get theirs from the database.
    const QString keyed =
        table == QLatin1String("D_YiQiSheBei") ? QStringLiteral("INSERT INTO %1 (BianHao, %2) VALUES (1, :v)")
        : table == QLatin1String("Sys_Users")  ? QStringLiteral("INSERT INTO %1 (UserID, %2) VALUES (99, :v)")
                                               : sql;
    QString error;
    QVERIFY2(ExecOk(t.db(), keyed.arg(table, column), {{QStringLiteral(":v"), fits}}, &error), qPrintable(error));
    QString keyed2 = keyed;
    // The second insert needs a key of its own, 2 for 1 or 98 for 99. With the same key it would
    // be refused as a duplicate, and the test would pass without touching the length limit.
    keyed2.replace(QStringLiteral("(1,"), QStringLiteral("(2,"))
        .replace(QStringLiteral("(99,"), QStringLiteral("(98,"));
    QVERIFY(!ExecOk(t.db(), keyed2.arg(table, column), {{QStringLiteral(":v"), fits + QLatin1Char('x')}}, &error));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(table, column),
                         {{QStringLiteral(":v"), fits + QLatin1Char('x')}})
                 .toInt(),
             0);
}

// 30 February is written into the SQL as text because a QDate cannot hold it, so the refusal has
// to come from the database. 29 February 2024 is a real date and must come back with its time of
// 8:30 intact.
void TestSchema::impossibleDateRefused()
{
    TARVEX_OPEN_TEST_DB(t);
    QString error;
    QVERIFY(!ExecOk(t.db(),
                    QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, '2023-02-30 00:00:00')"),
                    {}, &error));
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, :d)"),
                   {{QStringLiteral(":d"), QDateTime(QDate(2024, 2, 29), QTime(8, 30))}}, &error));
    const QDateTime back = ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT JianDingRiQi FROM C_JianDingRiQi")));
    QCOMPARE(back, QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
}

void TestSchema::initialRows()
{
    TARVEX_OPEN_TEST_DB(t);
    QSqlQuery admin = Exec(
        t.db(), QStringLiteral("SELECT UserPass, UserState, ChangPass FROM Sys_Users WHERE UserZhangHao = 'Admin'"));
    QVERIFY(admin.next());
    QCOMPARE(admin.value(0).toString(), QString());
    QCOMPARE(admin.value(1).toInt(), 0);
    QCOMPARE(admin.value(2).toBool(), false);
    for (const char* table : {"S_WakenConfig", "S_ZhengShuWakenConfig", "S_BiaoZhunWakenConfig"})
        QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT WakeDays FROM %1").arg(QLatin1String(table))).toInt(), 30);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM S_UIConfigure")).toInt(), 1);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT ShiFou FROM S_Vaule WHERE Type = 2 AND Vaule = 0")).toString(),
             QStringLiteral("出库"));

    // Every right is stored, each command under its menu's group right.
    const QList<int> commands = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 201, 202, 203, 204, 205, 206,
                                 301, 302, 303, 304, 305, 306, 307, 308, 403, 404, 405, 501, 502, 601, 602};
    // The group is the command number divided by 100 in whole numbers: 301 belongs to group 3 and
    // 110 to group 1.
    for (int id : commands) {
        QSqlQuery q =
            Exec(t.db(), QStringLiteral("SELECT Parent_Privilegeid, IsVisible FROM Privilege WHERE Privilege_Id = :id"),
                 {{QStringLiteral(":id"), id}});
        QVERIFY2(q.next(), qPrintable(QString::number(id)));
        QCOMPARE(q.value(0).toInt(), id / 100);
        QCOMPARE(q.value(1).toInt(), 1);
    }
    // Only the group rights have no parent. There are six, matching the leading digits 1 to 6 of
    // the commands above.
    QCOMPARE(
        ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM Privilege WHERE Parent_Privilegeid IS NULL")).toInt(),
        6);
    QCOMPARE(
        ScalarValue(t.db(), QStringLiteral("SELECT Privilege_Name FROM Privilege WHERE Privilege_Id = 301")).toString(),
        QStringLiteral("仪器设备查询"));
}

// The rule under test adds calendar months and keeps the day, cut back to the last day of a
// shorter month: 31 January 2023 plus 1 gives 28 February. SQLite's own '+1 month' would run over
// into 3 March, so the month-end rows catch a view that relies on it.
void TestSchema::dueDateFollowsMonthEnd_data()
{
    QTest::addColumn<QDateTime>("calibrated");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDateTime>("due");
    const QTime noon(12, 34, 56);
    QTest::newRow("31 Jan + 1") << QDateTime(QDate(2023, 1, 31), QTime(0, 0)) << 1
                                << QDateTime(QDate(2023, 2, 28), QTime(0, 0));
    // Thirteen months lead to February of a leap year, so the day is cut to 29 and not to 28.
    QTest::newRow("31 Jan + 13, leap") << QDateTime(QDate(2023, 1, 31), QTime(0, 0)) << 13
                                       << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    QTest::newRow("31 Mar + 1") << QDateTime(QDate(2023, 3, 31), QTime(0, 0)) << 1
                                << QDateTime(QDate(2023, 4, 30), QTime(0, 0));
    QTest::newRow("29 Feb + 12") << QDateTime(QDate(2024, 2, 29), QTime(0, 0)) << 12
                                 << QDateTime(QDate(2025, 2, 28), QTime(0, 0));
    // The one row whose time is not midnight; it would fail if the view worked on the date part
    // alone.
    QTest::newRow("mid month, time kept")
        << QDateTime(QDate(2023, 5, 10), noon) << 12 << QDateTime(QDate(2024, 5, 10), noon);
    // Changes the year and shortens the day in one step: 30 November plus 3 months would be 30
    // February, which becomes 29 February 2024.
    QTest::newRow("across year end") << QDateTime(QDate(2023, 11, 30), QTime(0, 0)) << 3
                                     << QDateTime(QDate(2024, 2, 29), QTime(0, 0));
    // A period of 0 still gives a due date, the calibration date itself. That differs from a null
    // period, which gives none.
    QTest::newRow("zero months") << QDateTime(QDate(2023, 12, 15), QTime(0, 0)) << 0
                                 << QDateTime(QDate(2023, 12, 15), QTime(0, 0));
}

// Each data row gets a new database with one instrument and one calibration, which is why the
// query on v_JianDingJiLv needs no WHERE to find its record.
void TestSchema::dueDateFollowsMonthEnd()
{
    QFETCH(QDateTime, calibrated);
    QFETCH(int, months);
    QFETCH(QDateTime, due);
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, months);
    addCalibration(t.db(), 1, calibrated);
    const QVariant v =
        ScalarValue(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1"));
    QCOMPARE(ToDateTime(v), due);
    // The report view derives the same date per record.
    QCOMPARE(ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_JianDingJiLv"))), due);
}

// The latest record is the one with the highest key, not the one with the newest date. The
// calibration of 2023-06-01 is entered after that of 2024-06-01, so it wins, and with a period of
// 12 months the due date is 2024-06-01.
void TestSchema::latestRecordIsLastEntered()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12);
    addCalibration(t.db(), 1, QDate(2024, 6, 1));
    addCalibration(t.db(), 1, QDate(2023, 6, 1));
    // Another instrument's later records do not count.
    addInstrument(t.db(), 2, 12);
    addCalibration(t.db(), 2, QDate(2025, 1, 1));
    QSqlQuery q =
        Exec(t.db(), QStringLiteral("SELECT JianDingRiQi, XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1"));
    QVERIFY(q.next());
    QCOMPARE(ToDateTime(q.value(0)).date(), QDate(2023, 6, 1));
    QCOMPARE(ToDateTime(q.value(1)).date(), QDate(2024, 6, 1));
    // Instrument 1 has two calibrations but must appear once. A view that joined all the records
    // would give three rows here.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM v_YiQiSheBei")).toInt(), 2);

    // Deleting the latest makes the previous one the latest.
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral(
            "DELETE FROM C_JianDingRiQi WHERE BianHao = (SELECT MAX(BianHao) FROM C_JianDingRiQi WHERE SBBH = 1)")));
    // The record of 2024-06-01 is the newest again, and 12 months later is 2025-06-01.
    QCOMPARE(
        ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1")))
            .date(),
        QDate(2025, 6, 1));

    // A newest record without a date leaves no due date.
    addCalibration(t.db(), 1, QVariant());
    // The view must not fall back to the older record that has a date, which would still give
    // 2025-06-01.
    QVERIFY(
        ScalarValue(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1")).isNull());
}

// Each instrument lacks one half of what a due date needs: the first has a period but no
// calibration, the second a calibration but no period. Both must still be listed, with a null due
// date.
void TestSchema::instrumentWithoutRecords()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12);
    addInstrument(t.db(), 2, QVariant());
    addCalibration(t.db(), 2, QDate(2024, 1, 1));
    // The order matters because the checks below read instrument 1 first and then instrument 2.
    QSqlQuery q =
        Exec(t.db(), QStringLiteral("SELECT JianDingRiQi, XiaCiJianDingRiQi, JieYongBuMen, JieYongRen, XiaCiHeChaRiQi "
                                    "FROM v_YiQiSheBei ORDER BY BianHao"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull());
    QVERIFY(q.value(1).isNull());
    // With no borrowing on record, JieYongBuMen shows the instrument's own department as stored by
    // addInstrument, while JieYongRen stays null.
    QCOMPARE(q.value(2).toString(), QStringLiteral("计量室"));
    QVERIFY(q.value(3).isNull());
    QVERIFY(q.value(4).isNull());
    QVERIFY(q.next()); // no period: no due date
    QVERIFY(q.value(1).isNull());

    // A borrowing takes the department; a return record (type 2) does not.
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral(
            "INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongBuMen, JieYongRen) VALUES (1, 1, '一工区', '张三')")));
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral(
            "INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongBuMen, JieYongRen) VALUES (1, 2, '二工区', '李四')")));
    q = Exec(t.db(), QStringLiteral("SELECT JieYongBuMen, JieYongRen FROM v_YiQiSheBei WHERE BianHao = 1"));
    QVERIFY(q.next());
    // The type 2 record was entered last, so taking the newest record of any type would give 二工区
    // and 李四 here.
    QCOMPARE(q.value(0).toString(), QStringLiteral("一工区"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("张三"));
}

// Checks the due dates that do not come from the instrument's calibrations. The check date uses
// the instrument's period, so 31 August 2024 plus 6 months is cut back to 28 February 2025. An
// accessory has its own period and its own calibration table, so its 29 February 2024 plus 12
// months also gives 28 February 2025.
void TestSchema::accessoryAndCheckDueDates()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 6);
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO C_HeChaJiLu (SBBH, HeChaRiQi) VALUES (1, :d)"),
                   {{QStringLiteral(":d"), QDate(2024, 8, 31)}}));
    QCOMPARE(ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT XiaCiHeChaRiQi FROM v_YiQiSheBei"))).date(),
             QDate(2025, 2, 28));

    QVERIFY(ExecOk(
        t.db(), QStringLiteral("INSERT INTO C_FuJian (SBBH, XuHao, sName, JianDingZhouQi) VALUES (1, 1, '探头', 12)")));
    // The database assigned this key, and the accessory's calibration has to refer to it as FJBH.
    const int fj = ScalarValue(t.db(), QStringLiteral("SELECT BianHao FROM C_FuJian")).toInt();
    QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi, SheBeiBianHao, sName FROM v_FuJian"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).isNull()); // no accessory calibration yet
    QCOMPARE(q.value(1).toString(), QStringLiteral("YQ-1"));
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingRiQi, JianDingDanWei) VALUES (:f, :d, '市所')"),
        {{QStringLiteral(":f"), fj}, {QStringLiteral(":d"), QDate(2024, 2, 29)}}));
    q = Exec(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi, JianDingDanWei FROM v_FuJian"));
    QVERIFY(q.next());
    QCOMPARE(ToDateTime(q.value(0)).date(), QDate(2025, 2, 28));
    QCOMPARE(q.value(1).toString(), QStringLiteral("市所"));
}

// v_JieYongJiLv gives one row per department and sorts instruments into its columns by name. The
// extra text in "全站仪 TS09" must not keep that instrument out of QZY.
void TestSchema::usageCountsPerDepartment()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12, QStringLiteral("全站仪 TS09"));
    addInstrument(t.db(), 2, 12, QStringLiteral("电子经纬仪"));
    addInstrument(t.db(), 3, 12, QStringLiteral("自动安平水准仪"));
    addInstrument(t.db(), 4, 12, QStringLiteral("钢卷尺"));
    addInstrument(t.db(), 5, 12, QStringLiteral("全站仪"));
    // A quantity of 3 on a single instrument shows that the view adds up quantities and does not
    // count rows: QT must be 3, not 1.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET ShuLiang = 3 WHERE BianHao = 4")));
    QVERIFY(ExecOk(t.db(),
                   QStringLiteral("INSERT INTO C_JieYongJiLv (SBBH, JiLvType, JieYongBuMen) VALUES (5, 1, '一工区')")));
    QSqlQuery q =
        Exec(t.db(), QStringLiteral("SELECT JieYongBuMen, QZY, JWY, SZY, QT FROM v_JieYongJiLv ORDER BY JieYongBuMen"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("一工区"));
    // Instrument 5 is lent to 一工区 and counts there. It no longer counts for its own department,
    // whose QZY is therefore 1 and not 2.
    QCOMPARE(q.value(1).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("计量室"));
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 3);
    QVERIFY(!q.next());
}

// Three cases with one instrument each: the last movement is out (0), the last movement is in (1),
// and no movement at all. Only the first is left out of the view, so an instrument that was never
// moved counts as in stock.
void TestSchema::stockViewLeavesOutInstrumentsThatAreOut()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12);
    addInstrument(t.db(), 2, 12);
    addInstrument(t.db(), 3, 12);
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral("INSERT INTO C_ChuRuKuJiLu (ChuRuKuDengJiID, SheBeiBianHao, YiQiZhuangTai) VALUES (1, 1, 0)")));
    QVERIFY(ExecOk(
        t.db(),
        QStringLiteral("INSERT INTO C_ChuRuKuJiLu (ChuRuKuDengJiID, SheBeiBianHao, YiQiZhuangTai) VALUES (1, 2, 1)")));
    QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT BianHao, IsNoCheck FROM v_YiQiRuKu ORDER BY BianHao"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    QCOMPARE(q.value(1).toBool(), false); // yes/no columns start false
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 3);
    QVERIFY(!q.next());
}

// Separates three situations. A new database is already current, and upgrading it does nothing. A
// database without a schema reports version 0, and UpgradeSchema fails on it with a message
// instead of building one. PrepareSchema, called with true, does build it and records the current
// version.
void TestSchema::newDatabaseRecordsItsVersion()
{
    TARVEX_OPEN_TEST_DB(t);
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QString error;
    QCOMPARE(UpgradeSchema(t.db(), &error), SchemaUpgrade::Current);
    TARVEX_OPEN_TEST_DB(empty, false, QStringLiteral("empty"));
    QCOMPARE(DatabaseSchemaVersion(empty.db()), 0);
    QCOMPARE(UpgradeSchema(empty.db(), &error), SchemaUpgrade::Failed);
    QVERIFY(!error.isEmpty());
    QVERIFY2(PrepareSchema(empty.db(), true, &error), qPrintable(error));
    QCOMPARE(DatabaseSchemaVersion(empty.db()), CurrentSchemaVersion);
}

namespace {
// Row counts of every table, by name.
QMap<QString, int> rowCounts(const QSqlDatabase& db)
{
    QMap<QString, int> out;
    for (const TableDef& table : schemaTables()) {
        const QString name = QString::fromLatin1(table.name);
        out[name] = ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toInt();
    }
    return out;
}

// DDL runs unprepared: PostgreSQL cannot prepare it.
bool runDdl(const QSqlDatabase& db, const QString& sql, QString* error = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Lists the views in reverse, so that one reading another is dropped before the view it reads.
// PostgreSQL refuses to drop a view that others depend on.
QStringList dropViews()
{
    QStringList out;
    QStringList views = ViewNames();
    std::reverse(views.begin(), views.end());
    for (const QString& view : views)
        out << QStringLiteral("DROP VIEW %1").arg(view);
    return out;
}
} // namespace

// `damage` runs statement by statement on a current database, and `check` is a query that returns
// one number. Each row ends by deleting the version record, dropping its table or setting it to 1,
// because the test expects version 1 before the upgrade. The checks read the two instruments that
// olderVersionUpgraded stores first, so `expected` depends on that data too.
void TestSchema::olderVersionUpgraded_data()
{
    // A database of an earlier build: something this build adds is missing, and
    // the version record is missing or older. `check` must give `expected` afterwards.
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("expected");
    // PostgreSQL folds unquoted names to lower case and lists indexes in pg_indexes, while SQLite
    // keeps the spelling in sqlite_master. Checks on indexes therefore need a query for each
    // engine.
    const bool pg = test::TestEngine() == Engine::PostgreSQL;
    // The expected 2 is the sum for the two instruments, whose names both contain 全站仪 and whose
    // department is 计量室.
    QTest::newRow("view missing, no version record")
        << QStringList{"DROP VIEW v_JieYongJiLv", "DELETE FROM Sys_SchemaVersion"}
        << "SELECT QZY FROM v_JieYongJiLv WHERE JieYongBuMen = '计量室'" << 2;
    // The views have to go first, since an engine refuses to drop a column that a view still
    // reads. The check needs both the column and the view restored: two instruments, each with an
    // empty InfoCarCode and a due date.
    QTest::newRow("column missing, no version table")
        << dropViews() + QStringList{"ALTER TABLE D_YiQiSheBei DROP COLUMN InfoCarCode", "DROP TABLE Sys_SchemaVersion"}
        << "SELECT COUNT(*) FROM v_YiQiSheBei WHERE InfoCarCode IS NULL AND XiaCiJianDingRiQi IS NOT NULL" << 2;
    QTest::newRow("index missing, version set back")
        << QStringList{"DROP INDEX ix_Sys_Users_UserZhangHao", "UPDATE Sys_SchemaVersion SET Version = 1"}
        << (pg ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_sys_users_userzhanghao'"
               : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_Sys_Users_UserZhangHao'")
        << 1;
    // The code index of earlier builds gave way to a code-and-key one and a wider one: the
    // old one goes (10 while it stays), the two come (1 and 100).
    const QString wide = QStringLiteral("ix_D_YiQiSheBei_SheBeiBianHao_BianHao_SheBeiMingCheng_SheBeiZhu");
    const QString narrow = QStringLiteral("ix_D_YiQiSheBei_SheBeiBianHao_BianHao");
    // The weights make each mix of indexes give a different sum. Both new ones without the old one
    // give 1 + 100 = 101, a leftover old one makes it 111, and a missing new one leaves 100 or 1.
    // The pattern matches all three names because they share the same beginning.
    QTest::newRow("code index widened, version set back")
        << QStringList{"DROP INDEX " + wide, "DROP INDEX " + narrow,
                       "CREATE INDEX ix_D_YiQiSheBei_SheBeiBianHao ON D_YiQiSheBei (SheBeiBianHao)",
                       "UPDATE Sys_SchemaVersion SET Version = 1"}
        << (pg ? "SELECT SUM(CASE indexname WHEN '" + wide.toLower() + "' THEN 1 WHEN '" + narrow.toLower() +
                     "' THEN 100 ELSE 10 END) FROM pg_indexes WHERE indexname LIKE 'ix_d_yiqishebei_shebeibianhao%'"
               : "SELECT SUM(CASE name WHEN '" + wide + "' THEN 1 WHEN '" + narrow +
                     "' THEN 100 ELSE 10 END) FROM sqlite_master "
                     "WHERE type = 'index' AND name LIKE 'ix_D_YiQiSheBei_SheBeiBianHao%'")
        << 101;
    // So did the due-date indexes of version 5 and 8 and the name indexes of versions 6 and 7:
    // the old ones go (10 each while they stay), name, key, price and code comes (1).
    QTest::newRow("due-date and name indexes widened, version set back")
        << QStringList{"CREATE INDEX ix_D_YiQiSheBei_DueJianDingRiQi ON D_YiQiSheBei (DueJianDingRiQi)",
                       "CREATE INDEX ix_D_YiQiSheBei_DueHeChaRiQi ON D_YiQiSheBei (DueHeChaRiQi)",
                       "DROP INDEX ix_D_YiQiSheBei_SheBeiMingCheng_BianHao_DanJia_SheBeiBianHao",
                       "CREATE INDEX ix_D_YiQiSheBei_SheBeiMingCheng ON D_YiQiSheBei (SheBeiMingCheng)",
                       "CREATE INDEX ix_D_YiQiSheBei_SheBeiMingCheng_BianHao ON D_YiQiSheBei (SheBeiMingCheng, "
                       "BianHao)",
                       "DROP INDEX ix_C_FuJian_DueJianDingRiQi_SBBH_XuHao",
                       "CREATE INDEX ix_C_FuJian_DueJianDingRiQi ON C_FuJian (DueJianDingRiQi)",
                       "DROP INDEX ix_D_YiQiSheBei_ChuChangBianHao_BianHao_DanJia_SheBeiBianHao",
                       "CREATE INDEX ix_D_YiQiSheBei_ChuChangBianHao ON D_YiQiSheBei (ChuChangBianHao)",
                       "DROP INDEX ix_D_YiQiSheBei_DueJianDingRiQi_SheBeiZhuangTai_SheBeiBianHao_B",
                       "CREATE INDEX ix_D_YiQiSheBei_DueJianDingRiQi_SheBeiZhuangTai_SheBeiBianHao ON D_YiQiSheBei "
                       "(DueJianDingRiQi, SheBeiZhuangTai, SheBeiBianHao)",
                       "UPDATE Sys_SchemaVersion SET Version = 1"}
        << (pg ? QStringLiteral(
                     "SELECT SUM(CASE WHEN indexname LIKE '%danjia_shebeibianhao' THEN 1 ELSE 10 END) FROM pg_indexes "
                     "WHERE indexname IN ")
               : QStringLiteral(
                     "SELECT SUM(CASE WHEN lower(name) LIKE '%danjia_shebeibianhao' THEN 1 ELSE 10 END) FROM "
                     "sqlite_master WHERE type = 'index' AND lower(name) IN ")) +
               QStringLiteral("('ix_d_yiqishebei_duejiandingriqi', 'ix_d_yiqishebei_duehechariqi', "
                              "'ix_d_yiqishebei_shebeimingcheng', 'ix_d_yiqishebei_shebeimingcheng_bianhao', "
                              "'ix_d_yiqishebei_shebeimingcheng_bianhao_danjia_shebeibianhao', "
                              "'ix_c_fujian_duejiandingriqi', 'ix_d_yiqishebei_chuchangbianhao', "
                              "'ix_d_yiqishebei_duejiandingriqi_shebeizhuangtai_shebeibianhao')")
        << 1;
    // The covering index of version 7 kept its name, cut at 63 characters, when
    // version 8 added the due dates: the upgrade remakes it with them.
    QTest::newRow("covering index widened under its name, version set back")
        << QStringList{"DROP INDEX " + wide,
                       "CREATE INDEX " + wide +
                           " ON D_YiQiSheBei (SheBeiBianHao, BianHao, SheBeiMingCheng, "
                           "SheBeiZhuangTai, CatalogID, DanJia)",
                       "UPDATE Sys_SchemaVersion SET Version = 1"}
        << (pg ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = '" + wide.toLower() +
                     "' AND indexdef LIKE '%duehechariqi)'"
               : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" + wide +
                     "' AND sql LIKE '%DueHeChaRiQi)'")
        << 1;
    // Creating the table again is not enough. Its initial row must be back as well, or the check
    // would not find 30.
    QTest::newRow("table missing, version set back")
        << QStringList{"DROP TABLE S_ZhengShuWakenConfig", "UPDATE Sys_SchemaVersion SET Version = 1"}
        << "SELECT WakeDays FROM S_ZhengShuWakenConfig WHERE ID = 1" << 30;
}

// Stores data, damages the schema, upgrades, and then requires the data unchanged and the damaged
// part restored. `before` is counted ahead of the damage, so a row lost with a dropped table must
// also have come back.
void TestSchema::olderVersionUpgraded()
{
    QFETCH(QStringList, damage);
    QFETCH(QString, check);
    QFETCH(int, expected);
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12, QStringLiteral("全站仪"));
    addInstrument(t.db(), 2, 6, QStringLiteral("全站仪 B"));
    addCalibration(t.db(), 1, QDate(2024, 1, 31));
    addCalibration(t.db(), 2, QDate(2024, 3, 15));
    const QMap<QString, int> before = rowCounts(t.db());
    QString error;
    for (const QString& sql : damage)
        QVERIFY2(runDdl(t.db(), sql, &error), qPrintable(sql + QStringLiteral(": ") + error));
    // Holds for every data row: a database with tables but no version record, or no version table,
    // reads as version 1. One without any schema reads as 0.
    QCOMPARE(DatabaseSchemaVersion(t.db()), 1);

    int from = 0;
    const SchemaUpgrade result = UpgradeSchema(t.db(), &error, &from);
    QVERIFY2(result == SchemaUpgrade::Upgraded, qPrintable(error));
    // `from` receives the version found before the upgrade, not the one reached.
    QCOMPARE(from, 1);
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QCOMPARE(ScalarValue(t.db(), check, {}, &error).toInt(), expected);
    QCOMPARE(rowCounts(t.db()), before);
    // Reads through the view after the upgrade: 31 January 2024 plus 12 months. This shows that
    // the view works again and that the calibration and the period were kept.
    QCOMPARE(
        ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1")))
            .date(),
        QDate(2025, 1, 31));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei WHERE BianHao = 2")).toString(),
             QStringLiteral("YQ-2"));

    // Once: a second upgrade finds nothing to do and changes nothing.
    QCOMPARE(UpgradeSchema(t.db(), &error), SchemaUpgrade::Current);
    // PrepareSchema must accept an upgraded database even when called with false, and must leave
    // its rows alone.
    QVERIFY2(PrepareSchema(t.db(), false, &error), qPrintable(error));
    QCOMPARE(rowCounts(t.db()), before);
    QCOMPARE(ScalarValue(t.db(), check).toInt(), expected);
}

// On PostgreSQL with pg_trgm, parts of codes, serial and asset numbers are
// found by trigram indexes: a new database has them, an upgrade adds them.
void TestSchema::trigramIndexesWhereOffered()
{
    if (test::TestEngine() != Engine::PostgreSQL)
        QSKIP("PostgreSQL only");
    TARVEX_OPEN_TEST_DB(t);
    // pg_available_extensions lists what the server could install, whether or not this database
    // uses it. Where pg_trgm is on offer, the indexes are expected to exist.
    if (ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions WHERE name = 'pg_trgm'"))
            .toInt() == 0)
        QSKIP("the server offers no pg_trgm");
    // The operator class gin_trgm_ops appears in the index definition, so this counts trigram
    // indexes by what they are and not by their names.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'd_yiqishebei' "
                                         "AND indexdef LIKE '%gin_trgm_ops%'");
    QCOMPARE(ScalarValue(t.db(), count).toInt(), 3);
    QString error;
    // Drops two of the three and sets the version back to 7, since a database at the current
    // version would not be upgraded. The third stays, so a count of 3 afterwards means that the
    // missing ones were added and the existing one was not doubled.
    for (const char* sql : {"DROP INDEX tx_D_YiQiSheBei_ChuChangBianHao", "DROP INDEX tx_D_YiQiSheBei_GuZiBianHao",
                            "UPDATE Sys_SchemaVersion SET Version = 7"})
        QVERIFY2(runDdl(t.db(), QString::fromLatin1(sql), &error), qPrintable(error));
    QCOMPARE(UpgradeSchema(t.db(), &error), SchemaUpgrade::Upgraded);
    QCOMPARE(ScalarValue(t.db(), count).toInt(), 3);
}

// Marks the database as one version ahead of the program. Both UpgradeSchema and PrepareSchema
// must then refuse with a message naming the problem, and neither may alter anything.
void TestSchema::newerVersionRefused()
{
    TARVEX_OPEN_TEST_DB(t);
    addInstrument(t.db(), 1, 12);
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_SchemaVersion SET Version = :v"),
                   {{QStringLiteral(":v"), CurrentSchemaVersion + 1}}));
    // The dropped view serves as a marker. An upgrade that ran in spite of the version would
    // create it again, and the SELECT near the end, which must fail, would succeed.
    QVERIFY(runDdl(t.db(), QStringLiteral("DROP VIEW v_JieYongJiLv")));
    QString error;
    int from = 0;
    QCOMPARE(UpgradeSchema(t.db(), &error, &from), SchemaUpgrade::TooNew);
    QCOMPARE(from, CurrentSchemaVersion + 1);
    QVERIFY2(error.contains(QStringLiteral("高于本程序支持的版本")), qPrintable(error));
    QVERIFY(error.contains(QString::number(CurrentSchemaVersion + 1)));
    // Cleared so that the text checked below can only come from PrepareSchema.
    error.clear();
    bool tooNew = false;
    // Called with true, the mode that builds a schema in an empty database; here it must refuse
    // all the same and report the reason through tooNew.
    QVERIFY(!PrepareSchema(t.db(), true, &error, &tooNew));
    QVERIFY(tooNew);
    QVERIFY(error.contains(QStringLiteral("高于本程序支持的版本")));
    // Left as it was.
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion + 1);
    QVERIFY(!ExecOk(t.db(), QStringLiteral("SELECT * FROM v_JieYongJiLv")));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

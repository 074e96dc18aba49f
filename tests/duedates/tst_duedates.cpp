/*
 * Runs SQL changes against a small fixture and compares the due dates the database stores with
 * expected dates and with what CheckDueDates derives from the records. init() builds the fixture
 * before each test and each data row, and the tests reach the database through m_db. Changes go in
 * as plain SQL through run(), so the stored dates have to follow without help from program code.
 * stored() reads one date back as text, and verifyNoMismatch() covers the rows a test does not
 * name. The later tests deal with rollback, repair, the upgrade from version 4 and the indexes
 * behind the reminder lists.
 */
#include "TestDatabase.h"

#include "foundation/schema/DueDates.h"
#include "foundation/schema/Schema.h"
#include "reminders/ReminderQueries.h"

#include <QtTest>

// Lets the enum travel through QtTest's data table: addColumn<ReminderKind> and QFETCH in
// dueListsReadTheIndex need it as a metatype.
Q_DECLARE_METATYPE(tarvex::ReminderKind)

using namespace tarvex;

// The stored due dates against what the records say, after every kind of change.
// Fixture: instrument 1 (period 12) with one calibration, one periodic check and one
// accessory (period 6) with one calibration; instrument 2 (period 1), calibrated on a
// month's last day, is a bystander every case must leave right.
class TestDueDates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls this before each test function and before each row of a data-driven one, so no
    // case sees the changes of another.
    void init();

    void storedAfterChange_data();
    void storedAfterChange();
    void rolledBackChangeLeavesDates();
    void checkReportsDifferingRows();
    void upgradeFillsStoredDates();
    void dueListsReadTheIndex_data();
    void dueListsReadTheIndex();

private:
    // Usable only once init() or initTestCase() has set m_db.
    QSqlDatabase db() const { return m_db->db(); }
    void run(const QString& sql);
    QString stored(const QString& table, const QString& column, int key);
    void verifyNoMismatch();

    // Not owned: fetched from SharedTestDatabase again in each init() and never deleted here.
    test::TestDatabase* m_db = nullptr;
};

namespace {

// The single quotes are part of the result, so it goes straight into the SQL text:
// ts("2024-03-15", "09:30:00") gives '2024-03-15T09:30:00.000', and a day alone means midnight.
QString ts(const char* day, const char* time = "00:00:00")
{
    return QStringLiteral("'%1T%2.000'").arg(QString::fromLatin1(day), QString::fromLatin1(time));
}

} // namespace

// A failure here makes QtTest skip all the tests, instead of failing each one for the same missing
// database.
void TestDueDates::initTestCase()
{
    QString error;
    m_db = test::SharedTestDatabase(&error);
    QVERIFY2(m_db, qPrintable(error));
}

// The inserts reuse the same fixed keys each time, so they count on tables without leftover rows
// at this point.
void TestDueDates::init()
{
    QString error;
    m_db = test::SharedTestDatabase(&error);
    QVERIFY2(m_db, qPrintable(error));
    // The due date columns are left out of these inserts. The dates the "as made" row finds were
    // therefore filled in by the database.
    run(QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingZhouQi) VALUES "
                       "(1, 'YQ-1', '全站仪', 12), (2, 'YQ-2', '水准仪', 1)"));
    // Instrument 2 gives the month-end case: 2024-01-31 plus 1 month is due on 2024-02-29.
    run(QStringLiteral("INSERT INTO C_JianDingRiQi (BianHao, SBBH, JianDingRiQi) VALUES (1, 1, %1), (2, 2, %2)")
            .arg(ts("2024-03-15", "09:30:00"), ts("2024-01-31")));
    run(QStringLiteral("INSERT INTO C_HeChaJiLu (BianHao, SBBH, HeChaRiQi) VALUES (1, 1, %1)").arg(ts("2024-06-01")));
    run(QStringLiteral(
        "INSERT INTO C_FuJian (BianHao, SBBH, XuHao, sName, JianDingZhouQi) VALUES (1, 1, 1, '棱镜', 6)"));
    run(QStringLiteral("INSERT INTO C_F_JianDingRiQi (BianHao, FJBH, JianDingRiQi) VALUES (1, 1, %1)")
            .arg(ts("2024-01-31")));
    // The keys above were given; records added later must come after them.
    const Dialect sql(db());
    // On PostgreSQL a key given by hand does not move the identity sequence on, so the next insert
    // without a key would be handed 1 again. An empty statement means there is nothing to reset.
    // D_YiQiSheBei is not in the list because the one case that adds an instrument gives key 3
    // itself.
    for (const char* table : {"C_JianDingRiQi", "C_HeChaJiLu", "C_FuJian", "C_F_JianDingRiQi"})
        if (const QString reset = sql.identityResetStatement(QString::fromLatin1(table), QStringLiteral("BianHao"));
            !reset.isEmpty())
            run(reset);
}

// A failed QVERIFY2 returns from this helper only: the test is marked as failed, but its caller
// carries on with the next statement.
void TestDueDates::run(const QString& sql)
{
    QSqlQuery q(db());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral("\n") + sql));
}

// Three outcomes are kept apart: the date as text to the minute, an empty string for a row without
// a date, and "(no row)" when the row is missing or the query fails. The expected values in
// storedAfterChange_data use the same three forms.
QString TestDueDates::stored(const QString& table, const QString& column, int key)
{
    QSqlQuery q(db());
    // Table and column names cannot be bound as parameters, so they are put in as text; the second
    // arg() then fills the remaining %3 with the key.
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 WHERE BianHao = %3").arg(column, table).arg(key)) || !q.next())
        return QStringLiteral("(no row)");
    const QDateTime d = ToDateTime(q.value(0));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// The return value of CheckDueDates tells whether the check ran, and the list tells what it found.
// Each difference is logged before the final QVERIFY, which could only say that the list was not
// empty.
void TestDueDates::verifyNoMismatch()
{
    QList<DueDateMismatch> wrong;
    QString error;
    QVERIFY2(CheckDueDates(db(), &wrong, &error), qPrintable(error));
    for (const DueDateMismatch& m : wrong)
        qWarning("%s %s %s: stored %s, derived %s", qPrintable(m.table), qPrintable(m.key.toString()),
                 qPrintable(m.column), qPrintable(m.stored.toString()), qPrintable(m.derived.toString()));
    QVERIFY(wrong.isEmpty());
}

// Each row holds the statements to run and the three dates instrument 1 and its accessory must
// show afterwards. An expected date is the latest record's date plus the period in months, moved
// back to the month's last day where that day does not exist.
void TestDueDates::storedAfterChange_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("calibration"); // instrument 1's stored dates; empty: none
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("accessory");

    // From the fixture: 2024-03-15 09:30 plus 12 months, 2024-06-01 plus 12 months, and 2024-01-31
    // plus the accessory's own 6 months. The time of day is carried over.
    const QString cal = QStringLiteral("2025-03-15 09:30"), chk = QStringLiteral("2025-06-01 00:00"),
                  acc = QStringLiteral("2024-07-31 00:00");
    QTest::newRow("as made") << QStringList{} << cal << chk << acc;
    // No key is given, so this also relies on the identity reset in init().
    QTest::newRow("calibration added")
        << QStringList{QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, %1)")
                           .arg(ts("2024-08-31"))}
        << QStringLiteral("2025-08-31 00:00") << chk << acc;
    // The latest record is the one entered last, as the lists show it, whatever its date.
    QTest::newRow("older calibration entered last")
        << QStringList{QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, %1)")
                           .arg(ts("2023-01-01"))}
        << QStringLiteral("2024-01-01 00:00") << chk << acc;
    // An edit in place must count as well as a new record. 2025 has no 29 February, so 12 months
    // on gives the 28th.
    QTest::newRow("calibration edited to a leap day")
        << QStringList{QStringLiteral("UPDATE C_JianDingRiQi SET JianDingRiQi = %1 WHERE BianHao = 1")
                           .arg(ts("2024-02-29"))}
        << QStringLiteral("2025-02-28 00:00") << chk << acc;
    // The period serves both calibration and check: 2024-01-31 becomes 2024-02-29 and 2024-06-01
    // becomes 2024-07-01. The accessory has its own period and stays.
    QTest::newRow("period 1 from a month's last day")
        << QStringList{QStringLiteral("UPDATE C_JianDingRiQi SET JianDingRiQi = %1 WHERE BianHao = 1")
                           .arg(ts("2024-01-31")),
                       QStringLiteral("UPDATE D_YiQiSheBei SET JianDingZhouQi = 1 WHERE BianHao = 1")}
        << QStringLiteral("2024-02-29 00:00") << QStringLiteral("2024-07-01 00:00") << acc;
    // Key 9 is given so that the delete can name it. With it gone, the date must fall back to the
    // one from record 1.
    QTest::newRow("newer calibration deleted")
        << QStringList{QStringLiteral("INSERT INTO C_JianDingRiQi (BianHao, SBBH, JianDingRiQi) VALUES (9, 1, %1)")
                           .arg(ts("2024-09-30")),
                       QStringLiteral("DELETE FROM C_JianDingRiQi WHERE BianHao = 9")}
        << cal << chk << acc;
    // Without a record there is nothing to count from, so the date is cleared rather than left at
    // its last value.
    QTest::newRow("only calibration deleted")
        << QStringList{QStringLiteral("DELETE FROM C_JianDingRiQi WHERE SBBH = 1")} << QString() << chk << acc;
    // Two instruments are touched by one update: the one that loses the record is compared here,
    // the one that gains it is covered by verifyNoMismatch().
    QTest::newRow("calibration moved to another instrument")
        << QStringList{QStringLiteral("UPDATE C_JianDingRiQi SET SBBH = 2 WHERE BianHao = 1")} << QString() << chk
        << acc;
    // 24 months instead of 12 moves both dates of the instrument one year on.
    QTest::newRow("period changed") << QStringList{QStringLiteral(
                                           "UPDATE D_YiQiSheBei SET JianDingZhouQi = 24 WHERE BianHao = 1")}
                                    << QStringLiteral("2026-03-15 09:30") << QStringLiteral("2026-06-01 00:00") << acc;
    // Without a period both dates go, although the records are still there.
    QTest::newRow("period emptied") << QStringList{QStringLiteral(
                                           "UPDATE D_YiQiSheBei SET JianDingZhouQi = NULL WHERE BianHao = 1")}
                                    << QString() << QString() << acc;
    // The update names a due date column but gives it its own value, and changes nothing a date
    // depends on.
    QTest::newRow("other fields edited")
        << QStringList{QStringLiteral(
               "UPDATE D_YiQiSheBei SET SheBeiMingCheng = '经纬仪', DueJianDingRiQi = DueJianDingRiQi "
               "WHERE BianHao = 1")}
        << cal << chk << acc;
    QTest::newRow("check added")
        << QStringList{QStringLiteral("INSERT INTO C_HeChaJiLu (SBBH, HeChaRiQi) VALUES (1, %1)").arg(ts("2024-12-31"))}
        << cal << QStringLiteral("2025-12-31 00:00") << acc;
    // Removes the only check there is, so just the middle date is cleared.
    QTest::newRow("check deleted") << QStringList{QStringLiteral("DELETE FROM C_HeChaJiLu")} << cal << QString() << acc;
    // 2024-08-31 plus 6 months would be 31 February, hence 2025-02-28.
    QTest::newRow("accessory calibrated on a month's last day")
        << QStringList{QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingRiQi) VALUES (1, %1)")
                           .arg(ts("2024-08-31"))}
        << cal << chk << QStringLiteral("2025-02-28 00:00");
    // Same result by another way: 2024-01-31 plus 13 months, with the record untouched and only
    // the period changed.
    QTest::newRow("accessory period changed")
        << QStringList{QStringLiteral("UPDATE C_FuJian SET JianDingZhouQi = 13 WHERE BianHao = 1")} << cal << chk
        << QStringLiteral("2025-02-28 00:00");
    QTest::newRow("accessory calibration deleted")
        << QStringList{QStringLiteral("DELETE FROM C_F_JianDingRiQi")} << cal << chk << QString();
    // Here the row itself is gone, unlike the case above, where it stays with an empty date.
    QTest::newRow("accessory deleted") << QStringList{QStringLiteral("DELETE FROM C_FuJian")} << cal << chk
                                       << QStringLiteral("(no row)");
    // A copied row arrives with the original's dates but without its records.
    QTest::newRow("instrument copied with its dates")
        << QStringList{QStringLiteral(
               "INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, JianDingZhouQi, DueJianDingRiQi, "
               "DueHeChaRiQi) SELECT 3, 'YQ-3', JianDingZhouQi, DueJianDingRiQi, DueHeChaRiQi "
               "FROM D_YiQiSheBei WHERE BianHao = 1")}
        << cal << chk << acc;
    // The dates must be right for each instrument a statement touches, not just for one row of it.
    // Instrument 1 goes by the last of its two records, 2024-11-30; instrument 2 by 2024-10-02.
    QTest::newRow("several records in one statement")
        << QStringList{QStringLiteral(
                           "INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, %1), (2, %2), (1, %3)")
                           .arg(ts("2024-10-01"), ts("2024-10-02"), ts("2024-11-30"))}
        << QStringLiteral("2025-11-30 00:00") << chk << acc;
}

void TestDueDates::storedAfterChange()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, calibration);
    QFETCH(QString, check);
    QFETCH(QString, accessory);

    {
        // All statements of a row share one transaction, and the block ends it before the dates
        // are read, so the comparisons see committed data.
        Transaction t(db());
        for (const QString& s : statements)
            run(s);
        QVERIFY(t.commit());
    }
    QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueJianDingRiQi"), 1), calibration);
    QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueHeChaRiQi"), 1), check);
    QCOMPARE(stored(QStringLiteral("C_FuJian"), QStringLiteral("DueJianDingRiQi"), 1), accessory);
    // Every other row (the bystander, a copy) agrees with its records too.
    verifyNoMismatch();
    // The views show the stored dates.
    const QVariant shown =
        ScalarValue(db(), QStringLiteral("SELECT XiaCiJianDingRiQi FROM v_YiQiSheBei WHERE BianHao = 1"));
    // Formatted as stored() does it, with an empty string for no date, so the view can be held
    // against the same expected text.
    QCOMPARE(ToDateTime(shown).isValid() ? ToDateTime(shown).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(),
             calibration);
}

void TestDueDates::rolledBackChangeLeavesDates()
{
    {
        Transaction t(db());
        run(QStringLiteral("INSERT INTO C_JianDingRiQi (SBBH, JianDingRiQi) VALUES (1, %1)").arg(ts("2024-08-31")));
        // Inside the open transaction the new date is already there: 2024-08-31 plus 12 months.
        QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueJianDingRiQi"), 1),
                 QStringLiteral("2025-08-31 00:00"));
    } // rolled back
    // The date goes back together with the record it came from, to 2024-03-15 09:30 plus 12
    // months.
    QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueJianDingRiQi"), 1),
             QStringLiteral("2025-03-15 09:30"));
}

void TestDueDates::checkReportsDifferingRows()
{
    // Written past the program (by hand on the server, say): the check names the row.
    run(QStringLiteral("UPDATE D_YiQiSheBei SET DueHeChaRiQi = %1 WHERE BianHao = 1").arg(ts("2000-01-01")));
    // The second kind of difference: a date missing where the records give one. Both updates write
    // a due date column directly and count on the value staying as written.
    run(QStringLiteral("UPDATE C_FuJian SET DueJianDingRiQi = NULL WHERE BianHao = 1"));
    QList<DueDateMismatch> wrong;
    QString error;
    QVERIFY2(CheckDueDates(db(), &wrong, &error), qPrintable(error));
    // Must hold before wrong[0] and wrong[1] are read below. The comparisons also fix the order,
    // instruments before accessories.
    QCOMPARE(wrong.size(), 2);
    QCOMPARE(wrong[0].table, QStringLiteral("D_YiQiSheBei"));
    QCOMPARE(wrong[0].column, QStringLiteral("DueHeChaRiQi"));
    QCOMPARE(wrong[0].key.toInt(), 1);
    // The derived date comes from the record, 2024-06-01 plus 12 months, and not from the wrong
    // value in the column.
    QCOMPARE(ToDateTime(wrong[0].derived).date(), QDate(2025, 6, 1));
    QCOMPARE(wrong[1].table, QStringLiteral("C_FuJian"));
    QVERIFY(wrong[1].stored.isNull());

    // Refilling mends them.
    Transaction t(db());
    QVERIFY2(ResumeDueDateUpkeep(db(), &error), qPrintable(error));
    QVERIFY(t.commit());
    verifyNoMismatch();
}

// A database of the version before stored dates: no triggers, no dates. The upgrade
// fills them and the triggers keep them from then on.
void TestDueDates::upgradeFillsStoredDates()
{
    QString error;
    // Takes the database back to version 4 step by step: triggers dropped, dates emptied, version
    // number set. Without the last step UpgradeSchema would find nothing to upgrade.
    for (const QString& s : DropDueDateTriggerStatements(EngineOf(db())))
        run(s);
    run(QStringLiteral("UPDATE D_YiQiSheBei SET DueJianDingRiQi = NULL, DueHeChaRiQi = NULL"));
    run(QStringLiteral("UPDATE C_FuJian SET DueJianDingRiQi = NULL"));
    run(QStringLiteral("UPDATE Sys_SchemaVersion SET Version = 4"));

    int from = 0;
    QCOMPARE(UpgradeSchema(db(), &error, &from), SchemaUpgrade::Upgraded);
    QCOMPARE(from, 4);
    // The bystander's date was emptied too, and is filled again from 2024-01-31 plus 1 month.
    QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueJianDingRiQi"), 2),
             QStringLiteral("2024-02-29 00:00"));
    verifyNoMismatch();
    // A change after the upgrade shows that the triggers are back: filling the dates once would
    // leave the check date standing here.
    run(QStringLiteral("DELETE FROM C_HeChaJiLu"));
    QCOMPARE(stored(QStringLiteral("D_YiQiSheBei"), QStringLiteral("DueHeChaRiQi"), 1), QString());
    verifyNoMismatch();
}

// The reminder lists and the login check find the due rows through an index on the
// stored dates, never by reading every instrument.
void TestDueDates::dueListsReadTheIndex_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::addColumn<QString>("index");
    QTest::newRow("calibration") << ReminderKind::Calibration << QStringLiteral("ix_D_YiQiSheBei_DueJianDingRiQi");
    QTest::newRow("check") << ReminderKind::PeriodicCheck << QStringLiteral("ix_D_YiQiSheBei_DueHeChaRiQi");
    QTest::newRow("accessory") << ReminderKind::Accessory << QStringLiteral("ix_C_FuJian_DueJianDingRiQi");
}

void TestDueDates::dueListsReadTheIndex()
{
    QFETCH(ReminderKind, kind);
    QFETCH(QString, index);
    const bool pg = EngineOf(db()) == Engine::PostgreSQL;
    if (pg)
        run(QStringLiteral("SET enable_seqscan = off")); // a few rows: make the planner show what it can use
    const ReminderStatement st = BuildReminderQuery(ReminderListOf(kind), 30);
    // EXPLAIN cannot be prepared on PostgreSQL: the test's own values go in as literals.
    QString listSql = st.sql;
    QList<Binding> params = st.params;
    // The values are put in by plain text replacement, so longer names go first: replacing :a
    // before :ab would spoil the longer one.
    std::sort(params.begin(), params.end(),
              [](const Binding& a, const Binding& b) { return a.first.size() > b.first.size(); });
    for (const Binding& b : params) {
        // Dates are written in the form ts() uses, so that they compare with the stored ones as
        // text on SQLite.
        const QString value = b.second.metaType().id() == QMetaType::QDateTime
                                  ? b.second.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                                  : b.second.toString();
        listSql.replace(b.first, QLatin1Char('\'') + value + QLatin1Char('\''));
    }
    // The index must be used both for the list itself and when the list is only a subquery of
    // another statement.
    for (const QString& sql : {listSql, QStringLiteral("SELECT 1 FROM (%1) due").arg(listSql)}) {
        QSqlQuery q(db());
        QVERIFY2(q.exec((pg ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql),
                 qPrintable(q.lastError().text()));
        QStringList plan;
        // PostgreSQL returns each plan line in its first column; SQLite's EXPLAIN QUERY PLAN has
        // the readable text in its fourth.
        while (q.next())
            plan << q.value(pg ? 0 : 3).toString();
        // Case is ignored because PostgreSQL folds unquoted index names to lower case.
        QVERIFY2(plan.join(QLatin1Char('\n')).contains(index, Qt::CaseInsensitive), qPrintable(plan.join('\n')));
    }
    // SET lasts for the whole session, so the planner is put back to normal for whatever runs next
    // on this connection.
    if (pg)
        run(QStringLiteral("RESET enable_seqscan"));
}

QTEST_MAIN(TestDueDates)
#include "tst_duedates.moc"

/*
 * Checks the rules for instruments and the store that lists, searches and deletes them, from plain
 * functions on dates and typed text up to saves in a test database. In the database tests a Ledger
 * joins rules, store and list model; a test loads rows with showAll or at, changes the current row
 * with setValue, and posts it. Results are then mostly read back from the table with stored, not
 * from the model. Rows changed by direct SQL reach the list only when it is loaded again, whereas
 * linkedInfo sees them at its next call.
 */
#include "LedgerFixtures.h"
#include "TestDatabase.h"

#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// A list of instruments configured as the ledger configures it.
struct Ledger
{
    // Loads nothing yet: a test has to call showAll, at or one of the store's list methods before
    // it touches a row.
    explicit Ledger(const QSqlDatabase& db) : rules(db), store(db), rs(db)
    {
        // Ends up in LuRuYuan of a new row.
        rules.setAccount(QStringLiteral("zhangwei"));
        // Stands in for the category chosen in the window; new rows get 2 as their CatalogID.
        rules.setNewCatalogId([] { return 2; });
        rules.configure(rs);
    }
    // An empty category list means no filter, not an empty result.
    bool showAll() { return store.showCatalogs(rs, {}); }
    // Loads the list again before moving, so values changed by direct SQL are seen. False if the
    // load or the move fails.
    bool at(int bianHao) { return showAll() && rs.setCurrentRow(LedgerStore::rowOfKey(rs, bianHao)); }

    // The record set comes last so that it is destroyed first, while the rules it was configured
    // with still exist.
    InstrumentRules rules;
    LedgerStore store;
    LedgerListModel rs;
};

// The column goes into the text because SQL cannot bind a name; the key is bound. Callers pass
// fixed column names only.
QVariant stored(const QSqlDatabase& db, const QString& column, int bianHao)
{
    return ScalarValue(db, QStringLiteral("SELECT %1 FROM D_YiQiSheBei WHERE BianHao = :b").arg(column),
                       {{QStringLiteral(":b"), bianHao}});
}

// Drops the time of day, so that date columns can be compared with a plain QDate.
QDate storedDate(const QSqlDatabase& db, const QString& column, int bianHao)
{
    return ToDateTime(stored(db, column, bianHao)).date();
}

// Keys in row order, so one comparison checks both which rows are listed and how they are sorted.
QList<int> keysOf(const RecordSet& rs)
{
    QList<int> keys;
    for (int r = 0; r < rs.count(); ++r)
        keys << rs.keyAt(r).toInt();
    return keys;
}

} // namespace

// Qt Test calls the private slots one by one, with the rows of the matching _data slot where there
// is one. No fields are kept, so each test seeds what it needs.
class TestLedgerRules : public QObject
{
    Q_OBJECT

private slots:
    void storedDueDate_data();
    void storedDueDate();
    void storedDueDateRefusesNonsense();
    void derivedDueDate_data();
    void derivedDueDate();
    void decideInsert_data();
    void decideInsert();
    void sortMarks();

    void saveChecks_data();
    void saveChecks();
    void firstInstrumentGetsOneAndNewRowValues();
    void editKeepsCode();
    void storedDueDateFollowsPeriodAndDate();
    void calibrationDateNeedsRight();

    void latestCalibrationIsEnteredLast();
    void deletingLatestCalibrationFallsBack();
    void borrowingRule_data();
    void borrowingRule();
    void listHasEveryColumnAndOneRowPerInstrument();
    void impossiblePeriodLeavesOnlyItsDueDateEmpty_data();
    void impossiblePeriodLeavesOnlyItsDueDateEmpty();
    void typedInput_data();
    void typedInput();
    void catalogFilterAndSorting();
    void findMatchesTextLiterally();
    void deleteRemovesAllTenRegisters();
    void failedDeleteLeavesEverything();
};

// The stored due date is the day before the anniversary: 2023-05-10 plus 12 months gives
// 2024-05-09. For the 1st that is the last day of the month before. The day is lowered first and
// fitted to the month afterwards; the other order would turn 31 January plus 1 month into 27
// February instead of 28.
void TestLedgerRules::storedDueDate_data()
{
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("day before the anniversary") << QDate(2023, 5, 10) << 12 << QDate(2024, 5, 9);
    QTest::newRow("1st: end of February, leap") << QDate(2023, 3, 1) << 12 << QDate(2024, 2, 29);
    QTest::newRow("1st: end of February") << QDate(2024, 3, 1) << 12 << QDate(2025, 2, 28);
    // A period of 0 is valid and still steps back one day.
    QTest::newRow("no months") << QDate(2023, 12, 15) << 0 << QDate(2023, 12, 14);
    QTest::newRow("1st, target December") << QDate(2023, 6, 1) << 6 << QDate(2023, 11, 30);
    QTest::newRow("1st, target January") << QDate(2023, 7, 1) << 6 << QDate(2023, 12, 31);
    // Stepping back from January has to lower the year as well.
    QTest::newRow("1 January, no months") << QDate(2023, 1, 1) << 0 << QDate(2022, 12, 31);
    // Month number 12 must stay in its own year: December plus 12 months is December 2024, not a
    // month of 2025.
    QTest::newRow("target December, day kept") << QDate(2023, 12, 31) << 12 << QDate(2024, 12, 30);
    QTest::newRow("many years") << QDate(2023, 5, 10) << 120 << QDate(2033, 5, 9);
    // 1900 divides by 100 but not by 400, so its February has 28 days; 2000 divides by 400 and has
    // 29.
    QTest::newRow("1900 is no leap year") << QDate(1900, 3, 1) << 0 << QDate(1900, 2, 28);
    QTest::newRow("2000 is a leap year") << QDate(2000, 3, 1) << 0 << QDate(2000, 2, 29);
    // The day before lands on a day the month lacks: its last day is stored.
    QTest::newRow("31 Jan + 1: 30 Feb") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    // March plus 11 months is February 2024. Day 31 less one is 30, which that leap February cuts
    // to 29.
    QTest::newRow("31 Mar + 11: 30 Feb, leap") << QDate(2023, 3, 31) << 11 << QDate(2024, 2, 29);
    // Here the lowered day, 29, exists in February 2024 and nothing is cut.
    QTest::newRow("30 Jan + 13: 29 Feb, leap") << QDate(2023, 1, 30) << 13 << QDate(2024, 2, 29);
    // Day 29 less one is 28, which fits without cutting, so 29 and 31 January end on the same
    // date.
    QTest::newRow("29 Jan + 1: 28 Feb") << QDate(2023, 1, 29) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Jan + 1 in a leap year: 30 Feb") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
    QTest::newRow("31 May + 1: 30 Jun exists") << QDate(2023, 5, 31) << 1 << QDate(2023, 6, 30);
    // Day 30 exists in September, so the result is kept as it is, although it is also the month's
    // last day.
    QTest::newRow("31 Jul + 2: 30 Sep exists") << QDate(2023, 7, 31) << 2 << QDate(2023, 9, 30);
}

void TestLedgerRules::storedDueDate()
{
    QFETCH(QDate, last);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    const std::optional<QDate> due = StoredDueDate(last, months);
    // Checked before the next line reads the value, since reading an empty optional is undefined.
    QVERIFY(due.has_value());
    QCOMPARE(*due, expected);
}

// An invalid date or a negative period gives an empty optional, not an invalid date inside one.
void TestLedgerRules::storedDueDateRefusesNonsense()
{
    QVERIFY(!StoredDueDate(QDate(), 12));
    QVERIFY(!StoredDueDate(QDate(2023, 5, 10), -1));
}

// Unlike the stored due date, this one falls on the anniversary itself: 2024-06-01 plus 12 months
// is 2025-06-01, where the other rule gives 2025-05-31. A day the target month lacks becomes its
// last day.
void TestLedgerRules::derivedDueDate_data()
{
    QTest::addColumn<QDate>("calibration");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("31 Jan + 1") << QDate(2023, 1, 31) << 1 << QDate(2023, 2, 28);
    QTest::newRow("31 Jan + 13") << QDate(2023, 1, 31) << 13 << QDate(2024, 2, 29);
    QTest::newRow("plain year") << QDate(2024, 6, 1) << 12 << QDate(2025, 6, 1);
    // 65535 months are 5461 years and 3 months, which takes June 2024 to September 7485.
    QTest::newRow("longest period") << QDate(2024, 6, 1) << 65535 << QDate(7485, 9, 1);
    // Past the longest period the answer is an invalid QDate, the same as for a negative one. This
    // function has no separate sign of failure.
    QTest::newRow("impossible period") << QDate(2024, 6, 1) << 2147483647 << QDate();
    QTest::newRow("negative period") << QDate(2024, 6, 1) << -1 << QDate();
}

void TestLedgerRules::derivedDueDate()
{
    QFETCH(QDate, calibration);
    QFETCH(int, months);
    QFETCH(QDate, expected);
    QCOMPARE(DerivedDueDate(calibration, months), expected);
}

// Permission comes first: without it the answer is Refuse although a category is selected. Whether
// the root has categories matters only while the root itself is selected.
void TestLedgerRules::decideInsert_data()
{
    QTest::addColumn<bool>("canEdit");
    QTest::addColumn<bool>("rootSelected");
    QTest::addColumn<bool>("rootHasChildren");
    // Kept as int, so that a failure prints a number and the enum needs no metatype of its own.
    QTest::addColumn<int>("step");
    QTest::newRow("no permission") << false << false << true << int(InsertStep::Refuse);
    QTest::newRow("category selected") << true << false << true << int(InsertStep::Proceed);
    QTest::newRow("root, categories") << true << true << true << int(InsertStep::SelectFirstCategory);
    QTest::newRow("root, no category") << true << true << false << int(InsertStep::RefuseNoCategory);
}

void TestLedgerRules::decideInsert()
{
    QFETCH(bool, canEdit);
    QFETCH(bool, rootSelected);
    QFETCH(bool, rootHasChildren);
    QFETCH(int, step);
    QCOMPARE(int(DecideInsert(canEdit, rootSelected, rootHasChildren)), step);
}

// Follows one set of marks through a series of clicks, so each check builds on the state left by
// the clicks before. The second argument tells whether the column joins the marks already there or
// replaces them.
void TestLedgerRules::sortMarks()
{
    LedgerSortMarks marks;
    QVERIFY(!marks.click(QStringLiteral("BeiZhu"), false)); // not sortable
    // The field becomes part of the ORDER BY text, where nothing can be bound, so only known
    // column names are accepted.
    QVERIFY(!marks.click(QStringLiteral("DanJia; DROP TABLE x"), true));
    // Refused clicks must leave no mark behind.
    QVERIFY(marks.isEmpty());
    QVERIFY(marks.click(QStringLiteral("SheBeiMingCheng"), false));
    QCOMPARE(marks.orderBy(), QStringLiteral("SheBeiMingCheng"));
    marks.click(QStringLiteral("SheBeiMingCheng"), false); // reverses
    QCOMPARE(marks.orderBy(), QStringLiteral("SheBeiMingCheng DESC"));
    marks.click(QStringLiteral("DanJia"), true); // adds
    QCOMPARE(marks.orderBy(), QStringLiteral("SheBeiMingCheng DESC, DanJia"));
    marks.click(QStringLiteral("DanJia"), true); // reverses the added one
    QCOMPARE(marks.orderBy(), QStringLiteral("SheBeiMingCheng DESC, DanJia DESC"));
    // Counted from 0, while the list header shows the same place counted from 1.
    QCOMPARE(marks.position(QStringLiteral("DanJia")), 1);
    // The column was descending within the pair, so the plain click leaves it ascending and drops
    // SheBeiMingCheng.
    marks.click(QStringLiteral("DanJia"), false); // alone again, reversed
    QCOMPARE(marks.orderBy(), QStringLiteral("DanJia"));
}

// An empty refusal means that the save must succeed. The codes are judged against three seeded
// instruments: YQ-1, YQ-2 and one with an empty code.
void TestLedgerRules::saveChecks_data()
{
    QTest::addColumn<int>("editRow"); // 0 = a new row, else the instrument edited
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const QString dup = LedgerText::DuplicateCode;
    const QString noName = LedgerText::NameRequired;
    QTest::newRow("new, unique") << 0 << "YQ-9"
                                 << "钢卷尺"
                                 << "";
    QTest::newRow("new, duplicate code") << 0 << "YQ-1"
                                         << "钢卷尺" << dup;
    QTest::newRow("new, no name") << 0 << "YQ-9"
                                  << "" << noName;
    // A name of blanks alone counts as missing.
    QTest::newRow("new, blank name") << 0 << "YQ-9"
                                     << "   " << noName;
    // Both fields are wrong here, and the single refusal must be the one about the name.
    QTest::newRow("name checked before code") << 0 << "YQ-1"
                                              << "" << noName;
    // Record 3 already has an empty code, so this row shows that empty codes are exempt from the
    // duplicate check.
    QTest::newRow("new, empty code twice") << 0 << ""
                                           << "钢卷尺"
                                           << "";
    QTest::newRow("code is case sensitive") << 0 << "yq-1"
                                            << "钢卷尺"
                                            << "";
    // The check has to leave out the record being saved, or no edit could keep its own code.
    QTest::newRow("edited, code unchanged") << 1 << "YQ-1"
                                            << "全站仪 II"
                                            << "";
    QTest::newRow("edited, another's code") << 1 << "YQ-2"
                                            << "全站仪" << dup;
    QTest::newRow("edited, new code") << 1 << "YQ-7"
                                      << "全站仪"
                                      << "";
}

void TestLedgerRules::saveChecks()
{
    QFETCH(int, editRow);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪")));
    QVERIFY(addInstrument(t.db(), 2, QStringLiteral("YQ-2"), QStringLiteral("水准仪")));
    QVERIFY(addInstrument(t.db(), 3, QString(), QStringLiteral("卡尺")));
    // Makes the stored code an empty string for certain, whatever a null QString was written as,
    // so that the case of two empty codes compares like with like.
    ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiBianHao = '' WHERE BianHao = 3"));
    Ledger l(t.db());
    if (editRow)
        QVERIFY(l.at(editRow));
    else
        QVERIFY(l.showAll() && l.rs.append());
    l.rs.setValue(QStringLiteral("SheBeiBianHao"), code);
    l.rs.setValue(QStringLiteral("SheBeiMingCheng"), name);
    const bool saved = l.rs.post();
    // One comparison covers both directions: a refusal that was not expected and a save that
    // should have been refused.
    QCOMPARE(saved, refusal.isEmpty());
    if (!saved) {
        // lastRefusal() is an optional; it is read only in this branch, where a refusal is
        // expected.
        QCOMPARE(l.rs.lastRefusal()->message, refusal);
        QVERIFY(l.rs.isEditing()); // the row stays as typed
        QCOMPARE(l.rs.value(QStringLiteral("SheBeiBianHao")).toString(), code);
    } else {
        // Found by the current key, because a new row learns its number only from the save.
        QCOMPARE(stored(t.db(), QStringLiteral("SheBeiMingCheng"), l.rs.currentKey().toInt()).toString(), name);
    }
}

// Starts from an empty table, where the highest key plus one has nothing to build on and must come
// out as 1. It also pins what a new row is filled with and what stays null.
void TestLedgerRules::firstInstrumentGetsOneAndNewRowValues()
{
    TARVEX_SHARED_TEST_DB(t);
    Ledger l(t.db());
    QVERIFY(l.showAll());
    QVERIFY(l.rs.append());
    l.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("游标卡尺"));
    QVERIFY2(l.rs.post(), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.currentKey().toInt(), 1);
    QCOMPARE(stored(t.db(), QStringLiteral("CatalogID"), 1).toInt(), 2);
    QCOMPARE(stored(t.db(), QStringLiteral("LuRuYuan"), 1).toString(), QStringLiteral("zhangwei"));
    // The entry date is stored as midnight, so it carries no time of day.
    QCOMPARE(ToDateTime(stored(t.db(), QStringLiteral("LuRuRiQi"), 1)), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(stored(t.db(), QStringLiteral("InputPeople"), 1).isNull());
    // Of the three flags, JiLiang starts as true and the other two as false.
    QVERIFY(stored(t.db(), QStringLiteral("JiLiang"), 1).toBool());
    QVERIFY(!stored(t.db(), QStringLiteral("IsNoInfoCar"), 1).toBool());
    QVERIFY(!stored(t.db(), QStringLiteral("IsNoCheck"), 1).toBool());
    // No last calibration date has been entered, so there is nothing to compute a due date from.
    QVERIFY(stored(t.db(), QStringLiteral("XiaCiJianDingRiQi"), 1).isNull());
    QVERIFY(stored(t.db(), QStringLiteral("ModifyPeople"), 1).isNull());

    // The next one takes the next number.
    QVERIFY(l.rs.append());
    l.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("钢卷尺"));
    QVERIFY(l.rs.post());
    QCOMPARE(l.rs.currentKey().toInt(), 2);
}

// An ordinary edit must pass the duplicate check with the record's own code and leave the fields
// that were not touched alone.
void TestLedgerRules::editKeepsCode()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 5, QStringLiteral("YQ-5"), QStringLiteral("全站仪")));
    Ledger l(t.db());
    QVERIFY(l.at(5));
    l.rs.setValue(QStringLiteral("CunFanWeiZi"), QStringLiteral("仪器库房"));
    QVERIFY(l.rs.post());
    QCOMPARE(stored(t.db(), QStringLiteral("CunFanWeiZi"), 5).toString(), QStringLiteral("仪器库房"));
    // Modifications are not stamped.
    QVERIFY(stored(t.db(), QStringLiteral("ModifyPeople"), 5).isNull());
    QVERIFY(stored(t.db(), QStringLiteral("ModifyDate"), 5).isNull());
    // A second save of the same row without moving: its own code is no duplicate.
    l.rs.setValue(QStringLiteral("SheBeiBianHao"), QStringLiteral("YQ-5A"));
    // The list is not loaded again between these saves, so after this one the row must take YQ-5A
    // as its stored code.
    QVERIFY(l.rs.post());
    l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("x"));
    QVERIFY(l.rs.post());
    // The last save changed only BeiZhu and must not have put the earlier code back.
    QCOMPARE(stored(t.db(), QStringLiteral("SheBeiBianHao"), 5).toString(), QStringLiteral("YQ-5A"));
}

// The due date is worked out as soon as the period or the last calibration date is set, before any
// save; post then writes it with the rest of the row. An empty input leaves the date as it was.
void TestLedgerRules::storedDueDateFollowsPeriodAndDate()
{
    TARVEX_SHARED_TEST_DB(t);
    // The empty QVariant stores no period, so the first value set below is a real change.
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪"), 0, QVariant()));
    // The due date is seeded with one the rule could not give for this calibration date, so a
    // recalculation is easy to tell from a value left alone.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET JianDingRiQi = :d, XiaCiJianDingRiQi = :x"),
                   {{QStringLiteral(":d"), QDate(2023, 1, 31)}, {QStringLiteral(":x"), QDate(2000, 1, 1)}}));
    Ledger l(t.db());
    QVERIFY(l.at(1));
    // The period changes: the rule runs (and the month-end case stores the month's last day).
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), 1);
    // 31 January less one day is 30, and February 2023 cuts it to 28.
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2023, 2, 28));
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), 12);
    // Worked out from the calibration date again, not from the due date just stored: 2024-01-31
    // less one day.
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2024, 1, 30));
    // An empty period stops the rule: the date stays.
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), QVariant());
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2024, 1, 30));
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), 6);
    // So does a change of the stored last calibration date.
    l.rs.setValue(QStringLiteral("JianDingRiQi"), QDateTime(QDate(2023, 7, 1), QTime(0, 0)));
    // Six months after 2023-07-01 is 2024-01-01, and the day before it falls in the old year.
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2023, 12, 31));
    QVERIFY(l.rs.post());
    QCOMPARE(storedDate(t.db(), QStringLiteral("XiaCiJianDingRiQi"), 1), QDate(2023, 12, 31));

    // Without a stored last calibration date nothing is computed.
    ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET JianDingRiQi = NULL"));
    // Moves through at() so that the list is loaded again and sees the date that was cleared by
    // SQL.
    QVERIFY(l.at(1));
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), 3);
    // The last value remains: with no calibration date the due date is neither recomputed nor
    // emptied.
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("XiaCiJianDingRiQi"))).date(), QDate(2023, 12, 31));
}

// Without the right, a changed calibration date is dropped without an error: the save succeeds and
// the other fields are written. Callers therefore cannot learn from the result of post() that the
// date was left out.
void TestLedgerRules::calibrationDateNeedsRight()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪")));
    ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET JianDingRiQi = :d"),
           {{QStringLiteral(":d"), QDate(2023, 5, 10)}});
    Ledger l(t.db());
    l.rules.setCalibrationDateEditable(false);
    QVERIFY(l.at(1));
    l.rs.setValue(QStringLiteral("JianDingRiQi"), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("改"));
    QVERIFY(l.rs.post());
    QCOMPARE(storedDate(t.db(), QStringLiteral("JianDingRiQi"), 1), QDate(2023, 5, 10));
    QCOMPARE(stored(t.db(), QStringLiteral("BeiZhu"), 1).toString(), QStringLiteral("改"));

    // Takes effect on the record set already configured and loaded; nothing has to be set up
    // again.
    l.rules.setCalibrationDateEditable(true);
    l.rs.setValue(QStringLiteral("JianDingRiQi"), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    QVERIFY(l.rs.post());
    QCOMPARE(storedDate(t.db(), QStringLiteral("JianDingRiQi"), 1), QDate(2024, 5, 10));
}

// The latest calibration is the record entered last, not the one with the latest date: 2023-06-01,
// added second, wins over 2024-06-01. The list and linkedInfo have to agree on this.
void TestLedgerRules::latestCalibrationIsEnteredLast()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪"), 0, 12));
    QVERIFY(addCalibration(t.db(), 1, QDate(2024, 6, 1), QStringLiteral("甲所")));
    QVERIFY(addCalibration(t.db(), 1, QDate(2023, 6, 1), QStringLiteral("乙所")));
    Ledger l(t.db());
    QVERIFY(l.at(1));
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("Cal_JianDingRiQi"))).date(), QDate(2023, 6, 1));
    QCOMPARE(l.rs.value(QStringLiteral("Cal_JianDingDanWei")).toString(), QStringLiteral("乙所"));
    // Twelve months after 2023-06-01, on the same day. The stored due date rule would give
    // 2024-05-31.
    QCOMPARE(ToDateTime(l.rs.value(QStringLiteral("Cal_XiaCiJianDingRiQi"))).date(), QDate(2024, 6, 1));
    const LinkedInfo info = l.store.linkedInfo(1);
    // linkedInfo hands out dates as text in the form yyyy-MM-dd.
    QCOMPARE(info.calibrationDate, QStringLiteral("2023-06-01"));
    QCOMPARE(info.agency, QStringLiteral("乙所"));
    QCOMPARE(info.result, QStringLiteral("合格"));
    QCOMPARE(info.conclusion, QStringLiteral("符合要求"));
    QCOMPARE(info.calibrator, QStringLiteral("王工"));
    QCOMPARE(info.dueDate, QStringLiteral("2024-06-01"));
}

// Nothing is copied to the instrument that would need mending after a deletion: linkedInfo looks
// up the latest calibration at each call, so removing it brings the one before back.
void TestLedgerRules::deletingLatestCalibrationFallsBack()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪"), 0, 1));
    QVERIFY(addCalibration(t.db(), 1, QDate(2023, 1, 31), QStringLiteral("甲所")));
    // Has the earlier date but is entered second, and so counts as the latest until it is deleted.
    const int latest = addCalibration(t.db(), 1, QDate(2022, 3, 5), QStringLiteral("乙所"));
    LedgerStore store(t.db());
    QCOMPARE(store.linkedInfo(1).agency, QStringLiteral("乙所"));
    QVERIFY(ExecOk(t.db(), QStringLiteral("DELETE FROM C_JianDingRiQi WHERE BianHao = :b"),
                   {{QStringLiteral(":b"), latest}}));
    const LinkedInfo info = store.linkedInfo(1);
    QCOMPARE(info.agency, QStringLiteral("甲所"));
    QCOMPARE(info.dueDate, QStringLiteral("2023-02-28")); // calendar months, clamped

    // Without any record, or without a period, there is no due date.
    ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET JianDingZhouQi = NULL"));
    // Without a period only the due date is missing; the calibration itself is still shown.
    QCOMPARE(store.linkedInfo(1).dueDate, QString());
    QCOMPARE(store.linkedInfo(1).calibrationDate, QStringLiteral("2023-01-31"));
    ExecOk(t.db(), QStringLiteral("DELETE FROM C_JianDingRiQi"));
    QCOMPARE(store.linkedInfo(1).calibrationDate, QString());
}

// Where an instrument is depends on its latest loan. While that is open, the borrower and the
// borrowing department are shown; once it is returned, the managing department takes over and the
// borrower is empty.
void TestLedgerRules::borrowingRule_data()
{
    QTest::addColumn<bool>("returned");
    QTest::addColumn<int>("laterType"); // a later record of another type (0: none)
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("borrower");
    QTest::newRow("lent out") << false << 0 << "二工区"
                              << "赵磊";
    QTest::newRow("returned: 管理部门") << true << 0 << "设备物资部"
                                        << "";
    QTest::newRow("later record of another type ignored") << false << 2 << "二工区"
                                                          << "赵磊";
}

void TestLedgerRules::borrowingRule()
{
    QFETCH(bool, returned);
    QFETCH(int, laterType);
    QFETCH(QString, department);
    QFETCH(QString, borrower);
    TARVEX_SHARED_TEST_DB(t);
    // The last argument is the managing department, the value expected again after a return.
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪"), 0, 12,
                          QStringLiteral("设备物资部")));
    // An older loan, returned, then the latest.
    QVERIFY(addBorrowing(t.db(), 1, QStringLiteral("一工区"), QStringLiteral("李明"), QDate(2024, 1, 5),
                         QDate(2024, 1, 20)));
    // An invalid return date marks a loan as still open.
    QVERIFY(addBorrowing(t.db(), 1, QStringLiteral("二工区"), QStringLiteral("赵磊"), QDate(2024, 3, 5),
                         returned ? QDate(2024, 4, 1) : QDate()));
    // This record is both newer and still open, so it would win if its type were not looked at.
    if (laterType)
        QVERIFY(addBorrowing(t.db(), 1, QStringLiteral("试验中心"), QStringLiteral("孙丽"), QDate(2024, 5, 1), QDate(),
                             laterType));
    Ledger l(t.db());
    QVERIFY(l.at(1));
    QCOMPARE(l.rs.value(QStringLiteral("Cal_JieYongBuMen")).toString(), department);
    QCOMPARE(l.rs.value(QStringLiteral("Cal_JieYongRen")).toString(), borrower);
    const LinkedInfo info = l.store.linkedInfo(1);
    QCOMPARE(info.department, department);
    QCOMPARE(info.borrower, borrower);
    // Date and phone belong to the borrower and disappear together with the name, even though the
    // returned loan still has them.
    QCOMPARE(info.borrowDate, borrower.isEmpty() ? QString() : QStringLiteral("2024-03-05"));
    QCOMPARE(info.phone, borrower.isEmpty() ? QString() : QStringLiteral("13800000000"));
}

// Instrument 2 gets three calibrations and three loans. Joining them without picking the latest
// would list it 3 x 3 = 9 times; the expected keys 1, 2, 3 allow one row each.
void TestLedgerRules::listHasEveryColumnAndOneRowPerInstrument()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addCategory(t.db(), 1, 0, QStringLiteral("测绘仪器")));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(addInstrument(t.db(), i, QStringLiteral("YQ-%1").arg(i), QStringLiteral("全站仪"), 1));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(addCalibration(t.db(), 2, QDate(2020 + i, 1, 1)));
        QVERIFY(addBorrowing(t.db(), 2, QStringLiteral("一工区"), QStringLiteral("李明"), QDate(2020 + i, 2, 1)));
    }
    Ledger l(t.db());
    // Attached before the first load, so that it also watches the signals the model sends while
    // its rows are replaced.
    QAbstractItemModelTester tester(&l.rs, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(l.showAll());
    QCOMPARE(keysOf(l.rs), QList<int>({1, 2, 3}));
    // The grid's columns and the list's query are defined apart; a column missing from the query
    // would show up only here.
    for (const GridColumn& c : LedgerListColumns())
        QVERIFY2(l.rs.hasField(c.field), qPrintable(c.field));
    QVERIFY(!l.rs.hasField(QStringLiteral("Picture"))); // pictures are read one at a time
    QCOMPARE(l.rs.value(0, QStringLiteral("Lookup_YiQiType")).toString(), QStringLiteral("测绘仪器"));
    // Row 1 is instrument 2. Its records run from 2020 to 2022, and the last one entered is the
    // one shown.
    QCOMPARE(ToDateTime(l.rs.value(1, QStringLiteral("Cal_JianDingRiQi"))).date(), QDate(2022, 1, 1));
    QCOMPARE(ToDateTime(l.rs.value(1, QStringLiteral("Cal_JieYongRiQi"))).date(), QDate(2022, 2, 1));
    // Derived and looked-up columns cannot be typed into.
    for (int c = 0; c < l.rs.columnCount(); ++c) {
        const QString field = l.rs.columns()[c].field;
        // The prefix alone tells a derived or looked-up column, so a new column of that kind needs
        // one of the two to be covered here.
        const bool derived = field.startsWith(QLatin1String("Cal_")) || field.startsWith(QLatin1String("Lookup_"));
        QCOMPARE(bool(l.rs.flags(l.rs.index(0, c)) & Qt::ItemIsEditable), !derived);
    }
}

// 65535 months is the longest period accepted, so 65536 tests the limit itself, while the largest
// integer would overflow a careless sum.
void TestLedgerRules::impossiblePeriodLeavesOnlyItsDueDateEmpty_data()
{
    QTest::addColumn<QVariant>("period");
    QTest::newRow("largest integer") << QVariant(2147483647);
    QTest::newRow("one past the longest") << QVariant(65536);
    QTest::newRow("negative") << QVariant(-12);
}

// A period stored by other means must not fail the lists (PostgreSQL refuses
// the date it would give): that row has no due date, the others keep theirs.
void TestLedgerRules::impossiblePeriodLeavesOnlyItsDueDateEmpty()
{
    QFETCH(QVariant, period);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪"), 0, period));
    QVERIFY(addInstrument(t.db(), 2, QStringLiteral("YQ-2"), QStringLiteral("水准仪"), 0, 12));
    // Both instruments get the same date, so the period alone makes the difference between them.
    QVERIFY(addCalibration(t.db(), 1, QDate(2024, 1, 31)));
    QVERIFY(addCalibration(t.db(), 2, QDate(2024, 1, 31)));
    // A C_FuJian row has a period and calibrations of its own, so its view needs the same guard.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO C_FuJian (SBBH, JianDingZhouQi) VALUES (1, :p)"),
                   {{QStringLiteral(":p"), period}}));
    // The database chose the number of the row just inserted; as the only one in the table, it is
    // found with MAX.
    QVERIFY(ExecOk(t.db(),
                   QStringLiteral("INSERT INTO C_F_JianDingRiQi (FJBH, JianDingRiQi) "
                                  "SELECT MAX(BianHao), :d FROM C_FuJian"),
                   {{QStringLiteral(":d"), QDate(2024, 1, 31)}}));

    Ledger l(t.db());
    QVERIFY2(l.showAll(), qPrintable(l.rs.lastError()));
    QCOMPARE(keysOf(l.rs), QList<int>({1, 2}));
    QVERIFY(l.rs.value(0, QStringLiteral("Cal_XiaCiJianDingRiQi")).isNull());
    // Twelve months after 2024-01-31, which shows that the bad period next to it did no harm.
    QCOMPARE(ToDateTime(l.rs.value(1, QStringLiteral("Cal_XiaCiJianDingRiQi"))).date(), QDate(2025, 1, 31));
    QVERIFY(l.store.linkedInfo(1).dueDate.isEmpty());

    // The views that queries and reminders read.
    const QString views[] = {QStringLiteral("SELECT BianHao, XiaCiJianDingRiQi FROM v_YiQiSheBei ORDER BY BianHao"),
                             QStringLiteral("SELECT SBBH, XiaCiJianDingRiQi FROM v_JianDingJiLv ORDER BY SBBH"),
                             QStringLiteral("SELECT SBBH, XiaCiJianDingRiQi FROM v_FuJian")};
    // Each view has to list the row with the bad period first and with a null due date; a query
    // that fails as a whole is what this guards against.
    for (const QString& sql : views) {
        QSqlQuery q(t.db());
        QVERIFY2(q.exec(sql), qPrintable(sql + QStringLiteral(": ") + q.lastError().text()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY2(q.value(1).isNull(), qPrintable(sql));
        // v_FuJian has no second row here, hence the condition. In the other two views it is
        // instrument 2 with its due date intact.
        if (q.next())
            QCOMPARE(ToDateTime(q.value(1)).date(), QDate(2025, 1, 31));
    }
}

// What the edit page and the list's cells take for a field.
void TestLedgerRules::typedInput_data()
{
    // A refused text gives an empty value and a message. An empty text gives an empty value
    // without one, meaning that the field is cleared.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");
    const QString period = QStringLiteral("检定周期(月)必须是0到65535之间的整数！");
    // Blanks around the number are ignored, and the result is a number, not text.
    QTest::newRow("period") << "JianDingZhouQi"
                            << " 24 " << QVariant(24) << QString();
    // Left empty, the period becomes null, not 0, which would be a valid period.
    QTest::newRow("period empty") << "JianDingZhouQi"
                                  << "" << QVariant() << QString();
    QTest::newRow("period too long") << "JianDingZhouQi"
                                     << "2147483647" << QVariant() << period;
    QTest::newRow("period negative") << "JianDingZhouQi"
                                     << "-1" << QVariant() << period;
    QTest::newRow("period letters") << "JianDingZhouQi"
                                    << "12个月" << QVariant() << period;
    // Has the same limits as the period but its own label in the message, so the text is built for
    // each field.
    QTest::newRow("years") << "ZheJiuNianXian"
                           << "65536" << QVariant() << QStringLiteral("折旧年限(年)必须是0到65535之间的整数！");
    QTest::newRow("money") << "DanJia"
                           << "12.50" << QVariant(12.5) << QString();
    // A third decimal is refused, not rounded to 12.51.
    QTest::newRow("money in mills") << "DanJia"
                                    << "12.505" << QVariant()
                                    << QStringLiteral("原值(元)必须是不小于0的数，最多2位小数！");
    QTest::newRow("text within the column")
        << "CunFanWeiZi" << QString(50, QLatin1Char('x')) << QVariant(QString(50, QLatin1Char('x'))) << QString();
    // One character over the limit of 200 named in the message.
    QTest::newRow("text too long") << "CunFanWeiZi" << QString(201, QLatin1Char('x')) << QVariant()
                                   << QStringLiteral("最多可输入200个字符！");
}

void TestLedgerRules::typedInput()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);
    // Reads the text without a database or a record set, so the edit page and the cells can share
    // it.
    const TypedValue typed = ReadInstrumentInput(field, text);
    QCOMPARE(typed.refusal, refusal);
    QCOMPARE(typed.value, value);
}

// First the filter by category, then sorting, which lifts the filter. Instrument 5 has a category
// that does not exist and must still be found whenever all are shown.
void TestLedgerRules::catalogFilterAndSorting()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addCategory(t.db(), 1, 0, QStringLiteral("测绘仪器")));
    QVERIFY(addCategory(t.db(), 2, 1, QStringLiteral("全站仪")));
    QVERIFY(addCategory(t.db(), 3, 0, QStringLiteral("量具")));
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("C"), QStringLiteral("乙"), 2));
    QVERIFY(addInstrument(t.db(), 2, QStringLiteral("A"), QStringLiteral("甲"), 3));
    QVERIFY(addInstrument(t.db(), 3, QStringLiteral("B"), QStringLiteral("甲"), 0));
    QVERIFY(addInstrument(t.db(), 4, QStringLiteral("D"), QStringLiteral("丙"), 1));
    QVERIFY(addInstrument(t.db(), 5, QStringLiteral("E"), QStringLiteral("丁"), 99)); // no such category
    Ledger l(t.db());
    // The order of the ids has no effect on the rows. 0 stands for instruments without a category,
    // and naming each existing category still leaves out instrument 5.
    QVERIFY(l.store.showCatalogs(l.rs, {0, 2, 1, 3}));
    QCOMPARE(keysOf(l.rs), QList<int>({2, 3, 1, 4})); // by code
    QVERIFY(l.store.showCatalogs(l.rs, {1, 2}));
    QCOMPARE(keysOf(l.rs), QList<int>({1, 4}));
    QVERIFY(l.store.showCatalogs(l.rs, {}));
    // With no filter at all, instrument 5 with its unknown category 99 is listed too.
    QCOMPARE(keysOf(l.rs).size(), 5);

    // Sorting lists every instrument, in the order of the marks; the current row stays.
    QVERIFY(l.store.showCatalogs(l.rs, {1, 2}));
    // Row 1 of this filtered list is instrument 4, the one that has to stay current below.
    QVERIFY(l.rs.setCurrentRow(1));
    LedgerSortMarks marks;
    marks.click(QStringLiteral("SheBeiMingCheng"), false);
    marks.click(QStringLiteral("SheBeiBianHao"), true);
    // Clicked a second time with the adding argument, the code turns descending while the name
    // stays first and ascending.
    marks.click(QStringLiteral("SheBeiBianHao"), true);
    // The key is handed over because row numbers mean nothing once the list grows from two rows to
    // five in a new order.
    QVERIFY2(l.store.showSorted(l.rs, marks, l.rs.currentKey()), qPrintable(l.rs.lastError()));
    QCOMPARE(l.rs.count(), 5);
    QCOMPARE(l.rs.currentKey().toInt(), 4);
    // The two named 甲 follow each other by code, descending.
    QStringList names;
    // Name and code are joined, 甲B for example, so that the order within equal names can be seen.
    for (int r = 0; r < l.rs.count(); ++r)
        names << l.rs.value(r, QStringLiteral("SheBeiMingCheng")).toString() +
                     l.rs.value(r, QStringLiteral("SheBeiBianHao")).toString();
    const int ding = names.indexOf(QStringLiteral("丁E"));
    // Only the neighbours are compared: how different Chinese names sort against each other
    // depends on the database's collation.
    QVERIFY(names.indexOf(QStringLiteral("甲B")) + 1 == names.indexOf(QStringLiteral("甲A")));
    QVERIFY(ding >= 0);
    // Sorting the rows does not mark the headers; the model shows the marks only after they are
    // set on it.
    l.rs.sortMarks() = marks;
    // The arrow gives the direction and the number the place among the marks, counted from 1.
    QCOMPARE(l.rs.headerData(2, Qt::Horizontal).toString(), QStringLiteral("仪器名称 ▲1"));
    QCOMPARE(l.rs.headerData(0, Qt::Horizontal).toString(), QStringLiteral("统一编号 ▼2"));
    QCOMPARE(l.rs.headerData(1, Qt::Horizontal).toString(), QStringLiteral("固资编号"));
}

// Characters that LIKE treats as wildcards must be found as themselves: "%" alone would otherwise
// match all three instruments instead of just the second.
void TestLedgerRules::findMatchesTextLiterally()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪")));
    QVERIFY(addInstrument(t.db(), 2, QStringLiteral("YQ-2"), QStringLiteral("100%湿度计")));
    QVERIFY(addInstrument(t.db(), 3, QStringLiteral("YQ_3"), QStringLiteral("电子全站仪")));
    QVERIFY(addCalibration(t.db(), 1, QDate(2024, 1, 1), QStringLiteral("省计量院")));
    Ledger l(t.db());
    QVERIFY(l.showAll());
    QCOMPARE(l.store.matchingKeys(QStringLiteral("全站")), QSet<qlonglong>({1, 3}));
    QCOMPARE(l.store.matchingKeys(QStringLiteral("%")), QSet<qlonglong>({2}));
    QCOMPARE(l.store.matchingKeys(QStringLiteral("_")), QSet<qlonglong>({3}));
    // Also leaves out YQ_3, since the hyphen has to match exactly.
    QCOMPARE(l.store.matchingKeys(QStringLiteral("yq-")), QSet<qlonglong>({1, 2})); // without regard to case
    QCOMPARE(l.store.matchingKeys(QStringLiteral("计量院")), QSet<qlonglong>({1})); // derived columns too
    const QSet<qlonglong> keys = l.store.matchingKeys(QStringLiteral("全站"));
    // Keys 1 and 3 stand in rows 0 and 2. The search starts after the given row, so from row 0 it
    // goes on to 2.
    QCOMPARE(LedgerStore::nextMatchingRow(l.rs, keys, 0), 2);
    QCOMPARE(LedgerStore::nextMatchingRow(l.rs, keys, 2), 0); // wraps around
    // The last argument turns the search around: backwards from row 2 it passes row 1 and stops at
    // 0.
    QCOMPARE(LedgerStore::nextMatchingRow(l.rs, keys, 2, false), 0);
    // With no keys to look for the answer is -1, which callers must check before using it as a
    // row.
    QCOMPARE(LedgerStore::nextMatchingRow(l.rs, {}, 0), -1);
}

// Two instruments are filled alike, so that the second shows whether a deletion reaches beyond its
// own instrument.
void TestLedgerRules::deleteRemovesAllTenRegisters()
{
    TARVEX_SHARED_TEST_DB(t);
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(addInstrument(t.db(), i, QStringLiteral("YQ-%1").arg(i), QStringLiteral("全站仪")));
        QVERIFY(addAllRegisters(t.db(), i));
        QVERIFY(addAllRegisters(t.db(), i));
    }
    const QList<int> before = registerCounts(t.db(), 2);
    // Filling the ten registers twice gives ten counts of 2; the eleventh is 1 because it does not
    // grow with them.
    QCOMPARE(before, QList<int>({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}));
    Ledger l(t.db());
    QVERIFY(l.at(1));
    QString error;
    QVERIFY2(l.store.deleteCurrentInstrument(l.rs, &error), qPrintable(error));
    QCOMPARE(registerCounts(t.db(), 1), QList<int>(11, 0));
    // Guards against a DELETE that is not limited to the instrument's key.
    QCOMPARE(registerCounts(t.db(), 2), before);
    QCOMPARE(keysOf(l.rs), QList<int>({2}));
    // The deleted row was current, so the list has to move on to a row that still exists.
    QCOMPARE(l.rs.currentKey().toInt(), 2);
}

// Shows that the deletion is all or nothing: a failure at the last step must undo the nine
// register deletions made before it and keep the instrument as well.
void TestLedgerRules::failedDeleteLeavesEverything()
{
    TARVEX_OPEN_TEST_DB(t, true); // changes the schema: a database of its own
    QVERIFY(addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("全站仪")));
    QVERIFY(addAllRegisters(t.db(), 1));
    Ledger l(t.db());
    QVERIFY(l.at(1));
    // The last register cannot be reached: everything deleted before it comes back.
    QVERIFY(QSqlQuery(t.db()).exec(
        QStringLiteral("ALTER TABLE C_BaoFeiJiLv RENAME TO C_BaoFeiJiLv_gone"))); // DDL cannot be prepared
    QString error;
    QVERIFY(!l.store.deleteCurrentInstrument(l.rs, &error));
    // A failed deletion has to say why, as the caller has only this text to show.
    QVERIFY(!error.isEmpty());
    // Only the first nine counts are compared, since the tenth register is the table that was
    // renamed.
    QCOMPARE(registerCounts(t.db(), 1).mid(0, 9), QList<int>(9, 1));
    QCOMPARE(stored(t.db(), QStringLiteral("SheBeiBianHao"), 1).toString(), QStringLiteral("YQ-1"));
    // The row may leave the list only after the database has really deleted it.
    QCOMPARE(keysOf(l.rs), QList<int>({1}));
}

// Needs no display: the list model is tested without any window or widget.
QTEST_GUILESS_MAIN(TestLedgerRules)
#include "tst_ledgerrules.moc"

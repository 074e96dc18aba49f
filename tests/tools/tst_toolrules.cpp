/*
 * Tests the rules of the tools ledger against a real database: due dates, defaults, save checks,
 * register records, deletion, the list, the newest loan, the query and its sheet. The database
 * tests take the shared database, reset for each data row, add dictionaries and tools with the
 * fixture helpers, and then mostly edit through a Ledger. An edit goes through setValue() and
 * post(), and the outcome is read back with SQL, so the checks see what was stored and not just
 * what the list holds. Only querySheet() needs no database.
 */
#include "TestDatabase.h"
#include "ToolFixtures.h"

#include "foundation/sheets/Spreadsheet.h"
#include "tools/ToolQuery.h"
#include "tools/ToolRules.h"
#include "tools/ToolStore.h"

using namespace tarvex;
using namespace tarvex::test;
using namespace tools_fixture;

// Qt Test carries column values in QVariant, so both types need this before addColumn and QFETCH
// can use them. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(tarvex::ToolType)
Q_DECLARE_METATYPE(tarvex::ToolQueryCriteria)

namespace {

// A ledger's list configured as the ledger configures it.
struct Ledger
{
    // The rules have to be attached to the list before it is opened or edited, or it would run
    // without them. The list is declared last, so it is destroyed first, while the rules it was
    // configured with still exist. newToolDefaults() expects the account name given here.
    Ledger(const QSqlDatabase& db, ToolType type) : rules(db, type), store(db, type), rs(db)
    {
        rules.setAccount(QStringLiteral("zhangwei"));
        rules.configure(rs);
    }
    // Reloads the list and makes the tool with this key the current row by looking through the
    // rows. It returns false when the key is not listed, as for a fixture's key in a ledger of
    // tools.
    bool at(int bianHao)
    {
        if (!store.open(rs))
            return false;
        for (int row = 0; row < rs.count(); ++row)
            if (rs.keyAt(row).toInt() == bianHao)
                return rs.setCurrentRow(row);
        return false;
    }

    ToolRules rules;
    ToolStore store;
    ToolListModel rs;
};

// Asks the database and not the list, so it shows what post() really wrote. A missing row reads as
// null, which the deletion test uses to see that a tool is gone. The column name goes into the SQL
// text, so pass literals only.
QVariant stored(const QSqlDatabase& db, const QString& column, int bianHao)
{
    return ScalarValue(db, QStringLiteral("SELECT %1 FROM D_BiaoZhunWuZhi WHERE BianHao = :b").arg(column),
                       {{QStringLiteral(":b"), bianHao}});
}

// Returns the codes in row order, so comparing them checks sorting as well as content. It takes
// the base type and so serves both the ledger's list and the query's list.
QStringList codes(const RecordSet& rs)
{
    QStringList out;
    for (int row = 0; row < rs.count(); ++row)
        out << rs.value(row, QStringLiteral("WuZhiBianHao")).toString();
    return out;
}

// The tests give the list its dates as date-times at 00:00, while the plain SQL fixtures bind bare
// dates.
QDateTime midnight(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// Qt Test runs each slot ending in _data first and then its partner once per row of the table.
// Every row of a database test binds the shared database anew, so rows cannot affect each other.
class TestToolRules : public QObject
{
    Q_OBJECT

private slots:
    void dueDate_data();
    void dueDate();
    void newToolDefaults_data();
    void newToolDefaults();
    void saveChecks_data();
    void saveChecks();
    void codeUniqueInDatabase();
    void calibrationRecordPerChangedDate();
    void borrowRecordOnlyWhenLent_data();
    void borrowRecordOnlyWhenLent();
    void inHandEmptiesBorrower();
    void deleteRemovesRegisters();
    void listShowsOwnTypeWithNames();
    void newestBorrow();
    void query_data();
    void query();
    void querySheet();
};

// One rule for instruments and tools: the stored due date, mended at the month's end.
void TestToolRules::dueDate_data()
{
    QTest::addColumn<QDate>("calibrated");
    QTest::addColumn<QVariant>("months");
    QTest::addColumn<QDate>("expected");
    // The due date is the day before the period is up: 2023-05-10 plus 12 months is 2024-05-10,
    // less one day is 2024-05-09. From 2023-03-01 this gives 2024-03-01 less a day, the leap day
    // 2024-02-29. From 2023-01-31 one month leads to a day February lacks, and its last day, the
    // 28th, is taken without going back another day.
    QTest::newRow("12 months from 2023-05-10") << QDate(2023, 5, 10) << QVariant(12) << QDate(2024, 5, 9);
    QTest::newRow("on the 1st: the month before's end") << QDate(2023, 3, 1) << QVariant(12) << QDate(2024, 2, 29);
    QTest::newRow("no 30 February: its last day") << QDate(2023, 1, 31) << QVariant(1) << QDate(2023, 2, 28);
    // An invalid QDate stands for an empty due date in the database.
    QTest::newRow("no period: nothing computed") << QDate(2023, 5, 10) << QVariant() << QDate();
}

void TestToolRules::dueDate()
{
    QFETCH(QDate, calibrated);
    QFETCH(QVariant, months);
    QFETCH(QDate, expected);
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    Ledger l(t.db(), ToolType::Tool);
    QVERIFY(l.at(1));
    // The period and the date in either order: the date follows each change.
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), QVariant());
    // addTool stored a period of 12, so it was emptied first. The date is then set without a
    // period, and the period follows, so the last change alone must bring about the due date.
    l.rs.setValue(QStringLiteral("JianDingRiQi"), midnight(calibrated));
    l.rs.setValue(QStringLiteral("JianDingZhouQi"), months);
    QVERIFY(l.rs.post());
    QCOMPARE(ToDateTime(stored(t.db(), QStringLiteral("XiaCiJianDingRiQi"), 1)).date(), expected);
}

void TestToolRules::newToolDefaults_data()
{
    QTest::addColumn<ToolType>("type");
    QTest::newRow("tool") << ToolType::Tool;
    QTest::newRow("fixture") << ToolType::Fixture;
}

void TestToolRules::newToolDefaults()
{
    QFETCH(ToolType, type);
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    Ledger l(t.db(), type);
    QVERIFY(l.store.open(l.rs));
    QVERIFY(l.rs.append());
    // The name is the one field a save cannot do without; whatever else is checked below comes
    // from the defaults.
    l.rs.setValue(QStringLiteral("WuZhiMingCheng"), d.gauge);
    QVERIFY(l.rs.post());
    const int key = l.rs.currentKey().toInt();
    // The type is never set by the test, so it must come from the ledger the row was added to. The
    // number stored is the enum's own value, 1 for tools and 2 for fixtures.
    QCOMPARE(stored(t.db(), QStringLiteral("TaiZhangType"), key).toInt(), int(type));
    QCOMPARE(stored(t.db(), QStringLiteral("LuRuYuan"), key).toString(), QStringLiteral("zhangwei"));
    QCOMPARE(ToDateTime(stored(t.db(), QStringLiteral("LuRuRiQi"), key)).date(), QDate::currentDate());
    QVERIFY(stored(t.db(), QStringLiteral("JiLiang"), key).toBool());
    QVERIFY(!stored(t.db(), QStringLiteral("IsNoInfoCar"), key).toBool());
    // Without a calibration date there is nothing to count from, so the due date stays empty.
    QVERIFY(stored(t.db(), QStringLiteral("XiaCiJianDingRiQi"), key).isNull());
}

// Codes are unique across tools and fixtures; a name is required.
void TestToolRules::saveChecks_data()
{
    QTest::addColumn<ToolType>("type");
    QTest::addColumn<bool>("newRow");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("refusal");
    const QString dup = ToolText::DuplicateCode;
    QTest::newRow("fixture with a tool's code") << ToolType::Fixture << true << "GJ-1" << true << dup;
    QTest::newRow("tool with a fixture's code") << ToolType::Tool << true << "JJ-1" << true << dup;
    QTest::newRow("edited tool takes another's code") << ToolType::Tool << false << "JJ-1" << true << dup;
    // The uniqueness check has to leave out the row being saved, or no existing tool could be
    // saved again under its own code.
    QTest::newRow("edited tool keeps its code") << ToolType::Tool << false << "GJ-1" << true << QString();
    QTest::newRow("new code") << ToolType::Fixture << true << "JJ-2" << true << QString();
    // An empty code is no duplicate and no error: a tool may be saved before its code is given.
    QTest::newRow("empty code") << ToolType::Tool << true << "" << true << QString();
    QTest::newRow("no name") << ToolType::Tool << true << "GJ-9" << false << ToolText::NameRequired;
}

void TestToolRules::saveChecks()
{
    QFETCH(ToolType, type);
    QFETCH(bool, newRow);
    QFETCH(QString, code);
    QFETCH(bool, named);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    // One tool and one fixture hold the codes that the data rows collide with. The cases that edit
    // an existing row open key 1, which only a ledger of tools lists.
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("JJ-1"), 2, d.gauge));
    Ledger l(t.db(), type);
    if (newRow) {
        QVERIFY(l.store.open(l.rs));
        QVERIFY(l.rs.append());
    } else {
        QVERIFY(l.at(1));
    }
    l.rs.setValue(QStringLiteral("WuZhiBianHao"), code);
    l.rs.setValue(QStringLiteral("WuZhiMingCheng"), named ? d.wrench : QVariant());
    // Gives the edit a real change even when code and name are set to what they already were, as
    // in the case that keeps its code.
    l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("x"));
    // An empty refusal in the data row means that the save must succeed.
    QCOMPARE(l.rs.post(), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QCOMPARE(l.rs.lastRefusal()->message, refusal);
        QVERIFY(l.rs.isEditing()); // the edit stays open
    }
}

// Two users saving one code at once: the database keeps one, across tools and
// fixtures; codes still to be given may repeat.
void TestToolRules::codeUniqueInDatabase()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    // This insert goes past ToolRules, so the refusal comes from the database itself. That catches
    // two users who both pass the check in the program before either has saved.
    QVERIFY(!addTool(t.db(), 2, QStringLiteral("GJ-1"), 2, d.gauge));
    QVERIFY(addTool(t.db(), 3, QString(), 1, d.wrench));
    QVERIFY(addTool(t.db(), 4, QString(), 2, d.gauge));
}

void TestToolRules::calibrationRecordPerChangedDate()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    // The tool starts with a calibration date but without a record, since addTool writes none.
    // Every record counted below therefore comes from the rules.
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench, d.institute, d.inHand, QDate(2023, 5, 10)));
    Ledger l(t.db(), ToolType::Tool);
    QVERIFY(l.at(1));
    // A save without a change of the date adds none.
    l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("x"));
    QVERIFY(l.rs.post());
    QCOMPARE(countRows(t.db(), "C_B_JianDingRiQi", 1), 0);
    // A changed date adds exactly one, with the unit's name.
    l.rs.setValue(QStringLiteral("JianDingRiQi"), midnight(QDate(2024, 5, 9)));
    QVERIFY(l.rs.post());
    QCOMPARE(l.rules.addedCalibrations(), 1);
    QCOMPARE(countRows(t.db(), "C_B_JianDingRiQi", 1), 1);
    // The register keeps the unit's name as text, although the tool itself holds the unit's key.
    QCOMPARE(
        ScalarValue(t.db(), QStringLiteral("SELECT JianDingDanWei FROM C_B_JianDingRiQi WHERE SBBH = 1")).toString(),
        QStringLiteral("省计量院"));
    // No condition is needed, as this is the only row in the register at this point.
    QCOMPARE(ToDateTime(ScalarValue(t.db(), QStringLiteral("SELECT JianDingRiQi FROM C_B_JianDingRiQi"))).date(),
             QDate(2024, 5, 9));
    // Saving again without a change adds none.
    l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("y"));
    QVERIFY(l.rs.post());
    QCOMPARE(countRows(t.db(), "C_B_JianDingRiQi", 1), 1);
    // An emptied date adds none.
    l.rs.setValue(QStringLiteral("JianDingRiQi"), QVariant());
    QVERIFY(l.rs.post());
    QCOMPARE(countRows(t.db(), "C_B_JianDingRiQi", 1), 1);
    // A new tool with a calibration date gets its first record.
    QVERIFY(l.rs.append());
    l.rs.setValue(QStringLiteral("WuZhiMingCheng"), d.gauge);
    l.rs.setValue(QStringLiteral("JianDingRiQi"), midnight(QDate(2024, 5, 9)));
    QVERIFY(l.rs.post());
    // The new tool's key is known only after the save, so it is read from the current row.
    QCOMPARE(countRows(t.db(), "C_B_JianDingRiQi", l.rs.currentKey().toInt()), 1);
}

void TestToolRules::borrowRecordOnlyWhenLent_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("newDate");
    QTest::addColumn<int>("records");
    // A record needs both the lent state and a changed borrowing date. The second row lacks the
    // date, the last two lack the state.
    QTest::newRow("lent with a new date") << "借出" << true << 1;
    QTest::newRow("lent, date unchanged") << "借出" << false << 0;
    QTest::newRow("in repair with a new date") << "维修" << true << 0;
    QTest::newRow("no state with a new date") << "" << true << 0;
}

void TestToolRules::borrowRecordOnlyWhenLent()
{
    QFETCH(QString, state);
    QFETCH(bool, newDate);
    QFETCH(int, records);
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    Ledger l(t.db(), ToolType::Tool);
    QVERIFY(l.at(1));
    // The data rows name the state because its key does not exist until Dictionaries has inserted
    // it, which happens after the data slot has run. The empty name becomes a null state.
    const QVariant key = state == QStringLiteral("借出")   ? d.lent
                         : state == QStringLiteral("维修") ? d.repair
                                                           : QVariant();
    l.rs.setValue(QStringLiteral("ZhuangTai"), key);
    // The borrower is set in every case, so only the state and the date decide whether a record is
    // written.
    l.rs.setValue(QStringLiteral("JieYongRen"), QStringLiteral("李明"));
    if (newDate)
        l.rs.setValue(QStringLiteral("JieYongRiQi"), midnight(QDate(2024, 6, 3)));
    QVERIFY(l.rs.post());
    // Looks at the rules' own error as well as at the result of post(), and shows its text on
    // failure.
    QVERIFY2(l.rules.lastError().isEmpty(), qPrintable(l.rules.lastError()));
    QCOMPARE(countRows(t.db(), "C_B_JieYongJiLv", 1), records);
    if (records == 1) {
        QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JieYongRen FROM C_B_JieYongJiLv")).toString(),
                 QStringLiteral("李明"));
        // Saving again adds none.
        l.rs.setValue(QStringLiteral("BeiZhu"), QStringLiteral("x"));
        QVERIFY(l.rs.post());
        // The state is still lent but the borrowing date has not changed since the last save, so
        // the count stays at one.
        QCOMPARE(countRows(t.db(), "C_B_JieYongJiLv", 1), 1);
    }
}

void TestToolRules::inHandEmptiesBorrower()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench, {}, d.lent));
    // Without a condition this reaches every row, which here is the one tool. Plain SQL puts the
    // loan on the tool and adds no register record.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET JieYongRen = :p, JieYongRiQi = :d"),
                   {{QStringLiteral(":p"), QStringLiteral("李明")}, {QStringLiteral(":d"), QDate(2024, 6, 3)}}));
    Ledger l(t.db(), ToolType::Tool);
    QVERIFY(l.at(1));
    // Changing from lent to another state is not enough to clear the loan: in repair, the borrower
    // stays. Only the in-hand state empties both fields, and it does so in the open edit, before
    // post().
    l.rs.setValue(QStringLiteral("ZhuangTai"), d.repair);
    QCOMPARE(l.rs.value(QStringLiteral("JieYongRen")).toString(), QStringLiteral("李明"));
    l.rs.setValue(QStringLiteral("ZhuangTai"), d.inHand);
    QVERIFY(l.rs.value(QStringLiteral("JieYongRen")).isNull());
    QVERIFY(l.rs.value(QStringLiteral("JieYongRiQi")).isNull());
    QVERIFY(l.rs.post());
    QVERIFY(stored(t.db(), QStringLiteral("JieYongRen"), 1).isNull());
}

void TestToolRules::deleteRemovesRegisters()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("GJ-2"), 1, d.wrench));
    // Both tools get a row in each register, so a deletion that forgot its condition would show in
    // the counts for tool 2.
    QVERIFY(addRegisterRows(t.db(), 1));
    QVERIFY(addRegisterRows(t.db(), 2));
    Ledger l(t.db(), ToolType::Tool);
    QVERIFY(l.at(1));
    QString error;
    // Deletes whichever row is current, so at() must have found the tool first.
    QVERIFY2(l.store.deleteCurrentTool(l.rs, &error), qPrintable(error));
    for (const char* table : {"C_B_JianDingRiQi", "C_B_JieYongJiLv", "C_B_BaoFeiJiLv"}) {
        QCOMPARE(countRows(t.db(), table, 1), 0);
        QCOMPARE(countRows(t.db(), table, 2), 1); // another tool's rows stay
    }
    QVERIFY(stored(t.db(), QStringLiteral("BianHao"), 1).isNull());
    // The list is not reopened here, so the deletion must have taken the row out of it too.
    QCOMPARE(codes(l.rs), QStringList{QStringLiteral("GJ-2")});
}

void TestToolRules::listShowsOwnTypeWithNames()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    // The codes run against the keys: key 1 has GJ-2 and key 2 has GJ-1. The expected order
    // therefore shows sorting by code, and in the checks below row 0 is key 2 and row 1 is key 1.
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-2"), 1, d.wrench, d.institute, d.lent));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("GJ-1"), 1, d.gauge));
    QVERIFY(addTool(t.db(), 3, QStringLiteral("JJ-1"), 2, d.gauge));
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET JieYongRen = :p WHERE BianHao = 1"),
                   {{QStringLiteral(":p"), QStringLiteral("李明")}}));
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET JieYongRen = :p WHERE BianHao = 2"),
                   {{QStringLiteral(":p"), QStringLiteral("外来人")}}));
    Ledger tools(t.db(), ToolType::Tool);
    QVERIFY(tools.store.open(tools.rs));
    QCOMPARE(codes(tools.rs), (QStringList{QStringLiteral("GJ-1"), QStringLiteral("GJ-2")}));
    // The Lk_ columns show the dictionary's names for the keys the tool holds.
    QCOMPARE(tools.rs.value(1, QStringLiteral("Lk_WuZhiMingCheng")).toString(), QStringLiteral("扭力扳手"));
    QCOMPARE(tools.rs.value(1, QStringLiteral("Lk_ZhuangTai")).toString(), QStringLiteral("借出"));
    QCOMPARE(tools.rs.value(1, QStringLiteral("Lk_JianDingBuMen")).toString(), QStringLiteral("省计量院"));
    // The borrower shows only when the dictionary of borrowers holds the name.
    QCOMPARE(tools.rs.value(1, QStringLiteral("Lk_JieYongRen")).toString(), QStringLiteral("李明"));
    // The tool does hold this borrower as text, but the dictionary has only 李明, so the shown name
    // is null.
    QVERIFY(tools.rs.value(0, QStringLiteral("Lk_JieYongRen")).isNull());
    // A title click sorts; a second click reverses.
    QVERIFY(tools.rs.sortBy(QStringLiteral("Lk_WuZhiMingCheng")));
    QVERIFY(tools.rs.sortBy(QStringLiteral("Lk_WuZhiMingCheng")));
    // 光滑塞规 sorts before 扭力扳手, so the wrench in the first row shows that the second call turned the
    // order round.
    QCOMPARE(tools.rs.value(0, QStringLiteral("Lk_WuZhiMingCheng")).toString(), QStringLiteral("扭力扳手"));
    QVERIFY(!tools.rs.sortBy(QStringLiteral("BianHao; DROP TABLE x"))); // not a column of the list
    Ledger fixtures(t.db(), ToolType::Fixture);
    QVERIFY(fixtures.store.open(fixtures.rs));
    QCOMPARE(codes(fixtures.rs), QStringList{QStringLiteral("JJ-1")});
}

void TestToolRules::newestBorrow()
{
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench));
    const ToolStore store(t.db(), ToolType::Tool);
    // A tool that was never lent gives an empty borrower and no failure.
    QCOMPARE(store.newestBorrow(1).borrower, QString());
    // Adds a loan for tool 1; a null date makes an undated record.
    const auto borrow = [&](const char* who, const QVariant& when) {
        return ExecOk(t.db(),
                      QStringLiteral("INSERT INTO C_B_JieYongJiLv (SBBH, JieYongRen, JieYongRiQi) VALUES (1, :p, :d)"),
                      {{QStringLiteral(":p"), QString::fromUtf8(who)}, {QStringLiteral(":d"), when}});
    };
    // Newest by date, whatever the order of entry; an undated row counts as the oldest.
    QVERIFY(borrow("李明", QDate(2024, 6, 3)));
    // The newest loan was entered first, so taking the last row entered would give a wrong answer.
    // The undated row matters because a descending sort puts nulls first on PostgreSQL and last on
    // SQLite; without handling for nulls, 赵六 would win on one engine only.
    QVERIFY(borrow("王强", QDate(2023, 1, 2)));
    QVERIFY(borrow("赵六", QVariant()));
    const NewestBorrow newest = store.newestBorrow(1);
    QCOMPARE(newest.borrower, QStringLiteral("李明"));
    // The date comes back as text with month and day padded to two digits, unlike the date on the
    // query sheet.
    QCOMPARE(newest.date, QStringLiteral("2024-06-03"));
}

void TestToolRules::query_data()
{
    QTest::addColumn<ToolType>("type");
    QTest::addColumn<ToolQueryCriteria>("criteria");
    QTest::addColumn<QStringList>("expected");
    // Criteria left as constructed set no condition, so the type of the ledger alone decides what
    // is found.
    const ToolQueryCriteria all;
    QTest::newRow("tools") << ToolType::Tool << all << QStringList{"GJ-1", "GJ-2", "GJ-3"};
    QTest::newRow("fixtures never show a tool") << ToolType::Fixture << all << QStringList{"JJ-1"};
    ToolQueryCriteria ticked;
    ticked.stateTicked = true;
    QTest::newRow("state ticked, none chosen: no condition")
        << ToolType::Tool << ticked << QStringList{"GJ-1", "GJ-2", "GJ-3"};
    ToolQueryCriteria unit;
    // The text is part of 省计量院, the unit of GJ-1. The other two tools have no unit, and JJ-1 has
    // the same unit but is a fixture.
    unit.unit = QStringLiteral("计量");
    QTest::newRow("a unit text drops a tool without unit") << ToolType::Tool << unit << QStringList{"GJ-1"};
    ToolQueryCriteria name;
    name.name = QStringLiteral("塞");
    QTest::newRow("name anywhere") << ToolType::Tool << name << QStringList{"GJ-2", "GJ-3"};
    ToolQueryCriteria code;
    code.code = QStringLiteral("-3");
    QTest::newRow("code anywhere") << ToolType::Tool << code << QStringList{"GJ-3"};
    ToolQueryCriteria literal;
    // Taken as a LIKE wildcard, this would match every code; as a plain character it matches none.
    literal.code = QStringLiteral("%");
    QTest::newRow("% is a plain character") << ToolType::Tool << literal << QStringList{};
    ToolQueryCriteria dates;
    // GJ-1 was calibrated on 2024-05-10, exactly the last day, and must be found. GJ-2 with
    // 2023-05-10 lies before the range, and GJ-3 has no date.
    dates.calibrated = {true, QDate(2024, 1, 1), QDate(2024, 5, 10)};
    QTest::newRow("calibration dates, last day included") << ToolType::Tool << dates << QStringList{"GJ-1"};
    ToolQueryCriteria bought;
    // GJ-2 was bought on 2020-12-31, so here too the last day has to count.
    bought.purchased = {true, QDate(2020, 1, 1), QDate(2020, 12, 31)};
    QTest::newRow("purchase dates") << ToolType::Tool << bought << QStringList{"GJ-2"};
}

void TestToolRules::query()
{
    QFETCH(ToolType, type);
    QFETCH(ToolQueryCriteria, criteria);
    QFETCH(QStringList, expected);
    TARVEX_SHARED_TEST_DB(t);
    const Dictionaries d(t.db());
    // The data rows depend on these tools: changing a date, unit or name here changes which codes
    // they must expect.
    QVERIFY(addTool(t.db(), 1, QStringLiteral("GJ-1"), 1, d.wrench, d.institute, d.lent, QDate(2024, 5, 10)));
    QVERIFY(addTool(t.db(), 2, QStringLiteral("GJ-2"), 1, d.gauge, {}, {}, QDate(2023, 5, 10)));
    QVERIFY(addTool(t.db(), 3, QStringLiteral("GJ-3"), 1, d.gauge));
    QVERIFY(addTool(t.db(), 4, QStringLiteral("JJ-1"), 2, d.gauge, d.institute));
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_BiaoZhunWuZhi SET GouRuRiQi = :d WHERE BianHao = 2"),
                   {{QStringLiteral(":d"), QDate(2020, 12, 31)}}));
    ToolQueryList list(t.db(), type);
    QVERIFY2(list.run(criteria), qPrintable(list.lastError()));
    // Compares the order as well, so the query has to return its rows sorted by code.
    QCOMPARE(codes(list), expected);
}

void TestToolRules::querySheet()
{
    // The sheet is described from the arguments alone; the count is passed as text and the time is
    // fixed, so the result does not depend on the day of the run.
    const SheetSettings s =
        ToolQuerySheet(QStringLiteral("3"), QStringLiteral("Admin"), QDateTime(QDate(2024, 6, 3), QTime(10, 0)));
    // value(0) yields a default item when a list is too short, so a missing row or cell fails the
    // comparison instead of reading out of range.
    QCOMPARE(s.topRows.value(0).cells.value(0).column, QStringLiteral("F"));
    QCOMPARE(s.topRows.value(0).cells.value(0).text, QStringLiteral("工具查询"));
    QCOMPARE(s.topRows.value(0).fontSize, 22.0);
    QCOMPARE(s.headerRow, 3);
    QVERIFY(!s.headerBold);
    // Must come before the columns are indexed: a failed QCOMPARE leaves the function, so the
    // lines below are never reached with too few columns.
    QCOMPARE(s.columns.size(), 19);
    QCOMPARE(s.columns[0].kind, SheetCellKind::PlainText);
    QCOMPARE(s.columns[8].kind, SheetCellKind::Value);
    // S is the 19th letter, so the border ends at the last of the 19 columns.
    QCOMPARE(s.borderLastColumn, QStringLiteral("S"));
    QCOMPARE(s.rowsAfterData.size(), 2);
    QCOMPARE(s.rowsAfterData[0].cells.value(0).text, QStringLiteral("设备数量统计:3台"));
    QCOMPARE(s.rowsAfterData[1].cells.value(0).text, QStringLiteral("制单员：Admin"));
    QCOMPARE(s.rowsAfterData[1].cells.value(1).column, QStringLiteral("G"));
    // Month and day carry no leading zero, and the 10:00 passed in does not appear.
    QCOMPARE(s.rowsAfterData[1].cells.value(1).text, QStringLiteral("打印时间：2024-6-3"));
}

// Runs the tests under a QCoreApplication, so no display is needed. When that object is destroyed,
// the post routine drops the shared databases.
QTEST_GUILESS_MAIN(TestToolRules)
#include "tst_toolrules.moc"

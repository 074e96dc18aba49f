/*
 * Checks the reminder lists against a real database: which rows a horizon of N days lets in, in
 * what order they come, and which record each row opens. The database is opened once under the
 * main connection's name, and before every data row the instrument tables are emptied and the wake
 * days set to 30. The rule tests are tables of cases, each stating whether a row belongs under the
 * tab for the coming days and under the one for N = 0. Further tests cover the login check, which
 * also stores the horizon in the shared settings, the row holding the wake days, and the fixed
 * descriptions of the reminder windows. Certificates and standards live in tables of their own,
 * which their tests clear themselves.
 */
#include "ReminderFixtures.h"
#include "TestDatabase.h"

#include "foundation/base/ConnectionSettings.h"
#include "reminders/ReminderChecks.h"

#include <memory>

using namespace tarvex;
using namespace reminders_fixture;

class TestReminderQueries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void windowRules_data();
    void windowRules();
    void accessoryRowsLeadToTheirInstrument();
    void orderBy_data();
    void orderBy();
    void markedOrderKeepsBounds();
    void loginCheck_data();
    void loginCheck();
    void loginCheckReportsFailingQuery();
    void wakeDaysSettingsRow();
    void validityRules_data();
    void validityRules();
    void validityRowsOpenTheirRecord();
    void windowDescriptions();

private:
    // Holds the database for the whole run; separation between cases comes from init emptying
    // tables, not from opening a new one.
    std::unique_ptr<test::TestDatabase> m_db;
};

void TestReminderQueries::initTestCase()
{
    // The connection name matters: the fixtures' db() asks for the main database, so the test
    // database has to be registered under that name.
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
}

void TestReminderQueries::init()
{
    // The order counts, since clearAll also removes the settings row that setWakeDays writes.
    clearAll();
    setWakeDays(30);
}

void TestReminderQueries::cleanupTestCase()
{
    m_db.reset();
}

// Each list, each case: is the row under the first tab (WakeDays) and under the
// overdue tab (N = 0)?
void TestReminderQueries::windowRules_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::addColumn<int>("wakeDays");
    // An empty optional means no record at all; a null QVariant inside it means a record whose
    // date is missing.
    QTest::addColumn<std::optional<QVariant>>("due");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("ahead");
    QTest::addColumn<bool>("overdue");

    struct Case
    {
        const char* name;
        int wakeDays;
        std::optional<QVariant> due;
        QVariant state;
        bool ahead, overdue;
    };
    // With N above 0 the window runs from today to today + N, and whole days count. For N = 30,
    // day 30 at 23:59 is in, day 31 at 00:00 is out, and yesterday is out. With N = 0 there is no
    // lower bound: today and everything before it is listed, tomorrow at 00:00 is not. A row due
    // today therefore appears under both tabs. Missing dates and missing records are never listed.
    const QList<Case> cases = {
        {"due today, morning", 30, QVariant(dayAt(0, QTime(0, 0))), kNoState, true, true},
        {"due today, late evening", 30, QVariant(dayAt(0, QTime(23, 59, 59, 500))), kNoState, true, true},
        {"due tomorrow", 30, QVariant(dayAt(1)), kNoState, true, false},
        {"due in 30 days, late evening", 30, QVariant(dayAt(30, QTime(23, 59))), kNoState, true, false},
        {"due in 31 days", 30, QVariant(dayAt(31, QTime(0, 0))), kNoState, false, false},
        {"due yesterday, late evening", 30, QVariant(dayAt(-1, QTime(23, 59, 59))), kNoState, false, true},
        {"due three years ago", 30, QVariant(dayAt(-3 * 365)), kNoState, false, true},
        {"record without a date", 30, kNoDate, kNoState, false, false},
        {"no record", 30, std::nullopt, kNoState, false, false},
        {"state in use", 30, QVariant(dayAt(0)), QVariant(QStringLiteral("在用")), true, true},
        {"state empty text", 30, QVariant(dayAt(0)), QVariant(QString()), true, true},
        {"N 0, due today", 0, QVariant(dayAt(0, QTime(18, 0))), kNoState, true, true},
        {"N 0, due tomorrow", 0, QVariant(dayAt(1, QTime(0, 0))), kNoState, false, false},
        {"N 0, due long ago", 0, QVariant(dayAt(-400)), kNoState, true, true},
        {"N 1, due tomorrow late", 1, QVariant(dayAt(1, QTime(23, 59))), kNoState, true, false},
    };
    // Only the kinds that addDue gives a dated record; certificates and standards follow another
    // rule for today and have their own cases in validityRules.
    const QList<std::pair<ReminderKind, const char*>> kinds = {{ReminderKind::Calibration, "calibration"},
                                                               {ReminderKind::PeriodicCheck, "check"},
                                                               {ReminderKind::Accessory, "accessory"}};
    for (const auto& [kind, kindName] : kinds) {
        for (const Case& c : cases)
            QTest::addRow("%s: %s", kindName, c.name) << kind << c.wakeDays << c.due << c.state << c.ahead << c.overdue;
        // The states come from the code under test, so one added there gets its cases without a
        // change here.
        for (const QString& state : ExcludedInstrumentStates()) {
            // Due today and ten days overdue would each be listed for an ordinary state, so the
            // two false values can only come from the state.
            QTest::addRow("%s: excluded %s due today", kindName, qPrintable(state))
                << kind << 30 << std::optional<QVariant>(dayAt(0)) << QVariant(state) << false << false;
            QTest::addRow("%s: excluded %s overdue", kindName, qPrintable(state))
                << kind << 30 << std::optional<QVariant>(dayAt(-10)) << QVariant(state) << false << false;
        }
    }
}

// Adds the case's row beside one that is due today at noon, then reads the list for the given
// horizon and for N = 0. Both lists are then compared with what the key statement returns.
void TestReminderQueries::windowRules()
{
    QFETCH(ReminderKind, kind);
    QFETCH(int, wakeDays);
    QFETCH(std::optional<QVariant>, due);
    QFETCH(QVariant, state);
    QFETCH(bool, ahead);
    QFETCH(bool, overdue);

    {
        Transaction t(db());
        addDue(kind, QStringLiteral("YQ-CASE"), due, state);
        // A row every list holds, so that an empty result cannot come from a broken query.
        addDue(kind, QStringLiteral("YQ-ALWAYS"), QVariant(dayAt(0, QTime(12, 0))));
        QVERIFY(t.commit());
    }

    const QStringList aheadCodes = codesListed(kind, wakeDays);
    // The overdue tab is the same list read with N = 0, whatever the wake days are; in the "N 0"
    // cases both reads are therefore identical.
    const QStringList overdueCodes = codesListed(kind, 0);
    QVERIFY(aheadCodes.contains(QStringLiteral("YQ-ALWAYS")));
    QVERIFY(overdueCodes.contains(QStringLiteral("YQ-ALWAYS")));
    // Membership is compared, not the whole list, because YQ-ALWAYS is in it too.
    QCOMPARE(aheadCodes.contains(QStringLiteral("YQ-CASE")), ahead);
    QCOMPARE(overdueCodes.contains(QStringLiteral("YQ-CASE")), overdue);
    // Keys and counts are read from the base tables: the same rows in the same order.
    QCOMPARE(codesListedByKeys(kind, wakeDays), aheadCodes);
    // Here the whole lists are compared, so a difference in order fails as much as a missing row.
    QCOMPARE(codesListedByKeys(kind, 0), overdueCodes);
}

void TestReminderQueries::accessoryRowsLeadToTheirInstrument()
{
    // YQ-B is added before YQ-A and so gets the lower key. Rows ordered by key would put it first,
    // rows ordered by code put it last.
    const int second = addInstrument(QStringLiteral("YQ-B"), kNoState, 7);
    const int first = addInstrument(QStringLiteral("YQ-A"), kNoState, 4);
    addAccessory(second, 1, QStringLiteral("棱镜"), QVariant(dayAt(5)));
    // Sequence number 2 goes in before 1, and with the earlier due date, so neither insertion
    // order nor date order gives the expected result.
    addAccessory(first, 2, QStringLiteral("电池"), QVariant(dayAt(6)));
    addAccessory(first, 1, QStringLiteral("三脚架"), QVariant(dayAt(7)));
    // Ninety days lie beyond the horizon of 30, which is why three of the four accessories are
    // expected.
    addAccessory(first, 3, QStringLiteral("不到期"), QVariant(dayAt(90)));

    QList<ReminderRow> rows;
    QString error;
    QVERIFY2(ReadReminderRows(db(), ReminderListOf(ReminderKind::Accessory), 30, &rows, &error), qPrintable(error));
    QCOMPARE(rows.size(), 3);
    // Ordered by instrument code, then the accessory's sequence number.
    QCOMPARE(rows[0].values.value(2).toString(), QStringLiteral("三脚架"));
    QCOMPARE(rows[1].values.value(2).toString(), QStringLiteral("电池"));
    QCOMPARE(rows[2].values.value(2).toString(), QStringLiteral("棱镜"));
    QCOMPARE(rows[0].values.value(0).toString(), QStringLiteral("YQ-A"));
    // The period is 0 months, so the due date shown is the calibration date itself, seven days
    // from now.
    QCOMPARE(rows[0].values.value(3).toDateTime().date(), QDate::currentDate().addDays(7));
    // The ledger opens on the instrument, not on the accessory.
    QCOMPARE(rows[0].ledgerKey.toInt(), first);
    // The category also comes from the instrument: 4 was given to YQ-A, 7 to YQ-B.
    QCOMPARE(rows[0].catalogId.toInt(), 4);
    QCOMPARE(rows[2].ledgerKey.toInt(), second);
    QCOMPARE(rows[2].catalogId.toInt(), 7);
}

void TestReminderQueries::orderBy_data()
{
    // The kind travels as a plain int in this table and is cast back in orderBy.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<SortMark>>("marks");
    QTest::addColumn<QString>("clause");

    const int cal = int(ReminderKind::Calibration), acc = int(ReminderKind::Accessory);
    // BianHao closes the default order and settles ties between equal codes; accessories put their
    // sequence number before it.
    QTest::newRow("none") << cal << QList<SortMark>{} << QStringLiteral("SheBeiBianHao, BianHao");
    QTest::newRow("accessory none") << acc << QList<SortMark>{} << QStringLiteral("SheBeiBianHao, XuHao, BianHao");
    // Marked columns lead, in the order they were marked, and the default columns follow to settle
    // ties. Ascending is written without a keyword, descending as DESC.
    QTest::newRow("marking order") << cal
                                   << QList<SortMark>{{QStringLiteral("XiaCiJianDingRiQi"), true},
                                                      {QStringLiteral("SheBeiZhuangTai"), false}}
                                   << QStringLiteral("XiaCiJianDingRiQi DESC, SheBeiZhuangTai, SheBeiBianHao, BianHao");
    // A default column that is marked moves to the front with its direction and is not repeated
    // behind it.
    QTest::newRow("default column marked descending") << cal << QList<SortMark>{{QStringLiteral("SheBeiBianHao"), true}}
                                                      << QStringLiteral("SheBeiBianHao DESC, BianHao");
    // Marks are matched to the list's own columns without regard to case, and the list's spelling
    // is what goes into the clause: cunfanweizi becomes CunFanWeiZi DESC. The two marks that match
    // no column leave no trace.
    QTest::newRow("unknown and hostile fields ignored")
        << cal
        << QList<SortMark>{{QStringLiteral("BeiZhu"), false},
                           {QStringLiteral("1; DROP TABLE D_YiQiSheBei"), true},
                           {QStringLiteral("cunfanweizi"), true}}
        << QStringLiteral("CunFanWeiZi DESC, SheBeiBianHao, BianHao");
}

void TestReminderQueries::orderBy()
{
    QFETCH(int, kind);
    QFETCH(QList<SortMark>, marks);
    QFETCH(QString, clause);
    // Compares the clause as text, so spacing and commas count as well.
    QCOMPARE(ReminderOrderBy(ReminderListOf(ReminderKind(kind)), marks), clause);
}

// A marked order changes the order only, never which rows the bounds let in.
void TestReminderQueries::markedOrderKeepsBounds()
{
    // With a horizon of 30 days, the rows due in 20 and in 2 days are inside. The one two days
    // overdue and the one due in 31 days are outside, and the mark must not let them in.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(20)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(2)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-3"), QVariant(dayAt(-2)));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-4"), QVariant(dayAt(31)));
    const ReminderListDef& list = ReminderListOf(ReminderKind::Calibration);
    const ReminderStatement st = BuildReminderQuery(list, 30);
    QSqlQuery q(db());
    // BuildReminderQuery returns the statement without an order, so the clause can be appended
    // before the text is prepared.
    QVERIFY(q.prepare(st.sql + QStringLiteral(" ORDER BY ") +
                      ReminderOrderBy(list, {{QStringLiteral("XiaCiJianDingRiQi"), true}})));
    // Binding has to follow prepare. ToDbValue turns each value into the form this connection
    // expects.
    for (const auto& [name, value] : st.params)
        q.bindValue(name, ToDbValue(db(), value));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QStringList codes;
    while (q.next())
        codes << q.value(q.record().indexOf(QStringLiteral("SheBeiBianHao"))).toString();
    // Descending by due date puts the row due in 20 days ahead of the one due in 2.
    QCOMPARE(codes, (QStringList{QStringLiteral("YQ-1"), QStringLiteral("YQ-2")}));
}

void TestReminderQueries::loginCheck_data()
{
    QTest::addColumn<QVariant>("wakeDays"); // null: no settings row
    // An empty optional adds no calibration row, so only the rows that the check ignores are
    // present.
    QTest::addColumn<std::optional<int>>("dueIn");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("horizon");

    // A null value leaves the settings table empty, and the check then has to fall back to 30
    // days, as the horizon column shows.
    const QVariant noRow;
    QTest::newRow("no row, due in 30 days") << noRow << std::optional<int>(30) << true << 30;
    QTest::newRow("no row, due in 31 days") << noRow << std::optional<int>(31) << false << 30;
    QTest::newRow("no row, nothing at all") << noRow << std::optional<int>() << false << 30;
    QTest::newRow("5 days, due in 5") << QVariant(5) << std::optional<int>(5) << true << 5;
    QTest::newRow("5 days, due in 6") << QVariant(5) << std::optional<int>(6) << false << 5;
    // With 5 days the window starts today, so something due yesterday is not found. With 0 days it
    // has no start, and even a row 30 days overdue is.
    QTest::newRow("5 days, overdue") << QVariant(5) << std::optional<int>(-1) << false << 5;
    QTest::newRow("0 days, due today") << QVariant(0) << std::optional<int>(0) << true << 0;
    QTest::newRow("0 days, overdue") << QVariant(0) << std::optional<int>(-30) << true << 0;
    QTest::newRow("0 days, due tomorrow") << QVariant(0) << std::optional<int>(1) << false << 0;
}

// Checks both results of one call: whether an instrument is due, and the horizon that the call
// stores in the shared settings.
void TestReminderQueries::loginCheck()
{
    QFETCH(QVariant, wakeDays);
    QFETCH(std::optional<int>, dueIn);
    QFETCH(bool, found);
    QFETCH(int, horizon);

    // Replaces the 30 days that init has written, or removes that row when the value is null.
    setWakeDays(wakeDays);
    if (dueIn)
        addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(*dueIn, QTime(23, 0))));
    // Rows the instrument check never looks at.
    addDue(ReminderKind::PeriodicCheck, QStringLiteral("YQ-H"), QVariant(dayAt(0)));
    addDue(ReminderKind::Accessory, QStringLiteral("YQ-F"), QVariant(dayAt(0)));
    // Due today but scrapped: the state keeps it out, so a positive result can come from YQ-1
    // alone.
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-X"), QVariant(dayAt(0)), QStringLiteral("报废"));

    // No case expects -7, so a matching horizon afterwards must have been written by the check and
    // not left over from the case before.
    Settings().InstrumentWakeDays = -7;
    // Must run before the next comparison, since the call is what sets InstrumentWakeDays.
    QCOMPARE(InstrumentReminderCheck(), found);
    QCOMPARE(Settings().InstrumentWakeDays, horizon);
}

void TestReminderQueries::loginCheckReportsFailingQuery()
{
    // A second database under its own connection name, so removing a table here does not touch the
    // one the other tests share.
    TARVEX_OPEN_TEST_DB(broken, true, QStringLiteral("broken"));
    // The instruments' table missing (the check reads the base tables, not the views).
    QSqlQuery drop(broken.db());
    QVERIFY2(drop.exec(QStringLiteral("ALTER TABLE D_YiQiSheBei RENAME TO D_YiQiSheBei_Gone")),
             qPrintable(drop.lastError().text()));
    QString error;
    // The result is false for a failed query just as it is when nothing is due; only the error
    // text tells the two apart.
    QVERIFY(!InstrumentReminderCheck(broken.db(), &error));
    QVERIFY(!error.isEmpty());
}

void TestReminderQueries::wakeDaysSettingsRow()
{
    setWakeDays(QVariant());
    QString error;
    // No row is a normal answer and not a failure: the optional is empty and so is the error.
    QCOMPARE(ReadWakeDays(db(), kInstrumentWakeTable, &error), std::nullopt);
    QVERIFY(error.isEmpty());

    // Saving without a row creates it; saving again keeps one row.
    QVERIFY2(SaveWakeDays(db(), kInstrumentWakeTable, 12, &error), qPrintable(error));
    QCOMPARE(ReadWakeDays(db(), kInstrumentWakeTable), std::optional<int>(12));
    // Zero is a setting of its own and must come back as 0, not as an empty optional.
    QVERIFY(SaveWakeDays(db(), kInstrumentWakeTable, 0, &error));
    QCOMPARE(ReadWakeDays(db(), kInstrumentWakeTable), std::optional<int>(0));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM S_WakenConfig")).toInt(), 1);

    // Several rows: the first is the one with the smallest ID, read and written.
    run(QStringLiteral("DELETE FROM S_WakenConfig"));
    // ID 9 goes in before ID 4, so the row inserted first is not the one with the smallest ID.
    run(QStringLiteral("INSERT INTO S_WakenConfig (ID, WakeDays) VALUES (9, 90)"));
    run(QStringLiteral("INSERT INTO S_WakenConfig (ID, WakeDays) VALUES (4, 40)"));
    QCOMPARE(ReadWakeDays(db(), kInstrumentWakeTable), std::optional<int>(40));
    QVERIFY(SaveWakeDays(db(), kInstrumentWakeTable, 45, &error));
    // Saving changes the row that reading picks, ID 4 from 40 to 45, and leaves ID 9 at 90.
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT WakeDays FROM S_WakenConfig WHERE ID = 4")).toInt(), 45);
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT WakeDays FROM S_WakenConfig WHERE ID = 9")).toInt(), 90);

    // A row whose WakeDays is empty reads as 0, as the login check takes it.
    run(QStringLiteral("DELETE FROM S_WakenConfig"));
    run(QStringLiteral("INSERT INTO S_WakenConfig (ID) VALUES (1)"));
    // An existing row with a NULL gives 0, while a missing row gives an empty optional; callers
    // must keep the two apart.
    QCOMPARE(ReadWakeDays(db(), kInstrumentWakeTable), std::optional<int>(0));
}

namespace {

// A certificate or standard filing valid until `validUntil` (null: no date).
void addValidity(ReminderKind kind, int id, const QString& name, const QVariant& validUntil, int catalogId = 5)
{
    // The two tables have matching columns under different names. Names cannot be bound, so each
    // kind has its own statement, while the placeholders are the same and one list of values
    // serves both.
    const bool certificate = kind == ReminderKind::Certificate;
    const QString sql = certificate
                            ? QStringLiteral("INSERT INTO D_ZhengShuInfo (ZhengShuID, CatalogID, ZhengShuBianHao, "
                                             "ZhengShuName, YouXiaoRiQi) VALUES (:id, :cat, :no, :name, :until)")
                            : QStringLiteral("INSERT INTO D_BiaoZhunInfo (BiaoZhunID, CatalogID, BiaoZhunBianHao, "
                                             "BiaoZhunName, YouXiaoRiQi) VALUES (:id, :cat, :no, :name, :until)");
    run(sql, {{QStringLiteral(":id"), id},
              {QStringLiteral(":cat"), catalogId},
              {QStringLiteral(":no"), QStringLiteral("NO-%1").arg(id)},
              {QStringLiteral(":name"), name},
              {QStringLiteral(":until"), validUntil}});
}

// A failed read comes back as a single entry starting with "error: ", so the caller can report it;
// codesListed ends the run instead. The first value of these lists is the name, not the number.
QStringList namesListed(ReminderKind kind, int days)
{
    QList<ReminderRow> rows;
    QString error;
    if (!ReadReminderRows(db(), ReminderListOf(kind), days, &rows, &error))
        return {QStringLiteral("error: ") + error};
    QStringList names;
    for (const ReminderRow& row : rows)
        names << row.values.value(0).toString();
    return names;
}

// clearAll does not touch these two tables, so a test that fills them has to call this first, or
// rows of the case before would still be listed.
void clearValidity()
{
    run(QStringLiteral("DELETE FROM D_ZhengShuInfo"));
    run(QStringLiteral("DELETE FROM D_BiaoZhunInfo"));
}

} // namespace

// Certificates and standards, each case: listed under the first tab (WakeDays)
// and under the expired tab (N = 0)? Validity that ends today is not expired yet.
void TestReminderQueries::validityRules_data()
{
    QTest::addColumn<ReminderKind>("kind");
    QTest::addColumn<int>("wakeDays");
    QTest::addColumn<QVariant>("validUntil");
    QTest::addColumn<bool>("ahead");
    QTest::addColumn<bool>("expired");

    struct Case
    {
        const char* name;
        int wakeDays;
        QVariant validUntil;
        bool ahead, expired;
    };
    // The day itself makes the difference from the instrument lists: validity ending today is
    // still ahead with N = 30 and is not listed with N = 0, which takes only dates before today.
    // The upper end is the same, with day 30 in and day 31 out.
    const QList<Case> cases = {
        {"valid until today", 30, QVariant(dayAt(0, QTime(0, 0))), true, false},
        {"valid until yesterday", 30, QVariant(dayAt(-1, QTime(0, 0))), false, true},
        {"valid until in 30 days", 30, QVariant(dayAt(30, QTime(0, 0))), true, false},
        {"valid until in 31 days", 30, QVariant(dayAt(31, QTime(0, 0))), false, false},
        {"expired years ago", 30, QVariant(dayAt(-1000, QTime(0, 0))), false, true},
        {"without a date", 30, kNoDate, false, false},
        {"N 0, valid until today", 0, QVariant(dayAt(0, QTime(0, 0))), false, false},
        {"N 0, valid until yesterday", 0, QVariant(dayAt(-1, QTime(0, 0))), true, true},
    };
    // std::pair deduces const char* from both literals despite their different lengths, so the
    // braces hold elements of one type and can be looped over.
    for (const auto& [kind, kindName] :
         {std::pair{ReminderKind::Certificate, "certificate"}, std::pair{ReminderKind::Standard, "standard"}})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", kindName, c.name) << kind << c.wakeDays << c.validUntil << c.ahead << c.expired;
}

void TestReminderQueries::validityRules()
{
    QFETCH(ReminderKind, kind);
    QFETCH(int, wakeDays);
    QFETCH(QVariant, validUntil);
    QFETCH(bool, ahead);
    QFETCH(bool, expired);

    clearValidity();
    addValidity(kind, 1, QStringLiteral("CASE"), validUntil);
    const QStringList aheadNames = namesListed(kind, wakeDays);
    const QStringList expiredNames = namesListed(kind, 0);
    // A failed read would also lack CASE and so satisfy every case that expects false; it is ruled
    // out first. On an empty list value(0) is an empty string and passes.
    QVERIFY2(!aheadNames.value(0).startsWith(QStringLiteral("error")), qPrintable(aheadNames.value(0)));
    QCOMPARE(aheadNames.contains(QStringLiteral("CASE")), ahead);
    QCOMPARE(expiredNames.contains(QStringLiteral("CASE")), expired);
}

// Rows come in validity order and open their own record with its category.
void TestReminderQueries::validityRowsOpenTheirRecord()
{
    for (ReminderKind kind : {ReminderKind::Certificate, ReminderKind::Standard}) {
        // Each kind starts from empty tables, so the row count of 2 below holds for both passes of
        // the loop.
        clearValidity();
        // The later date is inserted first, so insertion order cannot give the expected result.
        addValidity(kind, 7, QStringLiteral("晚"), QVariant(dayAt(20, QTime(0, 0))), 11);
        addValidity(kind, 3, QStringLiteral("早"), QVariant(dayAt(2, QTime(0, 0))), 12);
        QList<ReminderRow> rows;
        QString error;
        QVERIFY2(ReadReminderRows(db(), ReminderListOf(kind), 30, &rows, &error), qPrintable(error));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].values.value(0).toString(), QStringLiteral("早"));
        // The key and the category must belong to the same record: 3 goes with 12, and the other
        // row's 7 with 11.
        QCOMPARE(rows[0].ledgerKey.toInt(), 3);
        QCOMPARE(rows[0].catalogId.toInt(), 12);
        QCOMPARE(rows[1].ledgerKey.toInt(), 7);
        QCOMPARE(rows[1].values.value(1).toString(), QStringLiteral("NO-7"));
        QVERIFY(ReminderRowsExist(db(), ReminderListOf(kind), 30, &error));
        // A horizon of 1 ends tomorrow, and the rows are valid for another 2 and 20 days, so none
        // may be found.
        QVERIFY(!ReminderRowsExist(db(), ReminderListOf(kind), 1, &error));
    }
}

// Compares the fixed texts of every reminder window with literal values, then saves and reads the
// wake days through the settings table that the window names.
void TestReminderQueries::windowDescriptions()
{
    struct Expected
    {
        ReminderWindowKind window;
        const char* windowClass;
        const char* caption;
        const char* table;
        QStringList tabs;
        const char* opens;
    };
    const QList<Expected> expected = {
        {ReminderWindowKind::Instruments,
         "TSys_WakenCheck_Form",
         "仪器检定提醒",
         "S_WakenConfig",
         {"仪器检定提醒", "期间核查提醒", "附件检定提醒"},
         "ShowYiQiSheBeiManage"},
        {ReminderWindowKind::Certificates,
         "TSys_ZhengShuWakenCheck_Form",
         "证书提醒",
         "S_ZhengShuWakenConfig",
         {"证书提醒"},
         "ShowZhengShuManage"},
        {ReminderWindowKind::Standards,
         "TSys_BiaoZhunWakenCheck_Form",
         "标准备案提醒",
         "S_BiaoZhunWakenConfig",
         {"标准提醒"},
         "ShowBiaoZhunManage"},
    };
    for (const Expected& e : expected) {
        const ReminderWindowDef& def = ReminderWindowOf(e.window);
        QCOMPARE(def.windowClass, QString::fromLatin1(e.windowClass));
        QCOMPARE(def.caption, QString::fromUtf8(e.caption));
        QCOMPARE(def.wakeTable, QString::fromLatin1(e.table));
        QStringList pages;
        // The captions are collected in page order, so the comparison after the loop also checks
        // the order of the tabs. Every page of a window must open the same ledger.
        for (ReminderKind kind : def.pages) {
            pages << ReminderListOf(kind).pageCaption;
            QCOMPARE(ReminderListOf(kind).opens, QString::fromLatin1(e.opens));
        }
        QCOMPARE(pages, e.tabs);
        // Each settings table is read and written as the instrument one is.
        QString error;
        QVERIFY2(SaveWakeDays(db(), def.wakeTable, 12, &error), qPrintable(error));
        QCOMPARE(ReadWakeDays(db(), def.wakeTable), std::optional<int>(12));
    }
    const ReminderListDef& standard = ReminderListOf(ReminderKind::Standard);
    // The number of days becomes part of the caption, here 15, so this tab's text follows the
    // setting, while the overdue caption is fixed.
    QCOMPARE(AheadTabCaption(standard, 15), QStringLiteral("未来15天内到期标准"));
    QCOMPARE(standard.overdueTabCaption, QStringLiteral("过期标准"));
    QCOMPARE(standard.footerCaption, QStringLiteral("合 计"));
}

// Nothing here creates a widget, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestReminderQueries)
#include "tst_reminderqueries.moc"

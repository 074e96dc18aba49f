// The rules of the stock and borrowing registers without windows: line states
// and checks, taking out and returning, registrations, deleting, searching,
// the printed registration, and two users taking one instrument at once.
#include "MovementFixtures.h"
#include "TestDatabase.h"

#include "foundation/records/RegisterList.h"
#include "movements/MovementReport.h"
#include "movements/MovementRules.h"
#include "movements/MovementStore.h"
#include "movements/MovementWindows.h"

#include <QThread>
#include <latch>
#include <memory>

using namespace tarvex;
using namespace movements_fixture;

namespace {

// Writes the lines in these tests, except for the second user's take-out in
// twoUsersTakeOneInstrumentAtOnce.
const QString kAccount = QStringLiteral("zhangwei");

QVariant day(int offset)
{
    // Midnight of today plus the offset: day(-3) is three days ago. Without a time of day, two
    // dates of one day compare equal, and day(0) to day(1) spans exactly today.
    return QDateTime(QDate::currentDate().addDays(offset), QTime(0, 0));
}

// Four instruments; the fourth is never taken out, so that an empty list
// cannot come from a broken query.
void addInstruments(const QSqlDatabase& db)
{
    addInstrument(db, 1, "CH-01", "自动安平水准仪", "DSZ3", "N23564508");
    addInstrument(db, 2, "CD-02", "钢直尺", "1000mm", "G19456960");
    addInstrument(db, 3, "LX-03", "水泥抗折抗压试验机", "YAW-300C", "G23328670");
    addInstrument(db, 4, "SENTINEL", "百分表", "0-10mm", "F20105765");
}

// Reads the newest line of the instrument, whether out or returned, by taking the first row in
// descending key order. Without any line the result is a default MovementLine with no lineId. The
// state texts are not read, so a test that writes the line back sets the ones it needs.
MovementLine lineOf(const QSqlDatabase& db, int instrument)
{
    MovementLine line;
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT ChuRuKuJiLuID, ChuRuKuDengJiID, LingYongRiQi, GuiHuanRiQi FROM "
                                      "C_ChuRuKuJiLu WHERE SheBeiBianHao = :b ORDER BY ChuRuKuJiLuID DESC"),
                       {{QStringLiteral(":b"), instrument}});
    if (q.next()) {
        line.lineId = q.value(0);
        line.registrationId = q.value(1);
        line.instrument = instrument;
        line.takeOut = ToDateTime(q.value(2));
        // A NULL date must become an invalid QVariant, because that is how a line still out is
        // told from a returned one (see lineState_data).
        line.returned = q.value(3).isNull() ? QVariant() : QVariant(ToDateTime(q.value(3)));
    }
    return line;
}

// A second user of the database, in another thread.
struct Client
{
    // A Qt database connection may be used only in the thread that opened it, so a Client is
    // created inside the second thread and closes its own connection there when it goes out of
    // scope. The name must differ from that of the main connection. When opening fails, ok stays
    // false and error tells why.
    QString name;
    QString error;
    bool ok = false;
    Client(const ConnectionParams& params, const QString& connection) : name(connection)
    {
        ok = OpenDatabase(params, name, &error);
    }
    ~Client() { CloseDatabase(name); }
    // The false argument keeps database() from opening the connection again if it is closed.
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
};

} // namespace

// Each slot ending in _data supplies rows, and QtTest runs the slot of the same name once per row.
// The tests that use tables insert fixed keys and compare counts over whole tables, so they rely
// on starting without registrations, lines or usage records. A new test should seed what it needs
// and not build on what an earlier one stored.
class TestMovementRules : public QObject
{
    Q_OBJECT

private slots:
    void lineState_data();
    void lineState();
    void lineChecks_data();
    void lineChecks();
    void pickedKeys_data();
    void pickedKeys();
    void takingOutAndReturning_data();
    void takingOutAndReturning();
    void engineRefusalNamesField_data();
    void engineRefusalNamesField();
    void instrumentOutOnceOnly_data();
    void instrumentOutOnceOnly();
    void twoUsersTakeOneInstrumentAtOnce();
    void registrationChecks_data();
    void registrationChecks();
    void numberSavedAtOnceByTwoUsers();
    void deletingKeepsUsageRecords();
    void search_data();
    void search();
    void printedRegistration_data();
    void printedRegistration();
    void printedCalibrationDates_data();
    void printedCalibrationDates();
};

void TestMovementRules::lineState_data()
{
    // The state follows from the two dates alone: 0 is out, 1 is returned and -1 is no state.
    // Without a take-out date a return date does not help, so the last row is -1 and not 1.
    QTest::addColumn<QVariant>("takeOut");
    QTest::addColumn<QVariant>("returned");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("caption");
    QTest::newRow("taken, not returned") << day(0) << QVariant() << 0 << s("出库");
    QTest::newRow("taken and returned") << day(-3) << day(0) << 1 << s("入库");
    QTest::newRow("no take-out date") << QVariant() << QVariant() << -1 << QString();
    QTest::newRow("return date only") << QVariant() << day(0) << -1 << QString();
}

void TestMovementRules::lineState()
{
    QFETCH(QVariant, takeOut);
    QFETCH(QVariant, returned);
    QFETCH(int, state);
    QFETCH(QString, caption);
    QCOMPARE(LineState(takeOut, returned), state);
    // State -1 must have a caption too, an empty one, so the function has to accept it.
    QCOMPARE(LineStateCaption(state), caption);
}

void TestMovementRules::lineChecks_data()
{
    // Each refused row breaks one rule only, so message and field show which check answered. A
    // return on the day of the take-out is accepted: the check refuses only a return date that is
    // really earlier, as in day(0) against day(-1).
    QTest::addColumn<QVariant>("instrument");
    QTest::addColumn<QVariant>("takeOut");
    QTest::addColumn<QVariant>("returned");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("field");
    QTest::newRow("out") << QVariant(1) << day(0) << QVariant() << QString() << QString();
    QTest::newRow("returned the same day") << QVariant(1) << day(0) << day(0) << QString() << QString();
    QTest::newRow("returned later") << QVariant(1) << day(-5) << day(0) << QString() << QString();
    QTest::newRow("no instrument") << QVariant() << day(0) << QVariant() << s("请双击选择设备编号！")
                                   << s("SheBeiBianHao");
    QTest::newRow("no take-out date") << QVariant(1) << QVariant() << day(0) << s("请选择领用时间！")
                                      << s("LingYongRiQi");
    QTest::newRow("return before take-out")
        << QVariant(1) << day(0) << day(-1) << s("返还时间不能小于领用时间！") << s("GuiHuanRiQi");
}

void TestMovementRules::lineChecks()
{
    QFETCH(QVariant, instrument);
    QFETCH(QVariant, takeOut);
    QFETCH(QVariant, returned);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const auto refusal = CheckLine(instrument, takeOut, returned, MovementText::NoLineInstrument);
    // An empty message in the row stands for no refusal at all; only a refusal has text, field and
    // kind to compare.
    QCOMPARE(refusal.has_value(), !message.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->message, message);
        QCOMPARE(refusal->field, field);
        QCOMPARE(refusal->kind, Refusal::Kind::Warning);
    }
}

void TestMovementRules::pickedKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("three") << s("12,7,30") << QList<int>{12, 7, 30};
    QTest::newRow("cancelled") << QString() << QList<int>{};
    // "4" is taken, the empty part and "x" are dropped, " 5" counts in spite of its space, and
    // "2.5" is dropped whole, not cut to 2. That leaves 4 and 5.
    QTest::newRow("parts not numbers skipped") << s("4,,x, 5,2.5") << QList<int>{4, 5};
}

void TestMovementRules::pickedKeys()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, keys);
    QCOMPARE(ParsePickedKeys(text), keys);
    // Joining and parsing must undo each other and keep the picked order, also for the empty list
    // that a cancelled picker gives.
    QCOMPARE(ParsePickedKeys(JoinPickedKeys(keys)), keys);
}

// Take the picked instruments out on one registration, then return some.
void TestMovementRules::takingOutAndReturning_data()
{
    // The columns depend on each other: of the instruments 1 to 4, those not in "out" must stand
    // in "stillOffered". With 1, 2 and 3 picked and 2 returned, 1 and 3 are out and 2 and 4 are
    // offered. Keep the lists ascending, as the queries they are compared with sort by key.
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<QList<int>>("returned");
    QTest::addColumn<QList<int>>("out");          // state 0 afterwards
    QTest::addColumn<QList<int>>("stillOffered"); // what the pickers list afterwards
    QTest::newRow("three picked") << QList<int>{1, 2, 3} << QList<int>{} << QList<int>{1, 2, 3} << QList<int>{4};
    QTest::newRow("one of them returned")
        << QList<int>{1, 2, 3} << QList<int>{2} << QList<int>{1, 3} << QList<int>{2, 4};
    QTest::newRow("all returned") << QList<int>{1, 3} << QList<int>{1, 3} << QList<int>{} << QList<int>{1, 2, 3, 4};
    QTest::newRow("nothing picked") << QList<int>{} << QList<int>{} << QList<int>{} << QList<int>{1, 2, 3, 4};
}

// What the engine refuses to store comes back as the field's own message, and nothing of the line is left.
void TestMovementRules::engineRefusalNamesField_data()
{
    // Each row overfills one text column on its own path: the department goes to the usage record,
    // the take-out text to LingYongWeiZhi and the return text to GuiHuanWeiZhi. The label is the
    // Chinese field name that the message has to show the user.
    QTest::addColumn<int>("how"); // 0 take-out with the usage record, 1 a line taken out, 2 a line returned
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");

    QTest::newRow("usage department of the take-out") << 0 << "JieYongBuMen" << s("使用部门");
    QTest::newRow("state text of a line taken out") << 1 << "LingYongWeiZhi" << s("仪器状态");
    QTest::newRow("state text of a line returned") << 2 << "GuiHuanWeiZhi" << s("入库状态");
}

void TestMovementRules::engineRefusalNamesField()
{
    QFETCH(int, how);
    QFETCH(QString, field);
    QFETCH(QString, label);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 7, "DJ-7", "桥梁工区");
    MovementStore store(db);
    // One character more than the 200 that the message has to name, so this is the shortest text
    // that must be refused.
    const QString tooLong(201, QChar(u'长'));
    LineWrite w;
    if (how == 0) {
        // Here the line itself has nothing wrong; it is the department, stored with the usage
        // record, that does not fit. The line must still be gone afterwards, so both writes have
        // to stand or fall together.
        w = store.takeOut(7, 1, kAccount, tooLong);
    } else {
        MovementLine line;
        line.registrationId = 7;
        line.instrument = 1;
        line.takeOut = day(-1);
        // For a returned line the take-out text is a valid one, so only the return text can cause
        // the refusal.
        line.takeOutText = how == 1 ? tooLong : s("完好");
        if (how == 2) {
            line.returned = day(0);
            line.returnText = tooLong;
        }
        w = store.writeLine(line, kAccount);
    }
    QCOMPARE(w.outcome, LineWrite::Outcome::Refused);
    QCOMPARE(w.field, field);
    QVERIFY2(w.message.contains(label) && w.message.contains(QStringLiteral("200")), qPrintable(w.message));
    // A refused write must not hand back a key, or a caller could take the line as stored.
    QVERIFY(!w.lineId.isValid());
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu")), 0);
    QCOMPARE(usageRecords(db), 0);
    // The instrument is still offered for taking out.
    QVERIFY(!store.isOut(1));
}

void TestMovementRules::takingOutAndReturning()
{
    QFETCH(QList<int>, picked);
    QFETCH(QList<int>, returned);
    QFETCH(QList<int>, out);
    QFETCH(QList<int>, stillOffered);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 7, "DJ-7", "桥梁工区");
    MovementStore store(db);
    // All picked instruments go on registration 7, one takeOut call for each. With nothing picked
    // the loop does not run, and the counts below must all be 0.
    for (int key : picked) {
        const LineWrite w = store.takeOut(7, key, kAccount, s("桥梁工区"));
        QVERIFY2(w.outcome == LineWrite::Outcome::Written, qPrintable(w.message));
    }
    // One usage record per instrument taken out, dated today, with the registration's department.
    QCOMPARE(usageRecords(db), int(picked.size()));
    // The half-open range from today's midnight to tomorrow's finds a record whether it was stored
    // with a time of day or without. The department is compared too, since takeOut gets it as an
    // argument and does not take it from the line.
    QCOMPARE(count(db,
                   QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1 AND JieYongBuMen = :d "
                                  "AND JieYongRiQi >= :today AND JieYongRiQi < :tomorrow"),
                   {{QStringLiteral(":d"), s("桥梁工区")},
                    {QStringLiteral(":today"), ToDbValue(db, day(0))},
                    {QStringLiteral(":tomorrow"), ToDbValue(db, day(1))}}),
             int(picked.size()));
    for (int key : returned) {
        // The line read back carries its lineId, so writeLine changes the stored line and adds no
        // second one. Setting the return date is what turns its state from 0 to 1.
        MovementLine line = lineOf(db, key);
        line.returned = day(0);
        line.returnText = s("完好");
        const LineWrite w = store.writeLine(line, kAccount);
        QVERIFY2(w.outcome == LineWrite::Outcome::Written, qPrintable(w.message));
    }
    QList<int> outNow;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT SheBeiBianHao FROM C_ChuRuKuJiLu WHERE YiQiZhuangTai = 0 "
                                          "ORDER BY SheBeiBianHao"));
    while (q.next())
        outNow << q.value(0).toInt();
    QCOMPARE(outNow, out);
    // Every returned instrument keeps its line with state 1; together with the list above, this
    // shows that returning neither deletes a line nor doubles it.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE YiQiZhuangTai = 1")),
             int(returned.size()));
    QCOMPARE(offered(db), stillOffered);
    // Returning leaves the usage records as they were.
    QCOMPARE(usageRecords(db), int(picked.size()));
}

// An instrument out on a line is refused by every way of taking it out again.
void TestMovementRules::instrumentOutOnceOnly_data()
{
    // The first three rows would put instrument 1 out a second time and must be refused. The last
    // two are edits that add no second open line: one changes the line that is already out, which
    // must not count as a conflict with itself, the other a line that stays returned.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("written");
    QTest::newRow("picker") << s("takeOut") << false;
    QTest::newRow("line dialog, new line") << s("newLine") << false;
    QTest::newRow("line dialog, a returned line taken again") << s("reopen") << false;
    QTest::newRow("line dialog, the out line itself edited") << s("sameLine") << true;
    QTest::newRow("line dialog, a returned line") << s("returnedLine") << true;
}

void TestMovementRules::instrumentOutOnceOnly()
{
    QFETCH(QString, path);
    QFETCH(bool, written);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 1, "DJ-1", "桥梁工区");
    addRegistration(db, 2, "DJ-2", "隧道工区");
    MovementStore store(db);
    // Instrument 1: returned on registration 1, then out on registration 2.
    MovementLine first;
    first.registrationId = 1;
    first.instrument = 1;
    first.takeOut = day(-10);
    first.returned = day(-5);
    QCOMPARE(store.writeLine(first, kAccount).outcome, LineWrite::Outcome::Written);
    // lineOf gives the newest line, so this must be read before the next take-out. After it, the
    // same call returns the line that is out.
    const QVariant returnedLine = lineOf(db, 1).lineId;
    QCOMPARE(store.takeOut(2, 1, kAccount, s("隧道工区")).outcome, LineWrite::Outcome::Written);
    const QVariant outLine = lineOf(db, 1).lineId;
    // Two lines at this point, one returned and one out. Neither a refused write nor an edit may
    // change that number.
    const int before = lines(db, 1);

    LineWrite w;
    MovementLine line;
    // As it stands, this is a new line without a return date, so writing it would put the
    // instrument out. Each path below adds what makes its case: a lineId turns it into an edit, a
    // return date into a line that is not out.
    line.registrationId = 1;
    line.instrument = 1;
    line.takeOut = day(0);
    if (path == QLatin1String("takeOut")) {
        w = store.takeOut(1, 1, kAccount, s("桥梁工区"));
    } else if (path == QLatin1String("newLine")) {
        w = store.writeLine(line, kAccount);
    } else if (path == QLatin1String("reopen")) {
        line.lineId = returnedLine;
        w = store.writeLine(line, kAccount); // the return date cleared
    } else if (path == QLatin1String("sameLine")) {
        line.lineId = outLine;
        line.takeOutText = s("二号库");
        w = store.writeLine(line, kAccount);
    } else {
        // The return date moves from five days ago to four while the instrument is out on the
        // other registration. A line with a return date does not compete for the instrument, so
        // the edit is accepted.
        line.lineId = returnedLine;
        line.takeOut = day(-10);
        line.returned = day(-4);
        w = store.writeLine(line, kAccount);
    }
    if (written) {
        QVERIFY2(w.outcome == LineWrite::Outcome::Written, qPrintable(w.message));
    } else {
        QCOMPARE(w.outcome, LineWrite::Outcome::AlreadyOut);
        // The user has to learn which instrument is out, so the message must hold both its
        // management number and its name.
        QVERIFY2(w.message.contains(QStringLiteral("CH-01")) && w.message.contains(s("自动安平水准仪")),
                 qPrintable(w.message));
    }
    QCOMPARE(lines(db, 1), before);
    // The rule behind all five paths: an instrument has at most one line in state 0.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE SheBeiBianHao = 1 AND "
                                      "YiQiZhuangTai = 0")),
             1);
    // The one record comes from the takeOut on registration 2. The lines written with writeLine
    // leave no usage record.
    QCOMPARE(usageRecords(db), 1); // a refused take-out writes no usage record either
}

// Two users take the same instrument at the same moment: one line, the other is refused.
void TestMovementRules::twoUsersTakeOneInstrumentAtOnce()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 1, "DJ-1", "桥梁工区");
    addRegistration(db, 2, "DJ-2", "隧道工区");

    // The first user's take-out has written its line and not yet committed.
    auto tx = std::make_unique<Transaction>(db);
    QVERIFY2(tx->isActive(), qPrintable(tx->errorText()));
    MovementStore first(db);
    QCOMPARE(first.takeOut(1, 3, kAccount, s("桥梁工区")).outcome, LineWrite::Outcome::Written);

    // Lets this thread wait until the second one has its connection open, so the time spent
    // connecting is not taken from the pause below.
    std::latch started(1);
    LineWrite second;
    QString clientError;
    std::unique_ptr<QThread> other(QThread::create([&] {
        Client client(t.params(), QStringLiteral("second"));
        // The latch must be counted down on this way out too, or the main thread would wait at it
        // for ever. The error is kept and checked after the thread has ended, as the checks belong
        // to the main thread.
        if (!client.ok) {
            clientError = client.error;
            started.count_down();
            return;
        }
        // The store is declared after the client, so it is destroyed first and no longer uses the
        // connection when the client closes it.
        MovementStore store(client.db());
        // Counted down before takeOut and not after it: the call may block until the first
        // transaction commits, and that commit comes only after the latch opens.
        started.count_down();
        second = store.takeOut(2, 3, QStringLiteral("lisi"), s("隧道工区"));
    }));
    other->start();
    started.wait();
    // The pause makes the overlap likely, not certain. If the second take-out starts later, it
    // meets the committed line and must give the same answer.
    QThread::msleep(200); // the second take-out now waits for the first transaction
    QVERIFY2(tx->commit(), qPrintable(tx->errorText()));
    tx.reset();
    // second and clientError are written by the other thread, so they may be read only after this
    // wait.
    other->wait();
    QVERIFY2(clientError.isEmpty(), qPrintable(clientError));

    QCOMPARE(second.outcome, LineWrite::Outcome::AlreadyOut);
    QVERIFY2(second.message.contains(QStringLiteral("LX-03")), qPrintable(second.message));
    // One line and one usage record for the instrument: the refused user leaves nothing behind in
    // either table.
    QCOMPARE(lines(db, 3), 1);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE ChuRuKuDengJiID = 1")), 1);
    QCOMPARE(usageRecords(db), 1);
}

void TestMovementRules::registrationChecks_data()
{
    // The two windows ask for different fields: the stock window needs a department and takes an
    // empty project, the borrowing window the reverse. Both need a number that no other
    // registration has, and each has its own wording for a missing one.
    QTest::addColumn<bool>("borrow"); // the borrowing window's rules, else the stock window's
    QTest::addColumn<int>("edit");    // the registration edited (0: a new one)
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("message"); // empty: saved
    const QString numberStock = s("登记编号不能为空，请输入！");
    const QString department = s("使用部门不能为空，请选择！");
    const QString duplicate = s("该登记编号已存在,请重新输入!");
    QTest::newRow("stock: saved") << false << 0 << s("DJ-9") << s("桥梁工区") << QString() << QString();
    QTest::newRow("stock: no number") << false << 0 << QString() << s("桥梁工区") << QString() << numberStock;
    // Spaces alone count as empty, for the number here and for the department in the next row.
    QTest::newRow("stock: number of spaces") << false << 0 << s("   ") << s("桥梁工区") << QString() << numberStock;
    QTest::newRow("stock: no department") << false << 0 << s("DJ-9") << s("  ") << s("大桥工程") << department;
    QTest::newRow("stock: another's number") << false << 0 << s("DJ-1") << s("桥梁工区") << QString() << duplicate;
    // Spaces around the number are ignored in the comparison, so " DJ-1 " is the same number as
    // DJ-1.
    QTest::newRow("stock: another's number with spaces")
        << false << 0 << s(" DJ-1 ") << s("桥梁工区") << QString() << duplicate;
    // A registration must not be a duplicate of itself. Registration 2 may be saved again as DJ-2,
    // while the next row gives it DJ-1, which belongs to registration 1.
    QTest::newRow("stock: edited, number kept") << false << 2 << s("DJ-2") << s("隧道工区") << QString() << QString();
    QTest::newRow("stock: edited to another's number")
        << false << 2 << s("DJ-1") << s("隧道工区") << QString() << duplicate;
    QTest::newRow("borrow: saved without department")
        << true << 0 << s("DJ-9") << QString() << s("大桥工程") << QString();
    QTest::newRow("borrow: no project") << true << 0 << s("DJ-9") << s("桥梁工区") << QString()
                                        << s("工程名称不能为空！");
    QTest::newRow("borrow: no number") << true << 0 << QString() << QString() << s("大桥工程")
                                       << s("登记编号不能为空！");
    QTest::newRow("borrow: another's number") << true << 0 << s("DJ-1") << QString() << s("大桥工程") << duplicate;
}

void TestMovementRules::registrationChecks()
{
    QFETCH(bool, borrow);
    QFETCH(int, edit);
    QFETCH(QString, number);
    QFETCH(QString, department);
    QFETCH(QString, project);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addRegistration(db, 1, "DJ-1", "桥梁工区", "大桥工程");
    addRegistration(db, 2, "DJ-2", "隧道工区", "隧道工程");
    const MovementWindowDescriptor& window = borrow ? BorrowRegisterWindow() : StockRegisterWindow();
    RecordSet rs(db);
    ConfigureRegistrations(rs, window);
    QVERIFY(rs.open());
    if (edit) {
        QVERIFY(rs.locate(QStringLiteral("ChuRuKuDengJiID"), edit));
        // Changes a field outside the checks, so an edited registration has something to save even
        // when its number stays the same.
        rs.setValue(QStringLiteral("BeiZhu"), s("改过"));
    } else {
        QVERIFY(rs.append());
    }
    rs.setValue(QStringLiteral("DengJiNum"), number);
    rs.setValue(QStringLiteral("JieYongBuMen"), department);
    rs.setValue(QStringLiteral("ProjectName"), project);
    const bool saved = rs.post();
    QCOMPARE(saved, message.isEmpty());
    // lastRefusal is read only after a failed post, which must have set it.
    if (!saved)
        QCOMPARE(rs.lastRefusal()->message, message);
    // Two registrations are seeded. Only a new one that was saved makes three; an edit or a
    // refusal leaves two.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")), saved && !edit ? 3 : 2);
}

// Another user saves the same number between this user's check and write:
// the database keeps one, and this user hears the window's own message.
void TestMovementRules::numberSavedAtOnceByTwoUsers()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    RecordSet rs(db);
    ConfigureRegistrations(rs, StockRegisterWindow());
    // Plays the other user in a fixed order, without a second thread. The real check runs first
    // and finds DJ-5 free, then the number is inserted behind its back, and the accepting answer
    // is returned. post therefore goes on to write and meets the number in the database. With the
    // insert before the check, only the check would be tested.
    const auto check = [&](RecordSet& r) {
        auto refusal = CheckRegistration(StockRegisterWindow(), r);
        ExecOk(db, QStringLiteral("INSERT INTO D_ChuRuKuDengJi (DengJiNum, JieYongBuMen) VALUES ('DJ-5', 'x')"));
        return refusal;
    };
    rs.setValidator(check);
    QVERIFY(rs.open());
    QVERIFY(rs.append());
    // The trailing space must not get the number past the database as a different one.
    rs.setValue(QStringLiteral("DengJiNum"), s("DJ-5 "));
    rs.setValue(QStringLiteral("JieYongBuMen"), s("桥梁工区"));
    QVERIFY(!rs.post());
    QVERIFY(rs.lastRefusal());
    // The same text as the check gives in registrationChecks, so the user cannot tell at which of
    // the two points the number was found taken.
    QCOMPARE(rs.lastRefusal()->message, s("该登记编号已存在,请重新输入!"));
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi WHERE DengJiNum = 'DJ-5'")), 1);
}

void TestMovementRules::deletingKeepsUsageRecords()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 1, "DJ-1", "桥梁工区");
    addRegistration(db, 2, "DJ-2", "隧道工区");
    MovementStore store(db);
    for (int key : {1, 2})
        QCOMPARE(store.takeOut(1, key, kAccount, s("桥梁工区")).outcome, LineWrite::Outcome::Written);
    QCOMPARE(store.takeOut(2, 3, kAccount, s("隧道工区")).outcome, LineWrite::Outcome::Written);
    QString error;
    QVERIFY2(store.deleteRegistration(1, &error), qPrintable(error));
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM D_ChuRuKuDengJi")), 1);
    // The lines go with their registration, and only with it: the line of registration 2 must
    // still be there.
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE ChuRuKuDengJiID = 1")), 0);
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM C_ChuRuKuJiLu WHERE ChuRuKuDengJiID = 2")), 1);
    // Three take-outs made three records, and deleting registration 1 with two of them must not
    // lower that.
    QCOMPARE(usageRecords(db), 3);
    // Instruments 1 and 2 are free again because their lines are gone. Instrument 3 is still out
    // on registration 2, and 4 was never taken.
    QCOMPARE(offered(db), (QList<int>{1, 2, 4}));
}

void TestMovementRules::search_data()
{
    // Instrument 3 is taken out before each search, so it may not appear in any row, not even when
    // its own number is searched. The text may match any part of the number, name, model or
    // factory number.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("everything") << QString() << QList<int>{1, 2, 4};
    QTest::newRow("model, case ignored") << s("dsz") << QList<int>{1};
    QTest::newRow("management number") << s("cd-0") << QList<int>{2};
    QTest::newRow("factory number") << s("F2010") << QList<int>{4};
    QTest::newRow("name") << s("水准") << QList<int>{1};
    QTest::newRow("an instrument out is not offered") << s("LX-03") << QList<int>{};
    // Taken as a wildcard, "%" would find 1, 2 and 4. No instrument has a percent sign in its
    // texts, so the literal search finds none.
    QTest::newRow("percent taken literally") << s("%") << QList<int>{};
    QTest::newRow("quote taken literally") << s("' OR 1=1 --") << QList<int>{};
}

void TestMovementRules::search()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addInstruments(db);
    addRegistration(db, 1, "DJ-1", "桥梁工区");
    QCOMPARE(MovementStore(db).takeOut(1, 3, kAccount, s("桥梁工区")).outcome, LineWrite::Outcome::Written);
    const MovementStore::ListQuery query = MovementStore(db).inStockQuery(text);
    // The search text travels in the query's parameters, so select and params must be used
    // together. The order is added here to make the list comparable with the row.
    QSqlQuery q = Exec(db, query.select + QStringLiteral(" ORDER BY BianHao"), query.params);
    // Several rows expect an empty list, which a failed query would give as well, so the error has
    // to be ruled out first.
    QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
    QList<int> keys;
    while (q.next())
        keys << q.value(QStringLiteral("BianHao")).toInt();
    QCOMPARE(keys, found);
}

void TestMovementRules::printedRegistration_data()
{
    QTest::addColumn<bool>("borrow");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("secondColumn");
    QTest::addColumn<QString>("firstFooter");
    // The texts are compared exactly, down to the colons: some labels end in the full-width one
    // and others, such as 登记日期 and 借用人, in the ASCII one.
    QTest::newRow("stock") << false << QStringList{s("编号：DJ-1"), s("登记日期:2024-03-05"), s("使用部门：桥梁工区")}
                           << s("出厂编号") << s("借用人:周红霞");
    QTest::newRow("borrow") << true << QStringList{s("工程名称：大桥工程"), s("编号：DJ-1"), s("日期：2024-03-05")}
                            << s("仪器编号") << s("第一责任人：马立新");
}

void TestMovementRules::printedRegistration()
{
    QFETCH(bool, borrow);
    QFETCH(QStringList, header);
    QFETCH(QString, secondColumn);
    QFETCH(QString, firstFooter);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addRegistration(db, 1, "DJ-1", "桥梁工区", "大桥工程");
    const int many = 60;
    for (int i = 1; i <= many; ++i) {
        // Name and factory number are stored with spaces around them so that the trimming can be
        // seen further down. The temporary QByteArray lives until the call has ended, so its
        // pointer stays valid for the insert.
        addInstrument(db, i, QByteArray("YQ-" + QByteArray::number(i)).constData(), "  全站仪  ", "TS-02", " K2327 ");
        MovementLine line;
        line.registrationId = 1;
        line.instrument = i;
        line.takeOut = day(-10);
        // Odd instruments stay out and even ones are returned, so the first printed row has its
        // mark under 出库 and the second under 入库.
        line.returned = i % 2 ? QVariant() : day(-1);
        QCOMPARE(MovementStore(db).writeLine(line, kAccount).outcome, LineWrite::Outcome::Written);
    }
    const MovementWindowDescriptor& window = borrow ? BorrowRegisterWindow() : StockRegisterWindow();
    RegisterList list(window.lines->registers.front(), db);
    QVERIFY(list.open(1));
    // Stands in for the current registration: the report asks for its fields by name through the
    // callback. A name not listed here gives an invalid QVariant, as QHash::value does for a
    // missing key.
    const QHash<QString, QVariant> registration = {
        {s("DengJiNum"), s("DJ-1")},        {s("DengJiRiQi"), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {s("JieYongBuMen"), s("桥梁工区")}, {s("ProjectName"), s("大桥工程")},
        {s("JieYongRen"), s("周红霞")},     {s("ZeRenRen"), s("马立新")}};
    const TableContent content = MovementReportContent(
        window.print, [&](const QString& field) { return registration.value(field); }, *list.records());
    QCOMPARE(content.title, s("仪器设备出入库登记表"));
    QCOMPARE(content.headerTexts, header);
    QCOMPARE(content.footerTexts.value(0), firstFooter);
    QCOMPARE(content.columns.value(1).caption, secondColumn);
    // The two state columns are the last two in both prints, so they are counted from the end; the
    // columns before them differ by window.
    const ReportColumn out = content.columns.value(content.columns.size() - 2);
    const ReportColumn in = content.columns.last();
    QCOMPARE(out.caption, s("出库"));
    QCOMPARE(in.caption, s("入库"));
    QCOMPARE(out.group, s("仪器状态"));
    QCOMPARE(in.group, s("仪器状态"));
    QCOMPARE(content.rows.size(), many);
    // Numbered rows, marks by state, the stock print trims the factory number and name.
    QCOMPARE(content.rows[0].first(), s("1"));
    QCOMPARE(content.rows[59].first(), s("60"));
    QCOMPARE(content.rows[0].mid(content.columns.size() - 2), (QStringList{s("√"), QString()}));
    QCOMPARE(content.rows[1].mid(content.columns.size() - 2), (QStringList{QString(), s("√")}));
    // Columns 1 and 2 of the stock print are factory number and name, so " K2327 " and "  全站仪  "
    // must come out without their spaces. The borrowing print has another second column and is
    // left out here.
    if (!borrow)
        QCOMPARE(content.rows[0].mid(1, 2), (QStringList{s("K2327"), s("全站仪")}));
    // Sixty lines run over several pages, each with the column heads.
    const TableReport report(content);
    // A4 is 210×297, so this page area is 20 smaller each way.
    const QSizeF a4(190, 277);
    QVERIFY(report.pageCount(a4) > 1);
    QCOMPARE(TableReport::pageFooter(1, 2), s("第1页/共2页"));
}

void TestMovementRules::printedCalibrationDates_data()
{
    // The two prints show different dates. The stock print takes the latest record's date plus the
    // period, then the stored due date, then the planned one. The borrowing print takes the latest
    // record's date, then the stored last calibration. With none of these the cell is empty.
    QTest::addColumn<bool>("borrow");
    QTest::addColumn<QString>("stored");           // the instrument's own dates: last calibration, due, planned
    QTest::addColumn<QStringList>("calibrations"); // dates, in the order they were entered
    QTest::addColumn<QString>("printed");
    const QString noneStored = QStringLiteral(",,");
    // Period 12 months: the due date follows the latest record, entered last whatever its date.
    QTest::newRow("stock: due date of the latest calibration")
        << false << noneStored << QStringList{"2024-05-31", "2023-02-28"} << s("2024-02-28");
    QTest::newRow("borrow: date of the latest calibration")
        << true << noneStored << QStringList{"2024-05-31", "2023-02-28"} << s("2023-02-28");
    QTest::newRow("stock: records win over stored dates")
        << false << QStringLiteral("2020-01-01,2021-01-01,2022-06-30") << QStringList{"2024-01-31"} << s("2025-01-31");
    QTest::newRow("borrow: records win over stored dates")
        << true << QStringLiteral("2020-01-01,2021-01-01,") << QStringList{"2024-01-31"} << s("2024-01-31");
    // Both a due date and a planned date are stored here, and the due date wins. The planned one
    // shows only in the next row, where no due date exists.
    QTest::newRow("stock without records: the stored due date")
        << false << QStringLiteral("2020-01-01,2021-01-01,2022-06-30") << QStringList{} << s("2021-01-01");
    QTest::newRow("stock without records: the planned date")
        << false << QStringLiteral(",,2022-06-30") << QStringList{} << s("2022-06-30");
    QTest::newRow("borrow without records: the stored last calibration")
        << true << QStringLiteral("2020-01-01,2021-01-01,") << QStringList{} << s("2020-01-01");
    QTest::newRow("stock, nothing known") << false << noneStored << QStringList{} << QString();
    QTest::newRow("borrow, nothing known") << true << noneStored << QStringList{} << QString();
}

void TestMovementRules::printedCalibrationDates()
{
    QFETCH(bool, borrow);
    QFETCH(QString, stored);
    QFETCH(QStringList, calibrations);
    QFETCH(QString, printed);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    addRegistration(db, 1, "DJ-1", "桥梁工区", "大桥工程");
    addInstrument(db, 7, "YQ-7", "全站仪", "TS-02", "K2327");
    // A second instrument's record must not count.
    addInstrument(db, 8, "YQ-8", "水准仪");
    // split keeps empty parts, so ",," gives three empty texts and thus three dates that are not
    // set.
    const QStringList own = stored.split(QLatin1Char(','));
    const auto date = [](const QString& text) {
        // The null value still has the QDateTime type, so it is bound as a missing date and not as
        // a value without a type.
        return text.isEmpty() ? QVariant(QMetaType(QMetaType::QDateTime))
                              : QVariant(QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0)));
    };
    QString error;
    // There is no WHERE, so instrument 8 gets the same period and dates as 7; the two differ only
    // in their calibration records.
    QVERIFY2(ExecOk(db,
                    QStringLiteral("UPDATE D_YiQiSheBei SET JianDingZhouQi = 12, JianDingRiQi = :last, "
                                   "XiaCiJianDingRiQi = :due, ZhiXingRiQi = :plan"),
                    {{QStringLiteral(":last"), date(own.value(0))},
                     {QStringLiteral(":due"), date(own.value(1))},
                     {QStringLiteral(":plan"), date(own.value(2))}},
                    &error),
             qPrintable(error));
    // Counts up with each record, so the order of the keys is the order of entry, and the highest
    // key marks the latest record.
    int key = 0;
    for (const QString& c : calibrations)
        QVERIFY2(ExecOk(db,
                        QStringLiteral("INSERT INTO C_JianDingRiQi (BianHao, SBBH, JianDingRiQi) VALUES (:k, 7, :d)"),
                        {{QStringLiteral(":k"), ++key}, {QStringLiteral(":d"), date(c)}}, &error),
                 qPrintable(error));
    // Key 99 is higher than any key of instrument 7, so this record would be taken as the latest
    // if the report did not keep to the line's own instrument. Its date, 2010-10-10, appears in no
    // expected result.
    QVERIFY2(ExecOk(db, QStringLiteral("INSERT INTO C_JianDingRiQi (BianHao, SBBH, JianDingRiQi) VALUES (99, 8, :d)"),
                    {{QStringLiteral(":d"), date(QStringLiteral("2010-10-10"))}}, &error),
             qPrintable(error));
    // The report prints lines, so the instrument needs one to appear at all; this makes the single
    // row checked below.
    MovementLine line;
    line.registrationId = 1;
    line.instrument = 7;
    line.takeOut = day(-10);
    QCOMPARE(MovementStore(db).writeLine(line, kAccount).outcome, LineWrite::Outcome::Written);

    const MovementWindowDescriptor& window = borrow ? BorrowRegisterWindow() : StockRegisterWindow();
    RegisterList list(window.lines->registers.front(), db);
    QVERIFY(list.open(1));
    const TableContent content = MovementReportContent(
        window.print, [](const QString&) { return QVariant(); }, *list.records());
    const QString caption = borrow ? s("末次校准时间") : s("计划校准时间");
    // The column is looked up by its caption, as each print has its own. It stays -1 when the
    // caption is missing, and the check after the loop stops the test before the index is used.
    int column = -1;
    for (int c = 0; c < content.columns.size(); ++c)
        if (content.columns[c].caption == caption)
            column = c;
    QVERIFY(column >= 0);
    QCOMPARE(content.rows.size(), 1);
    QCOMPARE(content.rows[0].value(column), printed);
}

// Creates a QCoreApplication only, so a test added here must not open widgets.
QTEST_GUILESS_MAIN(TestMovementRules)
#include "tst_movementrules.moc"

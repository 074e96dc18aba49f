// The instrument import on both engines: the edge cases of reading and
// checking, all or nothing when writing, and the export read back.
#include "ImportWorkbooks.h"
#include "TestDatabase.h"

#include "demo/DemoData.h"
#include "foundation/sheets/Spreadsheet.h"
#include "ledger/InstrumentImport.h"
#include "ledger/InstrumentQuery.h"

#include <QMutex>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <latch>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

using Sheets = QList<TestSheet>;
// Lets a list of sheets travel in a QVariant, as a column of test data and QFETCH require.
Q_DECLARE_METATYPE(Sheets)

namespace {

// The keys are one-based sheet columns: 10 is J, 12 is L, 22 is V. Code and name are put in last
// and win over entries 1 and 3 of the map, which is a copy of the caller's.
QMap<int, QVariant> instrument(const QString& code, const QString& name, QMap<int, QVariant> more = {})
{
    more[1] = code;
    more[3] = name;
    return more;
}

// Adds a category at the top level of the tree. The id is what the tests then hand to prepare() as
// the category to import into.
bool addCategory(const QSqlDatabase& db, int id, const QString& name)
{
    return ExecOk(db, QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (:ID, 0, :Name)"),
                  {{QStringLiteral(":ID"), id}, {QStringLiteral(":Name"), name}});
}

// The table name is pasted into the statement because SQL cannot bind an identifier; callers pass
// fixed names.
int count(const QSqlDatabase& db, const QString& table)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Ordered by the number an instrument gets on import, which counts up from the largest one
// present. The list therefore shows the order in which rows were written, across sheets too.
QStringList codes(const QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT SheBeiBianHao FROM D_YiQiSheBei ORDER BY BianHao"));
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Takes in notes that do not block as well as problems that do, in the order of the plan.
QStringList problemTexts(const ImportPlan& plan)
{
    QStringList out;
    for (const ImportProblem& p : plan.problems)
        out.append(p.text());
    return out;
}

} // namespace

// An import has two steps: prepare() reads and checks a workbook into an ImportPlan, and write()
// stores that plan. The tests look at the plan first, then at the result, then count rows in the
// tables. A stored instrument has one row in D_YiQiSheBei, one in C_JianDingRiQi and one in
// C_JieYongJiLv, so a partial write would show as counts that differ. A plan that was cancelled,
// could not be read or has blocking problems is still handed to write(), which must refuse it by
// itself.
class TestInstrumentImport : public QObject
{
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void storedValues();
    void importingTwiceIsRefusedAsAWhole();
    void failureWhileWritingWritesNothing();
    void sameRowsImportedAtOnce_data();
    void sameRowsImportedAtOnce();
    void cancelWritesNothing();
    void cancelWhileReading();
    void problemsPastTheMostAreCounted();
    void malformedWorkbookIsRefused();
    void xlsWorkbook();
    void exportReadsBack();

private:
    // Gives each workbook its own file name, so a later one does not replace one still in use. The
    // path is empty if writing failed.
    QString writeWorkbook(const Sheets& sheets)
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.xlsx").arg(++m_files));
        return WriteTestWorkbook(path, sheets) ? path : QString();
    }

    // Owns the files written by the tests and removes them when the test object goes.
    QTemporaryDir m_dir;
    int m_files = 0;
};

// Sheet rows count from 4 for the first data row, so the second instrument of a sheet is row 5 in
// the expected texts. As soon as blocking is above 0, the imported list is empty even if other
// rows are good. The problems column also holds notes that do not block, so it can be longer than
// the blocking count.
void TestInstrumentImport::edgeCases_data()
{
    QTest::addColumn<Sheets>("sheets");
    QTest::addColumn<bool>("categoryExists");
    QTest::addColumn<int>("catalogId"); // 0: the root
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QStringList>("problems"); // parts of each problem's text, in order
    QTest::addColumn<int>("blocking");

    // The two closing lines of an exported sheet. They fill columns 1 and 7 but have no name in
    // column 3.
    const QMap<int, QVariant> summary = {{1, QStringLiteral("仪器设备数量统计:2台")},
                                         {7, QStringLiteral("仪器原值汇总:0,300.00元")}};
    const QMap<int, QVariant> maker = {{1, QStringLiteral("制单员：Admin")},
                                       {7, QStringLiteral("打印时间：2024-01-01")}};
    // Reading stops at the summary line, and no note is expected for it, unlike the row with a
    // bare code in the next case.
    QTest::newRow("exported sheet read to its last data row")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表"), instrument("A2", "卡尺"), summary, maker})} << true << 7
        << QStringList{"A1", "A2"} << QStringList{} << 0;
    // Row 5 of “S” has a code but no name, so A3 in row 6 is not read. Sheet “T” is read all the
    // same, and since the note does not block, A1 and B1 are imported.
    QTest::newRow("code without a name ends the sheet")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表"), {{1, QStringLiteral("A2")}}, instrument("A3", "卡尺")}),
                  ImportSheet("T", {instrument("B1", "量块")})}
        << true << 7 << QStringList{"A1", "B1"}
        << QStringList{"工作表“S”第5行：统一编号或仪器名称为空，本工作表读到此行为止；其下第6行起"} << 0;
    QTest::newRow("an empty row ends the sheet")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表"), {}, instrument("A3", "卡尺")})} << true << 7
        << QStringList{"A1"} << QStringList{"工作表“S”第5行"} << 0;
    // “1,234.50” is accepted as a number, so the one problem is that of row 5. It still keeps the
    // good row 4 out.
    QTest::newRow("money with thousands, and not a number")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表", {{10, QStringLiteral("1,234.50")}}),
                                    instrument("A2", "卡尺", {{10, QStringLiteral("abc")}})})}
        << true << 7 << QStringList{} << QStringList{"工作表“S”第5行 J列(原值(元))：“abc”"} << 1;
    // A sheet without rows gives no problem and does not stop the sheets after it.
    QTest::newRow("first sheet without rows")
        << Sheets{ImportSheet("空", {}), ImportSheet("S", {instrument("A1", "万用表")})} << true << 7
        << QStringList{"A1"} << QStringList{} << 0;
    // Codes must differ across the whole workbook, not just within a sheet. The problem belongs to
    // the later row and names the place of the earlier one.
    QTest::newRow("duplicate code within the file")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表")}), ImportSheet("T", {instrument("A1", "卡尺")})} << true
        << 7 << QStringList{} << QStringList{"工作表“T”第4行 A列(统一编号)：统一编号“A1”与工作表“S”第4行重复"} << 1;
    // 51 characters is one past the limit, and 30 February is well formed but does not exist. Both
    // cells are in one row, yet blocking is 2: it counts problems, not rows.
    QTest::newRow("bad date and too long text")
        << Sheets{ImportSheet(
               "S",
               {instrument("A1", "万用表", {{22, QStringLiteral("2024-02-30")}, {12, QString(51, QLatin1Char('x'))}})})}
        << true << 7 << QStringList{}
        << QStringList{"L列(生产厂家)：有51个字符，最多50个", "V列(检定日期)：“2024-02-30”不是日期"} << 2;
    // With the root chosen, the instrument is stored with CatalogID 0; it is enough that some
    // category exists.
    QTest::newRow("root selected with categories") << Sheets{ImportSheet("S", {instrument("A1", "万用表")})} << true
                                                   << 0 << QStringList{"A1"} << QStringList{} << 0;
    // The row itself is fine; what blocks is the category tree having nothing in it.
    QTest::newRow("root selected without categories")
        << Sheets{ImportSheet("S", {instrument("A1", "万用表")})} << false << 0 << QStringList{}
        << QStringList{"请右击目录树增加仪器类别！"} << 1;
    // An empty plan is no failure here: write() returns no error and 0 written. Telling the user
    // about it is left to the caller.
    QTest::newRow("nothing to import") << Sheets{ImportSheet("S", {})} << true << 7 << QStringList{} << QStringList{}
                                       << 0;
}

void TestInstrumentImport::edgeCases()
{
    QFETCH(Sheets, sheets);
    QFETCH(bool, categoryExists);
    QFETCH(int, catalogId);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, problems);
    QFETCH(int, blocking);
    TARVEX_SHARED_TEST_DB(tdb);
    // Id 7 is the one the data rows name as catalogId.
    if (categoryExists)
        QVERIFY(addCategory(tdb.db(), 7, QStringLiteral("电学")));
    const QString path = writeWorkbook(sheets);
    QVERIFY(!path.isEmpty());

    InstrumentImport import(tdb.db());
    import.setAccount(QStringLiteral("Admin"));
    const ImportPlan plan = import.prepare(path, catalogId);
    // Stays empty even in the cases with problems: this error means that the workbook as a whole
    // could not be read, while faults in its rows are in plan.problems.
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    const QStringList texts = problemTexts(plan);
    // Compared before the loop, so that texts[i] stays within the list and an unexpected extra
    // problem fails the test.
    QCOMPARE(texts.size(), problems.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(texts[i].contains(problems[i]), qPrintable(texts[i]));
    QCOMPARE(plan.blockingCount(), blocking);

    // Called for blocked plans too, because the refusal has to come from write() itself and not
    // just from a disabled button.
    const ImportResult result = import.write(plan);
    if (blocking) {
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 0);
        return;
    }
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.written, imported.size());
    QCOMPARE(codes(tdb.db()), imported);
    // These sheets carry little more than codes and names, and still each instrument gets one
    // record in both side tables: A1 and A2 give 2 and 2.
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JianDingRiQi")), imported.size());
    QCOMPARE(ScalarValue(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM C_JieYongJiLv WHERE JiLvType = 1")).toInt(),
             imported.size());
    // MIN over an empty table is null and would read as 0, hence the check that something was
    // imported.
    if (!imported.isEmpty())
        QCOMPARE(ScalarValue(tdb.db(), QStringLiteral("SELECT MIN(CatalogID) FROM D_YiQiSheBei")).toInt(), catalogId);
}

// Follows one fully filled row into the three tables it is spread over, to pin down which column
// ends up in which field.
void TestInstrumentImport::storedValues()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 3, QStringLiteral("长度")));
    // A number already in use, so that the new instrument's has something to follow.
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiMingCheng) VALUES (41, 'x')")));
    // Dates come in as a real date and as text in five notations, money as text with a thousands
    // separator, and the check interval in column 21 as a number. All of them must be understood
    // in one row.
    const QString path = writeWorkbook({ImportSheet("S", {instrument("A1", "万用表",
                                                                     {{2, QStringLiteral("G-7")},
                                                                      {9, QDate(2020, 5, 6)},
                                                                      {10, QStringLiteral("1,234.50")},
                                                                      {11, QStringLiteral("2021年3月4日")},
                                                                      {16, QStringLiteral("设备科")},
                                                                      {17, QStringLiteral("计量室")},
                                                                      {18, QStringLiteral("张三")},
                                                                      {19, QStringLiteral("2024/1/2 08:30")},
                                                                      {20, QStringLiteral("010-1234")},
                                                                      {21, 12},
                                                                      {22, QStringLiteral("2024.1.31")},
                                                                      {23, QStringLiteral("2025-01-30")},
                                                                      {24, QStringLiteral("ZS-1")},
                                                                      {25, QStringLiteral("省计量院")},
                                                                      {26, QStringLiteral("合格")},
                                                                      {27, QStringLiteral("准用")},
                                                                      {28, QStringLiteral("李四")}})})});
    InstrumentImport import(tdb.db());
    import.setAccount(QStringLiteral("王五"));
    const ImportPlan plan = import.prepare(path, 3);
    QVERIFY2(!plan.hasBlockingProblems(), qPrintable(problemTexts(plan).join('\n')));
    const ImportResult result = import.write(plan);
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));

    QSqlQuery q = Exec(tdb.db(), QStringLiteral("SELECT * FROM D_YiQiSheBei WHERE SheBeiBianHao = 'A1'"));
    QVERIFY(q.next());
    QCOMPARE(q.value("BianHao").toInt(), 42); // the next number after the largest
    QCOMPARE(q.value("CatalogID").toInt(), 3);
    QCOMPARE(q.value("GuZiBianHao").toString(), QStringLiteral("G-7"));
    QCOMPARE(q.value("DanJia").toDouble(), 1234.5);
    QCOMPARE(ToDateTime(q.value("ShengChanRiQi")).date(), QDate(2020, 5, 6));
    QCOMPARE(ToDateTime(q.value("GouRuRiQi")).date(), QDate(2021, 3, 4));
    // Column 16. Column 17 fills ShiYouBuMen on the next line and JieYongBuMen of the borrowing
    // record as well, so a change to that column has two places to follow.
    QCOMPARE(q.value("PeiShuDanWei").toString(), QStringLiteral("设备科"));
    QCOMPARE(q.value("ShiYouBuMen").toString(), QStringLiteral("计量室"));
    QCOMPARE(q.value("JianDingZhouQi").toInt(), 12);
    // Date and result of the check are kept twice, here on the instrument and again in its
    // C_JianDingRiQi record below.
    QCOMPARE(ToDateTime(q.value("JianDingRiQi")).date(), QDate(2024, 1, 31));
    QCOMPARE(q.value("JianDingJieGuo").toString(), QStringLiteral("合格"));
    // Taken from setAccount(), not from the sheet.
    QCOMPARE(q.value("LuRuYuan").toString(), QStringLiteral("王五"));
    QCOMPARE(ToDateTime(q.value("LuRuRiQi")).date(), QDate::currentDate());
    QVERIFY(q.value("JiLiang").toBool());
    QVERIFY(!q.value("IsNoInfoCar").toBool());
    QVERIFY(!q.value("IsNoCheck").toBool());
    // Column 23 says 2025-01-30, but that date is not stored here. The due date checked further
    // down is 2025-01-31, twelve months after the check of 2024-01-31, so it comes from the check
    // date and the interval and not from the sheet.
    QVERIFY(q.value("XiaCiJianDingRiQi").isNull());

    // SBBH holds the instrument's BianHao, here 42, and not its code A1.
    q = Exec(tdb.db(), QStringLiteral("SELECT * FROM C_JianDingRiQi WHERE SBBH = 42"));
    QVERIFY(q.next());
    QCOMPARE(ToDateTime(q.value("JianDingRiQi")).date(), QDate(2024, 1, 31));
    QCOMPARE(q.value("ZhengShuBianHao").toString(), QStringLiteral("ZS-1"));
    QCOMPARE(q.value("JianDingDanWei").toString(), QStringLiteral("省计量院"));
    QCOMPARE(q.value("JianDingJieGuo").toString(), QStringLiteral("合格"));
    QCOMPARE(q.value("JianDingJieLun").toString(), QStringLiteral("准用"));
    QCOMPARE(q.value("JianDingRen").toString(), QStringLiteral("李四"));
    // The stored due date follows the imported record in the same transaction.
    QCOMPARE(
        ToDateTime(ScalarValue(tdb.db(), QStringLiteral("SELECT DueJianDingRiQi FROM D_YiQiSheBei WHERE BianHao = 42")))
            .date(),
        QDate(2025, 1, 31));

    q = Exec(tdb.db(), QStringLiteral("SELECT * FROM C_JieYongJiLv WHERE SBBH = 42"));
    QVERIFY(q.next());
    QCOMPARE(q.value("JiLvType").toInt(), 1);
    QCOMPARE(q.value("JieYongBuMen").toString(), QStringLiteral("计量室"));
    QCOMPARE(q.value("JieYongRen").toString(), QStringLiteral("张三"));
    QCOMPARE(q.value("JieYongLinkmanTel").toString(), QStringLiteral("010-1234"));
    // Compared with its time, unlike the dates above: the text “2024/1/2 08:30” must keep its hour
    // and minute.
    QCOMPARE(ToDateTime(q.value("JieYongRiQi")), QDateTime(QDate(2024, 1, 2), QTime(8, 30)));
    QVERIFY(q.value("GuiHuanRiQi").isNull());
}

// The second check runs after the first import was committed, so it finds both codes in the
// database and reports one blocking problem for each.
void TestInstrumentImport::importingTwiceIsRefusedAsAWhole()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    const QString path = writeWorkbook({ImportSheet("S", {instrument("A1", "万用表"), instrument("A2", "卡尺")})});
    InstrumentImport import(tdb.db());
    QCOMPARE(import.write(import.prepare(path, 1)).written, 2);

    const ImportPlan again = import.prepare(path, 1);
    QCOMPARE(again.blockingCount(), 2);
    QCOMPARE(again.problems.first().text(),
             QStringLiteral("工作表“S”第4行 A列(统一编号)：统一编号“A1”在数据库中已存在"));
    // Neither row may be stored a second time, nor may the first import's rows be replaced; the
    // counts of 2 below cover both.
    QVERIFY(!import.write(again).error.isEmpty());
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 2);
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JianDingRiQi")), 2);
}

// The order of steps is the point here. The plan is made while A3 is still free, then A3 is taken,
// so the clash shows up only during write(). By then A1 and A2 come before it in the plan, and
// they must be undone along with it.
void TestInstrumentImport::failureWhileWritingWritesNothing()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    const QString path = writeWorkbook(
        {ImportSheet("S", {instrument("A1", "万用表"), instrument("A2", "卡尺"), instrument("A3", "量块")})});
    InstrumentImport import(tdb.db());
    const ImportPlan plan = import.prepare(path, 1);
    QCOMPARE(plan.problems.size(), 0);
    // Another user stores the third code after the check.
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng) "
                                            "VALUES (100, 'A3', 'other')")));
    const ImportResult result = import.write(plan);
    QCOMPARE(result.written, 0);
    // A3 is the third instrument, so it stands in sheet row 4 + 2 = 6.
    QVERIFY2(result.error.contains(QStringLiteral("工作表“S”第6行(统一编号“A3”)")), qPrintable(result.error));
    // The refusal names the sheet's column in the program's words; the engine's go to the log.
    QVERIFY2(result.error.count(QStringLiteral("统一编号")) >= 2, qPrintable(result.error));
    for (const char* engineWords : {"UNIQUE", "unique", "duplicate", "constraint"})
        QVERIFY2(!result.error.contains(QLatin1String(engineWords)), qPrintable(result.error));
    // The A3 left over is the other user's row, inserted without any side records, which is why
    // both side tables must be empty.
    QCOMPARE(codes(tdb.db()), QStringList{"A3"});
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JianDingRiQi")), 0);
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JieYongJiLv")), 0);
}

// The number of rows must not change what the loser is told: with 120 rows the refusal still has
// to single out C1 in row 4.
void TestInstrumentImport::sameRowsImportedAtOnce_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 1;
    QTest::newRow("rows past a batch") << 120;
}

// Two users check the same workbook, both find nothing in the way, and write at
// once: one imports every row, the other nothing, told which code is taken in
// the import's own words.
void TestInstrumentImport::sameRowsImportedAtOnce()
{
    QFETCH(int, rows);
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    QList<QMap<int, QVariant>> data;
    for (int i = 1; i <= rows; ++i)
        data << instrument(QStringLiteral("C%1").arg(i), QStringLiteral("万用表"));
    const QString path = writeWorkbook({ImportSheet("S", data)});

    constexpr int users = 2;
    // Holds both threads back until each has finished prepare(). Without it one could commit
    // before the other checks, and the clash would be found by the check and not by write().
    std::latch checked(users);
    QMutex mutex;
    QList<ImportResult> results;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int c = 0; c < users; ++c) {
        // Everything is shared by reference except c, which is copied because the loop changes it
        // while the thread may already be running.
        threads.emplace_back(QThread::create([&, c] {
            // Qt allows a connection to be used only in the thread that made it, so each thread
            // opens one under its own name.
            const QString name = QStringLiteral("importer%1").arg(c);
            ConnectionParams params = tdb.params();
            // Twenty seconds of patience, so the second writer waits for the first to finish and
            // then meets the taken code, and does not give up on a locked database.
            params.busyTimeoutMs = 20000;
            ImportResult result;
            QString error;
            if (!OpenDatabase(params, name, &error)) {
                result.error = error;
                // A thread that cannot connect counts itself off without waiting; otherwise the
                // other one would wait at the latch forever.
                checked.count_down();
            } else {
                {
                    // The false keeps Qt from opening the connection again, as OpenDatabase() has
                    // just done so.
                    InstrumentImport import(QSqlDatabase::database(name, false));
                    const ImportPlan plan = import.prepare(path, 1);
                    checked.arrive_and_wait();
                    // If the check did find a problem, nothing is written and the text set below
                    // makes the comparison of the loser's error fail, so a lost race cannot pass
                    // unnoticed.
                    result = plan.problems.isEmpty() ? import.write(plan) : ImportResult{};
                    if (!plan.problems.isEmpty())
                        result.error = QStringLiteral("the check saw the other import");
                }
                // Comes after the inner block so that the import and the connection handle given
                // to it are gone; Qt warns when a connection is removed while still in use.
                CloseDatabase(name);
            }
            // Both threads append to the same list.
            QMutexLocker lock(&mutex);
            results << result;
        }));
        threads.back()->start();
    }
    // All threads have to end before the results are read, which then needs no lock, and before
    // the locals they refer to go out of scope.
    for (auto& thread : threads)
        thread->wait();

    QCOMPARE(results.size(), users);
    // Either thread may win. If neither wrote anything, results[1] is taken as the winner and the
    // next comparison fails with 0 written.
    const ImportResult& winner = results[0].written ? results[0] : results[1];
    const ImportResult& loser = results[0].written ? results[1] : results[0];
    QCOMPARE(winner.written, rows);
    QVERIFY2(winner.error.isEmpty(), qPrintable(winner.error));
    QCOMPARE(loser.written, 0);
    // Both workbooks start with C1 in row 4, so that is the first code the loser finds taken. The
    // text is compared whole, which also keeps the engine's own wording out.
    QCOMPARE(loser.error, QStringLiteral("工作表“S”第4行(统一编号“C1”)无法导入：统一编号“C1”在数据库中已存在\n"
                                         "没有导入任何仪器。"));
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), rows);
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JianDingRiQi")), rows);
}

// The progress callback stops the import by returning false, here from the first report of 50 rows
// or more. Rows already sent to the database by then must be rolled back.
void TestInstrumentImport::cancelWritesNothing()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    QList<QMap<int, QVariant>> rows;
    for (int i = 1; i <= 120; ++i)
        rows.append(instrument(QStringLiteral("C%1").arg(i), QStringLiteral("仪器")));
    InstrumentImport import(tdb.db());
    const ImportPlan plan = import.prepare(writeWorkbook({ImportSheet("S", rows)}), 1);
    QCOMPARE(plan.rows.size(), 120);
    QList<int> seen;
    const ImportResult result = import.write(plan, [&](int done, int total) {
        seen.append(done);
        // A wrong total would stop the import at its first report, and the checks on seen would
        // then fail.
        return done < 50 && total == 120;
    });
    QVERIFY(result.cancelled);
    QCOMPARE(result.written, 0);
    QVERIFY(seen.size() >= 2);
    // The last report lies between 50 and 119, so writing stopped where it was told to and did not
    // run on to the end.
    QVERIFY(seen.last() >= 50 && seen.last() < 120);
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 0);
    QCOMPARE(count(tdb.db(), QStringLiteral("C_JieYongJiLv")), 0);
}

// The plan lists MaxProblems problems and then one closing entry that counts the rest. With 37
// extra rows and two repeated codes, 39 are left over: the list has MaxProblems + 1 entries, while
// blockingCount() is still the full MaxProblems + 39.
void TestInstrumentImport::problemsPastTheMostAreCounted()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    // Every row with a date that does not read, and the first row's code twice more.
    const int extra = 37;
    QList<QMap<int, QVariant>> rows;
    for (int i = 1; i <= ImportPlan::MaxProblems + extra; ++i)
        rows.append(instrument(QStringLiteral("C%1").arg(i), QStringLiteral("仪器"), {{9, QStringLiteral("明天")}}));
    // These two have no date, so the repeated code is their only problem. The first C1 is not
    // counted as a repeat, which makes 2 more problems and not 3.
    rows.append(instrument(QStringLiteral("C1"), QStringLiteral("仪器")));
    rows.append(instrument(QStringLiteral("C1"), QStringLiteral("仪器")));
    InstrumentImport import(tdb.db());
    const ImportPlan plan = import.prepare(writeWorkbook({ImportSheet("S", rows)}), 1);
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    QCOMPARE(plan.rows.size(), ImportPlan::MaxProblems + extra + 2);
    QCOMPARE(plan.blockingCount(), ImportPlan::MaxProblems + extra + 2);
    QCOMPARE(plan.problems.size(), ImportPlan::MaxProblems + 1);
    const ImportProblem& last = plan.problems.last();
    // The closing entry is a note; were it blocking, blockingCount() would be one too high.
    QVERIFY(!last.blocking);
    QVERIFY2(last.text().contains(QStringLiteral("另有%1个问题").arg(extra + 2)), qPrintable(last.text()));
    // The listed ones are the first rows' problems, in order.
    QCOMPARE(plan.problems.first().row, kImportFirstRow);
    // Every row up to here has exactly one problem, so the problem's index and its row move
    // together.
    QCOMPARE(plan.problems[ImportPlan::MaxProblems - 1].row, kImportFirstRow + ImportPlan::MaxProblems - 1);
    QVERIFY(!import.write(plan).error.isEmpty());
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 0);
}

// Stops at the first report of 100 rows or more out of 300. The rows read until then are dropped
// and not kept as a shorter plan, which could be mistaken for the whole workbook.
void TestInstrumentImport::cancelWhileReading()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QList<QMap<int, QVariant>> rows;
    for (int i = 1; i <= 300; ++i)
        rows.append(instrument(QStringLiteral("C%1").arg(i), QStringLiteral("仪器")));
    InstrumentImport import(tdb.db());
    const ImportPlan plan =
        import.prepare(writeWorkbook({ImportSheet("S", rows)}), 0, [](int done, int) { return done < 100; });
    QVERIFY(plan.cancelled);
    QVERIFY(plan.rows.isEmpty());
    // A cancelled plan is refused with an error, although an empty one from a sheet without rows
    // is accepted.
    QVERIFY(!import.write(plan).error.isEmpty());
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 0);
}

// Row 4 is complete and holds a code and a name; the row after it is opened and never closed. The
// workbook must be refused as a whole, without offering the row that could be read.
void TestInstrumentImport::malformedWorkbookIsRefused()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    const QString path = m_dir.filePath(QStringLiteral("broken.xlsx"));
    QVERIFY(WriteZip(path, MinimalXlsx("<worksheet><sheetData><row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>A1</t>"
                                       "</is></c><c r=\"C4\" t=\"inlineStr\"><is><t>表</t></is></c></row><row>"
                                       "</sheetData></worksheet>")));
    InstrumentImport import(tdb.db());
    const ImportPlan plan = import.prepare(path, 1);
    QVERIFY2(plan.error.contains(QStringLiteral("工作表“Sheet1”的内容有误")), qPrintable(plan.error));
    QVERIFY(plan.rows.isEmpty());
    QVERIFY(!import.write(plan).error.isEmpty());
    QCOMPARE(count(tdb.db(), QStringLiteral("D_YiQiSheBei")), 0);
}

void TestInstrumentImport::xlsWorkbook()
{
    TARVEX_SHARED_TEST_DB(tdb);
    QVERIFY(addCategory(tdb.db(), 1, QStringLiteral("电学")));
    InstrumentImport import(tdb.db());
    const ImportPlan plan = import.prepare(QStringLiteral(TARVEX_IMPORT_DATA "/instruments.xls"), 1);
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    QVERIFY2(plan.problems.isEmpty(), qPrintable(problemTexts(plan).join('\n')));
    // The empty sheet keeps its place in the list, so the sheet with data has index 1 in
    // rowsOfSheet().
    QCOMPARE(plan.sheets, QStringList({QStringLiteral("空表"), QStringLiteral("仪器")}));
    QCOMPARE(plan.rowsOfSheet(0), 0);
    QCOMPARE(plan.rowsOfSheet(1), 2);
    QCOMPARE(import.write(plan).written, 2);
    // Ordered by code, so the rows come in a fixed order whatever numbers the import gave them.
    QSqlQuery q = Exec(tdb.db(), QStringLiteral("SELECT SheBeiBianHao, DanJia, ShengChanRiQi, JianDingRiQi "
                                                "FROM D_YiQiSheBei ORDER BY SheBeiBianHao"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 1234.5);
    QCOMPARE(ToDateTime(q.value(2)).date(), QDate(2020, 5, 6));
    QCOMPARE(ToDateTime(q.value(3)).date(), QDate(2024, 1, 31));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("X-002"));
    QCOMPARE(q.value(1).toDouble(), 1000.25);
    QCOMPARE(ToDateTime(q.value(2)).date(), QDate(2019, 7, 8));
    QCOMPARE(ToDateTime(q.value(3)).date(), QDate(2024, 2, 29));
}

// Goes full circle: demo data in one database, the export sheet written from it, that sheet
// imported into a second database, and the two compared through the same view. A column moved or
// reformatted on one side alone shows up here.
void TestInstrumentImport::exportReadsBack()
{
    TARVEX_SHARED_TEST_DB(source);
    DemoOptions options;
    options.instruments = 40;
    // A fixed day, so the dates in the demo data do not depend on when the test runs.
    options.today = QDate(2026, 6, 15);
    DemoCounts counts;
    QString error;
    QVERIFY2(GenerateDemoData(source.db(), options, &counts, &error), qPrintable(error));

    // The query window's list sheet of every instrument.
    InstrumentQueryStatement statement;
    QueryTotals totals;
    // The row source gets a pointer to this query, so it must stay alive and untouched until the
    // sheet is written.
    QSqlQuery rows(source.db());
    QVERIFY2(BuildInstrumentQuery(source.db(), {}, &statement, &error), qPrintable(error));
    QVERIFY2(ReadQueryTotals(source.db(), statement, &totals, &error), qPrintable(error));
    QVERIFY2(OpenQueryRows(source.db(), statement, QueryReadOrder({}, statement), &rows, &error), qPrintable(error));
    const QString path = m_dir.filePath(QStringLiteral("export.xlsx"));
    const SheetResult written = WriteSpreadsheet(path, QuerySheetSettings(totals, QStringLiteral("Admin"), {}),
                                                 QueryRowSource(&rows, InstrumentQueryColumns()));
    QVERIFY2(written.ok, qPrintable(written.error));

    // Both databases are open together, hence a connection name of its own for the second.
    TARVEX_OPEN_TEST_DB(target, true, QStringLiteral("import_target"));
    QVERIFY(addCategory(target.db(), 1, QStringLiteral("导入")));
    InstrumentImport import(target.db());
    const ImportPlan plan = import.prepare(path, 1);
    QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
    // The closing lines of the real export must end the reading without so much as a note.
    QVERIFY2(plan.problems.isEmpty(), qPrintable(problemTexts(plan).join('\n')));
    QCOMPARE(import.write(plan).written, counts.instruments);

    // BianHao and the category are left out: the target numbers its instruments itself and puts
    // them all in the category chosen for the import.
    const QStringList fields = {"SheBeiBianHao",
                                "GuZiBianHao",
                                "SheBeiMingCheng",
                                "SheBeiPinPai",
                                "ChuChangBianHao",
                                "XingHaoGuiGe",
                                "JingDu",
                                "SheBeiDengJi",
                                "ShengChanRiQi",
                                "DanJia",
                                "GouRuRiQi",
                                "ShengChanChangJia",
                                "SheBeiZhuangTai",
                                "CunFanWeiZi",
                                "PeiShuDanWei",
                                "JieYongBuMen",
                                "JieYongRen",
                                "JieYongRiQi",
                                "JieYongLinkmanTel",
                                "JianDingZhouQi",
                                "JianDingRiQi",
                                "XiaCiJianDingRiQi",
                                "ZhengShuBianHao",
                                "JianDingDanWei",
                                "JianDingJieGuo",
                                "JianDingJieLun",
                                "JianDingRen"};
    // Sorted by code, the key both sides share, so that the two queries can be walked in step.
    const QString select =
        QStringLiteral("SELECT %1 FROM v_YiQiSheBei ORDER BY SheBeiBianHao").arg(fields.join(QStringLiteral(", ")));
    QSqlQuery before = Exec(source.db(), select);
    QSqlQuery after = Exec(target.db(), select);
    int compared = 0;
    while (before.next()) {
        QVERIFY(after.next());
        for (int i = 0; i < fields.size(); ++i) {
            QVariant a = before.value(i);
            QVariant b = after.value(i);
            if (fields[i].endsWith(QLatin1String("RiQi"))) {
                // The sheet shows days.
                a = ToDateTime(a).date();
                b = ToDateTime(b).date();
            } else if (fields[i] == QLatin1String("DanJia") || fields[i] == QLatin1String("JianDingZhouQi")) {
                a = a.isNull() ? QVariant() : QVariant(a.toDouble());
                b = b.isNull() ? QVariant() : QVariant(b.toDouble());
            } else {
                // As strings, null and empty text are equal, which is wanted here because an empty
                // cell cannot tell them apart.
                a = a.toString();
                b = b.toString();
            }
            QVERIFY2(a == b, qPrintable(QStringLiteral("%1 of %2: %3 / %4")
                                            .arg(fields[i], before.value(0).toString(), a.toString(), b.toString())));
        }
        ++compared;
    }
    // Catches instruments the target has beyond those of the source.
    QVERIFY(!after.next());
    // Without this, two empty views would pass, as the loop would not run at all.
    QCOMPARE(compared, counts.instruments);
}

// No test here opens a window, so the application runs without a display.
QTEST_GUILESS_MAIN(TestInstrumentImport)
#include "tst_instrumentimport.moc"

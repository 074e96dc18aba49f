/*
 * Runs the reminders command in-process against a test database and checks its exit status, its
 * printed text and its error text. The cases that list reminders seed instruments through the
 * fixture helpers, put the database arguments in front of their own, and compare the Result that
 * runReminders() hands back. One database serves the whole class, and init() empties it and
 * restores a 30-day setting before each test and each data row. Due dates are counted from today,
 * because the command measures from the current date.
 */
#include "CliRun.h"
#include "ReminderFixtures.h"
#include "TestDatabase.h"

#include "cli/RemindersCommand.h"

#include <QTemporaryDir>
#include <memory>

using namespace tarvex;
using namespace reminders_fixture;
using tarvex::test::CliDatabaseArgs;
using tarvex::test::TestEngine;

namespace {

struct Result
{
    // Differs from the four documented statuses 0 to 3, so an unset status cannot pass for a real
    // one.
    int rc = -1;
    QString out;
    QString err;
};

Result runReminders(const QStringList& args)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The list begins with a program name, as argv does, so the caller's arguments start at index
    // 1.
    r.rc = RunRemindersCommand(QStringList{QStringLiteral("tarvex-cli reminders")} + args, out, err);
    out.flush();
    err.flush();
    return r;
}

// Gives the date in the form the command prints, so day(-5) can be placed straight into an
// expected line for an item five days overdue.
QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

class TestRemindersCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void exitStatus_data();
    void exitStatus();
    void textListsEverySection();
    void csvOneTable();
    void badArguments_data();
    void badArguments();
    void unreachableDatabase();
    void helpTellsExitStatuses();

private:
    std::unique_ptr<test::TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestRemindersCli::initTestCase()
{
    // The first argument asks for the program's tables; unreachableDatabase() passes false to get
    // a database without them.
    m_db = std::make_unique<test::TestDatabase>(true, QString::fromLatin1(MainConnectionName));
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    // No configuration file is ever read from the build folder.
    m_home = std::make_unique<QTemporaryDir>();
    // The folder belongs to m_home, which must stay alive as long as the variable points at it.
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestRemindersCli::init()
{
    clearAll();
    // A default for the tests that do not care; exitStatus() overwrites it with the value of its
    // data row.
    setWakeDays(30);
}

void TestRemindersCli::cleanupTestCase()
{
    qunsetenv("TARVEX_HOME");
    m_db.reset();
}

// The expected status is 3 when something is due and 0 when nothing is. The rows sit on the edges
// of the window: with a setting of 30, a date 30 days ahead is inside it and one 31 days ahead is
// not. An explicit --days wins over the stored setting.
void TestRemindersCli::exitStatus_data()
{
    QTest::addColumn<QVariant>("wakeDays"); // the settings row; null: none
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("dueIn"); // the one instrument's calibration, days from today
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<int>("rc");

    const QVariant none;
    QTest::newRow("due in 30, settings 30") << QVariant(30) << QStringList{} << 30 << kNoState << 3;
    QTest::newRow("due in 31, settings 30") << QVariant(30) << QStringList{} << 31 << kNoState << 0;
    QTest::newRow("due in 10, settings 5") << QVariant(5) << QStringList{} << 10 << kNoState << 0;
    QTest::newRow("due in 10, --days 10 over settings 5")
        << QVariant(5) << QStringList{"--days", "10"} << 10 << kNoState << 3;
    // With no stored setting the command falls back to 30 days, unlike the reminder window, which
    // then looks 0 days ahead.
    QTest::newRow("no settings row: 30 days") << none << QStringList{} << 30 << kNoState << 3;
    // Zero days reaches to the end of today, so tomorrow's date is outside.
    QTest::newRow("--days 0, due tomorrow") << QVariant(30) << QStringList{"--days", "0"} << 1 << kNoState << 0;
    QTest::newRow("overdue is always due") << QVariant(30) << QStringList{"--days", "0"} << -100 << kNoState << 3;
    // The date passed yesterday, yet this state takes the instrument out of the reminders, so the
    // status is 0.
    QTest::newRow("excluded state") << QVariant(30) << QStringList{} << -1 << QVariant(QStringLiteral("报废")) << 0;
    QTest::newRow("csv, nothing due") << QVariant(30) << QStringList{"--format", "csv"} << 40 << kNoState << 0;
}

void TestRemindersCli::exitStatus()
{
    QFETCH(QVariant, wakeDays);
    QFETCH(QStringList, args);
    QFETCH(int, dueIn);
    QFETCH(QVariant, state);
    QFETCH(int, rc);

    setWakeDays(wakeDays);
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(dueIn)), state);
    const Result r = runReminders(CliDatabaseArgs(*m_db) + args);
    // Status 3 is a normal answer, not a failure, so the error stream must stay empty for it too.
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(r.rc, rc);
    // Ties the status to the text: the instrument is printed exactly when the status says
    // something is due.
    QCOMPARE(r.out.contains(QStringLiteral("YQ-1")), rc == RemindersSomethingDue);
}

void TestRemindersCli::textListsEverySection()
{
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(3)), QStringLiteral("在用"));
    addDue(ReminderKind::Calibration, QStringLiteral("YQ-2"), QVariant(dayAt(-3)));
    addDue(ReminderKind::PeriodicCheck, QStringLiteral("YQ-3"), QVariant(dayAt(5)));
    addDue(ReminderKind::Accessory, QStringLiteral("YQ-4"), QVariant(dayAt(-5)));

    // The 7 days given here replace the 30 stored by init(), and both the date line and the
    // headings must show 7.
    const Result r = runReminders(CliDatabaseArgs(*m_db) + QStringList{"--days", "7"});
    QCOMPARE(r.rc, int(RemindersSomethingDue));
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("日期: %1  提醒周期: 7 天").arg(day(0)));
    const auto sectionAt = [&](const QString& heading) { return lines.indexOf(heading); };
    const int calAhead = sectionAt(QStringLiteral("仪器检定提醒 - 未来7天内到期仪器: 1 条记录"));
    const int calOver = sectionAt(QStringLiteral("仪器检定提醒 - 过期仪器: 1 条记录"));
    const int chkAhead = sectionAt(QStringLiteral("期间核查提醒 - 未来7天内到期核查: 1 条记录"));
    const int chkOver = sectionAt(QStringLiteral("期间核查提醒 - 过期核查: 0 条记录"));
    const int accAhead = sectionAt(QStringLiteral("附件检定提醒 - 未来7天内到期附件: 0 条记录"));
    const int accOver = sectionAt(QStringLiteral("附件检定提醒 - 过期附件: 1 条记录"));
    QVERIFY2(calAhead > 0 && calAhead < calOver && calOver < chkAhead && chkAhead < chkOver && chkOver < accAhead &&
                 accAhead < accOver,
             qPrintable(r.out));
    // Below each heading comes a line of captions and then the records, hence +1 and +2 from the
    // heading's index.
    QCOMPARE(lines.value(calAhead + 1),
             QStringLiteral("仪器编号\t仪器名称\t仪器状态\t下次检定日期\t检定单位\t现使用单位\t存放位置"));
    QCOMPARE(lines.value(calAhead + 2),
             QStringLiteral("YQ-1\t全站仪 YQ-1\t在用\t%1\t省计量院\t计量室\t仪器库房").arg(day(3)));
    QVERIFY(lines.value(calOver + 2).startsWith(QStringLiteral("YQ-2\t")));
    // section() counts from 0, so 3 is the fourth column, whose caption differs between checks and
    // calibrations.
    QCOMPARE(lines.value(chkAhead + 1).section(QLatin1Char('\t'), 3, 3), QStringLiteral("下次核查日期"));
    QVERIFY(lines.value(chkAhead + 2).startsWith(QStringLiteral("YQ-3\t")));
    QCOMPARE(lines.value(accOver + 1).section(QLatin1Char('\t'), 2, 2), QStringLiteral("附件名称"));
    // Accessory records carry the accessory's name in the third column, where instruments show
    // their state.
    QCOMPARE(lines.value(accOver + 2),
             QStringLiteral("YQ-4\t全站仪 YQ-4\t三脚架\t%1\t省计量院\t计量室\t仪器库房").arg(day(-5)));
}

void TestRemindersCli::csvOneTable()
{
    const int first = addDue(ReminderKind::Calibration, QStringLiteral("YQ-1"), QVariant(dayAt(0)));
    // Puts both a quote and a comma into one field, the two characters that force CSV quoting.
    run(QStringLiteral("UPDATE D_YiQiSheBei SET CunFanWeiZi = :w WHERE BianHao = :b"),
        {{QStringLiteral(":w"), QStringLiteral("库房 \"A\", 2号柜")}, {QStringLiteral(":b"), first}});
    addDue(ReminderKind::Accessory, QStringLiteral("YQ-2"), QVariant(dayAt(2)));

    const Result r = runReminders(CliDatabaseArgs(*m_db) + QStringList{"--format", "csv"});
    QCOMPARE(r.rc, int(RemindersSomethingDue));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The field is wrapped in quotes and each inner quote is doubled.
    const QString place = QStringLiteral("\"库房 \"\"A\"\", 2号柜\"");
    // All lists share one table, told apart by the list column, and the header uses field names
    // instead of captions. YQ-1 is due today, so it counts as both due and overdue and appears
    // twice. Columns that do not apply, such as sName for an instrument, stay empty.
    QCOMPARE(lines,
             (QStringList{
                 "SheBeiBianHao,list,SheBeiMingCheng,SheBeiZhuangTai,sName,DueDate,JianDingDanWei,JieYongBuMen,"
                 "CunFanWeiZi",
                 QStringLiteral("YQ-1,calibration-due,全站仪 YQ-1,,,%1,省计量院,计量室,%2").arg(day(0), place),
                 QStringLiteral("YQ-1,calibration-overdue,全站仪 YQ-1,,,%1,省计量院,计量室,%2").arg(day(0), place),
                 QStringLiteral("YQ-2,accessory-due,全站仪 YQ-2,,三脚架,%1,省计量院,计量室,仪器库房").arg(day(2)),
             }));
}

void TestRemindersCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("negative days") << QStringList{"--days", "-1"};
    QTest::newRow("days not a number") << QStringList{"--days", "abc"};
    QTest::newRow("unknown format") << QStringList{"--format", "xml"};
    QTest::newRow("unknown option") << QStringList{"--weeks", "2"};
    QTest::newRow("extra argument") << QStringList{"today"};
    // Each option is valid alone; naming two databases at once is the error.
    QTest::newRow("two databases") << QStringList{"--sqlite", "a.db", "--pg", "dbname=x"};
}

void TestRemindersCli::badArguments()
{
    QFETCH(QStringList, args);
    const Result r = runReminders(args);
    QCOMPARE(r.rc, int(RemindersBadArguments));
    // The complaint goes to the error stream, so a script reading the output never takes it for a
    // list.
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

void TestRemindersCli::unreachableDatabase()
{
    QTemporaryDir dir;
    const Result missing = runReminders({QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("none.db"))});
    QCOMPARE(missing.rc, int(RemindersError));
    QVERIFY(missing.out.isEmpty());
    // SQLite creates a missing file when it opens one for writing, so a mistyped path could leave
    // an empty database behind and look like nothing being due.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db"))));

    // A database without the program's tables.
    TARVEX_OPEN_TEST_DB(empty, false, QStringLiteral("empty"));
    // The connection succeeds here and the query is what fails; that must give the error status,
    // not 0.
    const Result bare = runReminders(CliDatabaseArgs(empty));
    QCOMPARE(bare.rc, int(RemindersError));
    QVERIFY(bare.out.isEmpty());
}

void TestRemindersCli::helpTellsExitStatuses()
{
    const Result r = runReminders({QStringLiteral("--help")});
    QCOMPARE(r.rc, 0);
    // The texts are UTF-8 literals, so they go through fromUtf8() before the comparison. Each
    // status is looked for together with its explanation.
    for (const char* text : {"--days", "--format", "--sqlite", "--pg", "0  没有需要提醒的仪器", "3  至少有一项需要提醒",
                             "1  出错", "2  参数错误"})
        QVERIFY2(r.out.contains(QString::fromUtf8(text)), text);
}

// The command needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRemindersCli)
#include "tst_reminderscli.moc"

/*
 * Checks that dates keep their local clock time through the database, whether the program runs on
 * the machine's own zone or one named in TZ. A fixed list of moments is written and read back
 * before and after PinLocalTimeZone(), and a separate connection is opened under a zone eight
 * hours from UTC. The zone belongs to the whole process, so the tests unset TZ when they finish
 * with it, and the value found at the start is put back at the end.
 */
#include "TestDatabase.h"

#include "foundation/base/LocalTimeZone.h"
#include "foundation/records/RecordSet.h"

#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>
#include <ctime>

using namespace tarvex;

namespace {

// tzset() makes the C library read TZ again; changing the variable alone could leave the earlier
// zone in use.
void unsetZone()
{
    qunsetenv("TZ");
    tzset();
}

const QList<QDateTime>& moments()
{
    // The moments cover milliseconds, midnight on a leap day and the last second of a day. The two
    // 02:30 entries fall on the 2026 clock changes in Central Europe: on 29 March that time does
    // not exist there, and on 25 October it comes twice.
    static const QList<QDateTime> list = {
        QDateTime(QDate(2024, 1, 31), QTime(9, 30, 15, 250)), QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
        QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59)),      QDateTime(QDate(1999, 12, 31), QTime(12, 0)),
        QDateTime(QDate(2026, 3, 29), QTime(2, 30)),          QDateTime(QDate(2026, 10, 25), QTime(2, 30))};
    return list;
}

// Instruments firstKey.. with JianDingRiQi set to the moments, in order.
bool writeMoments(const QSqlDatabase& db, int firstKey, QString* error)
{
    for (int i = 0; i < moments().size(); ++i) {
        if (!ExecOk(db,
                    QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, JianDingRiQi) "
                                   "VALUES (:b, :c, :n, :d)"),
                    {{QStringLiteral(":b"), firstKey + i},
                     {QStringLiteral(":c"), QStringLiteral("TZ-%1").arg(firstKey + i)},
                     {QStringLiteral(":n"), QStringLiteral("全站仪")},
                     {QStringLiteral(":d"), moments()[i]}},
                    error))
            return false;
    }
    return true;
}

// The dates as read, and as the grids show them, in key order.
QStringList readMoments(const QSqlDatabase& db, int firstKey)
{
    QStringList out;
    // The window is 100 keys wide, so reading from 1 leaves out the second set, which starts at
    // 101.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT JianDingRiQi FROM D_YiQiSheBei WHERE BianHao >= :b AND BianHao < :e "
                                      "ORDER BY BianHao"),
                       {{QStringLiteral(":b"), firstKey}, {QStringLiteral(":e"), firstKey + 100}});
    while (q.next()) {
        const QDateTime dt = ToDateTime(q.value(0));
        // The ISO half shows a loss of milliseconds, which the grid's text, ending at seconds,
        // would hide.
        out << dt.toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                   RecordSet::displayText(q.value(0), GridColumn::Kind::DateTime);
    }
    return out;
}

// Builds the same two-part lines straight from the moments, with no database involved.
QStringList expected()
{
    QStringList out;
    for (const QDateTime& dt : moments())
        out << dt.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return out;
}

} // namespace

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void datesTheSameWhenPinned();
    void zoneGivenIsKept();
    void sessionZoneIsTheProgramsZone();

private:
    QByteArray m_zone;
    // qgetenv() gives an empty array both for an unset and for an empty TZ; this flag tells them
    // apart, so that cleanup restores the right one.
    bool m_hadZone = false;
};

void TestLocalTimeZone::initTestCase()
{
    m_hadZone = qEnvironmentVariableIsSet("TZ");
    m_zone = qgetenv("TZ");
}

void TestLocalTimeZone::cleanupTestCase()
{
    if (m_hadZone)
        qputenv("TZ", m_zone);
    else
        qunsetenv("TZ");
    tzset();
}

void TestLocalTimeZone::datesTheSameWhenPinned()
{
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        QSKIP("the machine has no zone file");
    TARVEX_SHARED_TEST_DB(t);
    QString error;
    unsetZone();
    // The zone's name and its offsets are taken before pinning, as the values to compare with.
    // January and July are both used because a zone with summer time has two offsets.
    const QByteArray zoneId = QTimeZone::systemTimeZoneId();
    const QDateTime winter(QDate(2026, 1, 15), QTime(12, 0));
    const QDateTime summer(QDate(2026, 7, 15), QTime(12, 0));
    const int winterOffset = winter.offsetFromUtc();
    const int summerOffset = summer.offsetFromUtc();
    QVERIFY2(writeMoments(t.db(), 1, &error), qPrintable(error));
    QCOMPARE(readMoments(t.db(), 1), expected());

    QVERIFY(PinLocalTimeZone());
    QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zoneId);
    // New objects are built from the date and time, so the offset is worked out under the pinned
    // zone.
    QCOMPARE(QDateTime(winter.date(), winter.time()).offsetFromUtc(), winterOffset);
    QCOMPARE(QDateTime(summer.date(), summer.time()).offsetFromUtc(), summerOffset);
    // What was written before reads the same, and what is written now reads back as written.
    QCOMPARE(readMoments(t.db(), 1), expected());
    QVERIFY2(writeMoments(t.db(), 101, &error), qPrintable(error));
    QCOMPARE(readMoments(t.db(), 101), expected());
    // Pinned once: a second call leaves it.
    QVERIFY(!PinLocalTimeZone());
    // Rows written while pinned must also read the same once TZ is gone again.
    unsetZone();
    QCOMPARE(readMoments(t.db(), 101), expected());
}

void TestLocalTimeZone::zoneGivenIsKept()
{
    qputenv("TZ", QByteArrayLiteral("Asia/Shanghai"));
    tzset();
    // TZ already has a value, so the call returns false and leaves it.
    QVERIFY(!PinLocalTimeZone());
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
    unsetZone();
}

void TestLocalTimeZone::sessionZoneIsTheProgramsZone()
{
    TARVEX_SHARED_TEST_DB(t);
    // A program eight hours east of the test server (which runs in UTC).
    qputenv("TZ", QByteArrayLiteral("Asia/Shanghai"));
    // The zone must be in force before OpenDatabase(), since the new session is to start with it.
    tzset();
    const QString name = QStringLiteral("east");
    QString error;
    QVERIFY2(OpenDatabase(t.params(), name, &error), qPrintable(error));
    {
        // The handle lives in this block so that it is gone before CloseDatabase() is called on
        // its connection.
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        const QDateTime typed(QDate(2024, 1, 31), QTime(9, 30));
        QVERIFY2(ExecOk(db,
                        QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao, SheBeiMingCheng, "
                                       "JianDingRiQi) VALUES (1, 'TZ-1', '全站仪', :d)"),
                        {{QStringLiteral(":d"), typed}}, &error),
                 qPrintable(error));
        // The query has no WHERE, so the inserted row must be the only one in the table.
        QCOMPARE(ToDateTime(ScalarValue(db, QStringLiteral("SELECT JianDingRiQi FROM D_YiQiSheBei"))), typed);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei WHERE JianDingRiQi >= :from");
        // The bounds lie on either side of 09:30. If a bound were moved back eight hours, 10:00
        // would become 02:00 and the second count would be 1 instead of 0.
        QCOMPARE(ScalarValue(db, count, {{QStringLiteral(":from"), QDateTime(typed.date(), QTime(9, 0))}}).toInt(), 1);
        QCOMPARE(ScalarValue(db, count, {{QStringLiteral(":from"), QDateTime(typed.date(), QTime(10, 0))}}).toInt(), 0);
    }
    CloseDatabase(name);
    unsetZone();
}

QTEST_MAIN(TestLocalTimeZone)
#include "tst_localtimezone.moc"

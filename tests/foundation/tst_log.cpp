#include "foundation/base/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarvex;

namespace {
// A missing file and an empty one both give empty bytes. The file is opened without the Text flag,
// so CRLF line ends arrive unchanged.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void baseNameIsDated();
    void sameDayEntriesAppendInOrder();
    void nextDayGoesToNextFile();
    void timeLeftOutAtExactMidnight_data();
    void timeLeftOutAtExactMidnight();
    void writeLogUsesToday();
    void failureReported_data();
    void failureReported();
    void failureWithoutHandler();
    void privateWhateverTheUmask_data();
    void privateWhateverTheUmask();

private:
    QString logFile(const QDate& day) const
    {
        return m_home->filePath(QStringLiteral("log/") + LogBaseName(day) + QStringLiteral(".txt"));
    }
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestLog::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestLog::cleanup()
{
    // failureReported installs a lambda that refers to a list on its own stack, which is gone by
    // now, so the handler must not outlive the test.
    SetLogFailureHandler({});
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestLog::baseNameIsDated()
{
    QCOMPARE(LogBaseName(QDate(2024, 3, 15)), QStringLiteral("DORODIVLog20240315"));
    QCOMPARE(LogBaseName(QDate(2025, 1, 2)), QStringLiteral("DORODIVLog20250102"));
}

void TestLog::sameDayEntriesAppendInOrder()
{
    const QDate day(2024, 3, 15);
    QVERIFY(WriteLogFile(QStringLiteral("无法连接数据库！"), LogBaseName(day), QDateTime(day, QTime(9, 5, 7))));
    QVERIFY(WriteLogFile(QStringLiteral("second entry"), LogBaseName(day), QDateTime(day, QTime(23, 59, 59))));
    QCOMPARE(readBytes(logFile(day)), QStringLiteral("2024-03-15 09:05:07\t无法连接数据库！\r\n"
                                                     "2024-03-15 23:59:59\tsecond entry\r\n")
                                          .toUtf8());
    QCOMPARE(QDir(m_home->filePath(QStringLiteral("log"))).entryList(QDir::Files).size(), 1);
}

void TestLog::nextDayGoesToNextFile()
{
    const QDate day(2024, 2, 29);
    // 2024 has a 29 February, so the next day is 1 March: the entries lie two seconds apart but
    // belong in two files.
    const QDate next = day.addDays(1);
    QVERIFY(WriteLogFile(QStringLiteral("before"), LogBaseName(day), QDateTime(day, QTime(23, 59, 59))));
    QVERIFY(WriteLogFile(QStringLiteral("after"), LogBaseName(next), QDateTime(next, QTime(0, 0, 1))));
    QCOMPARE(readBytes(logFile(day)), QByteArray("2024-02-29 23:59:59\tbefore\r\n"));
    QCOMPARE(readBytes(logFile(next)), QByteArray("2024-03-01 00:00:01\tafter\r\n"));
    QVERIFY(logFile(next).endsWith(QStringLiteral("/log/DORODIVLog20240301.txt")));
}

void TestLog::timeLeftOutAtExactMidnight_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("midnight") << QTime(0, 0) << "2024-03-16";
    QTest::newRow("one second later") << QTime(0, 0, 1) << "2024-03-16 00:00:01";
    // The clock part prints as zeros, yet it stays: the time is left out at exactly midnight,
    // milliseconds included.
    QTest::newRow("half a second later") << QTime(0, 0, 0, 500) << "2024-03-16 00:00:00";
}

void TestLog::timeLeftOutAtExactMidnight()
{
    QFETCH(QTime, time);
    QFETCH(QString, stamp);
    const QDate day(2024, 3, 16);
    QVERIFY(WriteLogFile(QStringLiteral("x"), LogBaseName(day), QDateTime(day, time)));
    QCOMPARE(QString::fromUtf8(readBytes(logFile(day))), stamp + QStringLiteral("\tx\r\n"));
}

void TestLog::writeLogUsesToday()
{
    const QDate before = QDate::currentDate();
    QVERIFY(WriteLog(QStringLiteral("今天")));
    const QDate after = QDate::currentDate();
    // Tolerate the test running across midnight.
    const QByteArray text = readBytes(logFile(before)) + (after != before ? readBytes(logFile(after)) : QByteArray());
    QVERIFY(text.endsWith(QStringLiteral("\t今天\r\n").toUtf8()));
    QVERIFY(text.startsWith(before.toString(Qt::ISODate).toLatin1()) ||
            text.startsWith(after.toString(Qt::ISODate).toLatin1()));
}

void TestLog::failureReported_data()
{
    QTest::addColumn<QString>("obstacle"); // made a plain file (or a folder) to block the log
    QTest::addColumn<bool>("obstacleIsFolder");
    QTest::addColumn<int>("failure");
    QTest::newRow("log is a file") << "log" << false << int(LogFailure::FolderNotCreated);
    // Creating this path as a folder creates log as well, so the folder step succeeds and the
    // failure comes from the file.
    QTest::newRow("log file is a folder") << "log/DORODIVLog20240315.txt" << true << int(LogFailure::FileNotWritten);
}

void TestLog::failureReported()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, obstacleIsFolder);
    QFETCH(int, failure);
    const QString path = m_home->filePath(obstacle);
    if (obstacleIsFolder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        // f closes at the end of this branch, which puts "keep" on disk before WriteLogFile meets
        // the obstacle.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    QList<LogFailure> reported;
    SetLogFailureHandler([&](LogFailure f) { reported << f; });
    const QDate day(2024, 3, 15);
    QVERIFY(!WriteLogFile(QStringLiteral("lost"), LogBaseName(day), QDateTime(day, QTime(10, 0))));
    QCOMPARE(reported.size(), 1);
    QCOMPARE(int(reported.first()), failure);
    // The obstacle has to come through as it was, neither overwritten nor replaced.
    if (!obstacleIsFolder)
        QCOMPARE(readBytes(path), QByteArray("keep"));
    else
        QVERIFY(QFileInfo(path).isDir());
}

void TestLog::failureWithoutHandler()
{
    {
        // A plain file named log stands where the folder belongs. No handler is set, since cleanup
        // clears it after each test, so the return value is the only sign of failure checked here.
        QFile f(m_home->filePath(QStringLiteral("log")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(!WriteLog(QStringLiteral("nobody listens")));
}

void TestLog::privateWhateverTheUmask_data()
{
    QTest::addColumn<bool>("olderFiles");
    QTest::newRow("new folder and file") << false;
    // Written by an earlier build under umask 022.
    QTest::newRow("folder and file readable by others") << true;
}

void TestLog::privateWhateverTheUmask()
{
    QFETCH(bool, olderFiles);
    const QDateTime when(QDate(2026, 5, 6), QTime(9, 0));
    const QString folder = m_home->filePath(QStringLiteral("log"));
    const mode_t saved = ::umask(022);
    if (olderFiles) {
        QVERIFY(QDir().mkpath(folder));
        QFile old(logFile(when.date()));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("2026-05-06 08:00:00\t登录\r\n");
        old.close();
    }
    const bool written = WriteLogFile(QStringLiteral("用户 Admin 登录"), LogBaseName(when.date()), when);
    ::umask(saved);
    QVERIFY(written);
    const auto mode = [](const QString& path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(logFile(when.date())), 0600);
    QVERIFY(readBytes(logFile(when.date())).endsWith("用户 Admin 登录\r\n"));
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"

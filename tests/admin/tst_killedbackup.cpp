/*
 * Starts the real command-line program, kills it at a chosen stage and checks what is left behind.
 * Each data row names a command, a partial file that marks the stage on SQLite, and a client
 * program with a lock mode that mark it on PostgreSQL. The test polls for the mark, notes the
 * program's children through /proc, sends the signal, and then runs a second backup that has to
 * clear away the leftovers. On PostgreSQL a second connection holds a table lock, so the client
 * program stands still long enough to be caught. Every row works in its own temporary home folder,
 * handed to the child processes through the environment.
 */
#include "CliRun.h"
#include "TestDatabase.h"

#include "foundation/database/DatabaseBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>

using namespace tarvex;
using tarvex::test::CliDatabaseArgs;
using tarvex::test::TestEngine;

// A backup or restore of the real tarvex-cli, killed with SIGKILL half-way:
// no client program may go on running, no partial file may outlive the next
// start, the database keeps its rows and a restore leaves at most one safety copy.

namespace {
// One reading of a /proc entry, out of date as soon as it is taken; whether the process still
// lives has to be asked again with running().
struct Proc
{
    qint64 pid = 0;
    // The name in parentheses in the stat file. Linux cuts it to 15 characters, which pg_dump and
    // psql both fit.
    QString name;
    char state = '?';
};

// The processes whose parent is `parent`, from /proc.
QList<Proc> childrenOf(qint64 parent)
{
    QList<Proc> out;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Entries such as "self" or "sys" are not processes; only the folders named by a number
        // are.
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process may end between the listing and this open, so a missing file is skipped rather
        // than treated as an error.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        // The name may itself hold blanks and parentheses, so it ends at the last one. From "12
        // (a) b) S 7 ..." the name is "a) b", and the text from close + 2 splits into "S", "7" and
        // so on: the state, then the parent's pid.
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            out.append({pid, QString::fromUtf8(text.mid(open + 1, close - open - 1)), fields[0].at(0)});
    }
    return out;
}

// Running, not a zombie left for a parent that no longer reaps it.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means that the process is gone altogether.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    // The state letter stands two characters after the closing parenthesis. The bounds checks
    // cover an empty read, when the process ended after the file was opened.
    return close > 0 && close + 2 < text.size() && text.at(close + 2) != 'Z';
}

QStringList partialFiles(const QString& folder)
{
    QStringList out;
    // The second star also catches names that go on after ".part", and hidden files and subfolders
    // are searched too, so that no leftover escapes by its name or place.
    QDirIterator it(folder, {QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

QStringList restoreScriptsInTmp()
{
    // Bare names in QDir's default name order, so that two calls can be compared directly. The
    // folder is shared with other programs and runs, which is why the test compares before and
    // after instead of expecting none.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tarvex-restore-*")}, QDir::Files | QDir::Hidden);
}

int instruments(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt();
}

// An instrument of number `id`: one before the backup, one after, to tell them apart.
bool addInstrument(const QSqlDatabase& db, int id)
{
    return ExecOk(db, QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiBianHao) VALUES (:id, :code)"),
                  {{QStringLiteral(":id"), id}, {QStringLiteral(":code"), QStringLiteral("KB-%1").arg(id)}});
}

// Stored documents enough to keep SQLite busy copying for a while.
bool addDocuments(const QSqlDatabase& db, int count)
{
    // 4 << 20 is 4,194,304 bytes, so the 12 documents the test asks for come to 48 MiB.
    const QByteArray content(4 << 20, 'x');
    for (int i = 1; i <= count; ++i)
        if (!ExecOk(db,
                    QStringLiteral("INSERT INTO JianDingRiQi_File (FileID, CatalogID, FileName, FileContent) "
                                   "VALUES (:id, 1, 'scan', :content)"),
                    {{QStringLiteral(":id"), i}, {QStringLiteral(":content"), content}}))
            return false;
    return true;
}
} // namespace

// Qt Test calls init() and cleanup() around each data row, so no row sees the files of the one
// before.
class TestKilledBackup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void killedHalfWayLeavesNothing_data();
    void killedHalfWayLeavesNothing();

private:
    QStringList cliEnvironment() const;
    // Owns the home folder of the current row; resetting it deletes the folder with its contents.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestKilledBackup::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Set in the test's own environment, which both QProcess objects inherit because neither is
    // given another one.
    qputenv("TARVEX_HOME", m_home->path().toUtf8());
}

void TestKilledBackup::cleanup()
{
    qunsetenv("TARVEX_HOME");
    m_home.reset();
}

void TestKilledBackup::killedHalfWayLeavesNothing_data()
{
    QTest::addColumn<QString>("command");
    // When to kill: SQLite, when this partial file appears (relative to the
    // application folder, "DB" for the database's); PostgreSQL, when the CLI
    // runs this client program, held by a lock of the test's.
    QTest::addColumn<QString>("sqliteMark");
    QTest::addColumn<QString>("pgProgram");
    // Put as it stands into the LOCK TABLE statement, so it must be a PostgreSQL lock mode.
    QTest::addColumn<QString>("pgLock");
    // pg_dump takes ACCESS SHARE on the tables it reads. ACCESS EXCLUSIVE is the one mode that
    // conflicts with it, so pg_dump waits at the locked table.
    QTest::newRow("backup") << "backup"
                            << "out/night.bak.part"
                            << "pg_dump"
                            << "ACCESS EXCLUSIVE";
    // The safety copy's name is not known beforehand, hence the wildcard. On PostgreSQL a pg_dump
    // under a restore can be told by name from the psql of the later stage.
    QTest::newRow("restore, during its safety copy") << "restore"
                                                     << "Backup/*.part"
                                                     << "pg_dump"
                                                     << "ACCESS EXCLUSIVE";
    // SHARE lets pg_dump read but holds the restore's DROP TABLE.
    QTest::newRow("restore, while replacing the database") << "restore"
                                                           << "DB"
                                                           << "psql"
                                                           << "SHARE";
}

void TestKilledBackup::killedHalfWayLeavesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, sqliteMark);
    QFETCH(QString, pgProgram);
    QFETCH(QString, pgLock);
    const bool pg = TestEngine() == Engine::PostgreSQL;
    TARVEX_OPEN_TEST_DB(t);
    QVERIFY(addInstrument(t.db(), 1));
    // Only SQLite needs bulk to slow the copying; on PostgreSQL the lock holds the program for as
    // long as the test likes.
    if (!pg)
        QVERIFY(addDocuments(t.db(), 12));
    const QString chosen = m_home->filePath(QStringLiteral("chosen.bak"));
    QString error;
    QVERIFY2(BackupDatabase(t.connectionName(), chosen, &error), qPrintable(error));
    // Added after the chosen backup, which therefore holds instrument 1 alone. A restore that had
    // gone through would leave one row, so a count of 2 shows that the database was not replaced.
    QVERIFY(addInstrument(t.db(), 2));
    QVERIFY(QDir().mkpath(m_home->filePath(QStringLiteral("out"))));
    const QStringList scriptsBefore = restoreScriptsInTmp();

    // Optional, so that the lock can be let go in the middle of the test: PostgreSQL keeps a table
    // lock until its transaction ends.
    std::optional<Transaction> lock;
    if (pg) {
        QVERIFY2(t.openSecondConnection(QStringLiteral("locker"), &error), qPrintable(error));
        // The second argument, false, keeps Qt from opening the connection by itself; it has to be
        // open already.
        lock.emplace(QSqlDatabase::database(QStringLiteral("locker"), false));
        QVERIFY(lock->isActive());
        QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("locker"), false))
                    .exec(QStringLiteral("LOCK TABLE D_YiQiSheBei IN %1 MODE").arg(pgLock)));
    }
    const QStringList args = command == QLatin1String("backup")
                                 ? QStringList{QStringLiteral("backup"), QStringLiteral("--out"),
                                               m_home->filePath(QStringLiteral("out/night.bak"))}
                                 : QStringList{QStringLiteral("restore"), chosen, QStringLiteral("--yes")};
    QProcess cli;
    cli.setProgram(QStringLiteral(TARVEX_CLI_PATH));
    cli.setArguments(args + CliDatabaseArgs(t));
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start();
    QVERIFY(cli.waitForStarted());

    // Half-way: what marks the stage is there and the CLI still runs.
    const auto halfWay = [&] {
        if (pg) {
            for (const Proc& p : childrenOf(cli.processId()))
                if (p.name == pgProgram)
                    return true;
            return false;
        }
        // The database's partial file lies beside the database, whose path comes from the test
        // database and not from the home folder.
        if (sqliteMark == QLatin1String("DB"))
            return QFileInfo::exists(t.params().sqlitePath + QStringLiteral(".part"));
        const QFileInfo mark(m_home->filePath(sqliteMark));
        return !QDir(mark.absolutePath()).entryList({mark.fileName()}, QDir::Files).isEmpty();
    };
    // Three things end the wait: the mark, the CLI's own end, or 30 seconds. The poll sleeps only
    // half a millisecond, as a partial file may exist just briefly.
    QDeadlineTimer deadline(30000);
    while (!halfWay() && cli.state() == QProcess::Running && !deadline.hasExpired())
        QThread::usleep(500);
    // Asked once more, because the loop does not tell which of its conditions ended it.
    QVERIFY2(halfWay(), "the CLI never reached the stage to kill it at");
    if (pg)
        QThread::msleep(300); // the program waits on the test's lock
    // Taken before the kill: orphans get another parent at once, and childrenOf() would no longer
    // find them.
    const QList<Proc> children = childrenOf(cli.processId());
    QCOMPARE(cli.state(), QProcess::Running);
    ::kill(pid_t(cli.processId()), SIGKILL);
    QVERIFY(cli.waitForFinished(10000));
    // SIGKILL cannot be caught, so the CLI has no chance to tidy up by itself, and QProcess
    // reports the end as a crash.
    QCOMPARE(cli.exitStatus(), QProcess::CrashExit);

    // Its client programs die with it.
    if (pg)
        QVERIFY(!children.isEmpty());
    for (const Proc& p : children)
        QTRY_VERIFY2_WITH_TIMEOUT(!running(p.pid), qPrintable(p.name + QStringLiteral(" still runs")), 10000);
    if (pg) {
        // Released only once the client programs are gone, or they could carry on with their work.
        // It must also come before the count and the backup below, which would wait behind ACCESS
        // EXCLUSIVE.
        lock.reset();
        CloseDatabase(QStringLiteral("locker"));
        // A server session can outlast its killed client for a moment, so the count is polled. It
        // leaves out only the session that asks, and the locker connection is closed beforehand.
        const QString sessions = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :db AND "
                                                "application_name = 'tarvex' AND pid <> pg_backend_pid()");
        QTRY_COMPARE_WITH_TIMEOUT(ScalarValue(t.db(), sessions, {{QStringLiteral(":db"), t.params().database}}).toInt(),
                                  0, 10000);
    }
    // The rows are as they were before.
    QCOMPARE(instruments(t.db()), 2);

    // The next start takes away what the killed one was writing.
    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A backup serves as the next start after a killed restore too. It writes another name, so
    // that night.bak can still be checked for absence.
    next.start(QStringLiteral(TARVEX_CLI_PATH), QStringList{QStringLiteral("backup"), QStringLiteral("--out"),
                                                            m_home->filePath(QStringLiteral("after.bak"))} +
                                                    CliDatabaseArgs(t));
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    const QStringList left =
        partialFiles(m_home->path()) + partialFiles(QFileInfo(t.params().sqlitePath).absolutePath());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    QCOMPARE(restoreScriptsInTmp(), scriptsBefore);
    // A Backup folder that was never made lists as empty and passes as well.
    QVERIFY(QDir(m_home->filePath(QStringLiteral("Backup"))).entryList(QDir::Files | QDir::Hidden).size() <= 1);
    // The kill came while the backup was still a partial file, so the final name must not exist,
    // not even with half the content.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("out/night.bak"))));
    // Counted again, since the second start ran against the same database.
    QCOMPARE(instruments(t.db()), 2);
}

// Gives the test a QCoreApplication, which needs no display.
QTEST_GUILESS_MAIN(TestKilledBackup)
#include "tst_killedbackup.moc"

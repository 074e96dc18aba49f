// A server that restarts or cuts the program's session: the connection is opened
// again with its session set-up, statements outside a transaction run once more,
// a transaction cut half-way leaves nothing, and the CLI says so and exits 1.
#include "ImportWorkbooks.h"
#include "PrivateServer.h"
#include "TestDatabase.h"

#include "foundation/base/AppPaths.h"
#include "foundation/base/Log.h"
#include "foundation/database/Reconnect.h"
#include "foundation/records/RecordSet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Restart takes the whole server down and up again; Terminate ends the sessions while the server
// keeps running. The data tables carry the value as an int.
enum class Cut { Restart, Terminate };

const QString kBrands = QStringLiteral("J_SheBeiPinPai");

QSqlDatabase db()
{
    return MainDatabase();
}

int brands()
{
    return ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiPinPai")).toInt();
}

// Only sets the record set up; the caller still has to call open(). The fixed order keeps the rows
// in the same places from one read to the next.
void openBrands(RecordSet& rs)
{
    rs.setTable(kBrands, QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    rs.setQuery(QStringLiteral("SELECT * FROM J_SheBeiPinPai"));
    rs.setOrderBy(QStringLiteral("BianHao"));
}

// Statements the engine cannot prepare (triggers, functions).
bool ddl(const QString& sql)
{
    QSqlQuery q(db());
    if (q.exec(sql))
        return true;
    // A failed QVERIFY(ddl(...)) prints just the expression, so the server's reason is written
    // here.
    qWarning("%s", qPrintable(q.lastError().text()));
    return false;
}

// BianHao is left out, so the table itself has to supply the key.
QString insertBrand()
{
    return QStringLiteral("INSERT INTO J_SheBeiPinPai (SheBeiPinPai) VALUES (:n)");
}

// Nothing of the engine's English reaches a message.
bool plainChinese(const QString& text)
{
    return !text.contains(QLatin1String("QPSQL")) && !text.contains(QLatin1String("server"), Qt::CaseInsensitive);
}

} // namespace

// The cases share one server and one database, and some leave the server stopped or a trigger in
// place. init() therefore repairs the common state before each case, and no case should rely on
// what the one before it left.
class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstUseAfterCut_data();
    void firstUseAfterCut();
    void sessionSetUpAgain_data();
    void sessionSetUpAgain();
    void transactionCutHalfWay_data();
    void transactionCutHalfWay();
    void serverDown();
    void importCutStopsCommand();

private:
    // Ends the program's session as the cause does; the program notices on its next statement.
    void cut(Cut how);
    // Runs statements on a connection of its own, as the server's administrator.
    void admin(const QStringList& statements);

    PrivateServerDatabase m_fixture;
};

void TestReconnect::initTestCase()
{
    // Skipping here skips all the cases, since each needs a private server that can be stopped.
    if (!PrivateServer::available())
        QSKIP("PostgreSQL server programs are not installed");
    QString error;
    QVERIFY2(m_fixture.setUp(&error), qPrintable(error));
    // The cut inside a transaction: a trigger that ends its own session once.
    admin({QStringLiteral("CREATE SEQUENCE cut_once"),
           QStringLiteral("CREATE FUNCTION cut_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "IF NEW.SheBeiPinPai = TG_ARGV[0] AND nextval('cut_once') = 1 THEN "
                          "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                          "RETURN NEW; END $$")});
}

// The order matters: the server has to run before the program can connect, and the statements
// after that need the connection.
void TestReconnect::init()
{
    QVERIFY(m_fixture.isUp());
    QString error;
    QVERIFY2(m_fixture.server().start(&error), qPrintable(error)); // when a test before left it down
    QVERIFY2(EnsureConnected(db(), &error), qPrintable(error));
    // A trigger left by an earlier case would cut this one as well, because the sequence is armed
    // again below.
    QVERIFY(ddl(QStringLiteral("DROP TRIGGER IF EXISTS cut_row ON J_SheBeiPinPai")));
    QVERIFY(ddl(QStringLiteral("DROP TRIGGER IF EXISTS cut_commit ON J_SheBeiPinPai")));
    QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM J_SheBeiPinPai")));
    // With false as third argument the next nextval returns 1 itself, not 2, which arms the cut
    // once more.
    QVERIFY(ExecOk(db(), QStringLiteral("SELECT setval('cut_once', 1, false)")));
}

void TestReconnect::cleanupTestCase()
{
    m_fixture.tearDown();
}

void TestReconnect::admin(const QStringList& statements)
{
    ConnectionParams p = m_fixture.database().params();
    QString error;
    QVERIFY2(OpenDatabase(p, QStringLiteral("reconnect_admin"), &error), qPrintable(error));
    for (const QString& sql : statements) {
        // The query lives inside the loop, so none is still using the connection when it is
        // closed. The false stops the lookup from opening the connection by itself.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("reconnect_admin"), false));
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    CloseDatabase(QStringLiteral("reconnect_admin"));
}

// A restart drops every session, whereas the other way goes through admin(), because the program's
// own connection must not be used: it would notice the loss too early.
void TestReconnect::cut(Cut how)
{
    if (how == Cut::Restart) {
        QString error;
        QVERIFY2(m_fixture.server().restart(&error), qPrintable(error));
        return;
    }
    // Ends each session on this database except the one running the statement, which still has to
    // return its result.
    admin({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' AND pid <> "
                          "pg_backend_pid()")
               .arg(m_fixture.database().params().database)});
}

// Each cause is paired with four kinds of first use, and one more row idles first, which makes
// nine. A query leaves 0 brands, the others exactly 1.
void TestReconnect::firstUseAfterCut_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("use");
    QTest::addColumn<int>("idleMs"); // past the idle check, the loss is found before the statement
    QTest::addColumn<int>("rows");   // brands afterwards

    const QList<std::pair<const char*, Cut>> causes = {{"restart", Cut::Restart}, {"session ended", Cut::Terminate}};
    for (const auto& [name, how] : causes) {
        QTest::addRow("%s, a query", name) << int(how) << "query" << 0 << 0;
        QTest::addRow("%s, an insert", name) << int(how) << "insert" << 0 << 1;
        QTest::addRow("%s, a record set's save", name) << int(how) << "record set" << 0 << 1;
        QTest::addRow("%s, a transaction", name) << int(how) << "transaction" << 0 << 1;
    }
    // 5500 ms goes past the idle check, so the transaction meets a loss found by that check and
    // not by its own first statement.
    QTest::newRow("restart, a transaction after idling") << int(Cut::Restart) << "transaction" << 5500 << 1;
}

void TestReconnect::firstUseAfterCut()
{
    QFETCH(int, how);
    QFETCH(QString, use);
    QFETCH(int, idleMs);
    QFETCH(int, rows);
    // Opened before the cut, as a window holds it.
    RecordSet rs(db());
    openBrands(rs);
    QVERIFY2(rs.open(), qPrintable(rs.lastError()));
    // The counter runs on across cases, so the difference is compared, not the total.
    const int losses = ConnectionLossCount();

    cut(Cut(how));
    QTest::qWait(idleMs);
    QString error;
    if (use == QLatin1String("query")) {
        const QVariant n = ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM J_SheBeiPinPai"), {}, &error);
        QVERIFY2(n.isValid(), qPrintable(error));
    } else if (use == QLatin1String("insert")) {
        QVERIFY2(ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("徕卡")}}, &error),
                 qPrintable(error));
    } else if (use == QLatin1String("record set")) {
        QVERIFY(rs.append());
        rs.setValue(QStringLiteral("SheBeiPinPai"), QStringLiteral("徕卡"));
        QVERIFY2(rs.post(), qPrintable(rs.lastError()));
        QCOMPARE(rs.state(), RecordSet::State::Browse);
    } else {
        // The loss is met as the transaction starts, when it has no work to lose, so it must
        // become active on the new session and commit normally.
        Transaction t(db());
        QVERIFY2(t.isActive(), qPrintable(t.errorText()));
        QVERIFY(ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("徕卡")}}));
        QVERIFY2(t.commit(), qPrintable(t.errorText()));
    }
    // Shows that the repeat did not double anything: an insert run once more after the loss must
    // still leave one row, not two.
    QCOMPARE(brands(), rows);
    // One cut has to count as one loss, whichever statement finds it.
    QCOMPARE(ConnectionLossCount(), losses + 1);
    QCOMPARE(ConnectionWatch::instance().state(), ConnectionWatch::State::Connected);
    // The record set opened before goes on reading on the new session.
    QVERIFY2(rs.refresh(), qPrintable(rs.lastError()));
    QCOMPARE(rs.rowCount(), rows);
}

void TestReconnect::sessionSetUpAgain_data()
{
    QTest::addColumn<QString>("setting");
    // The time zone has no fixed value to expect here, so only its staying the same is checked.
    QTest::addColumn<QString>("expected"); // empty: as before the restart

    QTest::newRow("time zone") << "TimeZone"
                               << "";
    QTest::newRow("messages") << "client_min_messages"
                              << "warning";
    QTest::newRow("plan compilation") << "jit"
                                      << "off";
}

void TestReconnect::sessionSetUpAgain()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    const QString sql = QStringLiteral("SELECT current_setting(:s)");
    const QString before = ScalarValue(db(), sql, {{QStringLiteral(":s"), setting}}).toString();
    if (!expected.isEmpty())
        QCOMPARE(before, expected);
    // Two empty answers would compare equal below and prove nothing.
    QVERIFY(!before.isEmpty());
    cut(Cut::Restart);
    // This is the first statement after the restart, so the query itself causes the reconnection,
    // and the setting has to be in place before it is answered.
    QCOMPARE(ScalarValue(db(), sql, {{QStringLiteral(":s"), setting}}).toString(), before);
}

void TestReconnect::transactionCutHalfWay_data()
{
    QTest::addColumn<QString>("where");

    QTest::newRow("between two statements") << "between";
    QTest::newRow("inside a statement") << "statement";
    QTest::newRow("at the commit") << "commit";
}

// Saves three brands in one transaction and loses the session at the chosen point. Whatever the
// point, the result must be the same: the lost connection text, no open transaction and no rows.
void TestReconnect::transactionCutHalfWay()
{
    QFETCH(QString, where);
    // A row trigger fires while 乙 is being inserted, so that statement itself fails.
    if (where == QLatin1String("statement"))
        QVERIFY(ddl(QStringLiteral("CREATE TRIGGER cut_row BEFORE INSERT ON J_SheBeiPinPai FOR EACH ROW "
                                   "EXECUTE FUNCTION cut_session('乙')")));
    // Being deferred, this trigger waits for the commit: all three inserts succeed first, and it
    // is the commit that fails.
    if (where == QLatin1String("commit"))
        QVERIFY(ddl(QStringLiteral("CREATE CONSTRAINT TRIGGER cut_commit AFTER INSERT ON J_SheBeiPinPai "
                                   "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION "
                                   "cut_session('乙')")));
    // Stops at the first step that fails and leaves its text in error. The transaction object then
    // goes out of scope without a commit.
    const auto save = [&](bool cutBetween, QString* error) {
        Transaction t(db());
        if (!t.isActive()) {
            *error = t.errorText();
            return false;
        }
        if (!ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("甲")}}, error))
            return false;
        if (cutBetween)
            cut(Cut::Terminate);
        // Never run again on a new session: the first row went with the old one.
        if (!ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("乙")}}, error))
            return false;
        if (!ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("丙")}}, error))
            return false;
        if (!t.commit()) {
            *error = t.errorText();
            return false;
        }
        return true;
    };
    QString error;
    QVERIFY(!save(where == QLatin1String("between"), &error));
    QCOMPARE(error, LostConnectionText());
    // A transaction still marked as open would keep later statements from being run again on a new
    // session.
    QVERIFY(!Transaction::inTransaction(db()));
    // The count runs outside any transaction, so it may use a new session. 0 shows that 甲,
    // inserted before the cut, went with the old one.
    QCOMPARE(brands(), 0);
    // The save repeated as it was: whole, once.
    QVERIFY2(save(false, &error), qPrintable(error));
    QCOMPARE(brands(), 3);
}

void TestReconnect::serverDown()
{
    QVERIFY(ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("蔡司")}}));
    RecordSet rs(db());
    openBrands(rs);
    QVERIFY2(rs.open(), qPrintable(rs.lastError()));
    QCOMPARE(rs.value(QStringLiteral("SheBeiPinPai")).toString(), QStringLiteral("蔡司")); // on screen
    QString error;
    QVERIFY2(m_fixture.server().stop(&error), qPrintable(error));

    // A list read again a moment later keeps the rows on screen.
    QTest::qWait(1100);
    // The failed read must leave the old rows and the current row untouched, as the two checks
    // after the error show.
    QVERIFY(!rs.refresh());
    QCOMPARE(rs.lastError(), LostConnectionText());
    QCOMPARE(rs.rowCount(), 1);
    QCOMPARE(rs.value(QStringLiteral("SheBeiPinPai")).toString(), QStringLiteral("蔡司"));

    // Every way in fails with the same words, the edit kept.
    QVERIFY(!ExecOk(db(), insertBrand(), {{QStringLiteral(":n"), QStringLiteral("徕卡")}}, &error));
    QCOMPARE(error, LostConnectionText());
    QCOMPARE(ConnectionWatch::instance().state(), ConnectionWatch::State::Unreachable);
    {
        Transaction t(db());
        QVERIFY(!t.isActive());
        QCOMPARE(t.errorText(), LostConnectionText());
    }
    // Adding a row needs no server; the post does. The record set stays in Insert with its value,
    // so that the same post can be repeated later.
    QVERIFY(rs.append());
    rs.setValue(QStringLiteral("SheBeiPinPai"), QStringLiteral("徕卡"));
    QVERIFY(!rs.post());
    QCOMPARE(rs.lastError(), LostConnectionText());
    QCOMPARE(rs.state(), RecordSet::State::Insert);
    QCOMPARE(rs.value(QStringLiteral("SheBeiPinPai")).toString(), QStringLiteral("徕卡"));
    QVERIFY(plainChinese(LostConnectionText()));

    // The retries wait longer each time.
    QCOMPARE(ConnectionWatch::instance().retryInterval(), ConnectionWatch::FirstRetryMs);
    // Doubles after a retry that failed. The waiting macro keeps the event loop running, which
    // timers need in order to fire.
    QTRY_COMPARE_WITH_TIMEOUT(ConnectionWatch::instance().retryInterval(), 2 * ConnectionWatch::FirstRetryMs, 3000);
    QCOMPARE(ConnectionWatch::instance().state(), ConnectionWatch::State::Unreachable);

    // The engine's own words are in the log.
    QFile log(AppFilePath(QStringLiteral("log/") + LogBaseName(QDate::currentDate()) + QStringLiteral(".txt")));
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("与数据库服务器的连接已断开")), qPrintable(logged));
    // The driver's name belongs in the log, while plainChinese() above makes sure that it stays
    // out of the user's message.
    QVERIFY2(logged.contains(QStringLiteral("QPSQL")), qPrintable(logged));

    // Back without anyone doing anything; then the same row saves.
    QVERIFY2(m_fixture.server().start(&error), qPrintable(error));
    // No statement is issued while waiting, so the watch has to find the server again through its
    // own retries, and the interval then goes back to the first one.
    QTRY_COMPARE_WITH_TIMEOUT(ConnectionWatch::instance().state(), ConnectionWatch::State::Connected, 10000);
    QCOMPARE(ConnectionWatch::instance().retryInterval(), ConnectionWatch::FirstRetryMs);
    QVERIFY2(rs.post(), qPrintable(rs.lastError()));
    // 蔡司 from the start and 徕卡 from the kept edit. The direct insert of 徕卡 that failed while the
    // server was down must not turn up as a third.
    QCOMPARE(brands(), 2);
}

// Rows A1 to A200 are imported and the trigger ends the session at A120. The 119 instruments
// before it must go too, so the table is empty at the end.
void TestReconnect::importCutStopsCommand()
{
    // The session ends while the import writes its 120th instrument.
    QVERIFY(ddl(QStringLiteral("CREATE OR REPLACE FUNCTION cut_instrument() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$ BEGIN IF NEW.SheBeiBianHao = 'A120' AND nextval('cut_once') = 1 THEN "
                               "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
                               "RETURN NEW; END $$")));
    QVERIFY(ddl(QStringLiteral("CREATE TRIGGER cut_instrument BEFORE INSERT ON D_YiQiSheBei FOR EACH ROW "
                               "EXECUTE FUNCTION cut_instrument()")));
    // The category that the command line names with 5 has to exist first.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (5, 0, 'x')")));
    // Each map holds one row's cells by column number: the code in 1 and the name in 3.
    QList<QMap<int, QVariant>> rows;
    for (int i = 1; i <= 200; ++i)
        rows.append({{1, QStringLiteral("A%1").arg(i)}, {3, QStringLiteral("万用表")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instruments.xlsx"));
    QVERIFY(WriteTestWorkbook(path, {ImportSheet(QStringLiteral("S"), rows)}));

    QString out, err;
    const int rc =
        RunImportCli({QStringLiteral("tarvex-cli import"), path, QStringLiteral("--category"), QStringLiteral("5")},
                     m_fixture.database().params(), &out, &err);
    // Dropped before the result is checked, because a failing check leaves the function and init()
    // does not remove this trigger.
    QVERIFY(ddl(QStringLiteral("DROP TRIGGER cut_instrument ON D_YiQiSheBei")));
    QVERIFY2(rc == 1, qPrintable(QStringLiteral("%1: %2%3").arg(rc).arg(out, err)));
    // Says why and where it stopped; nothing of it stays.
    QVERIFY2(err.contains(QStringLiteral("与数据库服务器的连接已断开")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("没有导入任何仪器")), qPrintable(err));
    // 第 introduces an ordinal in Chinese, here the place where the import stopped.
    QVERIFY2(err.contains(QStringLiteral("第")), qPrintable(err));
    QVERIFY2(plainChinese(err), qPrintable(err));
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(), 0);
    // The windows keep their own words.
    QCOMPARE(LostConnectionText(), QStringLiteral("无法连接数据库服务器，请稍后再试；未保存的内容仍在窗口中。"));
}

// No widgets are used, but the timers and waits need an event loop, which a core application
// provides.
QTEST_GUILESS_MAIN(TestReconnect)
#include "tst_reconnect.moc"

/*
 * Tests how saves, deletions, an upgrade and searches of the instrument table behave when several
 * connections or an older state of the database are involved. A Ledger ties InstrumentRules to a
 * RecordSet on one connection, so its saves run through the same rules as a window's. Latches put
 * the steps of two writers in a fixed order, and tests with worker threads give each one a Client
 * of its own. Workers write their results into locals of the test, which reads them only after
 * joining the thread.
 */
#include "LedgerFixtures.h"
#include "TestClient.h"
#include "TestDatabase.h"

#include "foundation/records/RecordSet.h"
#include "foundation/schema/Schema.h"
#include "foundation/schema/UniqueValues.h"
#include "ledger/InstrumentQuery.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"

#include <QMutex>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <latch>
#include <memory>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {

using test::Client;

// The ledger's instrument list as a window saves it.
struct Ledger
{
    // Declared before the record set: members are destroyed in reverse order, so the rules outlive
    // the set they were configured on.
    InstrumentRules rules;
    RecordSet rs;
    explicit Ledger(const QSqlDatabase& db) : rules(db), rs(db)
    {
        rules.configure(rs);
        rs.setQuery(QStringLiteral("SELECT * FROM D_YiQiSheBei"));
        rs.setOrderBy(QStringLiteral("BianHao"));
        rs.open();
    }
    // Sets no BianHao: the save supplies it, which is what the key tests rely on. False means that
    // either the append or the post failed, and rs.lastError() tells why. An empty code is
    // accepted.
    bool saveNew(const QString& code, const QString& name)
    {
        if (!rs.append())
            return false;
        rs.setValue(QStringLiteral("SheBeiMingCheng"), name);
        rs.setValue(QStringLiteral("SheBeiBianHao"), code);
        return rs.post();
    }
};

// Reads any single number, a BianHao as well as a COUNT. QVariant::toInt turns a null into 0, so
// an expected 0 does not tell a null from a real zero.
int count(const QSqlDatabase& db, const QString& sql, Bindings params = {})
{
    return ScalarValue(db, sql, params).toInt();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The class has no fields, so tests share no state through it.
class TestConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void keysTakenAtOnce_data();
    void keysTakenAtOnce();
    void sameCodeSavedAtOnce();
    void secondSaveOfOneRecord_data();
    void secondSaveOfOneRecord();
    void deletingDeletedRecord();
    void writerHoldingTransactionIsAwaited();
    void lockedFileSaysAnotherProgramWrites();
    void repeatedValuesKeptOnUpgrade();
    void searchTextTakenLiterally_data();
    void searchTextTakenLiterally();
};

// Both rows make 24 saves, 2 x 12 and 4 x 6, so the second differs only in how many writers
// compete.
void TestConcurrency::keysTakenAtOnce_data()
{
    QTest::addColumn<int>("clients");
    QTest::addColumn<int>("saves");
    QTest::newRow("2 clients") << 2 << 12;
    QTest::newRow("4 clients") << 4 << 6;
}

// The codes are left empty so that the writers compete for nothing but the key. Each thread opens
// its own Client because Qt lets a database connection be used only in the thread that created it.
void TestConcurrency::keysTakenAtOnce()
{
    QFETCH(int, clients);
    QFETCH(int, saves);
    TARVEX_SHARED_TEST_DB(t);
    // The counter is atomic, but the error text is a QString written by several threads and needs
    // the mutex.
    std::atomic<int> failures{0};
    QMutex mutex;
    QString firstError;
    // Sized to the number of threads, and each thread arrives even when its connection failed. One
    // that left early would keep the others waiting for good.
    std::latch start(clients);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int c = 0; c < clients; ++c) {
        // c is copied because the loop goes on changing it while the thread runs. The other locals
        // are taken by reference, which holds only because the threads are joined below.
        threads.emplace_back(QThread::create([&, c] {
            Client client(t.params(), QStringLiteral("client%1").arg(c));
            Ledger ledger(client.db());
            start.arrive_and_wait();
            for (int i = 0; i < saves; ++i)
                if (!client.ok || !ledger.saveNew(QString(), QStringLiteral("仪器 %1-%2").arg(c).arg(i))) {
                    // Counted here and asserted after the join: a QVERIFY inside the lambda would
                    // return from the lambda only. A client without a connection adds one failure
                    // for each save it should have made.
                    ++failures;
                    QMutexLocker lock(&mutex);
                    if (firstError.isEmpty())
                        firstError = client.ok ? ledger.rs.lastError() : client.error;
                }
        }));
        threads.back()->start();
    }
    // Joined before the first check, since a failing check returns at once and destroying a
    // QThread that still runs aborts the program.
    for (auto& thread : threads)
        thread->wait();
    QVERIFY2(failures == 0, qPrintable(QStringLiteral("%1 failed: %2").arg(failures.load()).arg(firstError)));
    const int total = clients * saves;
    // The three checks work together: with 24 saves, a lost row lowers the count, a shared key
    // lowers the distinct count, and a skipped number pushes the maximum to 25.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), total);
    // Largest plus one every time: the keys are 1..total.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(DISTINCT BianHao) FROM D_YiQiSheBei")), total);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT MAX(BianHao) FROM D_YiQiSheBei")), total);
}

void TestConcurrency::sameCodeSavedAtOnce()
{
    // The first user's row is written but not committed when the second user's
    // check runs: the check cannot see it, the unique index does.
    TARVEX_SHARED_TEST_DB(t);
    const QString code = QStringLiteral("YQ-0001");
    // Opened before the first save, so that the row stays uncommitted until tx.commit() below.
    Transaction tx(t.db());
    QVERIFY2(tx.isActive(), qPrintable(tx.errorText()));
    Ledger first(t.db());
    QVERIFY2(first.saveNew(code, QStringLiteral("甲的仪器")), qPrintable(first.rs.lastError()));

    // Lets this thread commit only once the second user's check has run. An earlier commit would
    // let the check itself find the duplicate and leave the index untested.
    std::latch checked(1);
    // Starts as true so that the test fails unless the second save really reports a failure.
    bool saved = true;
    std::optional<Refusal> refusal;
    QString error;
    std::unique_ptr<QThread> second(QThread::create([&] {
        Client client(t.params(), QStringLiteral("second"));
        Ledger ledger(client.db());
        // Runs the ledger's own check and signals after it has its result. The latch starts at 1,
        // so the validator may run once only: counting below zero is undefined.
        ledger.rs.setValidator([&](RecordSet& rs) {
            auto result = ledger.rules.checkSave(rs);
            checked.count_down();
            return result;
        });
        saved = ledger.saveNew(code, QStringLiteral("乙的仪器"));
        refusal = ledger.rs.lastRefusal();
        error = ledger.rs.lastError();
    }));
    second->start();
    checked.wait();
    // A margin, not a guarantee: the latch tells that the check is over, not that the insert has
    // begun.
    QThread::msleep(150); // the second save now waits for the first transaction
    QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    second->wait();

    QVERIFY(!saved);
    QVERIFY2(refusal, qPrintable(error));
    // A duplicate caught by the index is reported with the message and field of an ordinary
    // refusal, so callers need not tell the two apart.
    QCOMPARE(refusal->message, LedgerText::DuplicateCode);
    QCOMPARE(refusal->field, QStringLiteral("SheBeiBianHao"));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei WHERE SheBeiBianHao = :c"),
                   {{QStringLiteral(":c"), code}}),
             1);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei WHERE SheBeiMingCheng = '甲的仪器'")), 1);
    // Instruments waiting for their code still share the empty one.
    Ledger more(t.db());
    // Both saves must pass, so the unique index may not cover empty codes.
    QVERIFY(more.saveNew(QString(), QStringLiteral("待编号一")));
    QVERIFY(more.saveNew(QString(), QStringLiteral("待编号二")));
}

// Conflicts are judged by field: only a change to a field the other user also changed, or to a
// record that is gone, is refused.
void TestConcurrency::secondSaveOfOneRecord_data()
{
    QTest::addColumn<QString>("field");     // what the second user changes
    QTest::addColumn<bool>("otherDeletes"); // the first user deletes instead of editing
    QTest::addColumn<bool>("saved");
    QTest::newRow("the same field") << "SheBeiMingCheng" << false << false;
    QTest::newRow("a field the first left alone") << "BeiZhu" << false << true;
    QTest::newRow("a record deleted meanwhile") << "BeiZhu" << true << false;
}

void TestConcurrency::secondSaveOfOneRecord()
{
    QFETCH(QString, field);
    QFETCH(bool, otherDeletes);
    QFETCH(bool, saved);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(test::addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("原名")));
    Client other(t.params(), QStringLiteral("other"));
    QVERIFY2(other.ok, qPrintable(other.error));
    // Both sets read the record before either changes it, so the second one still holds 原名 when it
    // saves.
    Ledger first(t.db());
    Ledger second(other.db());
    QCOMPARE(first.rs.count(), 1);
    QCOMPARE(second.rs.count(), 1);
    if (otherDeletes) {
        QVERIFY(first.rs.removeCurrent());
    } else {
        first.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("甲改的名"));
        QVERIFY2(first.rs.post(), qPrintable(first.rs.lastError()));
    }

    // Attached before the post, because the spy records only signals sent after it exists.
    QSignalSpy failed(&second.rs, &RecordSet::saveFailed);
    second.rs.setValue(field, QStringLiteral("乙改的"));
    QCOMPARE(second.rs.post(), saved);
    // A refused save must also be marked as a conflict, not as just some failure.
    QCOMPARE(second.rs.lastSaveConflicted(), !saved);
    if (!saved) {
        // Nobody asks to reread here: the window's save error says why.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), RecordSet::ConflictText());
        QVERIFY(second.rs.isEditing()); // the edits stay on screen
    }
    // The refused save must not bring the deleted record back. The checks further down need record
    // 1, so this case ends here.
    if (otherDeletes) {
        QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 0);
        return;
    }
    // Holds in both remaining cases. In the BeiZhu case it shows that the save writes only the
    // changed field: writing the whole row would put 原名 back.
    QCOMPARE(
        ScalarValue(t.db(), QStringLiteral("SELECT SheBeiMingCheng FROM D_YiQiSheBei WHERE BianHao = 1")).toString(),
        QStringLiteral("甲改的名"));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT BeiZhu FROM D_YiQiSheBei WHERE BianHao = 1")).toString(),
             saved ? QStringLiteral("乙改的") : QString());

    // Reread, the second user's save goes through.
    second.rs.cancel();
    // After rereading, the set holds 甲改的名 as the stored name, so changing that same field is no
    // longer a conflict.
    QVERIFY(second.rs.refresh());
    second.rs.setValue(QStringLiteral("SheBeiMingCheng"), QStringLiteral("乙再改"));
    QVERIFY2(second.rs.post(), qPrintable(second.rs.lastError()));
}

// Deleting a record that someone else has already deleted counts as success, and the stale row
// leaves the second user's list too.
void TestConcurrency::deletingDeletedRecord()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(test::addInstrument(t.db(), 1, QStringLiteral("YQ-1"), QStringLiteral("仪器")));
    QVERIFY(test::addAllRegisters(t.db(), 1));
    Client other(t.params(), QStringLiteral("other"));
    QVERIFY2(other.ok, qPrintable(other.error));
    Ledger first(t.db());
    Ledger second(other.db());
    LedgerStore store(t.db());
    QString error;
    QVERIFY2(store.deleteCurrentInstrument(first.rs, &error), qPrintable(error));
    LedgerStore otherStore(other.db());
    QVERIFY2(otherStore.deleteCurrentInstrument(second.rs, &error), qPrintable(error));
    QCOMPARE(second.rs.count(), 0);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 0);
}

// The save has to wait for the lock instead of failing, and must choose its key only after the
// wait.
void TestConcurrency::writerHoldingTransactionIsAwaited()
{
    // Another program (tarvex-cli, a second desktop) holds a short write transaction.
    TARVEX_SHARED_TEST_DB(t);
    std::latch holding(1);
    std::unique_ptr<QThread> writer(QThread::create([&] {
        Client client(t.params(), QStringLiteral("writer"));
        Transaction tx(client.db());
        Ledger ledger(client.db());
        ledger.saveNew(QStringLiteral("W-1"), QStringLiteral("另一个程序的"));
        // Signalled after the insert, so the write lock is already held when the main thread
        // starts its own save.
        holding.count_down();
        QThread::msleep(300);
        tx.commit();
    }));
    writer->start();
    holding.wait();
    Ledger ledger(t.db());
    const bool saved = ledger.saveNew(QStringLiteral("YQ-2"), QStringLiteral("本程序的"));
    // Joined before any check, for a failing check would leave the function while the thread still
    // runs.
    writer->wait();
    QVERIFY2(saved, qPrintable(ledger.rs.lastError()));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 2);
    // count() reads the keys themselves here. W-1 has 1 and YQ-2 has 2; a key chosen before the
    // writer's commit would also have been 1.
    QCOMPARE(count(t.db(), QStringLiteral("SELECT BianHao FROM D_YiQiSheBei WHERE SheBeiBianHao = 'W-1'")), 1);
    QCOMPARE(count(t.db(), QStringLiteral("SELECT BianHao FROM D_YiQiSheBei WHERE SheBeiBianHao = 'YQ-2'")), 2);
}

void TestConcurrency::lockedFileSaysAnotherProgramWrites()
{
    if (TestEngine() != Engine::SQLite)
        QSKIP("a server waits for row locks, not for a whole file");
    TARVEX_SHARED_TEST_DB(t);
    std::latch holding(1);
    // The writer keeps its transaction until this latch opens, so the lock outlasts the failing
    // save however slow the machine is.
    std::latch done(1);
    std::unique_ptr<QThread> writer(QThread::create([&] {
        Client client(t.params(), QStringLiteral("writer"));
        Transaction tx(client.db());
        test::addInstrument(client.db(), 100, QStringLiteral("W-1"), QStringLiteral("另一个程序的"));
        holding.count_down();
        done.wait();
    }));
    writer->start();
    holding.wait();
    {
        Client impatient(t.params(), QStringLiteral("impatient"), 100);
        Ledger ledger(impatient.db());
        QVERIFY(!ledger.saveNew(QStringLiteral("YQ-2"), QStringLiteral("本程序的")));
        // Only the beginning is compared, so whatever follows it in the message may vary.
        QVERIFY2(ledger.rs.lastError().startsWith(QStringLiteral("另一个程序正在写入数据库")),
                 qPrintable(ledger.rs.lastError()));
    }
    done.count_down();
    writer->wait();
}

// Repeated values must not stop an upgrade: it goes through, leaves the rows alone, and reports
// them in a note instead of making the index.
void TestConcurrency::repeatedValuesKeptOnUpgrade()
{
    TARVEX_OPEN_TEST_DB(t);
    // The index name is taken from the schema's own list, so the test follows a renamed index.
    const UniqueValue* code = nullptr;
    for (const UniqueValue& u : UniqueValues())
        if (QLatin1String(u.table) == QLatin1String("D_YiQiSheBei"))
            code = &u;
    QVERIFY(code);
    // A database of the version before: no unique index, a code stored twice.
    QSqlQuery ddl(t.db()); // PostgreSQL prepares no DDL
    QVERIFY2(ddl.exec(QStringLiteral("DROP INDEX ") + code->indexName()), qPrintable(ddl.lastError().text()));
    // Sends PrepareSchema down the upgrade path. The index has to be gone before the inserts
    // below, or the second A-01 would be refused.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_SchemaVersion SET Version = 2")));
    QVERIFY(test::addInstrument(t.db(), 1, QStringLiteral("A-01"), QStringLiteral("一")));
    QVERIFY(test::addInstrument(t.db(), 2, QStringLiteral("A-01"), QStringLiteral("二")));
    QVERIFY(test::addInstrument(t.db(), 3, QStringLiteral("B-01"), QStringLiteral("三")));

    QString error;
    QStringList notes;
    QVERIFY2(PrepareSchema(t.db(), false, &error, nullptr, &notes), qPrintable(error));
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    QCOMPARE(notes.size(), 1);
    // The note names the column and each repeated value with its number of rows: A-01 is stored
    // twice, hence "A-01 (2)".
    QVERIFY2(notes.first().contains(QStringLiteral("SheBeiBianHao")) &&
                 notes.first().contains(QStringLiteral("A-01 (2)")),
             qPrintable(notes.first()));
    QCOMPARE(count(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")), 3);
    // Succeeds although record 3 has the same code, which shows that the index was not made.
    QVERIFY(test::addInstrument(t.db(), 4, QStringLiteral("B-01"), QStringLiteral("还没有保证")));

    // Mended, the next opening makes the index.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE D_YiQiSheBei SET SheBeiBianHao = 'A-02' WHERE BianHao = 2")));
    // By now both A-01 and B-01 are repeated, and either one would keep the index from being made.
    QVERIFY(ExecOk(t.db(), QStringLiteral("DELETE FROM D_YiQiSheBei WHERE BianHao = 4")));
    notes.clear();
    // The version is already current here, so a missing index has to be looked for at each
    // opening, not just during an upgrade.
    QVERIFY2(PrepareSchema(t.db(), false, &error, nullptr, &notes), qPrintable(error));
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    QVERIFY(!test::addInstrument(t.db(), 5, QStringLiteral("B-01"), QStringLiteral("重复")));
}

// Each text has a near twin among the names that a wildcard would also find: a_b matches axb if
// the underscore stands for any character. An expected number is the name's place in the list,
// counted from 1.
void TestConcurrency::searchTextTakenLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected"); // BianHao of the instruments found
    QTest::newRow("backslash") << "\\仪器" << QList<int>{1};
    QTest::newRow("percent sign") << "50%" << QList<int>{3};
    QTest::newRow("underscore") << "a_b" << QList<int>{5};
    QTest::newRow("escape character") << "!注" << QList<int>{7};
}

// The same text goes through two separate searches, the ledger's find and the query window's
// criterion, and both must treat it alike.
void TestConcurrency::searchTextTakenLiterally()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    TARVEX_SHARED_TEST_DB(t);
    const QStringList names{"C:\\仪器\\A", "C:仪器A", "50%负载", "50负载", "a_b", "axb", "!注意", "注意"};
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(test::addInstrument(t.db(), i + 1, QStringLiteral("N-%1").arg(i + 1), names[i]));

    // The ledger's find.
    const QSet<qlonglong> found = LedgerStore(t.db()).matchingKeys(text);
    QCOMPARE(found, QSet<qlonglong>(expected.cbegin(), expected.cend()));

    // The query window's name criterion.
    InstrumentQueryCriteria criteria;
    criteria.name = text;
    InstrumentQueryStatement st;
    QString error;
    QVERIFY2(BuildInstrumentQuery(t.db(), criteria, &st, &error), qPrintable(error));
    QSqlQuery q = Exec(t.db(), QStringLiteral("SELECT BianHao FROM v_YiQiSheBei ") + st.whereText, st.params);
    QVERIFY2(!q.lastError().isValid(), qPrintable(q.lastError().text()));
    QList<int> keys;
    while (q.next())
        keys << q.value(0).toInt();
    // Compared as a list without ORDER BY, which works because each row expects a single key.
    QCOMPARE(keys, expected);
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"

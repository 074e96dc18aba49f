/*
 * Tests that a certificate or standard register never stores the same name or number twice, even
 * when the dialog's own check has already passed. One test races several client threads through
 * check and save, one saves a value that is already stored without checking first, and one opens a
 * database whose rows already repeat a number. Each test runs for both registers: defOf(standard)
 * supplies the table, field names and messages, so the test bodies name no register table
 * themselves.
 */
#include "TestClient.h"
#include "TestDatabase.h"
#include "TwinFixtures.h"

#include "foundation/schema/Schema.h"
#include "foundation/schema/UniqueValues.h"

#include <QMutex>
#include <QThread>
#include <latch>
#include <memory>

using namespace tarvex;
using namespace twin_fixture;
using tarvex::test::TestEngine;

namespace {

const QString mainName = QString::fromLatin1(MainConnectionName);

} // namespace

// Certificate and standard names and numbers stay unique whoever saves them at once.
class TestTwinUnique : public QObject
{
    Q_OBJECT

private slots:
    void sameValueAddedAtOnce_data();
    void sameValueAddedAtOnce();
    void valueTakenAfterTheCheck_data();
    void valueTakenAfterTheCheck();
    void repeatedValuesReportedOnOpening_data();
    void repeatedValuesReportedOnOpening();
};

void TestTwinUnique::sameValueAddedAtOnce_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("sameName"); // else the same number under different names

    QTest::newRow("certificate number") << false << false;
    QTest::newRow("certificate name") << false << true;
    QTest::newRow("standard number") << true << false;
    QTest::newRow("standard name") << true << true;
}

// Every client passes the dialog's check before any has saved; one row is stored,
// every other client reads the register's own message about that field.
void TestTwinUnique::sameValueAddedAtOnce()
{
    QFETCH(bool, standard);
    QFETCH(bool, sameName);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TwinRegisterDef& def = defOf(standard);
    const int clients = TestEngine() == Engine::PostgreSQL ? 8 : 6;
    const QString field = sameName ? def.nameField : def.numberField;

    // Each client must count down exactly once, whether it connected or not. One missing count
    // would leave the waiting threads blocked and the test hanging in wait().
    std::latch checked(clients);
    QMutex mutex;
    QList<TwinSaveResult> results;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference, which holds only because the threads are waited for before these
        // locals go out of scope.
        threads.emplace_back(QThread::create([&, c] {
            // The client is made inside the thread because a Qt SQL connection may be used only in
            // the thread that created it.
            test::Client client(t.params(), QStringLiteral("twin%1").arg(c), 10000);
            // Only the field under test collides: with sameName the numbers run N-0, N-1 and so on
            // under one name, otherwise the names differ and the number is shared.
            const TwinRecord r = entry(def, sameName ? QStringLiteral("同名") : QStringLiteral("名称 %1").arg(c),
                                       sameName ? QStringLiteral("N-%1").arg(c) : QStringLiteral("ZS-2024-001"));
            TwinSaveResult result;
            // A client without a connection counts down but does not wait, so the others are still
            // released and the error is reported after the join.
            if (!client.ok) {
                result.error = client.error;
                checked.count_down();
            } else {
                QString error;
                const bool free = !CheckTwinEntry(client.db(), def, r, nullptr, &error) && error.isEmpty();
                // Nobody saves until everybody has checked, so no check can see another client's
                // row and the saves really compete.
                checked.arrive_and_wait();
                // A client whose check did find something gets a made-up message, so the message
                // comparison below fails rather than passing for a refusal by the save.
                result = free ? AddTwinRecord(client.db(), def, r, 1, QStringLiteral("用户%1").arg(c))
                              : TwinSaveResult{0, Refusal{QStringLiteral("the check saw it"), field}, error};
            }
            // QList is not safe for concurrent writes, so the threads append one at a time.
            QMutexLocker lock(&mutex);
            results << result;
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.table)), 1);
    int saved = 0;
    for (const TwinSaveResult& r : results) {
        if (r.ok()) {
            ++saved;
            continue;
        }
        // Losing the race has to come back as a refusal naming the field, not as a raw database
        // error.
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->field, field);
        // A repeated number may be refused with either of two messages; for a name there is only
        // one.
        const QStringList messages =
            sameName ? QStringList{def.nameExists} : QStringList{def.numberExists, def.saveNumberExists};
        QVERIFY2(messages.contains(r.refusal->message), qPrintable(r.refusal->message));
    }
    QCOMPARE(saved, 1);
}

void TestTwinUnique::valueTakenAfterTheCheck_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("modify"); // rename record "B" instead of adding one

    QTest::newRow("certificate added") << false << false;
    QTest::newRow("certificate modified") << false << true;
    QTest::newRow("standard added") << true << false;
    QTest::newRow("standard modified") << true << true;
}

// The register's save checks only the number: a name stored meanwhile reaches the
// database, whose index refuses it, and the user reads the dialog's message.
void TestTwinUnique::valueTakenAfterTheCheck()
{
    QFETCH(bool, standard);
    QFETCH(bool, modify);
    TARVEX_SHARED_TEST_DB(t, mainName);
    const TwinRegisterDef& def = defOf(standard);
    QVERIFY(addRecord(def, QStringLiteral("A"), QStringLiteral("A-1")));
    TwinSaveResult result;
    if (modify) {
        // A key of 0 counts as a failed insert.
        const int key = addRecord(def, QStringLiteral("B"), QStringLiteral("B-1"));
        QVERIFY(key);
        const TwinRecord original = read(def, key);
        TwinRecord changed = original;
        // The blanks around A must not make it a different name: the save is expected to be
        // refused just as for a plain A.
        changed.insert(def.nameField, QStringLiteral(" A "));
        result =
            ModifyTwinRecord(db(), def, key, changed, original, HistoryChange::OverwriteNewest, QStringLiteral("李工"));
    } else {
        // C-1 is unused, so only the name can cause the refusal.
        result =
            AddTwinRecord(db(), def, entry(def, QStringLiteral("A"), QStringLiteral("C-1")), 1, QStringLiteral("李工"));
    }
    QVERIFY(!result.ok());
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QVERIFY(result.refusal);
    QCOMPARE(result.refusal->message, def.nameExists);
    QCOMPARE(result.refusal->field, def.nameField);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'A'").arg(def.table, def.nameField)), 1);
    // The records placed by the test account for one history row each: A alone gives 1, A and B
    // give 2. A higher count would mean the refused save left history behind.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.historyTable)), modify ? 2 : 1);
}

void TestTwinUnique::repeatedValuesReportedOnOpening_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("upgraded"); // a database of the version before; else one of this version
    QTest::newRow("certificates, upgraded") << false << true;
    QTest::newRow("standards, upgraded") << true << true;
    QTest::newRow("certificates, opened") << false << false;
    QTest::newRow("standards, opened") << true << false;
}

// A database of an older program holding a number twice opens, says which, and
// keeps its rows; once mended, the next opening guarantees the number.
void TestTwinUnique::repeatedValuesReportedOnOpening()
{
    QFETCH(bool, standard);
    QFETCH(bool, upgraded);
    TARVEX_OPEN_TEST_DB(t, true, mainName);
    const TwinRegisterDef& def = defOf(standard);
    QSqlQuery ddl(t.db()); // PostgreSQL prepares no DDL
    // The unique indexes of this register's table are dropped so that repeated values can be
    // stored at all.
    for (const UniqueValue& u : UniqueValues())
        if (def.table.compare(QLatin1String(u.table), Qt::CaseInsensitive) == 0)
            QVERIFY2(ddl.exec(QStringLiteral("DROP INDEX ") + u.indexName()), qPrintable(ddl.lastError().text()));
    // Writes straight to the table, past the register's checks, and returns success as a bool so
    // that later steps can also expect a failure.
    const auto insert = [&](int key, const char* name, const char* number) {
        return ExecOk(t.db(),
                      QStringLiteral("INSERT INTO %1 (%2, CatalogID, %3, %4) VALUES (:k, 1, :n, :b)")
                          .arg(def.table, def.key, def.nameField, def.numberField),
                      {{QStringLiteral(":k"), key},
                       {QStringLiteral(":n"), QString::fromUtf8(name)},
                       {QStringLiteral(":b"), QString::fromUtf8(number)}});
    };
    // Rows 1 and 2 share a number under different names; rows 3 and 4 repeat only empty values,
    // which must not be reported.
    QVERIFY(insert(1, "一", "X-1"));
    QVERIFY(insert(2, "二", "X-1"));
    QVERIFY(insert(3, "", ""));
    QVERIFY(insert(4, "", ""));

    // One version lower makes this an upgrade. Otherwise the version is already current, and an
    // ordinary opening has to notice the missing index.
    if (upgraded)
        QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Sys_SchemaVersion SET Version = :v"),
                       {{QStringLiteral(":v"), CurrentSchemaVersion - 1}}));

    QString error;
    QStringList notes;
    QVERIFY2(PrepareSchema(t.db(), false, &error, nullptr, &notes), qPrintable(error));
    QCOMPARE(DatabaseSchemaVersion(t.db()), CurrentSchemaVersion);
    // One note only, for the number: the value followed by how many rows hold it, here X-1 twice.
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains(def.numberField) && notes.first().contains(QStringLiteral("X-1 (2)")),
             qPrintable(notes.first()));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.table)).toInt(), 4);
    // The names had no repeats: they are guaranteed already; empty ones take no part.
    QVERIFY(insert(5, "", "Y-1"));
    // Y-2 is new, so only the name of row 1 can make this insert fail.
    QVERIFY(!insert(6, "一", "Y-2"));

    // Row 2 moves to X-2, leaving X-1 to row 1 alone, so the next opening has nothing to report
    // and can build the number's index.
    QVERIFY(ExecOk(t.db(),
                   QStringLiteral("UPDATE %1 SET %2 = 'X-2' WHERE %3 = 2").arg(def.table, def.numberField, def.key)));
    notes.clear();
    QVERIFY2(PrepareSchema(t.db(), false, &error, nullptr, &notes), qPrintable(error));
    QVERIFY2(notes.isEmpty(), qPrintable(notes.join(QLatin1Char('\n'))));
    // The name is new and X-1 is held by row 1, so a failure here proves the number's index exists
    // again.
    QVERIFY(!insert(7, "七", "X-1"));
    QVERIFY(insert(8, "八", ""));
}

QTEST_MAIN(TestTwinUnique)
#include "tst_twinunique.moc"

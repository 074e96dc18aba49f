// The core's writer for stores without a record set: checks before writing,
// keeps the caller's transaction usable after a refusal, compares on update.
#include "TestDatabase.h"

#include "foundation/records/RecordWriter.h"

#include <QtTest>

using namespace tarvex;

namespace {

const QString kTable = QStringLiteral("J_SheBeiZhuangTai");
const QString kName = QStringLiteral("SheBeiZhuangTai");

int rows(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")).toInt();
}

// Gives each call a fresh writer set up the same way. The label is the name shown in the length
// message, and uniqueMessage supplies the text reported when a value is already taken.
RecordWriter states(const QSqlDatabase& db)
{
    RecordWriter w(db, kTable);
    w.label(kName, QString::fromUtf8("仪器状态")).uniqueMessage(kName, QString::fromUtf8("已有相同仪器状态"));
    return w;
}

} // namespace

class TestRecordWriter : public QObject
{
    Q_OBJECT

private slots:
    void refusalKeepsTheTransaction_data();
    void refusalKeepsTheTransaction();
    void updateComparesWhatWasRead();
    void namesThatAreNoIdentifiersAreRefused();
};

// Gives one refusal from each side. `duplicate` stays empty for the length case, since only a
// value that is already taken names its field there.
void TestRecordWriter::refusalKeepsTheTransaction_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("duplicate");
    // 51 characters is one more than the 50 the column takes, and the message states both numbers.
    QTest::newRow("too long, caught before the engine")
        << QString(51, QLatin1Char('x')) << QString::fromUtf8("“仪器状态”最多 50 个字符，现有 51 个，请删减后再保存。")
        << QString();
    // "OK" clashes because the test inserts that value before it opens the transaction.
    QTest::newRow("taken, refused by the engine's index")
        << QStringLiteral("OK") << QString::fromUtf8("已有相同仪器状态") << kName;
}

// A refused write inside a transaction leaves it usable (PostgreSQL would
// otherwise abort it): the next write and the commit still succeed.
void TestRecordWriter::refusalKeepsTheTransaction()
{
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, duplicate);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    QVERIFY(states(db).insert({{kName, QStringLiteral("OK")}}).ok);
    Transaction tx(db);
    const WriteOutcome refused = states(db).insert({{kName, value}});
    QVERIFY(!refused.ok);
    QVERIFY(refused.refusal);
    QCOMPARE(refused.refusal->message, message);
    QCOMPARE(refused.refusal->field, kName);
    QCOMPARE(refused.duplicate, duplicate);
    // The second argument names the key column whose new value comes back in `key`.
    const WriteOutcome next = states(db).insert({{kName, QStringLiteral("NEXT")}}, QStringLiteral("BianHao"));
    QVERIFY2(next.ok, qPrintable(next.message()));
    QVERIFY(next.key.isValid());
    QVERIFY(tx.commit());
    // "OK" and "NEXT" are stored, and the refused write added nothing.
    QCOMPARE(rows(db), 2);
}

// The optional third argument of update() lists values as the caller last read them, and the row
// is written only while they still match. Here the row goes from "A" to "B" without a comparison.
// An update expecting "A" is then reported as a conflict and leaves "B", and one expecting "B"
// succeeds. A null needs its own handling in such a comparison, because in SQL `JianMa = NULL` is
// not true even for a null.
void TestRecordWriter::updateComparesWhatWasRead()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    const WriteOutcome added = states(db).insert({{kName, QStringLiteral("A")}}, QStringLiteral("BianHao"));
    QVERIFY(added.ok);
    const QList<Binding> key{{QStringLiteral("BianHao"), added.key}};
    // Someone else changed it since it was read as "A".
    QVERIFY(states(db).update({{kName, QStringLiteral("B")}}, key).ok);
    const WriteOutcome stale = states(db).update({{kName, QStringLiteral("C")}}, key, {{kName, QStringLiteral("A")}});
    QVERIFY(!stale.ok);
    QVERIFY(stale.conflicted);
    QCOMPARE(stale.error, RecordSet::ConflictText());
    QCOMPARE(ScalarValue(db, QStringLiteral("SELECT SheBeiZhuangTai FROM J_SheBeiZhuangTai")).toString(),
             QStringLiteral("B"));
    // Compared with what is there, and with a null JianMa on both engines.
    const WriteOutcome fresh = states(db).update(
        {{kName, QStringLiteral("C")}}, key, {{kName, QStringLiteral("B")}, {QStringLiteral("JianMa"), QVariant()}});
    QVERIFY2(fresh.ok, qPrintable(fresh.message()));
    QCOMPARE(fresh.rows, 1);
    // 9999 matches no row, and a key without a row does not make the call fail.
    QVERIFY(states(db).removeWhereIn(QStringLiteral("BianHao"), {added.key, 9999}).ok);
    QCOMPARE(rows(db), 0);
}

// Table and column names become part of the SQL text and cannot be bound as parameters the way
// values are, so the writer has to refuse what is not a plain identifier.
void TestRecordWriter::namesThatAreNoIdentifiersAreRefused()
{
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    // Pasted into an INSERT, this would close the column list, finish the statement and start a
    // second one that drops a table.
    const QString hostile = QStringLiteral("SheBeiZhuangTai) VALUES ('x'); DROP TABLE Sys_Users; --");
    const WriteOutcome w = states(db).insert({{hostile, QStringLiteral("x")}});
    QVERIFY(!w.ok);
    QVERIFY(!w.error.isEmpty());
    QVERIFY(!RecordWriter(db, QStringLiteral("J_SheBeiZhuangTai; --")).remove({{QStringLiteral("BianHao"), 1}}).ok);
    QVERIFY(!states(db).update({{kName, QStringLiteral("x")}}, {}).ok); // never every row by mistake
    QCOMPARE(rows(db), 0);
    // The number does not matter here. A valid result shows that the table still exists.
    QVERIFY(ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Sys_Users")).isValid());
}

QTEST_GUILESS_MAIN(TestRecordWriter)
#include "tst_recordwriter.moc"

#include "TestDatabase.h"

#include "foundation/database/NextNumber.h"

#include <QtTest>
#include <optional>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {
QSqlError insertUser(const QSqlDatabase& db, int id, const QString& account)
{
    QSqlQuery q =
        Exec(db, QStringLiteral("INSERT INTO Sys_Users (UserID, UserZhangHao, UserName) VALUES (:id, :acc, :acc)"),
             {{QStringLiteral(":id"), id}, {QStringLiteral(":acc"), account}});
    return q.lastError();
}

// The condition is pasted into the SQL text, so pass only ones written out in the tests.
int userCount(const QSqlDatabase& db, const QString& where)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM Sys_Users WHERE ") + where).toInt();
}

// Closes a second connection when a test ends, before its TestDatabase goes away.
struct ConnectionGuard
{
    QString name;
    // Locals are destroyed in reverse order, so a guard has to be declared after the TestDatabase
    // it depends on.
    ~ConnectionGuard() { CloseDatabase(name); }
};
} // namespace

class TestNextNumber : public QObject
{
    Q_OBJECT

private slots:
    void largestPlusOne_data();
    void largestPlusOne();
    void conditionCountsOnlyMatchingRows();
    void invalidIdentifierRefused_data();
    void invalidIdentifierRefused();
    void collisionTakesNextNumber();
    void collisionInsideTransaction();
    void concurrentCollisionInsideTransaction();
    void otherErrorNotRetried_data();
    void otherErrorNotRetried();
    void persistentCollisionGivesUp();
};

void TestNextNumber::largestPlusOne_data()
{
    QTest::addColumn<QVariantList>("values"); // XuHao of rows in C_FuJian
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << QVariantList{} << 1;
    QTest::newRow("only nulls") << QVariantList{QVariant(), QVariant()} << 1;
    // Gaps are not filled: 3, 17 and 41 give 42, not 4.
    QTest::newRow("largest 41 with gaps") << QVariantList{3, 41, 17, QVariant()} << 42;
    // The result is not raised to 1: -5 + 1 is -4.
    QTest::newRow("negative only") << QVariantList{-5} << -4;
}

void TestNextNumber::largestPlusOne()
{
    QFETCH(QVariantList, values);
    QFETCH(int, expected);
    TARVEX_SHARED_TEST_DB(t);
    for (const QVariant& v : values) {
        QString error;
        // An empty QVariant is bound as a null of type int, so the driver still gets a type for
        // the value.
        QVERIFY2(ExecOk(t.db(), QStringLiteral("INSERT INTO C_FuJian (SBBH, XuHao) VALUES (1, :x)"),
                        {{QStringLiteral(":x"), v.isValid() ? v : QVariant(QMetaType::fromType<int>())}}, &error),
                 qPrintable(error));
    }
    QString error;
    QCOMPARE(NextNumber(t.db(), QStringLiteral("XuHao"), QStringLiteral("C_FuJian"), {}, {}, &error), expected);
    QVERIFY(error.isEmpty());
}

void TestNextNumber::conditionCountsOnlyMatchingRows()
{
    TARVEX_SHARED_TEST_DB(t);
    const QList<QPair<int, int>> rows{{7, 1}, {7, 2}, {8, 5}, {70, 9}};
    for (const auto& [sbbh, xuhao] : rows)
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO C_FuJian (SBBH, XuHao) VALUES (:s, :x)"),
                       {{QStringLiteral(":s"), sbbh}, {QStringLiteral(":x"), xuhao}}));
    const QString condition = QStringLiteral("SBBH = :SBBH");
    QCOMPARE(NextNumber(t.db(), QStringLiteral("XuHao"), QStringLiteral("C_FuJian"), condition,
                        {{QStringLiteral(":SBBH"), 7}}),
             3);
    QCOMPARE(NextNumber(t.db(), QStringLiteral("XuHao"), QStringLiteral("C_FuJian"), condition,
                        {{QStringLiteral(":SBBH"), 8}}),
             6);
    QCOMPARE(NextNumber(t.db(), QStringLiteral("XuHao"), QStringLiteral("C_FuJian"), condition,
                        {{QStringLiteral(":SBBH"), 9}}),
             1);
    QCOMPARE(NextNumber(t.db(), QStringLiteral("XuHao"), QStringLiteral("C_FuJian")), 10);
}

void TestNextNumber::invalidIdentifierRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::newRow("column with a statement") << "UserID; DROP TABLE Sys_Users"
                                             << "Sys_Users";
    QTest::newRow("table with a statement") << "UserID"
                                            << "Sys_Users; DROP TABLE Sys_Users";
    QTest::newRow("expression") << "UserID) FROM Sys_Users --"
                                << "Sys_Users";
    QTest::newRow("empty column") << ""
                                  << "Sys_Users";
    QTest::newRow("leading digit") << "1UserID"
                                   << "Sys_Users";
}

void TestNextNumber::invalidIdentifierRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, table);
    TARVEX_SHARED_TEST_DB(t);
    QString error;
    QCOMPARE(NextNumber(t.db(), column, table, {}, {}, &error), 0);
    QVERIFY(!error.isEmpty());
    QCOMPARE(userCount(t.db(), QStringLiteral("UserID = 1")), 1);

    int calls = 0;
    error.clear();
    QCOMPARE(InsertWithNextNumber(
                 t.db(), column, table,
                 [&](int) {
                     ++calls;
                     return QSqlError();
                 },
                 &error),
             0);
    QCOMPARE(calls, 0);
    QVERIFY(!error.isEmpty());
}

void TestNextNumber::collisionTakesNextNumber()
{
    // A writer that bypasses the numbering lock takes the number first. SQLite
    // keeps the file locked from reading the number to inserting, so there no
    // other writer can come between.
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("SQLite admits no second writer between reading the number and inserting");
    TARVEX_SHARED_TEST_DB(t);
    // The guard comes before the connection is opened, so the close also runs if the next check
    // ends the test.
    ConnectionGuard other{QStringLiteral("other")};
    QString error;
    QVERIFY2(t.openSecondConnection(other.name, &error), qPrintable(error));
    // With false, database() does not try to open the connection. The handle is declared after the
    // guard and is therefore gone before the connection is closed.
    const QSqlDatabase b = QSqlDatabase::database(other.name, false);

    const int n = NextNumber(t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"));
    QCOMPARE(n, 2); // Admin is 1
    QList<int> tried;
    const int used = InsertWithNextNumber(
        t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"),
        [&](int key) {
            // Another user saves with the same number first.
            if (tried.isEmpty()) {
                // Runs on the other connection and outside a transaction, so the row is committed
                // by the time userA tries the same key.
                const QSqlError e = insertUser(b, key, QStringLiteral("userB"));
                if (e.isValid())
                    qWarning() << "second user's insert failed:" << e.text();
            }
            tried << key;
            return insertUser(t.db(), key, QStringLiteral("userA"));
        },
        &error);
    QVERIFY2(used == n + 1, qPrintable(error));
    // Key 2 goes to userB, userA's insert of 2 fails, and the second call is offered 3.
    QCOMPARE(tried, (QList<int>{n, n + 1}));
    QCOMPARE(userCount(t.db(), QStringLiteral("UserID = %1 AND UserZhangHao = 'userB'").arg(n)), 1);
    QCOMPARE(userCount(t.db(), QStringLiteral("UserID = %1 AND UserZhangHao = 'userA'").arg(n + 1)), 1);
    // The other connection sees committed rows only, so this shows that userA was really saved,
    // and once.
    QCOMPARE(userCount(b, QStringLiteral("UserZhangHao = 'userA'")), 1);
}

void TestNextNumber::collisionInsideTransaction()
{
    // The first attempt reuses a taken key, as a concurrent save would make it;
    // the failed insert must not spoil the transaction around it.
    TARVEX_SHARED_TEST_DB(t);
    ConnectionGuard other{QStringLiteral("other")};
    QString error;
    QVERIFY2(t.openSecondConnection(other.name, &error), qPrintable(error));
    int used = 0;
    {
        Transaction tx(t.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.errorText()));
        QVERIFY(!insertUser(t.db(), 10, QStringLiteral("before")).isValid());
        int calls = 0;
        // With 10 in the table the first call is offered a higher key but inserts 10 and collides;
        // the second uses the key it is given. After an error PostgreSQL refuses further
        // statements until a rollback, at least to a savepoint, so the next insert and the commit
        // show that the failure was contained.
        used = InsertWithNextNumber(
            t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"),
            [&](int key) { return insertUser(t.db(), ++calls == 1 ? 10 : key, QStringLiteral("new")); }, &error);
        QVERIFY2(used > 10, qPrintable(error));
        QCOMPARE(calls, 2);
        QVERIFY(!insertUser(t.db(), 20, QStringLiteral("after")).isValid());
        QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    }
    const QSqlDatabase b = QSqlDatabase::database(other.name, false);
    QCOMPARE(userCount(b, QStringLiteral("UserID = 10 AND UserZhangHao = 'before'")), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserID = %1 AND UserZhangHao = 'new'").arg(used)), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserID = 20 AND UserZhangHao = 'after'")), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserZhangHao = 'new'")), 1);
}

void TestNextNumber::concurrentCollisionInsideTransaction()
{
    // SQLite lets no second writer in while a transaction holds its read lock,
    // so only a server can collide this way.
    if (TestEngine() != Engine::PostgreSQL)
        QSKIP("only a server admits a second writer during the transaction");
    TARVEX_SHARED_TEST_DB(t);
    ConnectionGuard other{QStringLiteral("other")};
    QString error;
    QVERIFY2(t.openSecondConnection(other.name, &error), qPrintable(error));
    const QSqlDatabase b = QSqlDatabase::database(other.name, false);
    {
        Transaction tx(t.db());
        QVERIFY2(tx.isActive(), qPrintable(tx.errorText()));
        // Makes 5 the largest number within this transaction. The first key offered is then 6,
        // which the other connection takes and commits, and the retry gets 7.
        QVERIFY(!insertUser(t.db(), 5, QStringLiteral("before")).isValid());
        QList<int> tried;
        const int used = InsertWithNextNumber(
            t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"),
            [&](int key) {
                if (tried.isEmpty()) {
                    const QSqlError e = insertUser(b, key, QStringLiteral("userB"));
                    if (e.isValid())
                        qWarning() << "second user's insert failed:" << e.text();
                }
                tried << key;
                return insertUser(t.db(), key, QStringLiteral("userA"));
            },
            &error);
        QVERIFY2(used == 7, qPrintable(error));
        QCOMPARE(tried, (QList<int>{6, 7}));
        QVERIFY(!insertUser(t.db(), 20, QStringLiteral("after")).isValid());
        QVERIFY2(tx.commit(), qPrintable(tx.errorText()));
    }
    QCOMPARE(userCount(b, QStringLiteral("UserID = 5 AND UserZhangHao = 'before'")), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserID = 6 AND UserZhangHao = 'userB'")), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserID = 7 AND UserZhangHao = 'userA'")), 1);
    QCOMPARE(userCount(b, QStringLiteral("UserID = 20 AND UserZhangHao = 'after'")), 1);
}

void TestNextNumber::otherErrorNotRetried_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("plain") << false;
    QTest::newRow("in a transaction") << true;
}

void TestNextNumber::otherErrorNotRetried()
{
    QFETCH(bool, inTransaction);
    TARVEX_SHARED_TEST_DB(t);
    // The optional lets one test body run both with and without a transaction.
    std::optional<Transaction> tx;
    if (inTransaction)
        tx.emplace(t.db());
    int calls = 0;
    QString error;
    const QString tooLong(21, QLatin1Char('x')); // UserZhangHao holds 20
    const int used = InsertWithNextNumber(
        t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"),
        [&](int key) {
            ++calls;
            return insertUser(t.db(), key, tooLong);
        },
        &error);
    // Another number cannot cure a value that is too long, so the first call has to be the last.
    QCOMPARE(used, 0);
    QCOMPARE(calls, 1);
    QVERIFY(!error.isEmpty());
    // The work around it goes on.
    QVERIFY(!insertUser(t.db(), 30, QStringLiteral("later")).isValid());
    if (tx)
        QVERIFY2(tx->commit(), qPrintable(tx->errorText()));
    QCOMPARE(userCount(t.db(), QStringLiteral("UserID = 30")), 1);
    // Nothing is left besides Admin and row 30, so the refused insert wrote no row.
    QCOMPARE(userCount(t.db(), QStringLiteral("UserID <> 1 AND UserID <> 30")), 0);
}

void TestNextNumber::persistentCollisionGivesUp()
{
    TARVEX_SHARED_TEST_DB(t);
    int calls = 0;
    QString error;
    // Every attempt hits Admin's key.
    const int used = InsertWithNextNumber(
        t.db(), QStringLiteral("UserID"), QStringLiteral("Sys_Users"),
        [&](int) {
            ++calls;
            // Ignores the number offered and repeats key 1, so no retry can succeed.
            return insertUser(t.db(), 1, QStringLiteral("again"));
        },
        &error);
    QCOMPARE(used, 0);
    QVERIFY(!error.isEmpty());
    // The exact limit is left open: more than one call shows that it retries, fewer than 1000 that
    // it stops.
    QVERIFY(calls > 1 && calls < 1000);
    QCOMPARE(userCount(t.db(), QStringLiteral("1 = 1")), 1);
}

QTEST_GUILESS_MAIN(TestNextNumber)
#include "tst_nextnumber.moc"

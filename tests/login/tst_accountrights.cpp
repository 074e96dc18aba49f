#include "../shell/UserFixtures.h"
#include "TestDatabase.h"

#include "access/Rights.h"
#include "shell/CommandTable.h"

#include <QSet>
#include <QTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Rights some menu commands need, and one no command needs.
QList<int> commandRights()
{
    QList<int> out;
    for (const CommandDef& def : CommandTable())
        if (def.right != 0 && !out.contains(def.right))
            out << def.right;
    return out;
}

// Beside Admin (1): Bob (2) with the first three command rights and one more;
// "Kim" (3) and "kim" (4), one account in two letter cases, with different
// rights; Kim may not change the password; Ann (5) with none.
bool addUsers(const QSqlDatabase& db, const QList<int>& rights)
{
    return addUser(db, 2, QStringLiteral("Bob"), QString()) && grant(db, 2, {rights[0], rights[1], rights[2], 9999}) &&
           addUser(db, 3, QStringLiteral("Kim"), QString()) && grant(db, 3, {rights[3]}) &&
           addUser(db, 4, QStringLiteral("kim"), QString()) && grant(db, 4, {rights[4], rights[0]}) &&
           addUser(db, 5, QStringLiteral("Ann"), QString()) &&
           ExecOk(db, QStringLiteral("UPDATE Sys_Users SET ChangPass = :c WHERE UserID = 3"),
                  {{QStringLiteral(":c"), true}});
}

} // namespace

class TestAccountRights : public QObject
{
    Q_OBJECT

private slots:
    void rightsReadAtOnce_data();
    void rightsReadAtOnce();
    void gatingUnchanged_data();
    void gatingUnchanged();
};

void TestAccountRights::rightsReadAtOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("positions"); // in commandRights(); -1 for the right no command needs
    QTest::newRow("exact") << QStringLiteral("Bob") << QList<int>{0, 1, 2, -1};
    QTest::newRow("other case") << QStringLiteral("bOB") << QList<int>{0, 1, 2, -1};
    QTest::newRow("exact-case row wins") << QStringLiteral("kim") << QList<int>{4, 0};
    QTest::newRow("no exact row: the lower key") << QStringLiteral("KIM") << QList<int>{3};
    QTest::newRow("no rights") << QStringLiteral("Ann") << QList<int>{};
    QTest::newRow("unknown") << QStringLiteral("Bo") << QList<int>{};
    QTest::newRow("quote") << QStringLiteral("x' OR '1'='1") << QList<int>{};
    QTest::newRow("nobody") << QString() << QList<int>{};
}

void TestAccountRights::rightsReadAtOnce()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, positions);
    TARVEX_SHARED_TEST_DB(t);
    const QList<int> rights = commandRights();
    QVERIFY(rights.size() >= 5);
    QVERIFY(addUsers(t.db(), rights));
    QSet<int> expected;
    for (int at : positions)
        expected << (at < 0 ? 9999 : rights[at]);
    const QSet<int> held = AccountRights(t.db(), typed);
    QCOMPARE(held, expected);
    // The same answer as asking right by right.
    for (int r : rights + QList<int>{9999})
        QCOMPARE(held.contains(r), HasRight(t.db(), typed, r));
}

void TestAccountRights::gatingUnchanged_data()
{
    QTest::addColumn<QString>("typed");
    for (const char* account : {"Admin", "aDMIN", "Bob", "bob", "Kim", "kim", "KIM", "Ann", "Bo", ""})
        QTest::newRow(*account ? account : "nobody") << QString::fromLatin1(account);
}

void TestAccountRights::gatingUnchanged()
{
    QFETCH(QString, typed);
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(addUsers(t.db(), commandRights()));
    // Every entry as when each right and the password rule were asked one statement at a time.
    GateFacts oneByOne;
    oneByOne.account = typed;
    oneByOne.hasRight = [&](int right) { return HasRight(t.db(), typed, right); };
    oneByOne.mayChangePassword = [&] { return MayChangePassword(t.db(), typed); };
    const GateFacts facts = AccountGateFacts(t.db(), typed);
    int permitted = 0;
    for (const CommandDef& def : CommandTable()) {
        const bool allowed = IsPermitted(def, facts);
        QVERIFY2(allowed == IsPermitted(def, oneByOne), qPrintable(def.objectName));
        permitted += allowed ? 1 : 0;
    }
    QVERIFY(permitted > 0);
}

QTEST_MAIN(TestAccountRights)
#include "tst_accountrights.moc"

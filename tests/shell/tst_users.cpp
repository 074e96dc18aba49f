/*
 * Tests user management from the bottom up: the state texts and list model, the UserStore calls
 * that save and delete users, the loading of the rights tree, and the two forms built on them.
 * Most tests fill a shared database through the fixtures, call the store or click a form's button,
 * and then query the tables directly instead of trusting the reported result. Tests that add a
 * trigger use a database of their own, because a changed schema would reach the others. DialogHook
 * and the current session are global, so both are reset before each test.
 */
#include "TestDatabase.h"
#include "UserFixtures.h"

#include "access/Session.h"
#include "foundation/base/Cipher.h"
#include "foundation/base/Privileges.h"
#include "foundation/ui/dialogs/DialogHook.h"
#include "shell/RightsTree.h"
#include "shell/UserListModel.h"
#include "shell/UserStore.h"
#include "shell/ui/TSys_ChangePass_Form.h"
#include "shell/ui/TSys_UserManager_Form.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace tarvex;
using namespace tarvex::test;

namespace {
const QString mainName = QString::fromLatin1(MainConnectionName);

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A null that still has the type int, which stands for a NULL column; a plain 0 would mean a user
// in use.
QVariant noInt()
{
    return QVariant(QMetaType::fromType<int>());
}

// The count is 0 as well when the query yields nothing usable, so a test that expects 0 relies on
// correct SQL.
int countOf(const QSqlDatabase& db, const QString& sql)
{
    return ScalarValue(db, sql).toInt();
}

QPushButton* button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A trigger that refuses to delete users, so that a delete fails halfway.
bool refuseUserDeletes(const QSqlDatabase& db)
{
    // SQLite takes the refusal inside the trigger, while PostgreSQL needs a function first and
    // then a trigger that calls it, hence a list run in order. The trigger stays in the schema, so
    // every later delete of a user in that database fails.
    QStringList ddl;
    if (EngineOf(db) == Engine::SQLite)
        ddl << QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON Sys_Users "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        ddl << QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                              "$$ BEGIN RAISE EXCEPTION 'refused'; END $$")
            << QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON Sys_Users "
                              "FOR EACH ROW EXECUTE FUNCTION refuse()");
    for (const QString& sql : ddl) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
    }
    return true;
}
} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void stateTexts_data();
    void stateTexts();
    void listModel();
    void saveNewUser();
    void editKeepsOrReplacesPassword();
    void accountTaken_data();
    void accountTaken();
    void groupFunctionsFollowTheGroup();
    void saveRightsAddsAndRemoves();
    void deleteUserWithRights();
    void deleteFailureLeavesBoth();

    void rightsTreeIsDepthFirst();
    void rightsWorkerUsesItsOwnConnection();

    void managerButtons_data();
    void managerButtons();
    void managerStateButtons();
    void managerDelete();

    void changePassword_data();
    void changePassword();
    void changePasswordKeys();
};

void TestUsers::initTestCase()
{
    SetPasswordHashCost(true);
}

void TestUsers::init()
{
    DialogHook::reset();
    DialogHook::setQuiet(true);
    // Otherwise an account that one test logged in with would still be the current one in the
    // next.
    CurrentSession() = Session();
}

void TestUsers::stateTexts_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << QVariant(0) << s("使用中");
    QTest::newRow("1") << QVariant(1) << s("未授权");
    QTest::newRow("2") << QVariant(2) << s("暂停使用");
    // An unknown state gives an empty text, the same as no state at all.
    QTest::newRow("3") << QVariant(3) << QString();
    QTest::newRow("null") << noInt() << QString();
}

void TestUsers::stateTexts()
{
    QFETCH(QVariant, state);
    QFETCH(QString, text);
    QCOMPARE(UserStateText(state), text);
}

void TestUsers::listModel()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    // User 7 goes in before user 3, so that order by UserID can be told from order of insertion:
    // the rows become 1, 3 and 7.
    QVERIFY(addUser(t.db(), 7, QStringLiteral("zoe"), QString(), 2));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("amy"), QString(), noInt()));
    UserStore store(t.db());
    QList<UserRecord> users;
    QString error;
    QVERIFY2(store.list(&users, &error), qPrintable(error));
    UserListModel model;
    // Attached before the model is filled, so that it also watches the change that setUsers makes.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUsers(users);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(UserListModel::State, Qt::Horizontal).toString(), s("使用状态"));
    // By UserID.
    QCOMPARE(model.index(1, UserListModel::Account).data().toString(), QStringLiteral("amy"));
    // A null state must show as blank and not as state 0, "in use".
    QCOMPARE(model.index(1, UserListModel::State).data().toString(), QString());
    QCOMPARE(model.index(2, UserListModel::State).data().toString(), s("暂停使用"));
    QCOMPARE(model.rowOfUser(7), 2);
    // -1 for a user who is not in the list, so callers have to check before they use it as a row.
    QCOMPARE(model.rowOfUser(99), -1);
}

void TestUsers::saveNewUser()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    // Leaves a gap after Admin's 1. The next id is then 6, one above the highest, and not 3 as a
    // count of rows would suggest.
    QVERIFY(addUser(t.db(), 5, QStringLiteral("five"), QString()));
    UserStore store(t.db());
    UserRecord u;
    u.account = QStringLiteral("  new  ");
    u.name = QStringLiteral(" 张三 ");
    u.dept = QStringLiteral(" 计量室");
    u.changPass = true;
    QString error;
    // No original record marks this as a new user; an edit passes the record as it was loaded.
    const int id = store.saveUser(u, nullptr, QStringLiteral("pw"), &error);
    QVERIFY2(id == 6, qPrintable(error));
    const std::optional<UserRecord> saved = store.load(id);
    QVERIFY(saved);
    QCOMPARE(saved->account, QStringLiteral("new"));
    QCOMPARE(saved->name, s("张三"));
    QCOMPARE(saved->dept, s("计量室"));
    // The record never sets a state, and the new user is stored as 0, in use.
    QCOMPARE(saved->userState.toInt(), 0);
    QVERIFY(saved->userSetId.isNull());
    QVERIFY(saved->changPass);
    // The password is handed over as plain text and stored as a hash, so it is verified, not
    // compared.
    QVERIFY(VerifyPassword(QStringLiteral("pw"), storedPassword(t.db(), id)));

    // Without a password a new user gets the empty one.
    u.account = QStringLiteral("blank");
    const int blank = store.saveUser(u, nullptr, std::nullopt, &error);
    // The id follows on from the user just saved: 6, then 7.
    QCOMPARE(blank, 7);
    QCOMPARE(storedPassword(t.db(), blank).toString(), QString());
}

void TestUsers::editKeepsOrReplacesPassword()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    const QString hash = hashOf(QStringLiteral("old"));
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), hash));
    UserStore store(t.db());
    // The untouched copy goes along as the original, so the store can compare what was loaded with
    // what is to be saved.
    const UserRecord loaded = *store.load(2);
    UserRecord edited = loaded;
    edited.duty = QStringLiteral("主任");
    edited.userState = noInt();
    QString error;
    // No password given means keep the old one, which is not the same as giving an empty one. The
    // stored text must be identical, since a new hash would have a new salt.
    QCOMPARE(store.saveUser(edited, &loaded, std::nullopt, &error), 2);
    QCOMPARE(storedPassword(t.db(), 2).toString(), hash);
    QCOMPARE(store.load(2)->duty, s("主任"));
    // Clearing the state is kept as null on an edit; the default of 0 is not put in its place.
    QVERIFY(store.load(2)->userState.isNull());

    QCOMPARE(store.saveUser(edited, &loaded, QStringLiteral("new"), &error), 2);
    QVERIFY(VerifyPassword(QStringLiteral("new"), storedPassword(t.db(), 2)));
    QVERIFY(!VerifyPassword(QStringLiteral("old"), storedPassword(t.db(), 2)));

    // The row went away meanwhile: an error, not a silent success.
    ExecOk(t.db(), QStringLiteral("DELETE FROM Sys_Users WHERE UserID = 2"));
    // An UPDATE that matches no row is no SQL error, so the store has to notice it; 0 is the id
    // that signals failure.
    QCOMPARE(store.saveUser(edited, &loaded, std::nullopt, &error), 0);
    QVERIFY(!error.isEmpty());
}

void TestUsers::accountTaken_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("except");
    QTest::addColumn<bool>("taken");
    // The second value is a UserID to leave out of the search; 0 belongs to nobody, so every row
    // counts.
    QTest::newRow("same") << s("Bob") << 0 << true;
    QTest::newRow("other case") << s("BOB") << 0 << true;
    QTest::newRow("own row") << s("bob") << 2 << false;
    // Leaving out user 2 does not help here, because the name belongs to Admin's row 1.
    QTest::newRow("admin") << s("admin") << 2 << true;
    QTest::newRow("free") << s("Bobby") << 0 << false;
    // The quotes must be taken as part of the name. Pasted into the SQL they would make the
    // condition true for every row, and the name would seem taken.
    QTest::newRow("quote") << s("Bob' OR '1'='1") << 0 << false;
}

void TestUsers::accountTaken()
{
    QFETCH(QString, account);
    QFETCH(int, except);
    QFETCH(bool, taken);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("Bob"), QString()));
    // Starts as the opposite of the expected answer, so a call that never writes it fails the
    // comparison.
    bool found = !taken;
    QString error;
    QVERIFY2(UserStore(t.db()).accountTaken(account, except, &found, &error), qPrintable(error));
    QCOMPARE(found, taken);
}

void TestUsers::groupFunctionsFollowTheGroup()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString(), 0, 5));
    // Group 5 has functions 10 and 11, group 6 has 11 and 12; the shared 11 is the interesting one
    // in the move.
    for (const auto& [set, func] : {std::pair{5, 10}, {5, 11}, {6, 11}, {6, 12}})
        QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO Sys_UsersSetFunc (UserSetID, FuncID) VALUES (:s, :f)"),
                       {{QStringLiteral(":s"), set}, {QStringLiteral(":f"), func}}));
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO Sys_UsersFunc (UserZhangHao, FuncID) VALUES ('bob', 10)")));
    // Queries again on each call, so the same lambda shows the list after each save.
    auto functions = [&] {
        QList<int> out;
        QSqlQuery q =
            Exec(t.db(), QStringLiteral("SELECT FuncID FROM Sys_UsersFunc WHERE UserZhangHao = 'bob' ORDER BY FuncID"));
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    UserStore store(t.db());
    const UserRecord loaded = *store.load(2);
    QString error;
    // The same group: its functions are completed, none doubled.
    QCOMPARE(store.saveUser(loaded, &loaded, std::nullopt, &error), 2);
    // 10 was there already and must not appear twice; 11 was missing and is added.
    QCOMPARE(functions(), (QList<int>{10, 11}));
    // Another group: the old group's functions go, the new group's come.
    UserRecord moved = loaded;
    // The store learns of the move by the difference from the original, where the group is still
    // 5.
    moved.userSetId = 6;
    QCOMPARE(store.saveUser(moved, &loaded, std::nullopt, &error), 2);
    // 10 belonged to group 5 alone and goes, 12 comes, and 11 is there once although both groups
    // have it.
    QCOMPARE(functions(), (QList<int>{11, 12}));
}

void TestUsers::saveRightsAddsAndRemoves()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    QVERIFY(grant(t.db(), 2, {1, 101, 999}));
    // User 3 holds the same right 101 that user 2 is about to lose, which would show a delete not
    // limited to one user.
    QVERIFY(grant(t.db(), 3, {101}));
    UserStore store(t.db());
    QString error;
    // Each pair is a right and whether it is to be held. 1 and 101 are removed, 3 and 302 added,
    // and 301, which was not held, stays away without an error.
    QVERIFY2(store.saveRights(2, {{1, false}, {101, false}, {3, true}, {302, true}, {301, false}}, &error),
             qPrintable(error));
    // 999 is not in the list and stays; another user's rights are untouched.
    QCOMPARE(heldRights(t.db(), 2), (QList<int>{3, 302, 999}));
    QCOMPARE(heldRights(t.db(), 3), (QList<int>{101}));
    // Held again: nothing doubled.
    QVERIFY(store.saveRights(2, {{3, true}, {302, true}}, &error));
    QCOMPARE(heldRights(t.db(), 2), (QList<int>{3, 302, 999}));
}

void TestUsers::deleteUserWithRights()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("amy"), QString()));
    QVERIFY(grant(t.db(), 2, {2, 201}));
    // Right 2 is held by both users; only bob's entry may go.
    QVERIFY(grant(t.db(), 3, {2}));
    QString error;
    QVERIFY2(UserStore(t.db()).deleteUser(2, &error), qPrintable(error));
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT count(*) FROM Sys_Users WHERE UserID = 2")), 0);
    QVERIFY(heldRights(t.db(), 2).isEmpty());
    QCOMPARE(heldRights(t.db(), 3), QList<int>{2});
}

void TestUsers::deleteFailureLeavesBoth()
{
    TARVEX_OPEN_TEST_DB(t, true, mainName); // changes the schema: a database of its own
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    QVERIFY(grant(t.db(), 2, {2, 201}));
    QVERIFY(refuseUserDeletes(t.db()));
    QString error;
    // Rights and user go together or not at all. If the rights were removed on their own, the
    // refused delete would leave bob in the list without any.
    QVERIFY(!UserStore(t.db()).deleteUser(2, &error));
    // The database's own message has to come through to the caller, not just the failure.
    QVERIFY(error.contains(QLatin1String("refused")));
    QCOMPARE(countOf(t.db(), QStringLiteral("SELECT count(*) FROM Sys_Users WHERE UserID = 2")), 1);
    QCOMPARE(heldRights(t.db(), 2), (QList<int>{2, 201}));
}

void TestUsers::rightsTreeIsDepthFirst()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    // A hidden right and its child stay out; a nested right follows its parent.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO Privilege (Privilege_Id, Parent_Privilegeid, Privilege_Name, "
                                          "PRIVILEGE_ORDER, IsVisible) VALUES (7, NULL, 'hidden', 7, 0)")));
    // 701 is visible itself and is left out only because its parent 7 is hidden.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO Privilege (Privilege_Id, Parent_Privilegeid, Privilege_Name, "
                                          "PRIVILEGE_ORDER, IsVisible) VALUES (701, 7, 'under hidden', 1, 1)")));
    // A third level below 301, to show that nesting goes deeper than group and command.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO Privilege (Privilege_Id, Parent_Privilegeid, Privilege_Name, "
                                          "PRIVILEGE_ORDER, IsVisible) VALUES (3011, 301, 'nested', 1, 1)")));
    // The new order values, 9 for 403 and 0 for 405, turn the children of 4 round against their
    // ids.
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Privilege SET PRIVILEGE_ORDER = 9 WHERE Privilege_Id = 403")));
    QVERIFY(ExecOk(t.db(), QStringLiteral("UPDATE Privilege SET PRIVILEGE_ORDER = 0 WHERE Privilege_Id = 405")));
    // Granted in the order 302, 3 and expected back below as 3, 302, so the held rights come
    // sorted.
    QVERIFY(grant(t.db(), 2, {302, 3}));

    const RightsTreeData data = LoadRightsTree(t.db(), 2);
    QVERIFY2(data.error.isEmpty(), qPrintable(data.error));
    QList<int> ids;
    QHash<int, int> parents;
    for (const RightNode& n : data.nodes) {
        ids << n.id;
        parents.insert(n.id, n.parent);
    }
    QCOMPARE(ids.first(), 1);
    // A right with no parent in the table is hung under RightsRoot, so no node is left without
    // one.
    QCOMPARE(parents.value(1), RightsRoot);
    QVERIFY(!ids.contains(7));
    QVERIFY(!ids.contains(701));
    // The whole branch of 301 is finished before its sibling 302 follows; a tree can thus be built
    // in a single pass over the list.
    QCOMPARE(ids.indexOf(3011), ids.indexOf(301) + 1);
    QCOMPARE(parents.value(3011), 301);
    QCOMPARE(ids.indexOf(302), ids.indexOf(3011) + 1);
    const int system = ids.indexOf(4);
    // Group 4 and its three children, read as one run: order 0 comes first and order 9 last.
    QCOMPARE(ids.mid(system, 4), (QList<int>{4, 405, 404, 403}));
    // Every node comes after its parent.
    for (int i = 0; i < ids.size(); ++i)
        QVERIFY(parents.value(ids[i]) == RightsRoot || ids.indexOf(parents.value(ids[i])) < i);
    QCOMPARE(data.held, (QList<int>{3, 302}));
    // User 0 is what the dialog passes when adding, and nobody's rights may be found for it.
    QCOMPARE(LoadRightsTree(t.db(), 0).held, QList<int>{});
}

void TestUsers::rightsWorkerUsesItsOwnConnection()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(grant(t.db(), 1, {4, 404}));
    // Without a connection to copy there is no worker, so callers have to check for null.
    QVERIFY(!RightsTreeWorker::create(QStringLiteral("no such connection"), 1));

    RightsTreeWorker* worker = RightsTreeWorker::create(mainName, 1);
    QVERIFY(worker);
    // The worker deletes itself, so the plain pointer must not be used once it has finished; this
    // one turns null instead.
    QPointer<RightsTreeWorker> guard(worker);
    RightsTreeData received;
    QThread* receivedOn = nullptr;
    // With this object as the context, the call is queued to its thread, so both locals are
    // written on the test's own thread.
    connect(worker, &RightsTreeWorker::loaded, this, [&](const RightsTreeData& data) {
        received = data;
        receivedOn = QThread::currentThread();
    });
    worker->start();
    // receivedOn is set after the data, so once it is not null the data is complete. The wait also
    // runs the event loop, which the queued call needs.
    QTRY_VERIFY(receivedOn != nullptr);
    QCOMPARE(receivedOn, QThread::currentThread());
    QVERIFY2(received.error.isEmpty(), qPrintable(received.error));
    // Holds for the standard rights only; one extra visible right, such as the 3011 of the test
    // above, would break it.
    QCOMPARE(received.nodes.size(), qsizetype(PrivilegeTree().size()));
    QCOMPARE(received.held, (QList<int>{4, 404}));
    // It closes its connection and frees itself.
    QTRY_VERIFY(guard.isNull());
    // A worker that ended without removing its connection would still be listed here under its
    // prefix.
    for (const QString& name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QLatin1String("RightsTree")), qPrintable(name));
}

void TestUsers::managerButtons_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<QString>("enabled"); // d(elete) a(uthorise) s(uspend) r(esume)
    QTest::newRow("Admin") << s("Admin") << QVariant(0) << QString();
    // Admin's buttons stay off in every state and in any spelling, although the same states give
    // bob some.
    QTest::newRow("admin suspended") << s("admin") << QVariant(2) << QString();
    QTest::newRow("ADMIN not authorised") << s("ADMIN") << QVariant(1) << QString();
    QTest::newRow("in use") << s("bob") << QVariant(0) << s("ds");
    QTest::newRow("not authorised") << s("bob") << QVariant(1) << s("da");
    QTest::newRow("suspended") << s("bob") << QVariant(2) << s("dr");
    // With no state or an unknown one even the delete button is off, not only those that change
    // the state.
    QTest::newRow("no state") << s("bob") << noInt() << QString();
    QTest::newRow("other state") << s("bob") << QVariant(5) << QString();
}

void TestUsers::managerButtons()
{
    QFETCH(QString, account);
    QFETCH(QVariant, state);
    QFETCH(QString, enabled);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(allowRepeatedAccounts(t.db())); // "Admin" may be one of two
    QVERIFY(addUser(t.db(), 2, account, QString(), state));
    TSys_UserManager_Form manager;
    QCOMPARE(manager.windowTitle(), s("用户管理"));
    // Rows are ordered by UserID, so Admin is row 0 and the added user row 1.
    manager.setCurrentRow(1);
    QCOMPARE(manager.currentUser()->account, account);
    QCOMPARE(button(&manager, "Btn_Delete")->isEnabled(), enabled.contains(QLatin1Char('d')));
    QCOMPARE(button(&manager, "Btn_Authorise")->isEnabled(), enabled.contains(QLatin1Char('a')));
    QCOMPARE(button(&manager, "Btn_Suspend")->isEnabled(), enabled.contains(QLatin1Char('s')));
    QCOMPARE(button(&manager, "Btn_Resume")->isEnabled(), enabled.contains(QLatin1Char('r')));
    auto* menuDelete = manager.findChild<QAction*>(QStringLiteral("Act_DeleteUser"));
    // The menu entry goes by the account alone: for bob without a state the button is off while
    // this stays on.
    QCOMPARE(menuDelete->isEnabled(), account.toLower() != QLatin1String("admin"));
    // Admin's own row, first in the list.
    manager.setCurrentRow(0);
    QVERIFY(!button(&manager, "Btn_Delete")->isEnabled());
    QVERIFY(!button(&manager, "Btn_Suspend")->isEnabled());
    QVERIFY(!menuDelete->isEnabled());
}

void TestUsers::managerStateButtons()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    // Starts at 1, not authorised, so that the clicks can go through 0, 2 and back to 0.
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString(), 1));
    TSys_UserManager_Form manager;
    manager.setCurrentRow(1);
    auto state = [&] {
        return ScalarValue(t.db(), QStringLiteral("SELECT UserState FROM Sys_Users WHERE UserID = 2")).toInt();
    };
    QTest::mouseClick(button(&manager, "Btn_Authorise"), Qt::LeftButton);
    QCOMPARE(state(), 0);
    // After the click the same user is still current, which the next click relies on, because the
    // buttons act on the current row.
    QCOMPARE(manager.currentUser()->userId, 2);
    QVERIFY(button(&manager, "Btn_Suspend")->isEnabled());
    QTest::mouseClick(button(&manager, "Btn_Suspend"), Qt::LeftButton);
    QCOMPARE(state(), 2);
    QVERIFY(button(&manager, "Btn_Resume")->isEnabled());
    QVERIFY(!button(&manager, "Btn_Suspend")->isEnabled());
    QTest::mouseClick(button(&manager, "Btn_Resume"), Qt::LeftButton);
    QCOMPARE(state(), 0);
    // Admin's state never changes here, even when asked directly.
    manager.setCurrentRow(0);
    // Called past the disabled button, so the method itself must refuse Admin too.
    manager.suspend();
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT UserState FROM Sys_Users WHERE UserID = 1")).toInt(), 0);
}

void TestUsers::managerDelete()
{
    TARVEX_OPEN_TEST_DB(t, true, mainName); // changes the schema: a database of its own
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), QString()));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("amy"), QString()));
    QVERIFY(grant(t.db(), 2, {2, 201}));
    TSys_UserManager_Form manager;
    manager.setCurrentRow(1);

    // The first round answers no: the question names the user, and nothing is deleted.
    DialogHook::setNextAnswer(false);
    QTest::mouseClick(button(&manager, "Btn_Delete"), Qt::LeftButton);
    QCOMPARE(DialogHook::lastText(), s("真的要删除：bob 吗？"));
    QCOMPARE(manager.model()->rowCount(), 3);

    DialogHook::setNextAnswer(true);
    QTest::mouseClick(button(&manager, "Btn_Delete"), Qt::LeftButton);
    QCOMPARE(manager.model()->rowCount(), 2);
    // Row 1 now belongs to amy, the user who followed bob, and she becomes the current one.
    QCOMPARE(manager.currentUser()->account, QStringLiteral("amy"));
    QVERIFY(heldRights(t.db(), 2).isEmpty());

    // Added only after the delete that had to succeed, since it would have refused that one as
    // well.
    QVERIFY(refuseUserDeletes(t.db()));
    DialogHook::setNextAnswer(true);
    QTest::mouseClick(button(&manager, "Btn_Delete"), Qt::LeftButton);
    // The question comes first and this message after it, so the last text is the one to look at.
    QCOMPARE(DialogHook::lastText(), s("删除出错！"));
    QCOMPARE(manager.model()->rowCount(), 2);
}

void TestUsers::changePassword_data()
{
    QTest::addColumn<QString>("account"); // as typed at login
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong old") << s("bob") << s("nope") << s("n") << s("n") << s("旧密码错误！");
    // With both mistakes made, the old password is the one reported, so it is checked first.
    QTest::newRow("wrong old and mismatch") << s("bob") << s("nope") << s("n") << s("m") << s("旧密码错误！");
    QTest::newRow("mismatch") << s("bob") << s("old") << s("n") << s("m") << s("校验不对，请重新确认新密码！");
    QTest::newRow("changed") << s("bob") << s("old") << s("新的") << s("新的") << s("密码更改成功！");
    // The account is kept as it was typed at login, so finding its row must not depend on case.
    QTest::newRow("other case") << s("BOB") << s("old") << s("n") << s("n") << s("密码更改成功！");
    // An empty new password is allowed and is stored as empty text, not as a hash.
    QTest::newRow("to empty") << s("bob") << s("old") << QString() << QString() << s("密码更改成功！");
    // A user whose password is still in the legacy form can change it, and gets a proper hash by
    // doing so.
    QTest::newRow("legacy old") << s("legacy") << s("old") << s("n") << s("n") << s("密码更改成功！");
}

void TestUsers::changePassword()
{
    QFETCH(QString, account);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(t, mainName);
    QVERIFY(addUser(t.db(), 2, QStringLiteral("bob"), hashOf(QStringLiteral("old"))));
    QVERIFY(addUser(t.db(), 3, QStringLiteral("legacy"), EncodePassword(QStringLiteral("old"), QString())));
    // "BOB" is user 2 as well; only the legacy account lives in row 3.
    const int userId = account == QLatin1String("legacy") ? 3 : 2;
    const QString before = storedPassword(t.db(), userId).toString();
    // The dialog takes no account as an argument and works for whoever the session names.
    CurrentSession().CurrentAccount = account;

    TSys_ChangePass_Form dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), s("更改密码"));
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit_OldPass"))->setText(oldPassword);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit_NewPass"))->setText(newPassword);
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Confirm"))->setText(confirmation);
    QTest::mouseClick(button(&dialog, "Btn_Ok"), Qt::LeftButton);
    QCOMPARE(DialogHook::shownTexts(), QStringList{message});
    const bool changed = message == s("密码更改成功！");
    // A refusal leaves the dialog open for another try; success closes it.
    QCOMPARE(dialog.isVisible(), !changed);
    const QVariant after = storedPassword(t.db(), userId);
    if (!changed) {
        // The stored text must be exactly the old one, so not even a new hash of the same password
        // may be written.
        QCOMPARE(after.toString(), before);
        return;
    }
    QVERIFY(VerifyPassword(newPassword, after));
    QCOMPARE(after.toString().isEmpty(), newPassword.isEmpty());
    if (!newPassword.isEmpty())
        QVERIFY(IsPasswordHash(after.toString()));
}

void TestUsers::changePasswordKeys()
{
    TARVEX_SHARED_TEST_DB(t, mainName);
    CurrentSession().CurrentAccount = QStringLiteral("Admin");
    TSys_ChangePass_Form dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* oldEdit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_OldPass"));
    auto* newEdit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_NewPass"));
    auto* confirm = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Confirm"));
    QCOMPARE(oldEdit->maxLength(), 30);
    QCOMPARE(oldEdit->echoMode(), QLineEdit::Password);
    oldEdit->setFocus();
    // Nothing is typed as the old password, so the change further down succeeds only because Admin
    // starts with an empty one.
    QTest::keyClick(oldEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), newEdit);
    QTest::keyClicks(newEdit, QStringLiteral("abc"));
    QTest::keyClick(newEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), confirm);
    QTest::keyClicks(confirm, QStringLiteral("abc"));
    // In the last field Return acts as OK, where in the two before it only moved on.
    QTest::keyClick(confirm, Qt::Key_Return);
    QCOMPARE(DialogHook::lastText(), s("密码更改成功！"));
    QVERIFY(!dialog.isVisible());
    // UserID 1 is Admin, whose account the session was given above.
    QVERIFY(VerifyPassword(QStringLiteral("abc"), storedPassword(t.db(), 1)));

    TSys_ChangePass_Form other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Escape closes an untouched dialog as rejected.
    QTest::keyClick(&other, Qt::Key_Escape);
    QVERIFY(!other.isVisible());
    QCOMPARE(other.result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestUsers)
#include "tst_users.moc"

/*
 * Checks the password helpers by a round trip: text goes through HashPassword, and VerifyPassword
 * must accept that text against the result and refuse a different one. Strings from EncodePassword
 * stand for the legacy form, which must still verify and which IsLegacyPassword must tell apart
 * from hashes and empty values. The hash cost is shared by the whole process, so the one test that
 * changes it has to put it back.
 */
#include "foundation/base/Cipher.h"
#include "shell/Passwords.h"

#include <QTest>

using namespace tarvex;

class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetPasswordHashCost(true); }

    void emptyPasswordStaysEmpty();
    void hashVerifies_data();
    void hashVerifies();
    void hashesAreSalted();
    void programCostIsInteractive();
    void legacyDigitsVerify_data();
    void legacyDigitsVerify();
    void legacyDetection_data();
    void legacyDetection();
};

void TestPasswords::emptyPasswordStaysEmpty()
{
    const std::optional<QString> stored = HashPassword(QString());
    QVERIFY(stored.has_value());
    QCOMPARE(*stored, QString());
    QVERIFY(VerifyPassword(QString(), QString()));
    // A typed null, as a NULL column would give, counts as the empty password too.
    QVERIFY(VerifyPassword(QString(), QVariant(QMetaType::fromType<QString>())));
    QVERIFY(!VerifyPassword(QStringLiteral("x"), QString()));
}

void TestPasswords::hashVerifies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    QTest::newRow("ascii") << QStringLiteral("secret") << QStringLiteral("Secret");
    QTest::newRow("chinese") << QStringLiteral("密码123") << QStringLiteral("密码12");
    // A space is a password of its own: it gets a real hash, and empty text must not match it.
    QTest::newRow("space") << QStringLiteral(" ") << QString();
    // One character short at the 30th place, so a hash that ignored the tail would be caught.
    QTest::newRow("thirty") << QString(30, QLatin1Char('z')) << QString(29, QLatin1Char('z'));
}

void TestPasswords::hashVerifies()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    // A failed hash turns into an empty string, which the prefix check then reports.
    const QString stored = HashPassword(password).value_or(QString());
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(stored.size() <= 255); // UserPass is text(255)
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!VerifyPassword(other, stored));
}

void TestPasswords::hashesAreSalted()
{
    const QString a = HashPassword(QStringLiteral("same")).value_or(QString());
    const QString b = HashPassword(QStringLiteral("same")).value_or(QString());
    QVERIFY(!a.isEmpty());
    QVERIFY(a != b);
}

void TestPasswords::programCostIsInteractive()
{
    SetPasswordHashCost(false);
    const QString stored = HashPassword(QStringLiteral("secret")).value_or(QString());
    // Restored before the checks, because a failing QVERIFY returns at once and would leave later
    // tests on the other cost.
    SetPasswordHashCost(true);
    // Memory is given in KiB, so 65536 means 64 MiB, with two passes; the parallelism after the
    // comma is left open.
    QVERIFY2(stored.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,")), qPrintable(stored));
    QVERIFY(VerifyPassword(QStringLiteral("secret"), stored));
}

void TestPasswords::legacyDigitsVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << QStringLiteral("abc");
    QTest::newRow("chinese") << QStringLiteral("口令");
    QTest::newRow("digits") << QStringLiteral("123456");
}

void TestPasswords::legacyDigitsVerify()
{
    QFETCH(QString, password);
    const QString stored = EncodePassword(password, QString());
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!VerifyPassword(password + QLatin1Char('x'), stored));
    QVERIFY(!VerifyPassword(QString(), stored));
}

void TestPasswords::legacyDetection_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("legacy");
    QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("empty") << QVariant(QString()) << false;
    QTest::newRow("digits") << QVariant(EncodePassword(QStringLiteral("abc"), QString())) << true;
    QTest::newRow("hash") << QVariant(HashPassword(QStringLiteral("abc")).value_or(QString())) << false;
}

void TestPasswords::legacyDetection()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, legacy);
    QCOMPARE(IsLegacyPassword(stored), legacy);
}

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"

/*
 * Builds the descriptor cases once and runs each as a data row of its own, so a failure carries
 * the name of the descriptor. A case first lists its lookups for the shared test database, and
 * LookupProblems then checks them. A second test feeds hand-written lookups to LookupProblems, to
 * show that it reports what is missing and keeps quiet about the rest.
 */
#include "DescriptorLookups.h"
#include "TestDatabase.h"

#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

// Lets a Lookup travel in a QVariant, which addColumn and QFETCH need for a data column of this
// type.
Q_DECLARE_METATYPE(tarvex::test::Lookup)

// The families of windows are configured by descriptors: a table or column a
// descriptor names that the schema lacks fails only when that one window runs.
// Each descriptor is looked up here in the database the schema makes.
class TestDescriptors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void namesExist_data();
    void namesExist();
    void lookupsFindWhatIsMissing_data();
    void lookupsFindWhatIsMissing();

private:
    QList<DescriptorCase> m_cases;
};

void TestDescriptors::initTestCase()
{
    // Qt Test calls initTestCase before any data function, so the list is filled when
    // namesExist_data makes a row from each case.
    m_cases = AllDescriptorCases();
}

void TestDescriptors::namesExist_data()
{
    QTest::addColumn<int>("index");
    // The row carries the position in m_cases, since a DescriptorCase is not declared as a
    // metatype. The list must not change between the data function and the test.
    for (int i = 0; i < m_cases.size(); ++i)
        QTest::newRow(qPrintable(m_cases[i].name)) << i;
}

void TestDescriptors::namesExist()
{
    QFETCH(int, index);
    TARVEX_SHARED_TEST_DB(database);
    const QSqlDatabase db = database.db();
    const QList<Lookup> lookups = m_cases[index].lookups(db);
    // Without this an empty list would pass, as there would be no problem to report.
    QVERIFY2(!lookups.isEmpty(), "the descriptor names nothing to look up");
    QStringList problems;
    // The problems of all lookups are gathered before the check, so one run shows everything wrong
    // with the descriptor.
    for (const Lookup& l : lookups)
        problems << LookupProblems(db, l);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The lookups on small made-up descriptors: each fault is named, and what the rule
// leaves to the program is not looked for.
void TestDescriptors::lookupsFindWhatIsMissing_data()
{
    QTest::addColumn<Lookup>("lookup");
    QTest::addColumn<QStringList>("expected"); // a part of each problem's text, in order

    const auto table = [](const char* name, const QStringList& columns) {
        return Lookup{.part = QStringLiteral("columns"), .source = QString::fromLatin1(name), .columns = columns};
    };
    const auto statement = [](const char* sql, const QStringList& columns) {
        return Lookup{.part = QStringLiteral("list"), .statement = QString::fromLatin1(sql), .columns = columns};
    };
    const QString code = QStringLiteral("SheBeiBianHao");

    QTest::newRow("every column found, without regard to case")
        << table("D_YiQiSheBei", {code, QStringLiteral("shebeimingcheng"), QStringLiteral("BIANHAO")}) << QStringList{};
    QTest::newRow("a missing column named, the others not")
        << table("D_YiQiSheBei", {code, QStringLiteral("SheBeiBianHaoX"), QStringLiteral("XuHao")})
        << QStringList{QStringLiteral("D_YiQiSheBei has no column SheBeiBianHaoX"),
                       QStringLiteral("D_YiQiSheBei has no column XuHao")};
    // The expected text stops before the engine's own message, whose wording differs between
    // engines.
    QTest::newRow("a missing table") << table("D_YiQiSheBeiX", {code})
                                     << QStringList{QStringLiteral("columns: D_YiQiSheBeiX cannot be read")};
    QTest::newRow("a view's column") << table("v_YiQiSheBei",
                                              {QStringLiteral("XiaCiJianDingRiQi"), QStringLiteral("Lk_X")})
                                     << QStringList{QStringLiteral("v_YiQiSheBei has no column Lk_X")};
    QTest::newRow("a statement's alias found")
        << statement("SELECT BianHao, SheBeiBianHao AS Cal_Code FROM D_YiQiSheBei", {QStringLiteral("Cal_Code")})
        << QStringList{};
    QTest::newRow("a statement's column missing")
        << statement("SELECT BianHao FROM D_YiQiSheBei", {QStringLiteral("BianHao"), code})
        << QStringList{QStringLiteral("list: its statement has no column SheBeiBianHao")};
    QTest::newRow("a statement that does not run") << statement("SELECT NoSuchColumn FROM D_YiQiSheBei", {code})
                                                   << QStringList{QStringLiteral("list: its statement cannot be read")};
    // The empty name stands for an optional column a descriptor leaves out, and must not count as
    // missing either.
    QTest::newRow("figures and running numbers are the program's")
        << table("D_YiQiSheBei", {QStringLiteral("CalJinZhi"), QStringLiteral("RowNo"), QString()}) << QStringList{};
    QTest::newRow("a Cal_ alias is looked for")
        << table("D_YiQiSheBei", {QStringLiteral("Cal_JianDingRiQi")})
        << QStringList{QStringLiteral("D_YiQiSheBei has no column Cal_JianDingRiQi")};
}

void TestDescriptors::lookupsFindWhatIsMissing()
{
    QFETCH(Lookup, lookup);
    QFETCH(QStringList, expected);
    TARVEX_SHARED_TEST_DB(database);
    const QStringList problems = LookupProblems(database.db(), lookup);
    // Comes first because QCOMPARE leaves the function on a mismatch: the loop below can then
    // index expected by the position of a problem.
    QCOMPARE(problems.size(), expected.size());
    for (int i = 0; i < problems.size(); ++i)
        QVERIFY2(problems[i].contains(expected[i]), qPrintable(problems[i]));
}

// The cases for the edit pages create widgets, so the program needs the application object this
// macro sets up, not a guiless one.
QTEST_MAIN(TestDescriptors)

#include "tst_descriptors.moc"

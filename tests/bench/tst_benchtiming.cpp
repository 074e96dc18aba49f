// How the benchmark judges an operation against its goal.
#include "bench/BenchTiming.h"

#include <QtTest>

using namespace tarvex;

class TestBenchTiming : public QObject
{
    Q_OBJECT
private slots:
    void judged_data();
    void judged();
    void tableShowsFirstMedianSlowest();
};

// Each row gives run times in order, the goal, the expected verdict and the figures expected to be
// named as over the goal.
void TestBenchTiming::judged_data()
{
    QTest::addColumn<QList<double>>("samples");
    QTest::addColumn<double>("goal");
    QTest::addColumn<bool>("met");
    QTest::addColumn<QStringList>("over");

    QTest::newRow("all within") << QList<double>{90, 50, 60} << 100.0 << true << QStringList();
    // The first run is judged on its own: 180 is over 100 and fails the operation although the
    // median of 50, 60 and 180 is 60.
    QTest::newRow("first run over, median within")
        << QList<double>{180, 50, 60} << 100.0 << false << QStringList{"first", "slowest"};
    // A later outlier is named but does not fail the operation, so "over" can be filled while
    // "met" is true.
    QTest::newRow("one slow run later") << QList<double>{90, 50, 160, 60} << 100.0 << true << QStringList{"slowest"};
    QTest::newRow("median over") << QList<double>{90, 150, 160} << 100.0 << false << QStringList{"median", "slowest"};
    // Reaching the goal exactly counts as met; just a larger value is over.
    QTest::newRow("exactly the goal") << QList<double>{100, 100, 100} << 100.0 << true << QStringList();
    // A goal of 0 switches the judgement off, so even 900 is not over.
    QTest::newRow("no goal") << QList<double>{900, 800} << 0.0 << true << QStringList();
}

void TestBenchTiming::judged()
{
    QFETCH(QList<double>, samples);
    QFETCH(double, goal);
    BenchTiming t{QStringLiteral("op"), samples, goal};
    QTEST(t.met(), "met");
    QTEST(t.overGoal(), "over");
}

void TestBenchTiming::tableShowsFirstMedianSlowest()
{
    const QString table = FormatBenchTable(QStringLiteral("title"), {{QStringLiteral("op"), {180, 50, 60}, 100}});
    const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].contains(QLatin1String("first ms")));
    QVERIFY(lines[1].indexOf(QLatin1String("first ms")) < lines[1].indexOf(QLatin1String("median ms")));
    QVERIFY(lines[1].indexOf(QLatin1String("median ms")) < lines[1].indexOf(QLatin1String("slowest ms")));
    // simplified() reduces the column padding to single spaces, so the split gives one cell per
    // column. That works because no value in this row contains a space.
    const QStringList cells = lines[2].simplified().split(QLatin1Char(' '));
    // op, runs, first, median, slowest, min, goal, met, over
    QCOMPARE(cells, (QStringList{"op", "3", "180.0", "60.0", "180.0", "50.0", "100.0", "NO", "first,slowest"}));
}

QTEST_GUILESS_MAIN(TestBenchTiming)
#include "tst_benchtiming.moc"

// The demo's bulk insert writes every kind of value as given, on both engines,
// across several batches.
#include "TestDatabase.h"
#include "foundation/records/BatchInsert.h"

#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

class TestBatchInsert : public QObject
{
    Q_OBJECT
private slots:
    void valuesKept();
};

void TestBatchInsert::valuesKept()
{
    // Stays empty on success; when no database can be had, the check two lines down prints this
    // text instead of going on with a null pointer.
    QString error;
    TestDatabase* tdb = SharedTestDatabase(&error);
    QVERIFY2(tdb, qPrintable(error));
    const QSqlDatabase db = tdb->db();
    // Nine texts that quoting or batching could damage, the word NULL among them. BeiZhu is null
    // wherever i % 3 == 0, so it never receives entries 1, 4 and 7, but JianDingDanWei goes
    // through all nine.
    const QStringList texts = {
        QStringLiteral("plain"),           QStringLiteral("he said \"hi\""), QStringLiteral("back\\slash\\"),
        QStringLiteral("{braces},commas"), QStringLiteral("it's"),           QStringLiteral("NULL"),
        QStringLiteral("检定单位"),        QStringLiteral("two\nlines"),     QStringLiteral(" spaced ")};
    const QDate day(2024, 2, 29);
    // More rows than one statement of either engine holds.
    const int rows = 4500;
    {
        Transaction t(db);
        BatchInsert insert(
            db, "C_JianDingRiQi",
            QStringLiteral("SBBH,JianDingRiQi,JianDingDanWei,JianDingFeiYong,IsNoGuiDang,BeiZhu").split(','));
        // Each column has its own cycle, so nulls fall in changing combinations. Row i = 0 has a
        // null date, fee and remark; row i = 1 has SBBH 2, 2024-03-01, the quoted text, 0.25,
        // false and the backslash text. The nulls carry the column's type.
        for (int i = 0; i < rows; ++i)
            QVERIFY2(insert.add({i + 1, i % 7 == 0 ? QVariant(QMetaType::fromType<QDate>()) : QVariant(day.addDays(i)),
                                 texts[i % texts.size()],
                                 i % 5 == 0 ? QVariant(QMetaType::fromType<double>()) : QVariant(i * 0.25), i % 2 == 0,
                                 i % 3 == 0 ? QVariant(QMetaType::fromType<QString>())
                                            : QVariant(texts[(i + 1) % texts.size()])}),
                     qPrintable(insert.error()));
        // Rows still waiting in the last, partly filled batch are written here, so this has to
        // come before the row count and the commit.
        QVERIFY2(insert.flush(), qPrintable(insert.error()));
        QCOMPARE(insert.rows(), rows);
        QVERIFY(t.commit());
    }
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT SBBH, JianDingRiQi, JianDingDanWei, JianDingFeiYong, IsNoGuiDang, BeiZhu "
                                  "FROM C_JianDingRiQi ORDER BY SBBH")));
    int n = 0;
    // ORDER BY SBBH makes the n-th row read the one written for i = n, so the expected values are
    // computed again from the same formulas. Quarters are exact in binary, so the fees compare
    // without rounding.
    while (q.next()) {
        const int i = n++;
        QCOMPARE(q.value(0).toInt(), i + 1);
        if (i % 7 == 0)
            QVERIFY(q.value(1).isNull());
        else
            QCOMPARE(ToDateTime(q.value(1)), QDateTime(day.addDays(i), QTime(0, 0)));
        QCOMPARE(q.value(2).toString(), texts[i % texts.size()]);
        if (i % 5 == 0)
            QVERIFY(q.value(3).isNull());
        else
            QCOMPARE(q.value(3).toDouble(), i * 0.25);
        QCOMPARE(q.value(4).toBool(), i % 2 == 0);
        if (i % 3 == 0)
            QVERIFY(q.value(5).isNull());
        else
            QCOMPARE(q.value(5).toString(), texts[(i + 1) % texts.size()]);
    }
    // The loop would simply end early if rows were lost; this check catches that.
    QCOMPARE(n, rows);
}

// No widgets are used, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestBatchInsert)
#include "tst_batchinsert.moc"

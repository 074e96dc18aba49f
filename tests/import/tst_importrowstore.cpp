// The store of the rows an import read: what goes in comes back, by index or
// in order, once the rows have spilled from memory to the temporary file too.
#include "ledger/ImportRowStore.h"

#include <QDir>
#include <QtTest>

using namespace tarvex;

namespace {

// A row of every kind of value the import's cells give, different for each n.
ImportRow makeRow(int n, int textLength)
{
    ImportRow r;
    r.sheet = n % 3;
    r.row = 4 + n;
    r.values = {QStringLiteral("X-%1").arg(n),
                QString(textLength, QChar(char16_t(u'仪' + n % 7))),
                QString(),
                QVariant(),
                1000.25 + n,
                n,
                n % 2 == 0,
                QDateTime(QDate(2020, 1, 1).addDays(n % 900), QTime(n % 24, n % 60, 5, 250)),
                QDateTime(QDate(2024, 2, 29), QTime(8, 30), Qt::UTC),
                QDate(2021, 3, 4),
                QStringLiteral("带\t制表符 and emoji 😀")};
    return r;
}

void compareRow(const ImportRow& got, const ImportRow& want)
{
    QCOMPARE(got.sheet, want.sheet);
    QCOMPARE(got.row, want.row);
    QCOMPARE(got.values.size(), want.values.size());
    for (int i = 0; i < want.values.size(); ++i) {
        QCOMPARE(got.values[i].typeId(), want.values[i].typeId());
        QCOMPARE(got.values[i], want.values[i]);
        if (want.values[i].typeId() == QMetaType::QDateTime)
            QCOMPARE(got.values[i].toDateTime().timeSpec(), want.values[i].toDateTime().timeSpec());
    }
}

} // namespace

class TestImportRowStore : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void copiesShareAndClearStartsAgain();
};

void TestImportRowStore::roundTrip_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("textLength");

    QTest::newRow("empty") << 0 << 0;
    QTest::newRow("one row") << 1 << 10;
    QTest::newRow("in memory") << 300 << 40;
    // Past the part kept in memory, rows larger than a piece read back at once.
    QTest::newRow("spilled to the file") << 12000 << 300;
    QTest::newRow("rows larger than a read") << 12 << 400000;
}

void TestImportRowStore::roundTrip()
{
    QFETCH(int, rows);
    QFETCH(int, textLength);
    const QStringList before = QDir::temp().entryList({QStringLiteral("tarvex-import-*")});
    ImportRowStore store;
    QVector<int> perSheet(3);
    for (int n = 0; n < rows; ++n) {
        store.append(makeRow(n, textLength));
        ++perSheet[n % 3];
    }
    QVERIFY2(store.errorString().isEmpty(), qPrintable(store.errorString()));
    QCOMPARE(store.size(), qsizetype(rows));
    QCOMPARE(store.isEmpty(), rows == 0);
    for (int s = 0; s < 3; ++s)
        QCOMPARE(store.rowsOfSheet(s), perSheet[s]);
    QCOMPARE(store.rowsOfSheet(7), 0);

    // In order, as the import writes them.
    int n = 0;
    for (const ImportRow& row : store)
        compareRow(row, makeRow(n++, textLength));
    QCOMPARE(n, rows);
    // Backwards and by far jumps, as a preview pages.
    for (int i = rows - 1; i >= 0; i -= 1 + i / 3)
        compareRow(store.at(i), makeRow(i, textLength));
    for (int i : {rows / 2, 0, rows - 1, rows / 3})
        if (i >= 0 && i < rows)
            compareRow(store[i], makeRow(i, textLength));
    QCOMPARE(store.at(rows).values.size(), 0);
    QCOMPARE(store.at(-1).values.size(), 0);
    QVERIFY2(store.errorString().isEmpty(), qPrintable(store.errorString()));
    // The file has no name that a killed program could leave behind.
    QCOMPARE(QDir::temp().entryList({QStringLiteral("tarvex-import-*")}), before);
}

void TestImportRowStore::copiesShareAndClearStartsAgain()
{
    ImportRowStore store;
    for (int n = 0; n < 5; ++n)
        store.append(makeRow(n, 5));
    const ImportRowStore copy = store;
    store.append(makeRow(5, 5));
    QCOMPARE(copy.size(), 6);
    compareRow(copy.at(5), makeRow(5, 5));

    store.clear();
    QVERIFY(store.isEmpty());
    QCOMPARE(store.rowsOfSheet(0), 0);
    QCOMPARE(copy.size(), 6); // the copy keeps the rows it had
    store.append(makeRow(9, 5));
    compareRow(store.at(0), makeRow(9, 5));
}

QTEST_GUILESS_MAIN(TestImportRowStore)
#include "tst_importrowstore.moc"

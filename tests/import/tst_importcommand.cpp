// tarvex-cli import on both engines: exit status, problems on standard error, nothing written on a problem.
#include "ImportWorkbooks.h"
#include "TestDatabase.h"

#include "cli/ImportCommand.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;
using namespace tarvex::test;

// Each row gets a workbook of a given kind, runs the command on it, then checks the exit status,
// the message and the number of instruments in the database.
class TestImportCommand : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();

private:
    // Shared by the rows and removed with the test object. Files are named after their kind, so a
    // later "good" row overwrites good.xlsx, and none.xlsx is never created.
    QTemporaryDir m_dir;
};

void TestImportCommand::exitStatus_data()
{
    QTest::addColumn<QString>("workbook"); // good, bad, broken, none
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("written");
    QTest::addColumn<QString>("message"); // a part of stdout (status 0) or stderr

    // Status 4 goes with a workbook that cannot be imported, 2 with a missing file or a wrong
    // option.
    QTest::newRow("imported") << "good" << QStringList{"--category", "5"} << 0 << 2 << "已导入 2 台仪器";
    QTest::newRow("dry run writes nothing")
        << "good" << QStringList{"--category", "5", "--dry-run"} << 0 << 0 << "检查通过: 2 台仪器可以导入";
    QTest::newRow("root with a category") << "good" << QStringList{} << 0 << 2 << "已导入 2 台仪器";
    // The bad price is in the second data row. Data starts in row 4, so that is row 5, and column
    // 10 is J. The first row is valid, yet nothing may be written.
    QTest::newRow("problems listed") << "bad" << QStringList{"--category", "5"} << 4 << 0
                                     << "工作表“S”第5行 J列(原值(元))：“abc”";
    QTest::newRow("unreadable workbook") << "broken" << QStringList{} << 4 << 0 << "不是Excel工作簿";
    QTest::newRow("no such file") << "none" << QStringList{} << 2 << 0 << "找不到文件";
    QTest::newRow("unknown category") << "good" << QStringList{"--category", "99"} << 2 << 0 << "没有 ID 为 99";
    QTest::newRow("category not a number") << "good" << QStringList{"--category", "x"} << 2 << 0 << "--category";
}

void TestImportCommand::exitStatus()
{
    QFETCH(QString, workbook);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(int, written);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(tdb);
    // Category 5 must exist before the command runs, since the rows pass it as --category; 99 is
    // never inserted.
    QVERIFY(ExecOk(tdb.db(), QStringLiteral("INSERT INTO J_YiQiType (ID, ParentID, Name) VALUES (5, 0, 'x')")));

    const QString path = m_dir.filePath(workbook + QStringLiteral(".xlsx"));
    if (workbook == QLatin1String("broken")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    } else if (workbook != QLatin1String("none")) {
        // Text instead of a number makes WriteTestWorkbook write a text cell, which is what the
        // import must refuse.
        const QVariant price = workbook == QLatin1String("bad") ? QVariant(QStringLiteral("abc")) : QVariant(12.5);
        QVERIFY(WriteTestWorkbook(
            path, {ImportSheet("S", {{{1, QStringLiteral("A1")}, {3, QStringLiteral("表")}},
                                     {{1, QStringLiteral("A2")}, {3, QStringLiteral("尺")}, {10, price}}})}));
    }
    QString out, err;
    const int rc =
        RunImportCli(QStringList{QStringLiteral("tarvex-cli import"), path} + options, tdb.params(), &out, &err);
    // Checked before the message, and prints both streams, so a wrong status shows what the
    // command said.
    QVERIFY2(rc == status, qPrintable(QStringLiteral("%1\n%2").arg(out, err)));
    QVERIFY2((status == 0 ? out : err).contains(message), qPrintable(out + err));
    // Counts the whole table, so it relies on the table being empty when the row starts.
    QCOMPARE(ScalarValue(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(), written);
}

// Gives the tests a QCoreApplication without needing a display.
QTEST_GUILESS_MAIN(TestImportCommand)
#include "tst_importcommand.moc"

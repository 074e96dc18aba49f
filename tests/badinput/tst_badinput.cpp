/*
 * Sends bad values in through the record sets, plain SQL, the catalog tree, stored files and the
 * interface settings, and checks that each is refused in the program's own words while the stored
 * data stays as it was. In the data rows an empty expected message means that the value must be
 * stored unchanged. Further tests damage a SQLite file for the thorough check and kill an export
 * half-way. For that last one the executable plays two parts: main() looks at an environment
 * variable and, if it is set, runs childExport() in place of the tests.
 */
#include "TestDatabase.h"

#include "cli/Cli.h"
#include "documents/CatalogPacks.h"
#include "documents/CatalogTree.h"
#include "documents/StoredFiles.h"
#include "foundation/database/EngineRefusal.h"
#include "foundation/records/InputRules.h"
#include "foundation/records/RecordSetChecks.h"
#include "foundation/schema/Schema.h"
#include "foundation/sheets/PartialFiles.h"
#include "foundation/sheets/Spreadsheet.h"
#include "shell/UiConfigStore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>

using namespace tarvex;
using tarvex::test::TestEngine;

namespace {

// Reads up to the first NUL, as for any C string. Texts with a NUL inside therefore have to be
// joined from pieces with QChar(0).
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The record set belongs to `parent` and is returned closed; the caller opens it, after adding
// spies or field settings. The column titles given here are the field names that the refusals are
// expected to quote.
RecordSet* statesSet(const QSqlDatabase& db, QObject* parent)
{
    auto* rs = new RecordSet(db, parent);
    rs->setTable(QStringLiteral("J_SheBeiZhuangTai"), QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    rs->setQuery(QStringLiteral("SELECT * FROM J_SheBeiZhuangTai"));
    rs->setOrderBy(QStringLiteral("BianHao"));
    rs->setColumns({{QStringLiteral("SheBeiZhuangTai"), u("仪器状态")}, {QStringLiteral("JianMa"), u("简码")}});
    return rs;
}

int stateCount(const QSqlDatabase& db)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_SheBeiZhuangTai")).toInt();
}

// Takes a string because an emoji is two UTF-16 units and does not fit the QString constructor
// that repeats one QChar.
QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A text of 81 characters with a NUL as its 40th.
QString nulAt40()
{
    return QString(39, QLatin1Char('a')) + QChar(0) + QString(41, QLatin1Char('b'));
}

struct CliResult
{
    // Stays -1 until the command has returned its code.
    int rc = -1;
    QString out;
};

// Runs the command inside the test process, with the program name put in front as in a real
// argument list. The input is empty, so a command that asks a question reads the end of input at
// once.
CliResult runCli(const QStringList& args)
{
    CliResult r;
    QString input;
    QTextStream out(&r.out);
    // Both streams write to one string, so a test can look for a message without caring which of
    // them carried it.
    QTextStream err(&r.out);
    QTextStream in(&input, QIODevice::ReadOnly);
    r.rc = RunCli(QStringList{QStringLiteral("tarvex-cli")} + args, out, err, in);
    out.flush();
    err.flush();
    return r;
}

// Fills a fresh SQLite file and overwrites the first page of the instrument table.
bool makeDamagedFile(const QString& path, QString* error)
{
    ConnectionParams p;
    p.sqlitePath = path;
    {
        if (!OpenDatabase(p, QStringLiteral("damaged"), error, true))
            return false;
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("damaged"));
        if (!CreateSchema(db, error))
            return false;
        {
            // One transaction for all the rows, in its own block so that it is gone before the
            // connection is closed below.
            Transaction t(db);
            // 400 notes of 200 characters are at least 80,000 bytes, more than SQLite's largest
            // page of 65,536. The table therefore spans several pages, and its first page is the
            // one that leads to the others.
            for (int i = 1; i <= 400; ++i)
                if (!ExecOk(db,
                            QStringLiteral(
                                "INSERT INTO D_YiQiSheBei (BianHao, SheBeiMingCheng, BeiZhu) VALUES (:k, :n, :b)"),
                            {{QStringLiteral(":k"), i},
                             {QStringLiteral(":n"), QStringLiteral("仪器%1").arg(i)},
                             {QStringLiteral(":b"), QString(200, QLatin1Char('x'))}},
                            error))
                    return false;
            t.commit();
        }
        const int root =
            ScalarValue(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'D_YiQiSheBei'")).toInt();
        const int pageSize = ScalarValue(db, QStringLiteral("PRAGMA page_size")).toInt();
        // Drops this handle first, because a connection should not be closed for good while a
        // QSqlDatabase still refers to it. The file is written only after the close, when no page
        // cache of this connection can hide the change.
        db = QSqlDatabase();
        CloseDatabase(QStringLiteral("damaged"));
        QFile f(path);
        // SQLite numbers its pages from 1, so root page 5 with 4096-byte pages starts at byte
        // 16384. Page 1 holds the file header and the schema, and overwriting it would damage more
        // than the one table; 512 is the smallest page size SQLite allows. A failed query reads as
        // 0 and is caught here too.
        if (root < 2 || pageSize < 512 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(root - 1) * pageSize)) {
            *error = QStringLiteral("cannot damage the file");
            return false;
        }
        f.write(QByteArray(pageSize, char(0xAB)));
    }
    return true;
}

// Started as a child: begins an export of the file and waits to be killed half-way.
int childExport(const QString& path)
{
    QString error;
    // Announced before the file is created, so that a kill at any later point leaves a partial
    // file that is already on record. The codes 3 and 4 tell the two failures apart.
    if (!BeginPartialFile(path, &error))
        return 3;
    QFile part(PartialPath(path));
    if (!part.open(QIODevice::WriteOnly))
        return 4;
    part.write("PK\x03\x04 half a workbook");
    part.flush();
    // Tells the parent that the partial file is on disk. Output to a pipe is buffered, so without
    // the flush the parent would wait in vain.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // Much longer than the 20 seconds the parent waits for the word, yet limited, so that a
    // forgotten child ends by itself.
    QThread::sleep(120);
    return 0;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. The two have to be renamed together.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void hostileTextsThroughSavePath_data();
    void hostileTextsThroughSavePath();
    void nulRefusedAlikeOnBothEngines();
    void memoTakesLineBreaksButNoNul();
    void numbersAndDatesNamed_data();
    void numbersAndDatesNamed();
    void repeatedValueNamed();
    void engineWordsBecomeMessages_data();
    void engineWordsBecomeMessages();
    void catalogNameTooLong();
    void storedFileNameTooLong_data();
    void storedFileNameTooLong();
    void interfaceTextsNamed_data();
    void interfaceTextsNamed();
    void thoroughCheckReportsDamagedFile();
    void thoroughCheckPassesSoundDatabase();
    void stalePartialExportRemoved();
};

// Every hostile text either is stored exactly as typed, or is refused with a
// message naming the field and the limit while nothing is stored.
void TestBadInput::hostileTextsThroughSavePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: stored; else a piece of the message

    QTest::newRow("quotes") << u("O'Brien \"引号\" `x`") << QString();
    // Stored as plain text: quotes and semicolons mean nothing in a bound value.
    QTest::newRow("injection") << u("'); DROP TABLE Sys_Users; --") << QString();
    // The doubled backslashes make this a backslash followed by an n, not a line break, which
    // would be refused.
    QTest::newRow("wildcards and backslash") << u("100%_\\n\\") << QString();
    // Direction marks are format characters in Unicode, not control characters, and are kept.
    QTest::newRow("right-to-left marks") << u("\u200F\u202Eabc\u202C") << QString();
    QTest::newRow("50 CJK fit") << repeated(u("检"), 50) << QString();
    // 50 emoji are 100 UTF-16 units, so the limit of 50 has to count characters; by
    // QString::size() this row would be refused.
    QTest::newRow("50 emoji fit") << repeated(u("\U0001F600"), 50) << QString();
    QTest::newRow("51 emoji") << repeated(u("\U0001F600"), 51) << u("最多 50 个字符，现有 51 个");
    QTest::newRow("10000 ASCII") << QString(10000, QLatin1Char('A')) << u("最多 50 个字符，现有 10000 个");
    QTest::newRow("10000 CJK") << repeated(u("测"), 10000) << u("最多 50 个字符，现有 10000 个");
    // This text is also longer than 50 characters, but the control character is what gets
    // reported.
    QTest::newRow("NUL at 40 of 81") << nulAt40() << u("第 40 个字符是不能保存的控制字符（U+0000）");
    // Positions are counted from 1, so the bell after the "a" is the second character.
    QTest::newRow("bell") << u("a\ab") << u("第 2 个字符是不能保存的控制字符（U+0007）");
    QTest::newRow("escape") << u("\x1b[31m红") << u("U+001B");
    // Tabs and line breaks are refused because the field has one line;
    // memoTakesLineBreaksButNoNul() covers a field that takes them.
    QTest::newRow("tab in a one-line field") << u("a\tb") << u("U+0009");
    QTest::newRow("line break in a one-line field") << u("a\nb") << u("U+000A");
    QTest::newRow("DEL") << u("a\x7f") << u("U+007F");
}

void TestBadInput::hostileTextsThroughSavePath()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // The spy also counts as a listener for refusals. With one connected, a refusal is reported
    // here and not as a failed save, as the two counts below require.
    QSignalSpy refused(rs, &RecordSet::refused);
    QSignalSpy failed(rs, &RecordSet::saveFailed);
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), text);
    const bool saved = rs->post();
    QCOMPARE(failed.count(), 0); // never the engine's own words
    if (expected.isEmpty()) {
        QVERIFY2(saved, qPrintable(rs->lastRefusal() ? rs->lastRefusal()->message : rs->lastError()));
        // Reads without a condition, which works because the new row is the only one in the table.
        QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiZhuangTai FROM J_SheBeiZhuangTai")).toString(), text);
        return;
    }
    // From here on the text must have been refused: one signal, a message that begins with the
    // field's title, no row in the table, and the new row still open with the typed text, so that
    // the user can correct it.
    QVERIFY(!saved);
    QCOMPARE(refused.count(), 1);
    const Refusal r = rs->lastRefusal().value();
    QCOMPARE(r.field, QStringLiteral("SheBeiZhuangTai"));
    QVERIFY2(r.message.startsWith(u("“仪器状态”")), qPrintable(r.message));
    QVERIFY2(r.message.contains(expected), qPrintable(r.message));
    QCOMPARE(stateCount(t.db()), 0);
    QCOMPARE(rs->state(), RecordSet::State::Insert); // kept as typed
    QCOMPARE(rs->value(QStringLiteral("SheBeiZhuangTai")).toString(), text);
}

void TestBadInput::nulRefusedAlikeOnBothEngines()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // A window that shows no refusals hears of it as a failed save.
    QSignalSpy failed(rs, &RecordSet::saveFailed);
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), u("正常"));
    QVERIFY(rs->post());
    // An edit as well as a new row; the stored value stays.
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), nulAt40());
    // The post before this one succeeded, so the change applies to the stored row and not to a new
    // one.
    QVERIFY(!rs->post());
    QCOMPARE(rs->lastRefusal()->message, u("“仪器状态”的第 40 个字符是不能保存的控制字符（U+0000），请删除后再保存。"));
    // Nothing listens to refused() in this test, so the message arrives through saveFailed(). A
    // spy on refused() would change what is tested.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), rs->lastRefusal()->message);
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiZhuangTai FROM J_SheBeiZhuangTai")).toString(),
             u("正常"));

    // The rule itself, for import and the command line, with no table behind it.
    const auto r = CheckText(u("名称:"), nulAt40(), 50, true);
    QVERIFY(r);
    // 81 characters also break the limit of 50 passed in, so this shows that the control character
    // takes precedence over the length.
    QCOMPARE(r->problem, InputProblem::ControlCharacter);
    // The NUL counts as a character and does not end the text: 39 + 1 + 41 = 81.
    QCOMPARE(CharacterCount(nulAt40()), 81);
}

void TestBadInput::memoTakesLineBreaksButNoNul()
{
    TARVEX_SHARED_TEST_DB(t);
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    // Applies to the one field named; the other text field of the set still refuses line breaks.
    SetMultiLineField(*rs, QStringLiteral("JianMa"));
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), u("甲"));
    rs->setValue(QStringLiteral("JianMa"), u("第一行\r\n\t第二行"));
    QVERIFY(rs->post());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai")).toString(),
             u("第一行\r\n\t第二行"));
    // The line break is allowed but still counted: the character is 1, the break 2 and the NUL 3,
    // the position the message must give.
    rs->setValue(QStringLiteral("JianMa"), u("行\n") + QChar(0));
    QVERIFY(!rs->post());
    QCOMPARE(rs->lastRefusal()->field, QStringLiteral("JianMa"));
    QVERIFY(rs->lastRefusal()->message.contains(u("“简码”的第 3 个字符")));
}

void TestBadInput::numbersAndDatesNamed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a number") << "JianDingZhouQi" << QVariant(u("十二")) << u("“检定周期”须填写数字。");
    // A number, but not a whole one, and the message differs from that for a text that is no
    // number at all.
    QTest::newRow("not an integer") << "JianDingZhouQi" << QVariant(u("12.5")) << u("“检定周期”须填写整数。");
    // The range is that of a 16-bit integer, the next row's that of a 32-bit one. 3,000,000,000
    // lies above 2,147,483,647 and arrives as text, the way it would be typed.
    QTest::newRow("smallint out of range")
        << "ShuLiang" << QVariant(99999) << u("“数量”超出范围，须在 -32768 到 32767 之间。");
    QTest::newRow("integer out of range") << "JianDingZhouQi" << QVariant(u("3000000000"))
                                          << u("“检定周期”超出范围，须在 -2147483648 到 2147483647 之间。");
    // February 2023 has 28 days, so the text has the form of a date without being one.
    QTest::newRow("impossible date") << "GouRuRiQi" << QVariant(u("2023-02-30")) << u("“购入日期”不是有效的日期。");
}

void TestBadInput::numbersAndDatesNamed()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(t);
    RecordSet rs(t.db());
    rs.setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), RecordSet::KeyMode::NextNumber);
    rs.setQuery(QStringLiteral("SELECT * FROM D_YiQiSheBei"));
    rs.setColumns({{QStringLiteral("JianDingZhouQi"), u("检定周期")}, {QStringLiteral("GouRuRiQi"), u("购入日期")}});
    // A label as a window shows it, padded with wide blanks and ending in a colon. The message
    // must say “数量”, so both have to be taken out.
    SetFieldLabel(rs, QStringLiteral("ShuLiang"), u("数　　量:"));
    QVERIFY(rs.open());
    QVERIFY(rs.append());
    rs.setValue(QStringLiteral("SheBeiMingCheng"), u("天平"));
    rs.setValue(field, value);
    QVERIFY(!rs.post());
    QCOMPARE(rs.lastRefusal()->message, message);
    // Compared without case, since PostgreSQL folds unquoted column names to lower case.
    QCOMPARE(rs.lastRefusal()->field.toLower(), field.toLower());
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM D_YiQiSheBei")).toInt(), 0);
}

// A value another user stored first: the engine's unique index refuses it, and
// the save says which field repeats even where the window set no message.
void TestBadInput::repeatedValueNamed()
{
    TARVEX_SHARED_TEST_DB(t);
    // Written by plain SQL, past the record set, so the clash comes up when the set posts its own
    // row.
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES (:v)"),
                   {{QStringLiteral(":v"), u("在用")}}));
    QObject owner;
    RecordSet* rs = statesSet(t.db(), &owner);
    QSignalSpy refused(rs, &RecordSet::refused);
    QSignalSpy failed(rs, &RecordSet::saveFailed);
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), u("在用"));
    QVERIFY(!rs->post());
    QCOMPARE(refused.count(), 1);
    QCOMPARE(failed.count(), 0);
    // Built from the column's title, since this set was given no message of its own for a repeated
    // value.
    QCOMPARE(rs->lastRefusal()->message, u("已有相同仪器状态，请重新输入！"));
    QCOMPARE(rs->lastRefusal()->field, QStringLiteral("SheBeiZhuangTai"));
    QCOMPARE(stateCount(t.db()), 1);
}

// What each engine says when a statement outside the save path writes a bad
// value, read into the same refusal on both.
void TestBadInput::engineWordsBecomeMessages_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("problem");

    // 51 characters, one more than the column takes.
    QTest::newRow("too long") << "SheBeiZhuangTai" << QVariant(QString(51, QLatin1Char('x')))
                              << int(InputProblem::TooLong);
    QTest::newRow("not a number") << "ShuLiang" << QVariant(u("abc")) << int(InputProblem::NotANumber);
    QTest::newRow("out of range") << "ShuLiang" << QVariant(99999) << int(InputProblem::OutOfRange);
    QTest::newRow("impossible date") << "GouRuRiQi" << QVariant(u("2023-02-30")) << int(InputProblem::ImpossibleDate);
}

void TestBadInput::engineWordsBecomeMessages()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, problem);
    TARVEX_SHARED_TEST_DB(t);
    // A column name cannot be bound as a parameter, so it is put into the text; it comes from the
    // data rows above. The value itself is bound.
    const QString sql = QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, %1) VALUES (1, :v)").arg(column);
    QSqlQuery q = Exec(t.db(), sql, {{QStringLiteral(":v"), value}});
    // An inactive query is one that failed, so the schema has to refuse the value on either engine
    // without help from the save path.
    QVERIFY(!q.isActive());
    // The function passed last supplies a field's label. It knows one column and returns an empty
    // text for the rest, so a refusal must also be readable for a column without a label.
    const auto r =
        ReadEngineRefusal(q.lastError(), QStringLiteral("D_YiQiSheBei"), {{column, value}},
                          [](const QString& c) { return c == QLatin1String("ShuLiang") ? u("数量") : QString(); });
    QVERIFY2(r, qPrintable(q.lastError().text()));
    QCOMPARE(int(r->problem), problem);
    QCOMPARE(r->column.toLower(), column.toLower());
    // "constraint" is a word from the engines' own messages and must not reach the user.
    QVERIFY(!r->message.contains(QLatin1String("constraint")));
}

void TestBadInput::catalogNameTooLong()
{
    TARVEX_SHARED_TEST_DB(t);
    CatalogTree tree(CatalogInstances::InstrumentCategories(), t.db());
    QVERIFY(tree.LoadTree());
    const int id = tree.AddSubItem(0, u("新分类"));
    QVERIFY(id > 0);
    QVERIFY(!tree.RenameItem(id, repeated(u("类"), 101)));
    QCOMPARE(tree.refusalText(), u("“名称”最多 100 个字符，现有 101 个，请删减后再保存。"));
    QVERIFY(!tree.RenameItem(id, u("a\x01")));
    QVERIFY(tree.refusalText().contains(u("U+0001")));
    // Exactly 100 characters fit, so the limit itself is allowed and 101 is the first length
    // refused.
    QVERIFY(tree.RenameItem(id, repeated(u("类"), 100)));
    // A successful rename clears the text of the refusal before it, so an old message cannot be
    // shown again.
    QCOMPARE(tree.refusalText(), QString());
}

void TestBadInput::storedFileNameTooLong_data()
{
    QTest::addColumn<int>("table"); // 0 documents, 1 certificates' files, 2 calibration files
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: stored

    // Shared by the rows for all three tables, which therefore must have the same limit and the
    // same field label.
    const QString tooLong = u("“文件名称”最多 255 个字符，现有 400 个，请删减后再保存。");
    QTest::newRow("document added, 400 characters") << 0 << false << repeated(u("文"), 400) << tooLong;
    QTest::newRow("document renamed, 400 characters") << 0 << true << repeated(u("文"), 400) << tooLong;
    QTest::newRow("certificate file added, 400 characters") << 1 << false << QString(400, QLatin1Char('n')) << tooLong;
    // 400 emoji are 800 UTF-16 units, yet the message must say 400.
    QTest::newRow("calibration file renamed, 400 emoji") << 2 << true << repeated(u("\U0001F4C4"), 400) << tooLong;
    QTest::newRow("document renamed, a NUL") << 0 << true << u("a") + QChar(0) + u("b") << u("U+0000");
    // 255 of these characters take 765 bytes in UTF-8, so the limit cannot be one of bytes.
    QTest::newRow("document added, 255 characters fit") << 0 << false << repeated(u("文"), 255) << QString();
    QTest::newRow("document renamed, 255 characters fit") << 0 << true << repeated(u("文"), 255) << QString();
}

// A name too long for the table reaches the user as the field's length, never
// as the engine's words, and nothing is stored or renamed.
void TestBadInput::storedFileNameTooLong()
{
    QFETCH(int, table);
    QFETCH(bool, rename);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    const StoredFileTable& files = table == 0   ? DocumentFileTable()
                                   : table == 1 ? CertificateFileTable()
                                                : CalibrationFileTable();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QFile source(path);
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("content");
    source.close();

    QString error;
    // Receives the text only when the name is refused, whereas `error` is filled for a refusal as
    // well; on success `said` has to stay empty.
    QString said;
    TFileData data;
    bool ok = false;
    if (rename) {
        // A rename needs a stored file to start from, so one is added under a valid name first,
        // and a failure here is not mistaken for the refusal under test.
        data = AddStoredFile(t.db(), files, 1, path, u("原名"), u("张工"), &error);
        QVERIFY2(data.FileID, qPrintable(error));
        ok = RenameStoredFile(t.db(), files, data.FileID, name, &error, &said);
    } else {
        data = AddStoredFile(t.db(), files, 1, path, name, u("张工"), &error, &said);
        ok = data.FileID != 0;
    }
    // After a refused add the id is 0, no row matches and the text is empty. After a refused
    // rename this finds the old name.
    const QString stored =
        ScalarValue(t.db(), QStringLiteral("SELECT FileName FROM %1 WHERE FileID = :f").arg(files.table),
                    {{QStringLiteral(":f"), data.FileID}})
            .toString();
    if (refusal.isEmpty()) {
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(said, QString());
        QCOMPARE(stored, name);
        return;
    }
    QVERIFY(!ok);
    QVERIFY2(said.contains(refusal), qPrintable(said));
    QCOMPARE(error, said);
    // "CHECK" and "varying" are pieces of the engines' own messages, the latter from PostgreSQL's
    // type name "character varying".
    QVERIFY2(!said.contains(u("CHECK")) && !said.contains(u("varying")), qPrintable(said));
    QCOMPARE(stored, rename ? u("原名") : QString());
    // The file added before a refused rename is still there, hence one row; a refused add leaves
    // none.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(files.table)).toInt(), rename ? 1 : 0);
}

void TestBadInput::interfaceTextsNamed_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("soft");
    QTest::addColumn<QString>("refusal"); // empty: stored

    // Both texts are exactly at their limits: 3 + 1 + 3 characters with the line break, plus 193,
    // make 200, and the program name has 50. The break is allowed and counts as a character.
    QTest::newRow("both fit, with a line break")
        << u("某某市\n计量所") + repeated(u("所"), 193) << repeated(u("软"), 50) << QString();
    // The other text is valid in this row and the next, so the refusal can only concern the field
    // it names.
    QTest::newRow("company name 201") << repeated(u("所"), 201) << u("Tarvex")
                                      << u("“单位名称”最多 200 个字符，现有 201 个，请删减后再保存。");
    QTest::newRow("program name 51 emoji")
        << u("所") << repeated(u("\U0001F600"), 51) << u("“软件名称”最多 50 个字符，现有 51 个，请删减后再保存。");
    QTest::newRow("NUL in the program name") << u("所") << u("T") + QChar(0) + u("x") << u("U+0000");
}

// The interface settings are written outside the record sets: their limits are
// still the field's words, and a refused text changes nothing.
void TestBadInput::interfaceTextsNamed()
{
    QFETCH(QString, company);
    QFETCH(QString, soft);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    UiConfig config;
    QVERIFY(LoadUiConfig(t.db(), &config));
    // A copy made before the change, for comparing after a refusal.
    const UiConfig before = config;
    config.companyName = company;
    config.softName = soft;
    QString error;
    const bool saved = SaveUiConfig(t.db(), &config, &error);
    UiConfig stored;
    // Read back from the database, because `config` still holds the refused texts and would prove
    // nothing.
    QVERIFY(LoadUiConfig(t.db(), &stored));
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(stored.companyName, company);
        QCOMPARE(stored.softName, soft);
        return;
    }
    QVERIFY(!saved);
    QVERIFY2(error.contains(refusal), qPrintable(error));
    QCOMPARE(stored.companyName, before.companyName);
    QCOMPARE(stored.softName, before.softName);
}

void TestBadInput::thoroughCheckReportsDamagedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.db"));
    QString error;
    QVERIFY2(makeDamagedFile(path, &error), qPrintable(error));

    // The plain check counts what it can; the thorough one asks the engine.
    const CliResult r =
        runCli({QStringLiteral("check"), QStringLiteral("--thorough"), QStringLiteral("--sqlite"), path});
    // The exit code has to tell of the damage as well as the text, so that a script can notice it.
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.out.contains(u("损坏")), qPrintable(r.out));
    QVERIFY2(!r.out.contains(u("数据库完好")), qPrintable(r.out));

    // Reading the damaged table says so in the program's words.
    ConnectionParams p;
    p.sqlitePath = path;
    // Opening still succeeds: the first page of the file is untouched, and the damage shows only
    // when the table is read.
    QVERIFY(OpenDatabase(p, QStringLiteral("damaged"), &error));
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("damaged"));
        // Summing the lengths of the notes makes SQLite read the table itself; a plain COUNT(*)
        // might be answered from an index and miss the damage.
        QSqlQuery q = Exec(db, QStringLiteral("SELECT SUM(length(BeiZhu)) FROM D_YiQiSheBei"));
        QVERIFY(!q.isActive());
        QVERIFY(IsDamagedDatabase(q.lastError()));
        QVERIFY(ErrorText(q.lastError()).startsWith(DamagedDatabaseText()));
    }
    // Placed after the block, so that the query and the database handle are gone before the
    // connection is closed.
    CloseDatabase(QStringLiteral("damaged"));
}

void TestBadInput::thoroughCheckPassesSoundDatabase()
{
    TARVEX_SHARED_TEST_DB(t);
    // The command opens the database on its own, so it is told where the test database is: a path
    // for SQLite, a connection string for PostgreSQL.
    QStringList args{QStringLiteral("check"), QStringLiteral("--thorough")};
    if (TestEngine() == Engine::SQLite)
        args << QStringLiteral("--sqlite") << t.params().sqlitePath;
    else
        args << QStringLiteral("--pg")
             << QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                    .arg(t.params().host)
                    .arg(t.params().port)
                    .arg(t.params().database, t.params().user);
    const CliResult r = runCli(args);
    QVERIFY2(r.rc == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains(u("数据库结构版本: %1").arg(CurrentSchemaVersion)), qPrintable(r.out));
    QVERIFY2(r.out.contains(u("检查结果: 数据库完好。")), qPrintable(r.out));
}

// An export killed half-way leaves FILE.xlsx.part; the next start and the next
// export of the same name remove it, while one still being written stays.
void TestBadInput::stalePartialExportRemoved()
{
    QTemporaryDir home;
    // Set before the child starts, which copies this environment, so that parent and child keep
    // their record of partial files in the same place.
    qputenv("TARVEX_HOME", home.path().toUtf8());
    const QString path = home.filePath(u("仪器清单.xlsx"));
    const auto killedExport = [&] {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // This variable makes main() run childExport() with the given path.
        env.insert(QStringLiteral("TARVEX_BADINPUT_CHILD_EXPORT"), path);
        child.setProcessEnvironment(env);
        // Starts this same test program again, without arguments.
        child.start(QCoreApplication::applicationFilePath(), {});
        // Returns once the child has written "ready", which it does only after its partial file is
        // on disk.
        if (!child.waitForReadyRead(20000))
            return false;
        // Still running: its partial file is not stale.
        if (!RemoveStalePartialFiles().isEmpty() || !QFile::exists(PartialPath(path)))
            return false;
        child.kill();
        // Waits until the child is really gone; otherwise the next search for stale files might
        // still find it running and spare its file.
        child.waitForFinished();
        return QFile::exists(PartialPath(path));
    };

    QVERIFY(killedExport());
    // The call returns the paths it removed, here just the one the killed child left.
    QCOMPARE(RemoveStalePartialFiles(), QStringList{QFileInfo(PartialPath(path)).absoluteFilePath()}); // next start
    QVERIFY(!QFile::exists(PartialPath(path)));

    // Leaves a second stale file, this time for the export itself to remove, with no call to
    // RemoveStalePartialFiles() in between.
    QVERIFY(killedExport());
    SheetSettings s;
    s.columns = SheetColumns({u("名称")});
    bool once = true;
    // The function fills one row per call and returns false when there are no more. `once` makes
    // that a single row.
    const SheetResult done = WriteSpreadsheet(path, s, [&](QVariantList& row) {
        if (!once)
            return false;
        once = false;
        row = {u("天平")};
        return true;
    });
    QVERIFY2(done.ok, qPrintable(done.error));
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(PartialPath(path)));

    // A cancelled export leaves neither file nor journal behind.
    const QString other = home.filePath(QStringLiteral("cancelled.xlsx"));
    // The row function here never runs out, so only the progress function can end the export. It
    // returns true while no row is written and false from the first one on, which cancels it.
    const SheetResult cancelled = WriteSpreadsheet(
        other, s,
        [](QVariantList& row) {
            row = {QStringLiteral("x")};
            return true;
        },
        [](qint64 written) { return written < 1; });
    QVERIFY(cancelled.cancelled);
    QVERIFY(!QFile::exists(other));
    QVERIFY(!QFile::exists(PartialPath(other)));
    // The list of exports under way must be gone altogether once none is left, not merely empty.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("log/PartialExports.txt"))));
    qunsetenv("TARVEX_HOME");
}

// Written out instead of using a Qt Test macro, because the choice between child and tests has to
// be made before any test runs.
int main(int argc, char* argv[])
{
    const QString child = qEnvironmentVariable("TARVEX_BADINPUT_CHILD_EXPORT");
    if (!child.isEmpty()) {
        QCoreApplication app(argc, argv);
        return childExport(child);
    }
    QCoreApplication app(argc, argv);
    TestBadInput test;
    // Returns 0 only if every test passed, and this becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badinput.moc"

/*
 * Puts over-long or unsaveable text into widgets bound to the J_SheBeiZhuangTai table and checks
 * both what is kept and what the user is told. Most tests build a record set with statesSet(), tie
 * a widget to a column through FieldBinder or DataGrid, paste from the clipboard, then compare the
 * box, the record set and the LengthLimit message. Where a row is posted successfully, the stored
 * value is read back with SQL as well. Messages are compared as exact text, so changing a label,
 * column title or wording breaks these tests.
 */
#include "TestDatabase.h"

#include "foundation/records/InputRules.h"
#include "foundation/records/RecordSet.h"
#include "foundation/ui/fields/FieldBinder.h"
#include "foundation/ui/fields/LengthLimit.h"
#include "foundation/ui/grids/DataGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace tarvex;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Appends the piece whole each time, so a character that takes two QString units is never split. A
// count of zero or less gives an empty string.
QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The set is returned configured but not opened, so callers can still change it;
// formLabelNamesTheFieldInRefusals() replaces the columns first. The parent owns it.
RecordSet* statesSet(const QSqlDatabase& db, QObject* parent)
{
    auto* rs = new RecordSet(db, parent);
    rs->setTable(QStringLiteral("J_SheBeiZhuangTai"), QStringLiteral("BianHao"), RecordSet::KeyMode::Database);
    rs->setQuery(QStringLiteral("SELECT * FROM J_SheBeiZhuangTai"));
    rs->setOrderBy(QStringLiteral("BianHao"));
    rs->setColumns({{QStringLiteral("SheBeiZhuangTai"), u("仪器状态")}, {QStringLiteral("JianMa"), u("简码")}});
    return rs;
}

} // namespace

class TestBadInputWidgets : public QObject
{
    Q_OBJECT

private slots:
    void pasteIsCutAndSaid_data();
    void pasteIsCutAndSaid();
    void typingStopsAtTheLimit();
    void memoBoxCutsAndKeepsLineBreaks();
    void gridCellEditorTakesNoMoreThanColumn();
    void formLabelNamesTheFieldInRefusals();
};

void TestBadInputWidgets::pasteIsCutAndSaid_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cut");

    QTest::newRow("fits") << repeated(u("检"), 50) << repeated(u("检"), 50) << 0;
    QTest::newRow("CJK") << repeated(u("测"), 60) << repeated(u("测"), 50) << 10;
    // Each emoji takes two QString units, so 52 of them have a size() of 104. Keeping 50 (100
    // units) and reporting 2 cut shows that the limit counts whole characters, not units.
    QTest::newRow("emoji count as one") << repeated(u("\U0001F600"), 52) << repeated(u("\U0001F600"), 50) << 2;
    QTest::newRow("10000 ASCII") << QString(10000, QLatin1Char('A')) << QString(50, QLatin1Char('A')) << 9950;
}

void TestBadInputWidgets::pasteIsCutAndSaid()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(int, cut);
    TARVEX_SHARED_TEST_DB(t);
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* edit = new QLineEdit(&form);
    layout->addRow(u("仪器状态:"), edit);
    RecordSet* rs = statesSet(t.db(), &form);
    FieldBinder binder(rs);
    binder.bind(edit, QStringLiteral("SheBeiZhuangTai"));
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QApplication::clipboard()->setText(pasted);
    edit->setFocus();
    edit->paste();
    QCOMPARE(edit->text(), kept);
    // The cut text must reach the record set straight after the paste, before the box loses focus
    // or the row is posted.
    QCOMPARE(rs->value(QStringLiteral("SheBeiZhuangTai")).toString(), kept);
    LengthLimit* limit = LengthLimit::of(edit);
    QVERIFY(limit);
    if (cut == 0) {
        QVERIFY(limit->lastMessage().isEmpty());
    } else {
        QCOMPARE(limit->lastMessage(), u("“仪器状态”最多 50 个字符，超出的 %1 个字符已截去。").arg(cut));
    }
    QVERIFY2(rs->post(), qPrintable(rs->lastError()));
    // The query has no WHERE, so it relies on the row just posted being the only one in the table.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT SheBeiZhuangTai FROM J_SheBeiZhuangTai")).toString(), kept);
}

void TestBadInputWidgets::typingStopsAtTheLimit()
{
    QLineEdit edit;
    edit.setMaxLength(5); // the box's own limit becomes a told one
    // The 0 passes no limit of its own; the check below shows that the 5 already set on the box is
    // used.
    LengthLimit* limit = LengthLimit::attach(&edit, 0, u("简码"));
    QVERIFY(limit);
    QCOMPARE(limit->maxCharacters(), 5);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("abcdefg"));
    QCOMPARE(edit.text(), QStringLiteral("abcde"));
    // Keys arrive one by one, so "f" and "g" each overflow by a single character. The last message
    // therefore says 1, not 2.
    QCOMPARE(limit->lastMessage(), u("“简码”最多 5 个字符，超出的 1 个字符已截去。"));
    // A paste in the middle is cut at its own end, keeping what follows the cursor.
    edit.setText(QStringLiteral("ab"));
    // With "ab" in the box there is room for 3 more characters. Of "XYZW" only "XYZ" goes in
    // between "a" and "b", and the cursor moves from 1 to 1 + 3 = 4.
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("XYZW"));
    edit.paste();
    QCOMPARE(edit.text(), QStringLiteral("aXYZb"));
    QCOMPARE(edit.cursorPosition(), 4);
}

void TestBadInputWidgets::memoBoxCutsAndKeepsLineBreaks()
{
    TARVEX_SHARED_TEST_DB(t);
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* memo = new QPlainTextEdit(&form);
    // The label is padded with full-width spaces, while the message expected below names the field
    // without them.
    layout->addRow(u("简　　码"), memo);
    RecordSet* rs = statesSet(t.db(), &form);
    FieldBinder binder(rs);
    binder.bind(memo, QStringLiteral("JianMa"));
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), u("甲"));

    QApplication::clipboard()->setText(u("第一行\n") + repeated(u("字"), 60));
    memo->paste();
    // The line break counts as a character: the first line uses 3 + 1 = 4 of the 50, leaving 46.
    // Of the 60 characters pasted after it, 60 - 46 = 14 are cut.
    const QString kept = u("第一行\n") + repeated(u("字"), 46);
    QCOMPARE(memo->toPlainText(), kept);
    QCOMPARE(rs->value(QStringLiteral("JianMa")).toString(), kept);
    QCOMPARE(LengthLimit::of(memo)->lastMessage(), u("“简码”最多 50 个字符，超出的 14 个字符已截去。"));
    QVERIFY2(rs->post(), qPrintable(rs->lastRefusal() ? rs->lastRefusal()->message : rs->lastError()));
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT JianMa FROM J_SheBeiZhuangTai")).toString(), kept);
}

void TestBadInputWidgets::gridCellEditorTakesNoMoreThanColumn()
{
    TARVEX_SHARED_TEST_DB(t);
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO J_SheBeiZhuangTai (SheBeiZhuangTai) VALUES ('a')")));
    DataGrid grid;
    RecordSet* rs = statesSet(t.db(), &grid);
    QVERIFY(rs->open());
    grid.setRecordSet(rs);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(rs->index(0, 0));
    grid.edit(rs->index(0, 0));
    // The search works only after edit() has opened the cell, because the line edit sought here is
    // the cell's editor.
    auto* editor = grid.findChild<QLineEdit*>();
    QVERIFY(editor);
    LengthLimit* limit = LengthLimit::of(editor);
    QVERIFY(limit);
    QCOMPARE(limit->maxCharacters(), 50);
    QApplication::clipboard()->setText(QString(70, QLatin1Char('z')));
    // Makes the paste replace the stored "a". If that stayed, only 49 of the 70 characters would
    // fit and the message would report 21 instead of 20.
    editor->selectAll();
    editor->paste();
    QCOMPARE(editor->text(), QString(50, QLatin1Char('z')));
    QCOMPARE(limit->lastMessage(), u("“仪器状态”最多 50 个字符，超出的 20 个字符已截去。"));
}

// Set programmatically past the box (an import, a default): the form's label names the field.
void TestBadInputWidgets::formLabelNamesTheFieldInRefusals()
{
    TARVEX_SHARED_TEST_DB(t);
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* code = new QLineEdit(&form);
    layout->addRow(u("助记码:"), code);
    RecordSet* rs = statesSet(t.db(), &form);
    // Dropping the column titles leaves the form's label as the source of the name, and the
    // refusal must show it without its colon.
    rs->setColumns({});
    FieldBinder binder(rs);
    binder.bind(code, QStringLiteral("JianMa"));
    QVERIFY(rs->open());
    QVERIFY(rs->append());
    QTest::keyClicks(code, QStringLiteral("ab"));
    rs->setValue(QStringLiteral("SheBeiZhuangTai"), u("甲"));
    // Two characters are far below the limit, so the refusal is about content, not length.
    // Positions are counted from 1, which makes U+001F the second character.
    rs->setValue(QStringLiteral("JianMa"), QStringLiteral("a") + QChar(0x1F));
    QVERIFY(!rs->post());
    QCOMPARE(rs->lastRefusal()->message, u("“助记码”的第 2 个字符是不能保存的控制字符（U+001F），请删除后再保存。"));
}

// Widgets and the clipboard need a full QApplication, which this macro creates.
QTEST_MAIN(TestBadInputWidgets)
#include "tst_badinputwidgets.moc"

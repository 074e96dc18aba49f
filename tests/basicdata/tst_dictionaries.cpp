/*
 * Checks the dictionary editors through their descriptors, rules and record sets, without opening
 * a window. The first two tests compare the descriptors with the schema and the command table. The
 * others add entries by SQL, open an Editor on the same database and then save, look for
 * references or delete, checking the refusals and the change signals. Test rows carry the editor's
 * window class, and DictionaryOf() turns it into the descriptor that supplies table and column
 * names, so one test body serves many dictionaries.
 */
#include "TestDatabase.h"

#include "basicdata/DictionaryRules.h"
#include "foundation/records/DataEvents.h"
#include "foundation/schema/SchemaModel.h"
#include "shell/CommandTable.h"

#include <QtTest>
#include <memory>

using namespace tarvex;

namespace {

// The messages each editor must show, as users know them.
struct Expected
{
    const char* windowClass;
    // Null when an empty name is accepted.
    const char* empty;
    const char* duplicate; // null: names may repeat
};

// Texts are compared exactly, including the mix of full-width and half-width punctuation, so they
// must not be evened out. The table isn't derived from the descriptors: a new dictionary gets no
// runs of checks() until it has a row here.
const Expected kExpected[] = {
    {"TYiQiLeiBie_Form", "仪器类别不能为空！", "该仪器类别已存在,请重新输入!"},
    {"TSheBeiZhuangTai_Form", "仪器状态不能为空!", "该仪器状态已存在,请重新输入!"},
    {"TJianDingDanWei_Form", "检定单位名称不能为空!", "该检定单位已存在,请重新输入!"},
    {"TShiYongBuMen_Form", "部门名称不能为空!", "该使用部门已存在,请重新输入!"},
    {"TWuZhiZhuangTai_Form", "设备状态不能为空！", nullptr},
    {"TWuZhiMingCheng_Form", "设备名称不能为空！", nullptr},
    {"TFangZhiDiDian_Form", "所处位置不能为空!", "该所处位置已存在,请重新输入!"},
    {"TJiChu_JieYongRen_Form", "人员名称不能为空！", "该人员已存在,请重新输入!"},
    {"TJiChu_SuoYongWeiZhi_Form", nullptr, nullptr},
    {"TJiChu_SheBeiPinPai_Form", nullptr, nullptr},
    {"TJiChu_SheBeiDengJi_Form", nullptr, nullptr},
    {"TJiChu_SheBeiJingDu_Form", nullptr, nullptr},
    {"TJiChu_PeiShuDanWei_Form", nullptr, nullptr},
    {"TJiChu_ChangJia_Form", "生产厂家不能为空！", "该生产厂家已存在,请重新输入！"},
    {"TJiChu_JingXiaoShang_Form", "经销商不能为空！", "该经销商已存在,请重新输入！"},
};

// A null text becomes an empty string, which the checks read as "no refusal, the row is saved".
QString u(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Adds an entry (contact tables: with a code) and returns its key.
QVariant addEntry(const QSqlDatabase& db, const DictionaryDescriptor& d, const QString& name, const QString& code = {})
{
    // Table and column names can't be bound as SQL parameters, so they are put into the text,
    // while the values are bound. RETURNING hands back the key the database assigned without a
    // second query.
    QString sql =
        d.codeColumn.isEmpty()
            ? QStringLiteral("INSERT INTO %1 (%2) VALUES (:n) RETURNING %3").arg(d.table, d.nameColumn, d.keyColumn)
            : QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:n, :c) RETURNING %4")
                  .arg(d.table, d.nameColumn, d.codeColumn, d.keyColumn);
    QSqlQuery q = Exec(db, sql, {{QStringLiteral(":n"), name}, {QStringLiteral(":c"), code}});
    // Ends the whole run, because a helper that returns a value can't use QVERIFY, which returns
    // nothing on failure.
    if (!q.next())
        qFatal("cannot add entry: %s", qPrintable(q.lastError().text()));
    return q.value(0);
}

// The dictionary's editor rules and an opened record set over its table.
struct Editor
{
    // The rules are attached before open(), so the set already has them when its rows are loaded.
    Editor(const QSqlDatabase& db, const QString& windowClass)
        : rules(DictionaryOf(windowClass), db), rs(std::make_unique<RecordSet>(db))
    {
        rules.configure(*rs);
    }
    bool open() { return rs->open(); }
    // Moves to the row as well as finding it; the tests then edit that row or ask about its
    // references.
    bool locate(const QString& name) { return rs->locate(rules.descriptor().nameColumn, name); }
    // Declared before rs, so it is built first and destroyed last: the record set never outlives
    // the rules that configured it.
    DictionaryRules rules;
    std::unique_ptr<RecordSet> rs;
};

// Stored in the test table as an int and cast back in checks().
enum Scenario { AddEmpty, AddBlank, AddDuplicate, KeepNameChangeOther, RenameToOther, RenameToNew, AddTrailingSpace };

} // namespace

class TestDictionaries : public QObject
{
    Q_OBJECT

private slots:
    void descriptorsNameRealColumns();
    void commandsAndRights();
    // Qt Test pairs this with checks() by the _data suffix and runs checks() once for each row, so
    // the two names must change together.
    void checks_data();
    void checks();
    void references_data();
    void references();
    void referenceOfRowBeingEdited();
    void contactOrder_data();
    void contactOrder();
    void notifications_data();
    void notifications();
};

void TestDictionaries::descriptorsNameRealColumns()
{
    // A fixed number, so that adding or dropping a dictionary fails here and reminds whoever does
    // it to update the expectations in this test.
    QCOMPARE(int(DictionaryDescriptors().size()), 15);
    for (const DictionaryDescriptor& d : DictionaryDescriptors()) {
        const TableDef* table = findTable(d.table);
        QVERIFY2(table, qPrintable(d.table));
        QVERIFY2(table->column(d.keyColumn), qPrintable(d.table + d.keyColumn));
        for (const GridColumn& c : d.gridColumns()) {
            QVERIFY2(table->column(c.field), qPrintable(d.table + QLatin1Char('.') + c.field));
            QVERIFY(c.field != d.keyColumn); // the key is never shown
        }
        for (const DictionaryReference& r : d.references) {
            const TableDef* referring = findTable(r.table);
            QVERIFY2(referring && referring->column(r.column), qPrintable(r.table + QLatin1Char('.') + r.column));
            const ColType type = referring->column(r.column)->type;
            // ReferenceBy::Number is meant for integer columns and for no others. A key written
            // into a text column has to be declared as another kind, or the comparison would be
            // made with the wrong type.
            QCOMPARE(r.by == ReferenceBy::Number, type == ColType::Integer);
        }
        // Compares addresses, so DictionaryOf() must return the listed element itself and not a
        // copy. Two descriptors with the same window class would also fail, since the lookup can't
        // return both.
        QCOMPARE(&DictionaryOf(d.windowClass), &d);
    }
}

void TestDictionaries::commandsAndRights()
{
    // Each editor's command is in the main window's table with the editor's right.
    for (const DictionaryDescriptor& d : DictionaryDescriptors()) {
        const CommandDef* found = nullptr;
        for (const CommandDef& c : CommandTable())
            if (!c.isMenu && c.caption == d.command)
                found = &c;
        QVERIFY2(found, qPrintable(d.command));
        // A command that isn't gated by a right counts as 0, so its descriptor must hold 0 too.
        QCOMPARE(found->gate == CommandGate::Right ? found->right : 0, d.right);
    }
}

void TestDictionaries::checks_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("refusal"); // empty: saved

    for (const Expected& e : kExpected) {
        const QString cls = QString::fromLatin1(e.windowClass);
        const auto row = [&](const char* what, Scenario s, const QString& refusal) {
            QTest::addRow("%s %s", e.windowClass, what) << cls << int(s) << refusal;
        };
        // For editors without an empty-name message the same two rows expect a save, because u()
        // turns the null into an empty refusal. A name made only of spaces is treated just like a
        // missing one.
        row("empty name", AddEmpty, u(e.empty));
        row("name of spaces", AddBlank, u(e.empty));
        row("duplicate name", AddDuplicate, u(e.duplicate));
        row("unchanged name", KeepNameChangeOther, QString());
        row("renamed to another's name", RenameToOther, u(e.duplicate));
        row("renamed to a new name", RenameToNew, QString());
        // "乙 " is saved even though "乙" exists: the duplicate check takes a trailing space as a
        // difference.
        row("name with a trailing space", AddTrailingSpace, QString());
    }
}

void TestDictionaries::checks()
{
    QFETCH(QString, windowClass);
    QFETCH(int, scenario);
    QFETCH(QString, refusal);
    TARVEX_SHARED_TEST_DB(t);
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    // These two rows are the base for the scenarios: 甲 is the one edited, 乙 the one collided with.
    // They are added before the editor opens so that it loads them.
    addEntry(t.db(), d, QStringLiteral("甲"), QStringLiteral("C1"));
    addEntry(t.db(), d, QStringLiteral("乙"), QStringLiteral("C2"));

    Editor e(t.db(), windowClass);
    QVERIFY2(e.open(), qPrintable(e.rs->lastError()));
    const QString name = d.nameColumn;
    // Needs at least one other column in every dictionary listed in kExpected, as first() must not
    // be called on an empty list.
    const QString other = d.otherColumns.first().field; // short code or address
    const auto insert = [&](const QVariant& value) {
        QVERIFY(e.rs->append());
        // Contact tables check the code as well. "C9" is neither empty nor equal to C1 or C2, so
        // the name alone decides the outcome.
        if (!d.codeColumn.isEmpty())
            e.rs->setValue(d.codeColumn, QStringLiteral("C9"));
        e.rs->setValue(name, value);
    };
    switch (Scenario(scenario)) {
    case AddEmpty:
        insert(QVariant());
        break;
    case AddBlank:
        insert(QStringLiteral("   "));
        break;
    case AddDuplicate:
        insert(QStringLiteral("乙"));
        break;
    case AddTrailingSpace:
        insert(QStringLiteral("乙 "));
        break;
    // The name stays 甲 while another field changes, so the duplicate check must not count the row
    // as a duplicate of itself.
    case KeepNameChangeOther:
        QVERIFY(e.locate(QStringLiteral("甲")));
        e.rs->setValue(other, QStringLiteral("JIA"));
        break;
    case RenameToOther:
        QVERIFY(e.locate(QStringLiteral("甲")));
        e.rs->setValue(name, QStringLiteral("乙"));
        break;
    case RenameToNew:
        QVERIFY(e.locate(QStringLiteral("甲")));
        e.rs->setValue(name, QStringLiteral("丙"));
        break;
    }
    // Taken after the values are set, so it holds the insert or edit mode that a refused post must
    // leave in place.
    const RecordSet::State before = e.rs->state();
    const bool saved = e.rs->post();
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(e.rs->lastRefusal() ? e.rs->lastRefusal()->message : e.rs->lastError()));
        QCOMPARE(e.rs->state(), RecordSet::State::Browse);
        return;
    }
    QVERIFY(!saved);
    QVERIFY(e.rs->lastRefusal());
    QCOMPARE(e.rs->lastRefusal()->message, refusal);
    QCOMPARE(e.rs->lastRefusal()->field, name);
    QCOMPARE(e.rs->state(), before); // the row stays as typed, in the same mode
    // Still the two rows added at the start: a refused insert left nothing in the table.
    QCOMPARE(ScalarValue(t.db(), QStringLiteral("SELECT COUNT(*) FROM ") + d.table).toInt(), 2);
}

void TestDictionaries::references_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("byNumber");

    // byNumber is true where the referring column holds the entry's key and false where it holds
    // the name.
    const struct
    {
        const char* cls;
        const char* table;
        const char* column;
        bool byNumber;
    } refs[] = {
        {"TYiQiLeiBie_Form", "D_YiQiSheBei", "YiQiLeiBie", true}, // the number written as text
        {"TSheBeiZhuangTai_Form", "D_YiQiSheBei", "SheBeiZhuangTai", false},
        {"TJianDingDanWei_Form", "D_BiaoZhunWuZhi", "JianDingBuMen", true},
        {"TJianDingDanWei_Form", "D_YiQiSheBei", "JianDingDanWei", false},
        {"TShiYongBuMen_Form", "D_BiaoZhunWuZhi", "ShiYongBuMen", true},
        {"TShiYongBuMen_Form", "D_YiQiSheBei", "ShiYouBuMen", false},
        {"TWuZhiZhuangTai_Form", "D_BiaoZhunWuZhi", "ZhuangTai", true},
        {"TWuZhiMingCheng_Form", "D_BiaoZhunWuZhi", "WuZhiMingCheng", true},
        {"TFangZhiDiDian_Form", "D_BiaoZhunWuZhi", "FangZhiDiDian_ID", true},
        {"TFangZhiDiDian_Form", "D_YiQiSheBei", "FangZhiDiDian_ID", true},
        {"TJiChu_JieYongRen_Form", "D_YiQiSheBei", "JieYongRen", false},
        {"TJiChu_JieYongRen_Form", "D_BiaoZhunWuZhi", "JieYongRen", false},
        {"TJiChu_JieYongRen_Form", "C_JieYongJiLv", "JieYongRen", false},
        {"TJiChu_JieYongRen_Form", "C_JieYongJiLv", "JieYongJingShouRen", false},
        {"TJiChu_JieYongRen_Form", "C_JieYongJiLv", "GuiHuanYanShouRen", false},
        {"TJiChu_JieYongRen_Form", "C_JieYongJiLv", "GuiHuanRen", false},
    };
    for (const auto& r : refs)
        QTest::addRow("%s %s.%s", r.cls, r.table, r.column)
            << QString::fromLatin1(r.cls) << QString::fromLatin1(r.table) << QString::fromLatin1(r.column)
            << r.byNumber;
}

void TestDictionaries::references()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(bool, byNumber);
    TARVEX_SHARED_TEST_DB(t);
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    // Both entries exist so that their keys differ; the mixed checks at the end pair the key of
    // one with the name of the other.
    const QVariant unused = addEntry(t.db(), d, QStringLiteral("闲置"));
    const QVariant used = addEntry(t.db(), d, QStringLiteral("在用"));
    // A referring row naming the used entry; the instrument table's key is not assigned by the database.
    const QVariant value = byNumber ? (findTable(table)->column(column)->type == ColType::Integer
                                           ? QVariant(used.toInt())
                                           : QVariant(QString::number(used.toInt())))
                                    : QVariant(QStringLiteral("在用"));
    const QString sql = table == QLatin1String("D_YiQiSheBei")
                            ? QStringLiteral("INSERT INTO %1 (BianHao, %2) VALUES (1, :v)").arg(table, column)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, column);
    QString error;
    QVERIFY2(ExecOk(t.db(), sql, {{QStringLiteral(":v"), value}}, &error), qPrintable(error));

    Editor e(t.db(), windowClass);
    QVERIFY(e.open());
    QVERIFY(e.locate(QStringLiteral("在用")));
    QVERIFY(e.rules.isCurrentReferenced(*e.rs, &error));
    // The error is checked apart from the answer, so that a failed query can't pass for "not
    // referenced" further down.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(e.locate(QStringLiteral("闲置")));
    QVERIFY(!e.rules.isCurrentReferenced(*e.rs, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!e.rules.isReferenced(unused, QStringLiteral("闲置")));
    // A value of the other kind does not count: a name in a number column and the reverse.
    QCOMPARE(e.rules.isReferenced(unused, QStringLiteral("在用")), !byNumber);
    QCOMPARE(e.rules.isReferenced(used, QStringLiteral("闲置")), byNumber);
}

void TestDictionaries::referenceOfRowBeingEdited()
{
    // The stored name counts, not one typed but not yet saved; a row being inserted has no references.
    TARVEX_SHARED_TEST_DB(t);
    const DictionaryDescriptor& d = DictionaryOf(QStringLiteral("TSheBeiZhuangTai_Form"));
    addEntry(t.db(), d, QStringLiteral("在用"));
    QVERIFY(ExecOk(t.db(), QStringLiteral("INSERT INTO D_YiQiSheBei (BianHao, SheBeiZhuangTai) VALUES (1, :v)"),
                   {{QStringLiteral(":v"), QStringLiteral("在用")}}));
    Editor e(t.db(), d.windowClass);
    QVERIFY(e.open());
    // The only row is current after opening, so no locate is needed. The instrument still names
    // 在用; looking up the typed 停用 would find nothing and wrongly report the entry as free.
    e.rs->setValue(d.nameColumn, QStringLiteral("停用"));
    QVERIFY(e.rules.isCurrentReferenced(*e.rs));
    QVERIFY(e.rs->append());
    // The typed name matches the instrument's value on purpose: only the row's being new can make
    // the answer false.
    e.rs->setValue(d.nameColumn, QStringLiteral("在用"));
    QVERIFY(!e.rules.isCurrentReferenced(*e.rs));
}

void TestDictionaries::contactOrder_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("editFirst"); // edit the stored row (code "A1", name "甲") instead of adding one
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("field");

    const struct
    {
        const char* cls;
        const char* emptyName;
        const char* duplicateName;
    } editors[] = {
        {"TJiChu_ChangJia_Form", "生产厂家不能为空！", "该生产厂家已存在,请重新输入！"},
        {"TJiChu_JingXiaoShang_Form", "经销商不能为空！", "该经销商已存在,请重新输入！"},
    };
    const QString emptyCode = QStringLiteral("编号不能为空！");
    const QString duplicateCode = QStringLiteral("该编号已存在,请重新输入！");
    const QString code = QStringLiteral("bianhao");
    const QString name = QStringLiteral("sname");
    for (const auto& e : editors) {
        const QString cls = QString::fromLatin1(e.cls);
        // The field column says which check stopped the save. Together with the message it proves
        // the order: everything about the code is settled before the name is looked at.
        const auto row = [&](const char* what, bool edit, const QString& c, const QString& n, const QString& refusal,
                             const QString& field) {
            QTest::addRow("%s %s", e.cls, what) << cls << edit << c << n << refusal << field;
        };
        row("empty code before empty name", false, {}, {}, emptyCode, code);
        row("empty code before duplicate name", false, {}, u("乙"), emptyCode, code);
        row("duplicate code before empty name", false, u("B2"), {}, duplicateCode, code);
        row("duplicate code before duplicate name", false, u("B2"), u("乙"), duplicateCode, code);
        row("empty name", false, u("N1"), {}, u(e.emptyName), name);
        row("duplicate name", false, u("N1"), u("乙"), u(e.duplicateName), name);
        row("new code and name", false, u("N1"), u("丙"), {}, {});
        // Both values equal the row's own stored ones, so both duplicate checks must leave out the
        // row being edited.
        row("kept code and name", true, u("A1"), u("甲"), {}, {});
        row("code of another", true, u("B2"), u("甲"), duplicateCode, code);
        row("name of another", true, u("A1"), u("乙"), u(e.duplicateName), name);
        // The name 乙 is a duplicate as well, yet the empty code is what gets reported.
        row("code emptied", true, {}, u("乙"), emptyCode, code);
    }
}

void TestDictionaries::contactOrder()
{
    QFETCH(QString, windowClass);
    QFETCH(bool, editFirst);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, field);
    TARVEX_SHARED_TEST_DB(t);
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    addEntry(t.db(), d, QStringLiteral("甲"), QStringLiteral("A1"));
    addEntry(t.db(), d, QStringLiteral("乙"), QStringLiteral("B2"));
    Editor e(t.db(), windowClass);
    QVERIFY(e.open());
    if (editFirst)
        QVERIFY(e.locate(QStringLiteral("甲")));
    else
        QVERIFY(e.rs->append());
    // The {} entries of the test table arrive as null strings and are set as null values, not as
    // empty text. The literal column names work because both contact tables use the same ones.
    e.rs->setValue(QStringLiteral("bianhao"), code.isNull() ? QVariant() : QVariant(code));
    e.rs->setValue(QStringLiteral("sname"), name.isNull() ? QVariant() : QVariant(name));
    // Takes no part in the checks. It is read again after a refusal to show that the rest of the
    // typed row is still there.
    e.rs->setValue(QStringLiteral("Tel"), QStringLiteral("0571-1"));
    const bool saved = e.rs->post();
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(e.rs->lastRefusal() ? e.rs->lastRefusal()->message : e.rs->lastError()));
        return;
    }
    QVERIFY(!saved);
    QCOMPARE(e.rs->lastRefusal()->message, refusal);
    QCOMPARE(e.rs->lastRefusal()->field, field);
    QCOMPARE(e.rs->value(QStringLiteral("Tel")).toString(), QStringLiteral("0571-1"));
}

void TestDictionaries::notifications_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<bool>("afterSave");
    QTest::addColumn<bool>("afterDelete");

    // Saving and deleting have separate flags because they can differ: TJianDingDanWei_Form
    // announces a saved entry but not a deleted one.
    const struct
    {
        const char* cls;
        bool save, del;
    } rows[] = {
        {"TYiQiLeiBie_Form", true, true},           {"TSheBeiZhuangTai_Form", true, true},
        {"TJianDingDanWei_Form", true, false},      {"TShiYongBuMen_Form", true, true},
        {"TWuZhiZhuangTai_Form", true, true},       {"TWuZhiMingCheng_Form", true, true},
        {"TFangZhiDiDian_Form", false, false},      {"TJiChu_JieYongRen_Form", false, false},
        {"TJiChu_SheBeiPinPai_Form", false, false}, {"TJiChu_ChangJia_Form", false, false},
    };
    for (const auto& r : rows)
        QTest::newRow(r.cls) << QString::fromLatin1(r.cls) << r.save << r.del;
}

void TestDictionaries::notifications()
{
    QFETCH(QString, windowClass);
    QFETCH(bool, afterSave);
    QFETCH(bool, afterDelete);
    TARVEX_SHARED_TEST_DB(t);
    const DictionaryDescriptor& d = DictionaryOf(windowClass);
    Editor e(t.db(), windowClass);
    QVERIFY(e.open());
    // DataEvents is a shared instance, so the spy is created only after opening and counts just
    // what the steps below send.
    QSignalSpy spy(&DataEvents::instance(), &DataEvents::dictionaryChanged);

    QVERIFY(e.rs->append());
    if (!d.codeColumn.isEmpty())
        e.rs->setValue(d.codeColumn, QStringLiteral("C1"));
    e.rs->setValue(d.nameColumn, QStringLiteral("新条目"));
    QVERIFY(e.rs->post());
    QCOMPARE(spy.count(), afterSave ? 1 : 0);
    // takeFirst() also removes the signal, so the spy is empty again and the later counts start
    // from 0. The signal's argument is the table name.
    if (afterSave)
        QCOMPARE(spy.takeFirst().at(0).toString(), d.table);

    // A refused save sends nothing.
    if (d.kind != DictionaryKind::Plain) {
        QVERIFY(e.rs->append());
        QVERIFY(!e.rs->post());
        // Drops the refused insert, so that the delete below acts on the entry saved earlier and
        // not on the unsaved row.
        e.rs->cancel();
        QCOMPARE(spy.count(), 0);
    }

    QString error;
    QVERIFY2(e.rules.deleteCurrent(*e.rs, &error), qPrintable(error));
    // One entry was saved and one deleted, so an empty set shows that the right row went and that
    // the refused one left no trace.
    QVERIFY(e.rs->isEmpty());
    QCOMPARE(spy.count(), afterDelete ? 1 : 0);
    if (afterDelete)
        QCOMPARE(spy.takeFirst().at(0).toString(), d.table);
}

// No widget is created here, so the tests run without a GUI application, unlike those that need
// the clipboard.
QTEST_GUILESS_MAIN(TestDictionaries)
#include "tst_dictionaries.moc"

// A value no engine could store as given, sent through the save of every
// family: the field's own message comes back and no row is stored.
#include "../ledger/LedgerFixtures.h"
#include "../tools/ToolFixtures.h"
#include "TestDatabase.h"

#include "basicdata/Pickers.h"
#include "certificates/TwinRegister.h"
#include "certificates/TwinRegisterRules.h"
#include "documents/CatalogPacks.h"
#include "documents/CatalogTree.h"
#include "documents/StoredFiles.h"
#include "foundation/records/InputRules.h"
#include "foundation/records/RegisterList.h"
#include "foundation/schema/SchemaModel.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"
#include "ledger/Registers.h"
#include "movements/MovementStore.h"
#include "shell/UiConfigStore.h"
#include "shell/UserStore.h"
#include "tools/ToolRules.h"
#include "tools/ToolStore.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

namespace {

// The source holds its Chinese text as UTF-8, so it is decoded explicitly. The text ends at the
// first NUL, as with any C string.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The test inserts an instrument with this id before it calls a save. Register rows and movement
// lines are written for it.
constexpr int kInstrument = 7;
// Besides being a value, this is a signal: a data row that carries it makes the test save twice,
// the first time expecting success.
const QString kTaken = QStringLiteral("TAKEN-1");

// What one save came to: whether it stored, and what the user was told.
struct Attempt
{
    bool saved = false;
    QString message;
};

// A refusal takes precedence over the record set's last error, so a message about the field is not
// hidden by a more general one. The message is read after post, because post is what decides both.
Attempt fromRecordSet(RecordSet& rs)
{
    const bool saved = rs.post();
    return {saved, rs.lastRefusal() ? rs.lastRefusal()->message : rs.lastError()};
}

// Runs the ledger's real path: rules are configured on the record set before the catalog is shown
// and a row appended. If the setup fails, the attempt carries the record set's error, which then
// differs from the expected field message and fails the test visibly.
Attempt saveInstrument(const QSqlDatabase& db, const QString& field, const QString& value)
{
    InstrumentRules rules(db);
    LedgerStore store(db);
    LedgerListModel rs(db);
    rules.setAccount(QStringLiteral("zhangwei"));
    rules.setNewCatalogId([] { return 2; });
    rules.configure(rs);
    if (!store.showCatalogs(rs, {}) || !rs.append())
        return {false, rs.lastError()};
    // The name is filled first and the field under test second, so a test of the name column
    // itself would still send the hostile value.
    rs.setValue(QStringLiteral("SheBeiMingCheng"), u("全站仪"));
    rs.setValue(field, value);
    return fromRecordSet(rs);
}

const RegisterDescriptor& instrumentRegister()
{
    return InstrumentRegisters().registers.front();
}

// The list is opened on kInstrument, so the new row belongs to that instrument. Just one field is
// set here; the rest is left to what the append put in.
Attempt saveRegisterRow(const QSqlDatabase& db, const QString& field, const QString& value)
{
    RegisterList list(instrumentRegister(), db);
    if (!list.open(kInstrument) || list.append() != RegisterList::AppendResult::Appended)
        return {false, list.records()->lastError()};
    list.records()->setValue(field, value);
    return fromRecordSet(*list.records());
}

Attempt saveTool(const QSqlDatabase& db, const QString& field, const QString& value)
{
    const tools_fixture::Dictionaries d(db);
    ToolRules rules(db, ToolType::Tool);
    ToolStore store(db, ToolType::Tool);
    ToolListModel rs(db);
    rules.setAccount(QStringLiteral("zhangwei"));
    rules.configure(rs);
    if (!store.open(rs) || !rs.append())
        return {false, rs.lastError()};
    // The gauge name comes from the dictionary fixture, built on the same database before the
    // rules and the store. The tested field follows it and wins if both are the same column.
    rs.setValue(QStringLiteral("WuZhiMingCheng"), d.gauge);
    rs.setValue(field, value);
    return fromRecordSet(rs);
}

// Number and name are derived from the hash of the value, so different values get different
// defaults. The field under test is inserted last and replaces its default: with TAKEN-1 as the
// number, both saves send exactly that number, and the second meets the first.
Attempt saveTwin(const QSqlDatabase& db, const TwinRegisterDef& def, const QString& field, const QString& value)
{
    TwinRecord record{{def.numberField, QStringLiteral("N-%1").arg(qHash(value))},
                      {def.nameField, QStringLiteral("名称-%1").arg(qHash(value))}};
    record.insert(field, value);
    const TwinSaveResult r = AddTwinRecord(db, def, record, 1, u("张工"), QDateTime::currentDateTime());
    return {r.ok(), r.refusal ? r.refusal->message : r.error};
}

// Registration 1 and the instrument must be in the database already; the test inserts both.
// GuiHuanWeiZhi goes into the return text, and any other field name into the take-out text.
Attempt saveMovementLine(const QSqlDatabase& db, const QString& field, const QString& value)
{
    MovementLine line;
    line.registrationId = 1;
    line.instrument = kInstrument;
    line.takeOut = QDateTime(QDate(2024, 5, 6), QTime(0, 0));
    if (field == QLatin1String("GuiHuanWeiZhi"))
        line.returnText = value;
    else
        line.takeOutText = value;
    Transaction t(db);
    const LineWrite w = MovementStore(db).writeLine(line, u("张工"));
    // The commit is tried only after a written line, and a failed commit counts as not saved.
    // Otherwise a line that was written but never committed would pass for stored.
    const bool saved = w.outcome == LineWrite::Outcome::Written && t.commit();
    return {saved, w.message};
}

const AddDialogDescriptor& dealers()
{
    return *AddDialogOf(PickerKind::JingXiaoShang);
}

// A field that is not the code column is taken as the name, and the code then stays null. A
// duplicate is an outcome of its own and needs a message supplied here, while other failures bring
// their text in the result.
Attempt saveDictionaryEntry(const QSqlDatabase& db, const QString& field, const QString& value)
{
    NewDictionaryEntry entry{u("经销商"), QString(), {}};
    if (field == dealers().codeColumn)
        entry.code = value;
    else
        entry.name = value;
    const AddResult r = AddDictionaryEntry(db, dealers(), entry, u("张工"));
    // The add dialog says so for an entry already there.
    if (r.outcome == AddResult::Outcome::Duplicate)
        return {false, dealers().duplicateMessage};
    return {r.outcome == AddResult::Outcome::Added, r.refusal.isEmpty() ? r.error : r.refusal};
}

// The default account is the hash modulo 100000, so it runs from u0 to u99999 and stays short
// however long the tested value is. The three comparisons then replace just the one field under
// test.
Attempt saveUser(const QSqlDatabase& db, const QString& field, const QString& value)
{
    UserRecord user;
    user.account = QStringLiteral("u%1").arg(qHash(value) % 100000);
    user.name = u("李明");
    if (field == QLatin1String("UserZhangHao"))
        user.account = value;
    else if (field == QLatin1String("Dept"))
        user.dept = value;
    else
        user.name = value;
    QString error;
    const int id = UserStore(db).saveUser(user, nullptr, QStringLiteral("secret"), &error);
    // An id of 0 stands for a save that failed, and the error text says why.
    return {id != 0, error};
}

// The stored settings are loaded first, so the save changes one text and sends the others back as
// they were. If loading fails, the attempt is unsaved with an empty message.
Attempt saveInterfaceTexts(const QSqlDatabase& db, const QString& field, const QString& value)
{
    UiConfig config;
    if (!LoadUiConfig(db, &config))
        return {};
    (field == QLatin1String("SoftName") ? config.softName : config.companyName) = value;
    QString error;
    const bool saved = SaveUiConfig(db, &config, &error);
    return {saved, error};
}

// The field name is ignored because the value can only be the node's name. The tree has to be
// loaded before a node is added under parent 0.
Attempt saveCatalogNode(const QSqlDatabase& db, const QString&, const QString& value)
{
    CatalogTree tree(CatalogInstances::InstrumentCategories(), db);
    if (!tree.LoadTree())
        return {false, tree.resultText()};
    const int id = tree.AddSubItem(0, value);
    return {id != 0, tree.refusalText().isEmpty() ? tree.resultText() : tree.refusalText()};
}

// The value is the name to store under, while the file on disk keeps a plain name, so the file
// system never sees the hostile text. The temporary directory goes away with dir, after the store
// call has returned.
Attempt saveDocument(const QSqlDatabase& db, const QString&, const QString& value)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QFile source(path);
    if (!source.open(QIODevice::WriteOnly))
        return {};
    source.write("content");
    // Closing flushes the content to disk before the file is read by path.
    source.close();
    QString error;
    const TFileData data = AddStoredFile(db, DocumentFileTable(), 1, path, value, u("张工"), &error);
    return {data.FileID != 0, error};
}

// A family: the table its save writes, and the save.
struct Family
{
    QString table;
    std::function<Attempt(const QSqlDatabase&, const QString& field, const QString& value)> save;
};

// Built on the first call and then shared. The keys must match the family names in the data rows,
// since the test looks its save up by that text.
const QMap<QString, Family>& families()
{
    static const QMap<QString, Family> all = {
        {QStringLiteral("instrument ledger"), {QStringLiteral("D_YiQiSheBei"), saveInstrument}},
        {QStringLiteral("register"), {instrumentRegister().table, saveRegisterRow}},
        {QStringLiteral("tools"), {QStringLiteral("D_BiaoZhunWuZhi"), saveTool}},
        {QStringLiteral("certificates"),
         {CertificateRegister().table, [](const QSqlDatabase& db, const QString& f,
                                          const QString& v) { return saveTwin(db, CertificateRegister(), f, v); }}},
        {QStringLiteral("standards"),
         {StandardRegister().table, [](const QSqlDatabase& db, const QString& f,
                                       const QString& v) { return saveTwin(db, StandardRegister(), f, v); }}},
        {QStringLiteral("movements"), {QStringLiteral("C_ChuRuKuJiLu"), saveMovementLine}},
        {QStringLiteral("dictionaries"), {dealers().table, saveDictionaryEntry}},
        {QStringLiteral("users"), {QStringLiteral("Sys_Users"), saveUser}},
        {QStringLiteral("interface settings"), {QStringLiteral("S_UIConfigure"), saveInterfaceTexts}},
        {QStringLiteral("catalog nodes"), {CatalogInstances::InstrumentCategories().CatalogTable, saveCatalogNode}},
        {QStringLiteral("documents"), {DocumentFileTable().table, saveDocument}},
    };
    return all;
}

// A table name cannot be a bound parameter, so it is put into the statement text. It comes from
// the family map, not from a tested value.
int rowsOf(const QSqlDatabase& db, const QString& table)
{
    return ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// Gives 0 for an unknown table or column, which the search for a text column uses to pass over
// fields without a limit.
int limitOf(const QString& table, const QString& column)
{
    const TableDef* t = findTable(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    return c ? c->size : 0;
}

} // namespace

class TestHostileSaves : public QObject
{
    Q_OBJECT

private slots:
    void refusedWithTheFieldsMessage_data();
    void refusedWithTheFieldsMessage();
};

void TestHostileSaves::refusedWithTheFieldsMessage_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    struct Field
    {
        const char* family;
        QString table, column, label;
        QString takenMessage; // empty: the column holds no unique value
    };
    const Field fields[] = {
        {"instrument ledger", QStringLiteral("D_YiQiSheBei"), QStringLiteral("SheBeiBianHao"), u("统一编号"),
         LedgerText::DuplicateCode},
        {"register", instrumentRegister().table, QStringLiteral(""), QString(), QString()},
        {"tools", QStringLiteral("D_BiaoZhunWuZhi"), QStringLiteral("WuZhiBianHao"), u("设备编码"),
         ToolText::DuplicateCode},
        {"certificates", CertificateRegister().table, CertificateRegister().numberField, u("证书编号"),
         CertificateRegister().saveNumberExists},
        {"standards", StandardRegister().table, StandardRegister().numberField, u("标准号"),
         StandardRegister().saveNumberExists},
        {"movements", QStringLiteral("C_ChuRuKuJiLu"), QStringLiteral("LingYongWeiZhi"), u("仪器状态"), QString()},
        {"dictionaries", dealers().table, dealers().nameColumn, dealers().nameLabel, dealers().duplicateMessage},
        {"users", QStringLiteral("Sys_Users"), QStringLiteral("UserName"), u("真实姓名"), QString()},
        {"interface settings", QStringLiteral("S_UIConfigure"), QStringLiteral("CompanyName"), u("单位名称"),
         QString()},
        {"catalog nodes", CatalogInstances::InstrumentCategories().CatalogTable,
         CatalogInstances::InstrumentCategories().Fields.NameField, u("名称"), QString()},
        {"documents", DocumentFileTable().table, QStringLiteral("FileName"), StoredFileNameLabel(), QString()},
    };
    // Each entry is copied because column and label may be filled in below, and the array is
    // const.
    for (Field f : fields) {
        if (f.column.isEmpty()) { // the register's first text column
            const RegisterDescriptor& d = instrumentRegister();
            // The loop runs on after a match, and the check that the column is still empty keeps
            // later text columns from replacing the first.
            for (const RegisterColumn& c : d.columns)
                if (c.kind == GridColumn::Kind::Text && limitOf(d.table, c.field) > 0 && f.column.isEmpty()) {
                    f.column = c.field;
                    f.label = c.caption;
                }
        }
        // The long value is one character over the limit: for a size of 50 it has 51, and the
        // message is expected to name both numbers.
        const int limit = limitOf(f.table, f.column);
        const QByteArray name = f.family;
        QTest::newRow(name + ", too long") << f.family << f.column << QString(limit + 1, QLatin1Char('x'))
                                           << TooLongMessage(f.label, limit, limit + 1);
        // The NUL is added as a QChar because a C string would end at it. The value is three
        // characters long with the NUL second, hence the 2 in the expected message.
        QTest::newRow(name + ", a NUL") << f.family << f.column << u("a") + QChar(0) + u("b")
                                        << ControlCharacterMessage(f.label, 2, 0);
        if (!f.takenMessage.isEmpty())
            QTest::newRow(name + ", taken") << f.family << f.column << kTaken << f.takenMessage;
    }
    // A user's account is the users' unique value.
    QTest::newRow("users, account taken") << "users"
                                          << "UserZhangHao" << kTaken << DuplicateMessage(u("登录名"));
}

void TestHostileSaves::refusedWithTheFieldsMessage()
{
    QFETCH(QString, family);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TARVEX_SHARED_TEST_DB(t);
    const QSqlDatabase db = t.db();
    QVERIFY(test::addInstrument(db, kInstrument, QStringLiteral("YQ-7"), u("水准仪")));
    QVERIFY(ExecOk(db, QStringLiteral("INSERT INTO D_ChuRuKuDengJi (ChuRuKuDengJiID, DengJiNum) VALUES (1, 'CK-1')")));
    // Indexing a const QMap returns a value, and the reference keeps that temporary alive. An
    // unknown family gives a default entry with an empty save, which the next check reports
    // instead of calling it.
    const Family& f = families()[family];
    QVERIFY2(f.save, qPrintable(family));
    if (value == kTaken) {
        const Attempt first = f.save(db, column, value);
        QVERIFY2(first.saved, qPrintable(first.message));
    }
    // Counted after the first save of a taken value, so that row is part of the baseline and the
    // refused save must leave the count unchanged.
    const int before = rowsOf(db, f.table);
    const Attempt again = f.save(db, column, value);
    QVERIFY(!again.saved);
    QCOMPARE(again.message, message);
    QCOMPARE(rowsOf(db, f.table), before);
}

QTEST_MAIN(TestHostileSaves)
#include "tst_hostilesaves.moc"

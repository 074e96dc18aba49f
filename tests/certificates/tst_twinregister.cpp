/*
 * Checks the rules shared by the certificate and standards registers directly on the database,
 * without any dialog. A TwinRegisterDef supplies the tables, columns and messages, and defOf picks
 * one by a bool, so most tests run the same steps for both registers. Records are added, read into
 * a TwinRecord, changed in a copy and saved by ModifyTwinRecord, which is given both the changed
 * and the originally read values. Each added record brings a first history row, and the row counts
 * in the tests build on that.
 */
#include "TestDatabase.h"
#include "TwinFixtures.h"

#include "documents/StoredFiles.h"

using namespace tarvex;
using namespace tarvex::test;
using namespace twin_fixture;

namespace {
const QString mainName = QString::fromLatin1(MainConnectionName);
}

// The rules of the certificate register and its twin, the standards register.
class TestTwinRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void entryChecks_data();
    void entryChecks();
    void addStoresRecordWithFirstHistoryRow_data();
    void addStoresRecordWithFirstHistoryRow();
    void registerSaveCheckRefusesTakenNumber_data();
    void registerSaveCheckRefusesTakenNumber();
    void engineRefusalNamesField_data();
    void engineRefusalNamesField();
    void historyRule_data();
    void historyRule();
    void clearedIssueDateStoredEmpty_data();
    void clearedIssueDateStoredEmpty();
    void standardKeepsRenewalDate();
    void changedElsewhereIsNotOverwritten();
    void deleteTakesHistoryAndDocumentsOfItsOwnRegisterOnly_data();
    void deleteTakesHistoryAndDocumentsOfItsOwnRegisterOnly();
    void deleteHistoryRow();
    void listQueryTakesOnlyNumbers();
};

// Tests compare keys that start at 1 and totals over whole tables, so each data row depends on
// starting without records of an earlier one.
void TestTwinRegister::init()
{
    TARVEX_SHARED_TEST_DB(shared, mainName);
}

// Each case: the dialog's name and number for a new record (or for modifying
// the record "B" / "B-1") against the stored record "A" / "A-1".
void TestTwinRegister::entryChecks_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("field"); // refused field, empty: accepted
    QTest::addColumn<int>("message");   // 0 empty name, 1 name taken, 2 empty number, 3 number taken

    // The cases are written once and expanded for both registers, so the thirteen entries give 26
    // rows.
    struct Case
    {
        const char* name;
        bool modify;
        const char* recordName;
        const char* number;
        int refused; // -1 accepted
    };
    // Surrounding spaces do not count: "  A " collides with the stored A, and a name or number
    // made only of spaces counts as empty.
    const QList<Case> cases = {
        {"new, free values", false, "C", "C-1", -1},
        {"empty name", false, "", "C-1", 0},
        {"name of spaces", false, "   ", "C-1", 0},
        {"name taken", false, "A", "C-1", 1},
        {"name taken with surrounding spaces", false, "  A ", "C-1", 1},
        {"empty number", false, "C", "", 2},
        {"number taken", false, "C", "A-1", 3},
        {"number taken with surrounding spaces", false, "C", " A-1  ", 3},
        {"modify, unchanged", true, "B", "B-1", -1},
        {"modify, own values with spaces", true, " B ", "B-1 ", -1},
        {"modify, another record's name", true, "A", "B-1", 1},
        {"modify, another record's number", true, "B", "A-1", 3},
        {"modify, number emptied", true, "B", " ", 2},
    };
    for (bool standard : {false, true})
        for (const Case& c : cases) {
            const TwinRegisterDef& def = defOf(standard);
            // Refusals 0 and 1 concern the name, 2 and 3 the number, so 3 selects def.numberField.
            // For -1 the field stays empty, which the test reads as accepted.
            const QString field = c.refused < 0 ? QString() : c.refused < 2 ? def.nameField : def.numberField;
            QTest::addRow("%s: %s", standard ? "standard" : "certificate", c.name)
                << standard << c.modify << QString::fromUtf8(c.recordName) << QString::fromUtf8(c.number) << field
                << c.refused;
        }
}

void TestTwinRegister::entryChecks()
{
    QFETCH(bool, standard);
    QFETCH(bool, modify);
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(QString, field);
    QFETCH(int, message);
    const TwinRegisterDef& def = defOf(standard);
    QVERIFY(addRecord(def, QStringLiteral("A"), QStringLiteral("A-1")));
    const int b = addRecord(def, QStringLiteral("B"), QStringLiteral("B-1"));
    QVERIFY(b);
    const TwinRecord remembered = read(def, b);

    QString error;
    // The remembered record marks a modification, so B may keep its own name and number; null
    // means a new record, for which any stored match is a collision.
    const std::optional<Refusal> refusal =
        CheckTwinEntry(db(), def, entry(def, name, number), modify ? &remembered : nullptr, &error);
    // A failure is reported through error and not as a refusal, so it is checked first; otherwise
    // a failed check could pass for an accepted entry.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (field.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->field, field);
    // The order follows the numbers in the data rows, so 3 picks numberExists. The -1 of accepted
    // rows is not used as an index, because those rows have already returned.
    const QStringList messages = {def.emptyName, def.nameExists, def.emptyNumber, def.numberExists};
    QCOMPARE(refusal->message, messages[message]);
}

// Three other data slots call this one for the same two rows, so a row added here runs in their
// tests as well.
void TestTwinRegister::addStoresRecordWithFirstHistoryRow_data()
{
    QTest::addColumn<bool>("standard");
    QTest::newRow("certificate") << false;
    QTest::newRow("standard") << true;
}

// Name and number are passed with spaces around them and must be stored trimmed. The record and
// its first history row come from the one AddTwinRecord call.
void TestTwinRegister::addStoresRecordWithFirstHistoryRow()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    // A fixed time is handed in so that AddTime can be compared exactly; it has no milliseconds
    // that the storage might drop.
    const QDateTime now(QDate(2025, 3, 4), QTime(10, 11, 12));
    const TwinSaveResult first =
        AddTwinRecord(db(), def, entry(def, QStringLiteral(" 计量授权证书 "), QStringLiteral(" JL-01 ")), 3,
                      QStringLiteral("张工"), now);
    QVERIFY2(first.ok(), qPrintable(first.error));
    QCOMPARE(first.key, 1);
    QCOMPARE(addRecord(def, QStringLiteral("二"), QStringLiteral("JL-02"), 5), 2);

    const TwinRecord stored = read(def, first.key);
    QCOMPARE(stored.value(QStringLiteral("CatalogID")).toInt(), 3);
    QCOMPARE(stored.value(def.nameField).toString(), QStringLiteral("计量授权证书"));
    QCOMPARE(stored.value(def.numberField).toString(), QStringLiteral("JL-01"));
    QCOMPARE(stored.value(QStringLiteral("Operator")).toString(), QStringLiteral("张工"));
    QCOMPARE(stored.value(QStringLiteral("AddTime")).toDateTime(), now);
    // Nothing in this test sets the date; it comes from the fixture's entry, and historyRule
    // counts on the same value.
    QCOMPARE(stored.value(QStringLiteral("YouXiaoRiQi")).toDateTime().date(), QDate(2030, 6, 30));

    // The first history row copies the record, the filing number of a standard included.
    QCOMPARE(historyRows(def, first.key), 1);
    // Compares a column of the history row with the register's own value instead of a literal.
    // Both queries go by the record's key, not by the history row's key.
    const QString copied = standard ? QStringLiteral("BeiAnHao") : QStringLiteral("HuanZhengRiQi");
    QCOMPARE(ScalarValue(db(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(copied, def.historyTable, def.key)),
             ScalarValue(db(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1").arg(copied, def.table, def.key)));
    // Two records were added, each with one history row, so the highest history key is 2.
    QCOMPARE(count(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def.historyKey, def.historyTable)), 2);
}

void TestTwinRegister::registerSaveCheckRefusesTakenNumber_data()
{
    addStoresRecordWithFirstHistoryRow_data();
}

// A number taken between the dialog's check and the save: the register's own
// check refuses it and nothing is written.
void TestTwinRegister::registerSaveCheckRefusesTakenNumber()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    QVERIFY(addRecord(def, QStringLiteral("A"), QStringLiteral("A-1")));
    // CheckTwinEntry is left out on purpose, so the number reaches the check inside the save
    // itself.
    const TwinSaveResult r =
        AddTwinRecord(db(), def, entry(def, QStringLiteral("C"), QStringLiteral("A-1")), 1, QStringLiteral("张工"));
    QVERIFY(!r.ok());
    QVERIFY(r.refusal);
    // The save has its own texts, saveNumberExists and saveEmptyNumber, apart from the
    // numberExists and emptyNumber that CheckTwinEntry gives.
    QCOMPARE(r.refusal->message, def.saveNumberExists);
    QCOMPARE(r.refusal->kind, Refusal::Kind::Information);
    // The single row in each table belongs to A, so the refused record left neither a register row
    // nor a history row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.table)), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.historyTable)), 1);

    const TwinSaveResult empty =
        AddTwinRecord(db(), def, entry(def, QStringLiteral("D"), QStringLiteral("  ")), 1, QStringLiteral("张工"));
    QVERIFY(empty.refusal);
    QCOMPARE(empty.refusal->message, def.saveEmptyNumber);
}

// A value the engine will not store (its length here, past what the dialog's box would let through)
// comes back as a refusal naming the field in the dialog's words; nothing is written.
void TestTwinRegister::engineRefusalNamesField_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("modify");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("label");

    // Each length is one more than the field takes, such as 201 for a limit of 200, and the test
    // looks for length - 1 in the message.
    QTest::newRow("certificate: issuer") << false << false << "FaZhengDanWei" << 201 << QStringLiteral("发证单位");
    QTest::newRow("certificate: remark, modified") << false << true << "BeiZhu" << 256 << QStringLiteral("备注");
    QTest::newRow("standard: filing number") << true << false << "BeiAnHao" << 51 << QStringLiteral("备案号");
    // The same column carries a different label in each register, 发证单位 for certificates and 备案单位
    // here, so the expected label is part of the data.
    QTest::newRow("standard: issuer, modified") << true << true << "FaZhengDanWei" << 201 << QStringLiteral("备案单位");
}

void TestTwinRegister::engineRefusalNamesField()
{
    QFETCH(bool, standard);
    QFETCH(bool, modify);
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(QString, label);
    const TwinRegisterDef& def = defOf(standard);
    const int key = addRecord(def, QStringLiteral("A"), QStringLiteral("A-1"));
    QVERIFY(key);
    TwinRecord r = entry(def, QStringLiteral("B"), QStringLiteral("B-1"));
    r.insert(field, QString(length, QChar(u'长')));
    TwinSaveResult result;
    if (modify) {
        // The new values are laid over the stored record, so columns that entry does not fill keep
        // what is stored. After the loop original holds the changed values.
        TwinRecord original;
        QVERIFY(ReadTwinRecord(db(), def, key, &original));
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            original.insert(it.key(), it.value());
        TwinRecord read;
        // A second read supplies the untouched values that ModifyTwinRecord compares with the
        // stored row; passing the changed record there would look like a conflict.
        QVERIFY(ReadTwinRecord(db(), def, key, &read));
        result = ModifyTwinRecord(db(), def, key, original, read, HistoryChange::NewIssue, QStringLiteral("张工"));
    } else {
        result = AddTwinRecord(db(), def, r, 1, QStringLiteral("张工"));
    }
    QVERIFY(!result.ok());
    QVERIFY2(result.refusal, qPrintable(result.error));
    QCOMPARE(result.refusal->field, field);
    // For a length of 201 the message must contain the label and the number 200.
    QVERIFY2(result.refusal->message.contains(label) && result.refusal->message.contains(QString::number(length - 1)),
             qPrintable(result.refusal->message));
    // After a refused modification the one row still has the number A-1, and no history row was
    // added although NewIssue asks for one.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.table)), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.historyTable)), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'A-1'").arg(def.table, def.numberField)), 1);
}

// Modifying the valid-until date: Yes adds a history row (one per renewal), No
// overwrites the newest row, and without history No writes none.
void TestTwinRegister::historyRule_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<bool>("newIssue");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<int>("rowsAfter");
    // With history the test starts from two rows, so Yes gives 3 and No leaves 2. Without history
    // it starts from none, so Yes gives 1 and No leaves 0.
    for (bool standard : {false, true}) {
        const char* kind = standard ? "standard" : "certificate";
        QTest::addRow("%s: yes adds a row", kind) << standard << true << true << 3;
        QTest::addRow("%s: no overwrites the newest", kind) << standard << false << true << 2;
        QTest::addRow("%s: yes without history adds the first", kind) << standard << true << false << 1;
        QTest::addRow("%s: no without history writes none", kind) << standard << false << false << 0;
    }
}

void TestTwinRegister::historyRule()
{
    QFETCH(bool, standard);
    QFETCH(bool, newIssue);
    QFETCH(bool, withHistory);
    QFETCH(int, rowsAfter);
    const TwinRegisterDef& def = defOf(standard);
    const int key = addRecord(def, QStringLiteral("A"), QStringLiteral("A-1"));
    // A sentinel record whose history must never change.
    const int other = addRecord(def, QStringLiteral("S"), QStringLiteral("S-1"));
    QVERIFY(key && other);
    if (withHistory) {
        // A second, older issue: the newest row is the one entered last.
        TwinRecord renewal = read(def, key);
        // The same record goes in as changed and as original: NewIssue adds a history row even
        // when no value differs, since the choice decides and not a comparison.
        const TwinSaveResult r =
            ModifyTwinRecord(db(), def, key, renewal, renewal, HistoryChange::NewIssue, QStringLiteral("张工"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(historyRows(def, key), 2);
    } else {
        // Removes the row that addRecord wrote for this record only; the sentinel keeps its own.
        QVERIFY(ExecOk(db(), QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(def.historyTable, def.key),
                       {{QStringLiteral(":k"), key}}));
    }
    // Taken before the modification, while the lowest history key marks the record's first row.
    // The value is used only when there is history.
    const int oldestBefore =
        count(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = :k").arg(def.historyKey, def.historyTable, def.key),
              {{QStringLiteral(":k"), key}});

    // Read after the preparations, so it matches the stored row and the save does not report a
    // conflict.
    const TwinRecord original = read(def, key);
    TwinRecord changed = original;
    changed.insert(QStringLiteral("YouXiaoRiQi"), QDateTime(QDate(2033, 12, 31), QTime(0, 0)));
    const TwinSaveResult r =
        ModifyTwinRecord(db(), def, key, changed, original,
                         newIssue ? HistoryChange::NewIssue : HistoryChange::OverwriteNewest, QStringLiteral("李工"));
    QVERIFY2(r.ok(), qPrintable(r.error));

    QCOMPARE(read(def, key).value(QStringLiteral("YouXiaoRiQi")).toDateTime().date(), QDate(2033, 12, 31));
    QCOMPARE(historyRows(def, key), rowsAfter);
    // A history write without the condition on the record's key would show up here.
    QCOMPARE(historyRows(def, other), 1);
    if (rowsAfter > 0) {
        // Newest means the highest history key of this record, not the latest date. arg replaces
        // each occurrence of a marker, so both %2 name the same column.
        const QVariant newest =
            ScalarValue(db(),
                        QStringLiteral("SELECT YouXiaoRiQi FROM %1 WHERE %2 = (SELECT MAX(%2) FROM %1 WHERE %3 = :k)")
                            .arg(def.historyTable, def.historyKey, def.key),
                        {{QStringLiteral(":k"), key}});
        QCOMPARE(ToDateTime(newest).date(), QDate(2033, 12, 31));
    }
    // Had the save overwritten all rows of the record, this one would now hold 2033-12-31 instead
    // of 2030-06-30.
    if (withHistory) // the older issue stays as it was
        QCOMPARE(ToDateTime(ScalarValue(db(),
                                        QStringLiteral("SELECT YouXiaoRiQi FROM %1 WHERE %2 = :h")
                                            .arg(def.historyTable, def.historyKey),
                                        {{QStringLiteral(":h"), oldestBefore}}))
                     .date(),
                 QDate(2030, 6, 30));
}

void TestTwinRegister::clearedIssueDateStoredEmpty_data()
{
    addStoresRecordWithFirstHistoryRow_data();
}

void TestTwinRegister::clearedIssueDateStoredEmpty()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    const int key = addRecord(def, QStringLiteral("A"), QStringLiteral("A-1"));
    const TwinRecord original = read(def, key);
    // Without a date to begin with, the check for an empty one below would pass even if nothing
    // had been cleared.
    QVERIFY(!original.value(QStringLiteral("FaZhengRiQi")).isNull());
    TwinRecord changed = original;
    // An invalid QVariant under the key clears the column. Leaving the key out means something
    // else: standardKeepsRenewalDate shows that the stored value then stays.
    changed.insert(QStringLiteral("FaZhengRiQi"), QVariant());
    QVERIFY(ModifyTwinRecord(db(), def, key, changed, original, HistoryChange::OverwriteNewest, QStringLiteral("张工"))
                .ok());
    QVERIFY(read(def, key).value(QStringLiteral("FaZhengRiQi")).isNull());
    // One record with one history row exists, so no condition is needed; OverwriteNewest has to
    // clear the date there too.
    QVERIFY(ScalarValue(db(), QStringLiteral("SELECT FaZhengRiQi FROM %1").arg(def.historyTable)).isNull());
}

// The standards dialog has no renewal-date box: a modification keeps the stored one.
void TestTwinRegister::standardKeepsRenewalDate()
{
    const TwinRegisterDef& def = StandardRegister();
    const int key = addRecord(def, QStringLiteral("A"), QStringLiteral("GB/T 1-2020"));
    QVERIFY(ExecOk(db(), QStringLiteral("UPDATE D_BiaoZhunInfo SET HuanZhengRiQi = :d WHERE BiaoZhunID = :k"),
                   {{QStringLiteral(":d"), ToDbValue(db(), QDateTime(QDate(2029, 1, 2), QTime(0, 0)))},
                    {QStringLiteral(":k"), key}}));
    // Read after the UPDATE above, otherwise the save would take the record as changed by someone
    // else.
    const TwinRecord original = read(def, key);
    TwinRecord changed = original;
    changed.insert(QStringLiteral("BeiAnHao"), QStringLiteral("BA-NEW"));
    // The key is removed, not set to an empty value, which would clear the stored date.
    changed.remove(QStringLiteral("HuanZhengRiQi"));
    QVERIFY(ModifyTwinRecord(db(), def, key, changed, original, HistoryChange::NewIssue, QStringLiteral("张工")).ok());
    const TwinRecord after = read(def, key);
    QCOMPARE(after.value(QStringLiteral("HuanZhengRiQi")).toDateTime().date(), QDate(2029, 1, 2));
    QCOMPARE(after.value(QStringLiteral("BeiAnHao")).toString(), QStringLiteral("BA-NEW"));
    // Adding the record wrote history row 1 and NewIssue wrote row 2, the one that must carry the
    // new filing number.
    QCOMPARE(
        ScalarValue(db(), QStringLiteral("SELECT BeiAnHao FROM C_BiaoZhun_JiLu WHERE BiaoZhunJiLuID = 2")).toString(),
        QStringLiteral("BA-NEW"));
}

// Another user changed the record after it was read: nothing is written.
void TestTwinRegister::changedElsewhereIsNotOverwritten()
{
    const TwinRegisterDef& def = CertificateRegister();
    const int key = addRecord(def, QStringLiteral("A"), QStringLiteral("A-1"));
    // Read before the UPDATE, so it holds the old BeiZhu and no longer matches the stored row when
    // the save runs.
    const TwinRecord original = read(def, key);
    QVERIFY(ExecOk(db(), QStringLiteral("UPDATE D_ZhengShuInfo SET BeiZhu = 'elsewhere' WHERE ZhengShuID = :k"),
                   {{QStringLiteral(":k"), key}}));
    TwinRecord changed = original;
    // A different field from the one changed elsewhere, yet the save is refused: the comparison is
    // not limited to the columns being edited.
    changed.insert(QStringLiteral("FaZhengDanWei"), QStringLiteral("mine"));
    const TwinSaveResult r =
        ModifyTwinRecord(db(), def, key, changed, original, HistoryChange::NewIssue, QStringLiteral("张工"));
    QVERIFY(!r.ok());
    QVERIFY(r.conflict);
    QCOMPARE(read(def, key).value(QStringLiteral("BeiZhu")).toString(), QStringLiteral("elsewhere"));
    // NewIssue would have made this 2, so the conflict stopped the history row along with the
    // record.
    QCOMPARE(historyRows(def, key), 1);
}

void TestTwinRegister::deleteTakesHistoryAndDocumentsOfItsOwnRegisterOnly_data()
{
    addStoresRecordWithFirstHistoryRow_data();
}

// A certificate and a standard share the ID 1; deleting one leaves the other's
// rows, and the category tree, alone.
void TestTwinRegister::deleteTakesHistoryAndDocumentsOfItsOwnRegisterOnly()
{
    QFETCH(bool, standard);
    const TwinRegisterDef& def = defOf(standard);
    const TwinRegisterDef& twin = defOf(!standard);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("scan.jpg"));
    {
        // The block ends the life of f and thereby closes it, so the bytes are on disk before
        // AddStoredFile reads the file.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    // The category has the same ID as the record to be deleted, so a deletion aimed at the wrong
    // table would be noticed.
    QVERIFY(ExecOk(db(), QStringLiteral("INSERT INTO %1 (ID, ParentID, Name, Code) VALUES (1, 0, 'cat', '01')")
                             .arg(def.catalogs->CatalogTable)));
    // Both registers get records 1 and 2 with equal values, and the owners 1, 1, 2 give two
    // documents to record 1 and one to record 2.
    for (const TwinRegisterDef* d : {&def, &twin}) {
        QCOMPARE(addRecord(*d, QStringLiteral("A"), QStringLiteral("A-1")), 1);
        QCOMPARE(addRecord(*d, QStringLiteral("B"), QStringLiteral("B-1")), 2);
        for (int owner : {1, 1, 2})
            QVERIFY(
                AddStoredFile(db(), *d->files, owner, source, QStringLiteral("扫描件"), QStringLiteral("张工"), nullptr)
                    .FileID);
    }
    QString error;
    QVERIFY2(DeleteTwinRecord(db(), def, 1, &error), qPrintable(error));

    // Counts the rows of one owner in a given table. In the file tables the owner column is named
    // CatalogID, though here it holds a record's key.
    const auto rows = [](const QString& table, const QString& column, int owner) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(table, column),
                     {{QStringLiteral(":k"), owner}});
    };
    QCOMPARE(rows(def.table, def.key, 1), 0);
    QCOMPARE(rows(def.historyTable, def.key, 1), 0);
    QCOMPARE(rows(def.files->table, QStringLiteral("CatalogID"), 1), 0);
    // The record beside it keeps its rows...
    QCOMPARE(rows(def.table, def.key, 2), 1);
    QCOMPARE(rows(def.historyTable, def.key, 2), 1);
    QCOMPARE(rows(def.files->table, QStringLiteral("CatalogID"), 2), 1);
    // ...and so does the other register's record with the same ID.
    QCOMPARE(rows(twin.table, twin.key, 1), 1);
    QCOMPARE(rows(twin.historyTable, twin.key, 1), 1);
    // Both documents of the other register's record 1 must remain, hence 2.
    QCOMPARE(rows(twin.files->table, QStringLiteral("CatalogID"), 1), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.catalogs->CatalogTable)), 1);
}

void TestTwinRegister::deleteHistoryRow()
{
    for (bool standard : {false, true}) {
        const TwinRegisterDef& def = defOf(standard);
        const int key = addRecord(def, QStringLiteral("H") + QString::number(standard), QStringLiteral("H-1"));
        // The highest history key belongs to the record just added, because adding it wrote the
        // latest history row.
        const int historyKey = count(QStringLiteral("SELECT MAX(%1) FROM %2").arg(def.historyKey, def.historyTable));
        QString error;
        QVERIFY2(DeleteTwinHistoryRow(db(), def, historyKey, &error), qPrintable(error));
        // A record may lose its only history row; the record itself stays, as the next check
        // shows.
        QCOMPARE(historyRows(def, key), 0);
        QCOMPARE(read(def, key).value(def.numberField).toString(), QStringLiteral("H-1"));
    }
    QCOMPARE(TwinDeleteQuestion(CertificateRegister(), QStringLiteral("ZS-1")),
             QStringLiteral("确定要删除证书编号为: \rZS-1 的记录吗?"));
    QCOMPARE(TwinDeleteQuestion(StandardRegister(), QStringLiteral("GB 1")),
             QStringLiteral("确定要删除标准号为: \rGB 1 的记录吗?"));
}

// The category ids go into the SQL as text, so a list that is not made of numbers is replaced as a
// whole by -1. No part is rescued: "1) OR (1=1" begins with a number and still gives (-1).
void TestTwinRegister::listQueryTakesOnlyNumbers()
{
    QCOMPARE(TwinListQuery(CertificateRegister(), QStringLiteral("0,1,2")),
             QStringLiteral("select * from D_ZhengShuInfo where CatalogID in (0,1,2)"));
    QCOMPARE(TwinListQuery(StandardRegister(), QStringLiteral("1) OR (1=1")),
             QStringLiteral("select * from D_BiaoZhunInfo where CatalogID in (-1)"));
}

// Creates only a QCoreApplication, which is enough without widgets and needs no display. A test
// that builds a widget here would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestTwinRegister)
#include "tst_twinregister.moc"

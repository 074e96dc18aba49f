/*
 * Turns the program's descriptors into lists of the tables, views, statements and columns they
 * name, and checks one such list against an open database. AllDescriptorCases builds named cases
 * whose functions run later, when a test hands them its database. Each function gives Lookup
 * values, mostly through a helper for its family, and the helpers make them with table() and
 * statement(). LookupProblems then runs one query for each Lookup, compares the names in the
 * result's record without fetching a row, and returns the faults as text. The cases hold
 * references and pointers to descriptors, so the descriptors must outlive them.
 */
#include "DescriptorLookups.h"

#include "basicdata/Dictionaries.h"
#include "basicdata/NameDictionary.h"
#include "basicdata/Pickers.h"
#include "certificates/CertificateRegisters.h"
#include "certificates/TwinRegister.h"
#include "documents/CatalogPacks.h"
#include "documents/StoredFiles.h"
#include "foundation/schema/UniqueValues.h"
#include "ledger/ImportRules.h"
#include "ledger/InstrumentQuery.h"
#include "ledger/InstrumentRules.h"
#include "ledger/LedgerStore.h"
#include "ledger/Registers.h"
#include "ledger/ui/LedgerEditPage.h"
#include "movements/MovementRegisters.h"
#include "movements/MovementWindows.h"
#include "reminders/ReminderQueries.h"
#include "reports/SummaryDescriptors.h"
#include "reports/SummaryQuery.h"
#include "shell/RightsTree.h"
#include "tools/ToolKinds.h"
#include "tools/ToolQuery.h"
#include "tools/ToolRegisters.h"
#include "tools/ToolRules.h"
#include "tools/ToolStore.h"
#include "tools/ui/ToolEditPage.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex::test {

bool MadeByProgram(const QString& field, const QString& fixedText)
{
    // A column showing a text of its own (a register's "双击打开"), the running number
    // RowNo, and a figure worked out from the row after reading it, named Cal and a
    // capital (the depreciation's CalJinZhi). A statement's aliases and looked-up names
    // (Cal_, Lk_, YQ_, Lookup_) are read, so they are looked for in its result.
    if (!fixedText.isEmpty() || field.compare(QLatin1String("RowNo"), Qt::CaseInsensitive) == 0)
        return true;
    // The length is tested first, so that reading field[3] stays in range: a bare "Cal" stops
    // there. CalJinZhi has J at index 3 and counts as made by the program, while Cal_JianDingRiQi
    // has an underscore there and is looked for. Unlike RowNo, this prefix is compared with its
    // case.
    return field.size() > 3 && field.startsWith(QLatin1String("Cal")) && field[3].isUpper();
}

QStringList LookupProblems(const QSqlDatabase& db, const Lookup& l)
{
    // Must come before the choice between source and statement: a lookup whose statement could not
    // be built has an empty statement and would otherwise be taken for a table without a name.
    if (!l.error.isEmpty())
        return {QStringLiteral("%1: no statement: %2").arg(l.part, l.error)};
    const bool fromStatement = !l.statement.isEmpty();
    const QString where = fromStatement ? QStringLiteral("its statement") : l.source;
    // WHERE 1 = 0 gives no rows but still a full record of the columns, so a large table costs
    // nothing to check. A descriptor's own statement runs as it is, with its parameters.
    QSqlQuery q =
        Exec(db, fromStatement ? l.statement : QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(l.source), l.params);
    // A query that failed has no columns, so going on would report each name as missing and hide
    // the real cause. The engine's message is returned alone.
    if (!q.isActive())
        return {QStringLiteral("%1: %2 cannot be read: %3").arg(l.part, where, ErrorText(q.lastError()))};
    const QSqlRecord record = q.record();
    QStringList columns = l.columns;
    // The callers join lists that overlap, such as a key that is also a shown column; without this
    // a missing name would be reported twice. The first occurrence stays, so problems keep the
    // order of the names. Spellings that differ in case remain as two entries.
    columns.removeDuplicates();
    QStringList problems;
    // Descriptors leave a name empty where they have no such column. Skipping it here lets the
    // callers list optional fields without testing each one.
    for (const QString& column : columns)
        if (!column.isEmpty() && !MadeByProgram(column) && record.indexOf(column) < 0) // names compare without case
            problems << QStringLiteral("%1: %2 has no column %3").arg(l.part, where, column);
    return problems;
}

namespace {

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// The statement stays empty, which is how LookupProblems knows to read the source. With an empty
// list of columns the lookup still checks that the table can be read.
Lookup table(const QString& part, const QString& name, const QStringList& columns)
{
    return {.part = part, .source = name, .columns = columns};
}

// The source stays empty, and a problem is then worded as one of "its statement". The statement is
// really run, so params must hold a value for each of its placeholders.
Lookup statement(const QString& part, const QString& sql, const QList<Binding>& params, const QStringList& columns)
{
    return {.part = part, .statement = sql, .params = params, .columns = columns};
}

QStringList fieldsOf(const QList<GridColumn>& columns)
{
    QStringList out;
    for (const GridColumn& c : columns)
        out << c.field;
    return out;
}

// The columns an ORDER BY list sorts by: "XuHao, BianHao DESC" gives XuHao and BianHao.
QStringList orderColumns(const QString& orderBy)
{
    // Anchored at the end, so each term is trimmed before the direction is removed: " BianHao DESC
    // " becomes "BianHao DESC" and then "BianHao". With the trailing blank left on, DESC would
    // stay part of the name.
    static const QRegularExpression direction(QStringLiteral("\\s+(ASC|DESC)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    // The text is cut at each comma, so the terms have to be plain column names. An expression
    // with a comma inside it would come out as two broken names.
    for (const QString& term : orderBy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << term.trimmed().remove(direction);
    return out;
}

// The columns every table of stored files holds (AddTime only where it has one).
QStringList storedFileColumns(bool addTime)
{
    QStringList out = {latin("FileID"),  latin("CatalogID"),   latin("FileType"), latin("FileName"),
                       latin("FileExt"), latin("FileContent"), latin("Operator")};
    if (addTime)
        out << latin("AddTime");
    return out;
}

// A register of a set: its master, its own table (everything a save writes), the
// rows its list statement gives, drop-downs, file tables and the rows that go with it.
QList<Lookup> registerLookups(const RegisterSet& set, const RegisterDescriptor& d)
{
    QList<Lookup> out;
    // The master is looked up by its key column alone; its other columns are no concern of the
    // register's own descriptor.
    out << table(latin("master"), set.masterTable, {set.masterKey});
    for (const DependentRows& rows : set.alsoDeleted)
        out << table(latin("deleted with the master"), rows.table, {rows.ownerColumn});
    // Two lists are gathered side by side: what a save writes, which the register's own table must
    // hold, and what the grid shows or sorts by, which the result of the list statement must hold.
    QStringList written = QStringList{d.keyColumn, d.ownerColumn} + d.falseFlags;
    for (const Binding& value : d.firstSaveValues)
        written << value.first;
    QStringList listed = QStringList{d.keyColumn} + orderColumns(d.orderBy);
    for (const RegisterColumn& c : d.columns) {
        if (MadeByProgram(c.field, c.fixedText))
            continue;
        listed << c.field;
        // A read-only column may come from a join or an alias in the list statement, so it is
        // expected in the result but not in the table.
        if (!c.readOnly)
            written << c.field;
        if (!c.listTable.isEmpty())
            out << table(QStringLiteral("drop-down of %1").arg(c.field), c.listTable, {c.listColumn});
        if (c.action == ColumnAction::Files)
            out << table(QStringLiteral("files of %1").arg(c.field), c.actionTable, storedFileColumns(false));
    }
    out << table(latin("register table"), d.table, written);
    // The owner is bound to a null value, because the check looks at the result's columns and not
    // at its rows; no existing master is needed.
    out << statement(latin("list"), d.listQuery, {{d.ownerParam(), QVariant()}}, listed);
    for (const DependentRows& rows : d.dependents)
        out << table(latin("rows going with a row"), rows.table, {rows.ownerColumn});
    return out;
}

// The captured references lead to the set and to its elements, not to the loop variable, so they
// stay good after the loop as long as the set itself lives. The names, on the other hand, are put
// together at once, so setName need not outlive the call.
void addRegisters(QList<DescriptorCase>& cases, const char* setName, const RegisterSet& set)
{
    for (const RegisterDescriptor& d : set.registers)
        cases << DescriptorCase{QStringLiteral("registers of %1: %2").arg(latin(setName), d.gridName),
                                [&set, &d](const QSqlDatabase&) { return registerLookups(set, d); }};
}

QList<Lookup> twinLookups(const TwinRegisterDef& def)
{
    // Fields of the dialog may also stand among the record's columns; LookupProblems drops such
    // repeats.
    QStringList record = QStringList{def.key, def.numberField, def.nameField} + def.recordColumns;
    for (const TwinField& f : def.dialogFields)
        record << f.field;
    // The file table is reached through a pointer that is not tested, so each twin register passed
    // here needs one.
    return {
        table(latin("record"), def.table, record),
        table(latin("history"), def.historyTable, QStringList{def.historyKey} + def.historyColumns),
        statement(latin("list"), TwinListQuery(def, latin("0")), {}, QStringList{def.key} + fieldsOf(def.listColumns)),
        table(latin("files"), def.files->table, storedFileColumns(def.files->hasAddTime))};
}

QList<Lookup> movementWindowLookups(const QSqlDatabase& db, const MovementWindowDescriptor& w)
{
    // The record set is configured but not opened. It serves to learn the table and the key that
    // ConfigureRegistrations chooses for this window, so that the check does not repeat those
    // names.
    RecordSet registrations(db);
    ConfigureRegistrations(registrations, w);
    QStringList stored =
        QStringList{registrations.keyColumn(), w.secondField, w.deleteField} + fieldsOf(w.registrationColumns);
    for (const RegistrationField& f : w.fields)
        stored << f.field;
    // The printed header and footer take their fields from the registration, so these are looked
    // for in its table. The printed columns further down belong to the lines and are looked for in
    // the result of their statement.
    for (const PrintedField& f : w.print.header + w.print.footer)
        stored << f.field;
    QStringList printed;
    for (const PrintedColumn& c : w.print.columns)
        printed << c.field;
    // The window's lines are described by the first register of the set. The set must not be
    // empty, since front() on an empty list is undefined.
    const RegisterDescriptor& lines = w.lines->registers.front();
    return {table(latin("registration"), registrations.table(), stored),
            statement(latin("printed lines"), lines.listQuery, {{lines.ownerParam(), QVariant()}}, printed)};
}

QList<Lookup> dictionaryLookups(const DictionaryDescriptor& d)
{
    // The entries table must hold the key, name and code along with the other columns. Each table
    // that refers to the dictionary is checked for its one referring column.
    QList<Lookup> out = {table(latin("entries"), d.table,
                               QStringList{d.keyColumn, d.nameColumn, d.codeColumn} + fieldsOf(d.otherColumns))};
    for (const DictionaryReference& r : d.references)
        out << table(latin("reference"), r.table, {r.column});
    return out;
}

QList<Lookup> pickerLookups(const QSqlDatabase& db, const PickerDescriptor& p)
{
    const Dialect dialect(db);
    QStringList shown = {p.keyColumn, p.nameColumn, p.codeColumn};
    for (const PickerColumn& c : p.columns)
        shown << c.field;
    const PickerQuery initial = InitialPickerQuery(p);
    // A picker with two boxes builds its search from two texts, the other shapes from one. The
    // letters are mere samples: whether any row matches them has no effect on the columns of the
    // result.
    const PickerQuery search = p.shape == PickerShape::TwoBox ? TwoBoxPickerQuery(p, dialect, latin("a"), latin("b"))
                                                              : SearchPickerQuery(p, dialect, latin("a"));
    // The same columns are looked for in the table and in both results, since a select can leave
    // out a column its table has. The order is kept apart from the select and is not run here, so
    // its columns are compared by name.
    return {table(latin("entries"), p.table, shown),
            statement(latin("first list"), initial.select, initial.params, shown + orderColumns(initial.orderBy)),
            statement(latin("search"), search.select, search.params, shown + orderColumns(search.orderBy))};
}

QList<Lookup> summaryLookups(const QSqlDatabase& db, const SummaryDescriptor& d)
{
    const Dialect dialect(db);
    // Every condition the criteria bar can add: the year's dates and the text.
    SummaryCriteria criteria = SummaryCriteria::forYear(2026);
    criteria.text = latin("a");
    const SummaryStatement st = BuildSummaryQuery(d, criteria, dialect);
    // The footer's fields and the order's columns are expected in the list's result, just like the
    // columns of the grid.
    QStringList listed = QStringList{d.keyColumn} + d.order + d.selectFields + fieldsOf(d.columns);
    for (const SummaryFooterCell& cell : d.footer)
        listed << cell.field;
    // The date and text columns serve as conditions, so the view must hold them even if the list
    // does not return them. Here the ORDER BY is part of the statement that runs, so the engine
    // itself rejects a sort it cannot do.
    QList<Lookup> out = {
        table(latin("view"), d.view, QStringList{d.keyColumn, d.dateColumn, d.text.column} + d.selectFields),
        statement(latin("list"), st.sql + QStringLiteral(" ORDER BY ") + SummaryOrderBy(d, dialect), st.params,
                  listed)};
    // Only a text criterion that names a table for its choices has one to check.
    if (!d.text.choicesTable.isEmpty())
        out << table(latin("criterion's choices"), d.text.choicesTable, {d.text.choicesColumn});
    return out;
}

QList<Lookup> reminderLookups(const ReminderListDef& list)
{
    // A fixed day instead of the current date gives the statements the same parameters on each
    // run, so a failure can be repeated.
    const QDate today(2026, 6, 15);
    const ReminderStatement rows = BuildReminderQuery(list, 30, today);
    QList<Lookup> out = {
        table(latin("source"), list.source,
              QStringList{list.keyColumn, list.dateColumn, list.stateColumn} + list.sourceColumns),
        statement(latin("list"), rows.sql, rows.params,
                  QStringList{list.keyColumn, list.ledgerKeyColumn} + list.defaultOrder + fieldsOf(list.columns))};
    // Not every list has a key query; an empty optional adds no lookup. Where there is one, its
    // result must hold the names paired with the expressions, not the expressions themselves.
    if (const std::optional<ReminderStatement> keys = BuildReminderKeyQuery(list, 30, {}, today)) {
        QStringList names = {list.keyColumn};
        for (const auto& [name, expression] : list.keyColumns)
            names << name;
        out << statement(latin("keys from the base tables"), keys->sql, keys->params, names);
    }
    return out;
}

// The columns typed into in a grid are written to the table its rules save to.
Lookup savedTo(const RecordSet& rs, const QList<GridColumn>& shown)
{
    // The key is looked for even when the whole grid is read-only. Read-only columns are left out
    // because nothing is written to them.
    QStringList written = {rs.keyColumn()};
    for (const GridColumn& c : shown)
        if (!c.readOnly)
            written << c.field;
    return table(latin("saved to"), rs.table(), written);
}

QList<Lookup> ledgerListLookups(const QSqlDatabase& db)
{
    const LedgerStore store(db);
    RecordSet rs(db);
    InstrumentRules rules(db);
    // Has to run before savedTo, which reads the table and key column that the rules put into the
    // record set.
    rules.configure(rs);
    const QStringList shown = fieldsOf(LedgerListColumns());
    // The list is tried without and with a choice of categories, because the two calls can give
    // different statements and one may fail while the other runs.
    return {statement(latin("every instrument"), store.listSelect(), {}, shown),
            statement(latin("a category"), store.listSelect(QList{1, 2}), {}, shown), savedTo(rs, LedgerListColumns())};
}

// An edit page's boxes are named by the field they edit (DBEdit_<field>, DBCB_<field>...):
// every such field is in the table the page's rules save to; its drop-downs' tables exist.
QList<Lookup> editPageLookups(const RecordSet& rs, const QWidget& page, const QStringList& dropDownTables)
{
    // The pattern covers the whole object name, and the group of prefixes is not captured, so
    // captured(1) is the field: DBDate_X gives X. A widget with another prefix, or with no
    // underscore, is passed over.
    static const QRegularExpression box(QStringLiteral("^(?:DBEdit|DBCB|DBDate|DBMemo|DBCheck)_(\\w+)$"));
    QStringList fields;
    // findChildren goes down through all levels, so boxes inside tabs and panels of the page are
    // found too.
    for (const QWidget* w : page.findChildren<QWidget*>())
        if (const QRegularExpressionMatch m = box.match(w->objectName()); m.hasMatch())
            fields << m.captured(1);
    Lookup boxes = table(latin("boxes"), rs.table(), fields);
    // Without this the lookup would hold no columns and succeed as soon as the table can be read,
    // so a change in how the boxes are named would go unnoticed. An error text makes
    // LookupProblems report it.
    if (fields.isEmpty())
        boxes.error = QStringLiteral("no box named by its field");
    QList<Lookup> out = {boxes};
    for (const QString& name : dropDownTables)
        out << table(latin("drop-down"), name, {});
    return out;
}

QList<Lookup> instrumentQueryLookups(const QSqlDatabase& db)
{
    // Without criteria, and with every criterion the window offers.
    InstrumentQueryCriteria all;
    all.code = all.serialNumber = all.assetNumber = all.name = all.brand = all.grade = all.department = all.state =
        latin("a");
    // The loop goes over pointers because an initializer list holds copies: filling the ranges by
    // value would leave the criteria unchanged.
    for (QueryDateRange* range : {&all.purchased, &all.calibrated, &all.nextCalibration})
        *range = {true, QDate(2026, 1, 1), QDate(2026, 12, 31)};
    InstrumentQueryCriteria own;
    own.code = own.name = latin("a");
    QList<Lookup> out;
    // Building the pairs by deduction turns texts of different length into const char*, so the
    // three pairs have one type and can share a list.
    for (const auto& [part, criteria] : {std::pair{"no criteria", InstrumentQueryCriteria{}},
                                         std::pair{"every criterion", all}, std::pair{"own columns", own}}) {
        InstrumentQueryStatement st;
        QString error;
        // A statement that cannot be built becomes a lookup carrying the program's message. The
        // loop goes on, so the remaining criteria are still tried and reported in the same run.
        if (!BuildInstrumentQuery(db, criteria, &st, &error)) {
            Lookup failed = statement(latin(part), {}, {}, {});
            failed.error = error;
            out << failed;
            continue;
        }
        // The totals are given no columns to look for: it is enough that the statement runs. The
        // list is compared with the columns the query grid shows.
        out << statement(QStringLiteral("list, %1").arg(latin(part)), QueryListSelect(st), st.params,
                         fieldsOf(InstrumentQueryColumns()))
            << statement(QStringLiteral("totals, %1").arg(latin(part)), QueryTotalsSelect(st), st.params, {});
        // Not every set of criteria yields a statement for keys; an empty text means there is none
        // to run.
        if (!st.keyText.isEmpty())
            out << statement(QStringLiteral("keys, %1").arg(latin(part)), st.keyText, st.params,
                             {latin("BianHao"), latin("SheBeiBianHao")});
    }
    return out;
}

QList<Lookup> toolKindLookups(const QSqlDatabase& db, ToolType type)
{
    ToolQueryCriteria every;
    every.name = every.code = every.unit = latin("a");
    // State and department each have a tick beside their value, so both parts are set to have them
    // take part in the query.
    every.stateTicked = every.departmentTicked = true;
    every.state = every.department = 1;
    every.calibrated = every.purchased = {true, QDate(2026, 1, 1), QDate(2026, 12, 31)};
    const ToolQueryStatement query = BuildToolQuery(db, type, every);
    RecordSet rs(db);
    ToolRules rules(db, type);
    rules.configure(rs);
    // The tool list's typed columns are checked in the table the rules save to, and the shown ones
    // in the result of the list statement, which needs the tool type as a bound number.
    return {savedTo(rs, ToolListColumns()),
            statement(latin("ledger list"), ToolStore(db, type).listSelect(),
                      {{QStringLiteral(":TaiZhangType"), int(type)}}, fieldsOf(ToolListColumns())),
            statement(latin("query"), query.text, query.params, fieldsOf(ToolQueryColumns()))};
}

QList<Lookup> importLookups()
{
    QList<Lookup> out;
    // One sheet column can fill fields in several tables, so there is one lookup for each target,
    // and its part names the sheet column to look at when it fails.
    for (const ImportColumn& c : ImportColumns())
        for (const ImportTarget& t : c.targets)
            out << table(QStringLiteral("sheet column %1").arg(c.column), ImportTableName(t.table), {t.field});
    return out;
}

QList<Lookup> catalogLookups(const TCatalogInstance& c)
{
    // A coded tree keeps a code with each catalog, the other kind a YeZi column instead; asking
    // for both would fail on either table.
    const TTreeFieldPack& f = c.Fields;
    QList<Lookup> out = {table(latin("tree"), c.CatalogTable,
                               {f.IDField, f.ParentField, f.NameField, f.coded() ? f.CodeField : latin("YeZi")}),
                         table(latin("records"), c.Child.ChildTable, {c.Child.ChildCatalogField})};
    // A dependent table is joined to its owner by two names, the owner column in its own rows and
    // the key in the owner's table. Both are checked, as a wrong one breaks the deletion.
    for (const TDependentTable& d : c.Child.Dependents)
        out << table(latin("dependent rows"), d.Table, {d.OwnerField})
            << table(latin("owner of dependent rows"), d.OwnerTable, {d.OwnerKey});
    return out;
}

} // namespace

QList<DescriptorCase> AllDescriptorCases()
{
    using Db = const QSqlDatabase&;
    // Nothing is read from a database while this list is built. The functions do that when called,
    // which lets a test name its rows before it opens one.
    QList<DescriptorCase> cases;

    addRegisters(cases, "instruments", InstrumentRegisters());
    addRegisters(cases, "tools", ToolRegisters());
    addRegisters(cases, "stock lines", StockMovementLines());
    addRegisters(cases, "borrow lines", BorrowMovementLines());
    addRegisters(cases, "certificates", CertificateHistory());
    addRegisters(cases, "standards", StandardHistory());

    // These loops go over pointers, which are captured by value, so the functions stay valid when
    // the loop variable is gone.
    for (const TwinRegisterDef* def : {&CertificateRegister(), &StandardRegister()})
        cases << DescriptorCase{QStringLiteral("twin register %1").arg(def->formClass),
                                [def](Db) { return twinLookups(*def); }};
    for (const MovementWindowDescriptor* w : {&StockRegisterWindow(), &BorrowRegisterWindow()})
        cases << DescriptorCase{QStringLiteral("movement window %1").arg(w->className),
                                [w](Db db) { return movementWindowLookups(db, *w); }};
    // Here d refers to an element of the container, and the captured reference does too. The
    // container has to stay in place, unchanged, until the cases have run.
    for (const DictionaryDescriptor& d : DictionaryDescriptors())
        cases << DescriptorCase{QStringLiteral("dictionary %1").arg(d.windowClass),
                                [&d](Db) { return dictionaryLookups(d); }};
    for (const PickerDescriptor& p : PickerDescriptors())
        cases << DescriptorCase{QStringLiteral("picker %1").arg(p.className),
                                [&p](Db db) { return pickerLookups(db, p); }};
    for (const AddDialogDescriptor& d : AddDialogDescriptors())
        cases << DescriptorCase{
            QStringLiteral("add dialog %1").arg(d.className), [&d](Db) {
                return QList{table(latin("entries"), d.table, {d.keyColumn, d.nameColumn, d.codeColumn})};
            }};
    for (const SummaryDescriptor& d : SummaryDescriptors())
        cases << DescriptorCase{QStringLiteral("summary %1").arg(d.windowClass),
                                [&d](Db db) { return summaryLookups(db, d); }};

    for (ReminderWindowKind kind :
         {ReminderWindowKind::Instruments, ReminderWindowKind::Certificates, ReminderWindowKind::Standards}) {
        // The kind serves to find the window; the function keeps a reference to the window's
        // definition, which must therefore outlast the loop.
        const ReminderWindowDef& window = ReminderWindowOf(kind);
        cases << DescriptorCase{
            QStringLiteral("reminder window %1").arg(window.windowClass), [&window](Db) {
                return QList{table(latin("settings"), window.wakeTable, {latin("ID"), latin("WakeDays")})};
            }};
        for (ReminderKind page : window.pages) {
            const ReminderListDef& list = ReminderListOf(page);
            cases << DescriptorCase{QStringLiteral("reminder list %1").arg(list.id),
                                    [&list](Db) { return reminderLookups(list); }};
        }
    }

    cases << DescriptorCase{latin("ledger list DBG_List"), ledgerListLookups};
    cases << DescriptorCase{latin("ledger edit page"), [](Db db) {
                                RecordSet rs(db);
                                InstrumentRules rules(db);
                                rules.configure(rs);
                                // Declared after rs, so the page is destroyed first and does not
                                // outlive the record set it was given a pointer to. Building it
                                // creates widgets, which needs a running QApplication.
                                const LedgerEditPage page(&rs, db);
                                return editPageLookups(rs, page, LedgerEditPage::DropDownTables());
                            }};
    cases << DescriptorCase{latin("instrument query DBGridEh_YQ_Query"), instrumentQueryLookups};
    for (ToolType type : {ToolType::Tool, ToolType::Fixture}) {
        const ToolKind& kind = ToolKindOf(type);
        // The type is captured by value because it is the loop variable itself; a reference to it
        // would dangle by the time the case runs.
        cases << DescriptorCase{QStringLiteral("tool kind %1").arg(kind.ledgerClass),
                                [type](Db db) { return toolKindLookups(db, type); }};
        cases << DescriptorCase{QStringLiteral("tool edit page of %1").arg(kind.ledgerClass), [type](Db db) {
                                    RecordSet rs(db);
                                    ToolRules rules(db, type);
                                    rules.configure(rs);
                                    const ToolEditPage page(&rs, db);
                                    return editPageLookups(rs, page, ToolEditPage::DropDownTables());
                                }};
    }

    cases << DescriptorCase{latin("import columns"), [](Db) { return importLookups(); }};
    cases << DescriptorCase{latin("unique values"), [](Db) {
                                QList<Lookup> out;
                                for (const UniqueValue& v : UniqueValues())
                                    out << table(latin("unique"), latin(v.table), {latin(v.column)});
                                return out;
                            }};
    for (const StoredFileTable* files :
         {&CalibrationFileTable(), &CertificateFileTable(), &StandardFileTable(), &DocumentFileTable()})
        cases << DescriptorCase{
            QStringLiteral("stored files %1").arg(files->table),
            [files](Db) { return QList{table(latin("files"), files->table, storedFileColumns(files->hasAddTime))}; }};
    for (const TCatalogInstance* catalog :
         {&CatalogInstances::InstrumentCategories(), &CatalogInstances::NameCategories(),
          &CatalogInstances::DocumentCatalogs(), &CatalogInstances::StandardCategories(),
          &CatalogInstances::CertificateCategories()})
        cases << DescriptorCase{QStringLiteral("catalog tree %1").arg(catalog->CatalogTable),
                                [catalog](Db) { return catalogLookups(*catalog); }};
    cases << DescriptorCase{
        latin("rights tree"), [](Db) {
            const RightsTreeSource source;
            return QList{table(latin("rights"), source.table, {source.parentColumn, source.orderColumn})};
        }};
    cases << DescriptorCase{
        latin("instrument-name dictionary"), [](Db db) {
            const NameDictionary names(db);
            // Refers into names, which lives until the function returns. The lookups take the
            // texts as values, so nothing points back to it afterwards.
            const RecordSet& list = names.list();
            return QList{table(latin("names"), NameDictionary::table(), {NameDictionary::nameColumn()}),
                         table(latin("list"), list.table(), QStringList{list.keyColumn()} + fieldsOf(list.columns()))};
        }};
    return cases;
}

} // namespace tarvex::test

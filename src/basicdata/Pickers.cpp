/*
 * Describes the picker windows and their add dialogs as data, turns a picker and the typed text
 * into a query, and adds or deletes dictionary entries. The descriptor lists are built once on
 * first use and then looked up by PickerKind. The query functions only build text and bindings;
 * nothing is read until a caller runs them. Adding checks the entry first and writes it in a
 * transaction, and both adding and deleting notify other lists only after the commit has
 * succeeded.
 */
#include "basicdata/Pickers.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/DataEvents.h"
#include "foundation/records/InputRules.h"
#include "foundation/records/RecordWriter.h"
#include "foundation/schema/SchemaModel.h"
#include "foundation/schema/UniqueValues.h"

namespace tarvex {

namespace {

// A search picker over a dictionary with a name and a JianMa column.
PickerDescriptor searchPicker(PickerKind kind, const char* cls, const char* caption, const char* table,
                              const char* name, const char* title, int right)
{
    // The values are matched to the fields of PickerDescriptor by position, so adding or moving a
    // field there means changing this list and the one in contactPicker as well.
    return {kind,
            QString::fromLatin1(cls),
            u(caption),
            PickerShape::Search,
            QString::fromLatin1(table),
            QStringLiteral("BianHao"),
            QString::fromLatin1(name),
            QStringLiteral("JianMa"),
            true,
            {{QString::fromLatin1(name), u(title)}},
            right};
}

PickerDescriptor contactPicker(PickerKind kind, const char* cls, const char* caption, const char* table,
                               const char* title, const char* codeTitle, int right)
{
    // Unlike the search pickers, these tables have id as key, sname as name and bianhao as code,
    // and the grid shows the code as a second column.
    return {kind,
            QString::fromLatin1(cls),
            u(caption),
            PickerShape::Search,
            QString::fromLatin1(table),
            QStringLiteral("id"),
            QStringLiteral("sname"),
            QStringLiteral("bianhao"),
            true,
            {{QStringLiteral("sname"), u(title)}, {QStringLiteral("bianhao"), u(codeTitle)}},
            right};
}

// The two-box and tool-name pickers start out as search pickers and are then adjusted. Since
// push_back stores a copy, an adjustment must come before it to have any effect.
std::vector<PickerDescriptor> buildPickers()
{
    std::vector<PickerDescriptor> list;
    list.push_back(contactPicker(PickerKind::JingXiaoShang, "TChoose_JingXiaoShang_Form", "选择销售单位",
                                 "J_JingXiaoShang", "销售单位", "单位编号", 108));
    list.push_back(contactPicker(PickerKind::ShengChanChangJia, "TChoose_ShengChanChangJia_Form", "选择生产厂家",
                                 "J_ChangJia", "生产厂家", "厂家编号", 109));
    list.push_back(searchPicker(PickerKind::CunFanWeiZi, "TChoose_CunFanWeiZi_Form", "选择存放位置", "J_FangZhiDiDian",
                                "FangZhiDiDian", "存放位置", 103));
    list.push_back(searchPicker(PickerKind::SuoYongWeiZhi, "TChoose_SuoYongWeiZhi_Form", "选择使用位置",
                                "J_SuoYongWeiZhi", "SuoYongWeiZhi", "使用位置", 104));
    list.push_back(searchPicker(PickerKind::SheBeiPinPai, "TChoose_SheBeiPinPai_Form", "选择仪器品牌", "J_SheBeiPinPai",
                                "SheBeiPinPai", "仪器品牌", 104));

    PickerDescriptor agency = searchPicker(PickerKind::JianDingDanWei, "TJianDingDanWei_Choose_Form", "选择检定单位",
                                           "J_JianDingDanWei", "MingCheng", "检定单位", 108);
    agency.shape = PickerShape::TwoBox;
    agency.initialOrderedByName = false; // the agencies open in the table's own order
    list.push_back(agency);

    PickerDescriptor names = searchPicker(PickerKind::SheBeiMingCheng, "TSheBeiMingCheng_Choose_Form", "选择仪器名称",
                                          "J_SheBeiMingCheng", "SheBeiMingCheng", "仪器名称", 101);
    names.shape = PickerShape::TwoBox;
    list.push_back(names);

    PickerDescriptor tools = searchPicker(PickerKind::WuZhiMingCheng, "TWuZhiMingCheng_Choose_Form", "工具名称选项卡",
                                          "J_WuZhiMingCheng", "WuZhiMingCheng", "工具名称", 0);
    tools.shape = PickerShape::ToolName;
    tools.initialOrderedByName = false;
    // Added to the name column already set by searchPicker, so the list shows the name first and
    // the code after it.
    tools.columns << PickerColumn{QStringLiteral("JianMa"), u("简码")};
    tools.hasAddDialog = false;
    tools.addWhenEmpty = true;
    list.push_back(tools);
    return list;
}

// Fills in what the dialogs have in common. The code and category fields keep their defaults, and
// a caller sets them only for a dialog that has such a box. The caption puts the word for adding,
// in quotes, before the given text.
AddDialogDescriptor addDialog(PickerKind kind, const char* cls, const char* what, const char* table, const char* key,
                              const char* name, const char* label, int maxLength, const char* duplicate)
{
    AddDialogDescriptor d;
    d.kind = kind;
    d.className = QString::fromLatin1(cls);
    d.caption = QStringLiteral("\"添加\"") + u(what);
    d.table = QString::fromLatin1(table);
    d.keyColumn = QString::fromLatin1(key);
    d.nameColumn = QString::fromLatin1(name);
    d.nameLabel = u(label);
    d.nameMaxLength = maxLength;
    d.duplicateMessage = u(duplicate);
    return d;
}

std::vector<AddDialogDescriptor> buildAddDialogs()
{
    std::vector<AddDialogDescriptor> list;
    AddDialogDescriptor dealer =
        addDialog(PickerKind::JingXiaoShang, "TAdd_Choose_JingXiaoShang_Form", "销售单位", "J_JingXiaoShang", "id",
                  "sname", "单位名称：", 100, "该销售单位已存在,请重新输入!");
    dealer.codeColumn = QStringLiteral("bianhao");
    dealer.codeLabel = u("单位编号：");
    list.push_back(dealer);
    // Copied after the code fields were set, so the key, name and code columns, their labels and
    // the length limit of 100 carry over. A later change to one of these for the dealer also
    // reaches the maker.
    AddDialogDescriptor maker = dealer;
    maker.kind = PickerKind::ShengChanChangJia;
    maker.className = QStringLiteral("TAdd_Choose_ShengChanChangJia_Form");
    maker.caption = QStringLiteral("\"添加\"") + u("生产厂家");
    maker.table = QStringLiteral("J_ChangJia");
    maker.duplicateMessage = u("该生产厂家已存在,请重新输入!");
    list.push_back(maker);
    list.push_back(addDialog(PickerKind::CunFanWeiZi, "TAdd_Choose_CunFanWeiZi_Form", "存放位置", "J_FangZhiDiDian",
                             "BianHao", "FangZhiDiDian", "存放位置：", 50, "该存放位置已存在,请重新输入!"));
    list.push_back(addDialog(PickerKind::SuoYongWeiZhi, "TAdd_Choose_SuoYongWeiZhi_Form", "使用位置", "J_SuoYongWeiZhi",
                             "BianHao", "SuoYongWeiZhi", "使用位置：", 100, "该使用位置已存在,请重新输入!"));
    list.push_back(addDialog(PickerKind::SheBeiPinPai, "TAdd_Choose_SheBeiPinPai_Form", "仪器品牌", "J_SheBeiPinPai",
                             "BianHao", "SheBeiPinPai", "仪器品牌：", 100, "该仪器品牌已存在,请重新输入!"));
    list.push_back(addDialog(PickerKind::JianDingDanWei, "TAdd_Choose_JianDingDanWei_Form", "检定单位",
                             "J_JianDingDanWei", "BianHao", "MingCheng", "单位名称：", 50,
                             "该检定单位已存在,请重新输入！"));
    AddDialogDescriptor names =
        addDialog(PickerKind::SheBeiMingCheng, "TAdd_Choose_SheBeiMingCheng_Form", "仪器名称", "J_SheBeiMingCheng",
                  "BianHao", "SheBeiMingCheng", "仪器名称：", 50, "该仪器名称已存在,请重新输入!");
    // Makes AddDictionaryEntry insist on a category and store it as CatalogID.
    names.hasCatalog = true;
    names.catalogLabel = u("仪器类别：");
    list.push_back(names);
    return list;
}

// The tool names have no add dialog of their own; this one is offered while there are none.
AddDialogDescriptor toolNameAddDialog()
{
    AddDialogDescriptor tools =
        addDialog(PickerKind::WuZhiMingCheng, "TAdd_Choose_WuZhiMingCheng_Form", "设备名称", "J_WuZhiMingCheng",
                  "BianHao", "WuZhiMingCheng", "设备名称：", 50, "该设备名称已存在,请重新输入!");
    tools.codeColumn = QStringLiteral("JianMa");
    tools.codeLabel = u("简码：");
    return tools;
}

// "%" + text + "%", the text as typed taken literally.
QVariant containing(const QString& text)
{
    return ContainsPattern(text);
}

// A column that may be null compared with LIKE, so that a missing code never
// hides an entry whose name matches, and an empty search lists every entry.
QString likeClause(const Dialect& dialect, const QString& column, const QString& param)
{
    // A null compared with LIKE gives null, not true, even for the pattern "%%" of an empty
    // search. Replaced by '', it matches that pattern.
    return dialect.containsCondition(QStringLiteral("COALESCE(%1, '')").arg(column), param);
}

} // namespace

const std::vector<PickerDescriptor>& PickerDescriptors()
{
    // Built on the first call and never changed afterwards, so references into it stay valid until
    // the program ends. PickerList relies on this, as it holds a reference to its descriptor.
    static const std::vector<PickerDescriptor> list = buildPickers();
    return list;
}

// Every kind passed in must have an entry in buildPickers. Running past the loop is undefined
// behaviour, not an error a caller could handle, so a new PickerKind needs its entry first.
const PickerDescriptor& PickerOf(PickerKind kind)
{
    for (const PickerDescriptor& p : PickerDescriptors())
        if (p.kind == kind)
            return p;
    Q_UNREACHABLE();
}

const std::vector<AddDialogDescriptor>& AddDialogDescriptors()
{
    static const std::vector<AddDialogDescriptor> list = buildAddDialogs();
    return list;
}

const AddDialogDescriptor* AddDialogOf(PickerKind kind)
{
    for (const AddDialogDescriptor& d : AddDialogDescriptors())
        if (d.kind == kind)
            return &d;
    // Kept apart from the list, so code that walks AddDialogDescriptors does not meet this dialog;
    // it can be had only by asking for its kind. Any other kind without an entry gives null.
    static const AddDialogDescriptor toolNames = toolNameAddDialog();
    return kind == PickerKind::WuZhiMingCheng ? &toolNames : nullptr;
}

// The second value is the column to order by: the agencies and the tool names open by key, the
// others by name. There is nothing to bind.
PickerQuery InitialPickerQuery(const PickerDescriptor& picker)
{
    return {QStringLiteral("SELECT * FROM %1").arg(picker.table),
            picker.initialOrderedByName ? picker.nameColumn : picker.keyColumn,
            {}};
}

PickerQuery SearchPickerQuery(const PickerDescriptor& picker, const Dialect& dialect, const QString& text)
{
    // Tool names are searched by code alone and stay in key order. A blank box adds no condition
    // and so lists the whole table.
    if (picker.shape == PickerShape::ToolName) {
        PickerQuery q{QStringLiteral("SELECT * FROM %1").arg(picker.table), picker.keyColumn, {}};
        if (!text.trimmed().isEmpty()) {
            q.select +=
                QStringLiteral(" WHERE ") + likeClause(dialect, picker.codeColumn, QStringLiteral(":JianMa_Query"));
            q.params << Binding{QStringLiteral(":JianMa_Query"), containing(text)};
        }
        return q;
    }
    // The parameters are named after the columns, so the brand picker binds :SheBeiPinPai and
    // :JianMa. Both carry the same text, and a match in either column is enough. Empty text needs
    // no branch of its own, because its pattern matches every row.
    const QString nameParam = QLatin1Char(':') + picker.nameColumn;
    const QString codeParam = QLatin1Char(':') + picker.codeColumn;
    return {QStringLiteral("SELECT * FROM %1 WHERE %2 OR %3")
                .arg(picker.table, likeClause(dialect, picker.nameColumn, nameParam),
                     likeClause(dialect, picker.codeColumn, codeParam)),
            picker.nameColumn,
            {{nameParam, containing(text)}, {codeParam, containing(text)}}};
}

PickerQuery TwoBoxPickerQuery(const PickerDescriptor& picker, const Dialect& dialect, const QString& name,
                              const QString& code)
{
    // The condition on the key is there from the start, so each filled box can simply add its own
    // AND. Rows with a key of 0 or below are left out. With both boxes blank the result is ordered
    // by name, even for the agencies, which first open in key order.
    PickerQuery q{
        QStringLiteral("SELECT * FROM %1 WHERE %2 > 0").arg(picker.table, picker.keyColumn), picker.nameColumn, {}};
    // Trimming only decides whether the box counts as blank; the pattern uses the text as typed.
    // If both boxes are filled, an entry must match both, unlike the single search, where one
    // match is enough.
    if (!name.trimmed().isEmpty()) {
        const QString param = QStringLiteral(":Str_") + picker.nameColumn;
        q.select += QStringLiteral(" AND ") + likeClause(dialect, picker.nameColumn, param);
        q.params << Binding{param, containing(name)};
    }
    if (!code.trimmed().isEmpty()) {
        q.select += QStringLiteral(" AND ") + likeClause(dialect, picker.codeColumn, QStringLiteral(":JianMa_Query"));
        q.params << Binding{QStringLiteral(":JianMa_Query"), containing(code)};
    }
    return q;
}

// Checks in a fixed order: category, blank name, the writer's own check, duplicate, then the
// insert. With category and name both missing, the category is reported. Refusals by the writer
// and database errors leave the outcome at its default and fill in refusal or error, so a caller
// has to look at those texts too.
AddResult AddDictionaryEntry(const QSqlDatabase& db, const AddDialogDescriptor& dialog, const NewDictionaryEntry& entry,
                             const QString& account, const QDateTime& now)
{
    AddResult result;
    if (dialog.hasCatalog && (!entry.catalogId.isValid() || entry.catalogId.isNull())) {
        result.outcome = AddResult::Outcome::EmptyCatalog;
        return result;
    }
    const QString name = entry.name.trimmed();
    // A name of spaces only would become an empty entry nobody can tell apart.
    if (name.isEmpty()) {
        result.outcome = AddResult::Outcome::EmptyName;
        return result;
    }
    RecordWriter writer(db, dialog.table);
    writer.label(dialog.nameColumn, dialog.nameLabel);
    QList<Binding> values{{dialog.nameColumn, name}};
    if (!dialog.codeColumn.isEmpty()) {
        writer.label(dialog.codeColumn, dialog.codeLabel);
        values << Binding{dialog.codeColumn, entry.code.trimmed()};
    }
    // Too long or with control characters: refused alike on both engines before any query.
    if (const auto refused = writer.check(values)) {
        result.refusal = refused->message;
        return result;
    }
    const QString nameParam = QLatin1Char(':') + dialog.nameColumn;
    // Compares the trimmed name, the same text that would be stored, so typing " A " is reported
    // as a duplicate of "A".
    QSqlQuery dup =
        Exec(db, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3").arg(dialog.nameColumn, dialog.table, nameParam),
             {{nameParam, name}});
    if (dup.lastError().isValid()) {
        result.error = EngineErrorText(dup.lastError());
        return result;
    }
    if (dup.next()) {
        result.outcome = AddResult::Outcome::Duplicate;
        return result;
    }
    // Ends the select before the transaction begins, so no open result is left on the connection
    // during the insert.
    dup.finish();

    // Who added it and when, where the dictionary keeps that (the tool names do not).
    const TableDef* table = findTable(dialog.table);
    // A table the schema model does not know is taken to have both columns. For a known table,
    // Operator alone decides for the pair, so the two columns must occur together.
    if (!table || table->column(QStringLiteral("Operator")))
        values << Binding{QStringLiteral("Operator"), account} << Binding{QStringLiteral("AddTime"), now};
    if (dialog.hasCatalog)
        values << Binding{QStringLiteral("CatalogID"), entry.catalogId.toInt()};

    Transaction tx(db);
    const WriteOutcome written = writer.insert(values, dialog.keyColumn);
    if (!written.ok) {
        // Another user stored the same name since the check above.
        if (!written.duplicate.isEmpty())
            result.outcome = AddResult::Outcome::Duplicate;
        else if (written.refusal)
            result.refusal = written.refusal->message;
        else
            result.error = written.error;
        return result;
    }
    result.key = written.key;
    // The insert has already delivered a key, but without the commit no such row exists, so the
    // key is cleared before returning.
    if (!tx.commit()) {
        result.error = tx.errorText();
        result.key.clear();
        return result;
    }
    result.outcome = AddResult::Outcome::Added;
    // Sent after the commit, so a list that reloads in response already finds the new row.
    DataEvents::instance().notifyDictionaryChanged(dialog.table);
    return result;
}

// Removes the row by its key without asking whether other tables still refer to it. The commit is
// tried only if the removal succeeded, and removed.ok then tells which of the two steps supplies
// the error text.
bool DeleteDictionaryEntry(const QSqlDatabase& db, const PickerDescriptor& picker, const QVariant& key, QString* error)
{
    Transaction tx(db);
    const WriteOutcome removed = RecordWriter(db, picker.table).remove({{picker.keyColumn, key}});
    if (!removed.ok || !tx.commit()) {
        if (error)
            *error = removed.ok ? tx.errorText() : removed.message();
        return false;
    }
    DataEvents::instance().notifyDictionaryChanged(picker.table);
    return true;
}

// The output list is emptied first, so after a failure it is empty and holds no entries from an
// earlier call. The error pointer may be null, the output list may not.
bool ReadCatalogEntries(const QSqlDatabase& db, const QString& table, QList<CatalogEntry>* out, QString* error)
{
    out->clear();
    QSqlQuery q = Exec(db, QStringLiteral("SELECT ID, ParentID, Name FROM %1 ORDER BY ID").arg(table));
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    // A null ParentID converts to 0, so such an entry cannot be told from one stored with parent
    // 0.
    while (q.next())
        out->append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return true;
}

} // namespace tarvex

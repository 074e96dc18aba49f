/*
 * Fills one definition structure for the certificate register and one for the standards register,
 * so that the same window, dialogs and save rules can run on either. A definition names the tables
 * and key columns, the columns written to the record and to its history, the dialog boxes, the
 * list columns and the messages. Both are built once on first request and handed out by const
 * reference. TwinListQuery then uses such a definition to select the records of a set of
 * categories.
 */
#include "certificates/TwinRegister.h"

#include "certificates/CertificateRegisters.h"
#include "foundation/base/TextUtils.h"

#include <algorithm>

namespace tarvex {

namespace {

using FK = TwinField::Kind;
using GK = GridColumn::Kind;

// maxLength stays 0 for a box that states no limit, as the date boxes do.
TwinField box(const char* field, const char* label, FK kind, int maxLength = 0)
{
    return {QString::fromLatin1(field), u(label), kind, maxLength};
}

// The field names used here must agree with each other: numberField, nameField and the dialog
// fields are looked up in the same record as the written columns.
TwinRegisterDef certificates()
{
    TwinRegisterDef d;
    d.formClass = QStringLiteral("TTaiZhang_ZhengShuManage_Form");
    d.caption = u("证书管理");
    d.addClass = QStringLiteral("TAdd_ZhengShuInfo_Form");
    d.addCaption = u("新增证书信息");
    d.modifyClass = QStringLiteral("TModify_ZhengShuInfo_Form");
    d.modifyCaption = u("修改证书信息");
    d.fileClass = QStringLiteral("TAdd_ZhengShuFile_Form");
    d.historyPage = u("历史记录");
    d.documentsPage = u("证书相关文档");
    d.table = QStringLiteral("D_ZhengShuInfo");
    d.key = QStringLiteral("ZhengShuID");
    d.numberField = QStringLiteral("ZhengShuBianHao");
    d.nameField = QStringLiteral("ZhengShuName");
    d.historyTable = QStringLiteral("C_ZhengShu_JiLu");
    d.historyKey = QStringLiteral("ZhengShuJiLuID");
    d.files = &CertificateFileTable();
    d.catalogs = &CatalogInstances::CertificateCategories();
    // Kept as a pointer, not a copy. The history set is a function-local static, so it stays valid
    // for as long as this definition is used, and the call here makes sure it is built first.
    d.history = &CertificateHistory();
    // Ext has no dialog box, so its value must already be in the record when a row is written from
    // it; otherwise an empty value is stored.
    d.historyColumns = {QStringLiteral("ZhengShuBianHao"), QStringLiteral("ZhengShuName"),
                        QStringLiteral("FaZhengDanWei"),   QStringLiteral("FaZhengRiQi"),
                        QStringLiteral("YouXiaoRiQi"),     QStringLiteral("HuanZhengRiQi"),
                        QStringLiteral("BeiZhu"),          QStringLiteral("Ext")};
    // The 8 history columns plus ChengPinInfoKeyID make 9 record columns. A column added to the
    // history list is therefore written to the register table too, and must exist in both tables.
    d.recordColumns = d.historyColumns + QStringList{QStringLiteral("ChengPinInfoKeyID")};
    // The save rules find a column's label through these field names, so a box whose field is
    // misspelled loses its name in messages. Spaces and the colon in a label are stripped there.
    d.dialogFields = {
        box("ZhengShuName", "证书名称：", FK::Text, 200),  box("ZhengShuBianHao", "证书编号：", FK::Text, 50),
        box("FaZhengDanWei", "发证单位：", FK::Text, 200), box("FaZhengRiQi", "发证日期：", FK::Date),
        box("YouXiaoRiQi", "有效日期：", FK::Date),        box("HuanZhengRiQi", "换证日期：", FK::Date),
        box("BeiZhu", "备　　注：", FK::Memo, 100)};
    d.listColumns = ReadOnlyColumns({{.field = "ZhengShuName", .caption = "证书名称"},
                                     {.field = "ZhengShuBianHao", .caption = "证书编号"},
                                     {.field = "FaZhengDanWei", .caption = "发证单位"},
                                     {.field = "FaZhengRiQi", .caption = "发证日期", .kind = GK::Date},
                                     {.field = "YouXiaoRiQi", .caption = "有效日期", .kind = GK::Date},
                                     {.field = "HuanZhengRiQi", .caption = "换证日期", .kind = GK::Date},
                                     {.field = "BeiZhu", .caption = "备注"}});
    d.emptyName = u("请输入证书名称！");
    d.nameExists = u("已有相同证书名称，请重新输入！");
    d.emptyNumber = u("请输入证书编号！");
    d.numberExists = u("已有相同证书编号，请重新输入！");
    d.newIssueQuestion = u("是新鉴定回来的证书吗？");
    d.saveEmptyNumber = u("证书编号不能为空！");
    d.saveNumberExists = u("该证书编号已存在,请重新输入!");
    // Just the start of the question: TwinDeleteQuestion appends the number and the closing words.
    d.deleteQuestionPrefix = u("确定要删除证书编号为: ");
    d.historyDeleteQuestion = u("确定要删除当前选择的历史记录吗？");
    return d;
}

// Follows certificates() member by member; a member added to one has to be set in the other as
// well, or it keeps its default.
TwinRegisterDef standards()
{
    TwinRegisterDef d;
    d.formClass = QStringLiteral("TTaiZhang_BiaoZhunManage_Form");
    d.caption = u("标准管理");
    d.addClass = QStringLiteral("TAdd_BiaoZhunInfo_Form");
    d.addCaption = u("新增标准信息");
    d.modifyClass = QStringLiteral("TModify_BiaoZhunInfo_Form");
    d.modifyCaption = u("修改标准信息");
    d.fileClass = QStringLiteral("TAdd_BiaoZhunFile_Form");
    d.historyPage = u("历史备案记录");
    d.documentsPage = u("标准相关文档");
    d.table = QStringLiteral("D_BiaoZhunInfo");
    d.key = QStringLiteral("BiaoZhunID");
    d.numberField = QStringLiteral("BiaoZhunBianHao");
    d.nameField = QStringLiteral("BiaoZhunName");
    d.historyTable = QStringLiteral("C_BiaoZhun_JiLu");
    d.historyKey = QStringLiteral("BiaoZhunJiLuID");
    d.files = &StandardFileTable();
    d.catalogs = &CatalogInstances::StandardCategories();
    d.history = &StandardHistory();
    // No renewal date box: the record keeps its HuanZhengRiQi, history rows copy it.
    d.historyColumns = {
        QStringLiteral("BiaoZhunBianHao"), QStringLiteral("BeiAnHao"),    QStringLiteral("BiaoZhunName"),
        QStringLiteral("FaZhengDanWei"),   QStringLiteral("FaZhengRiQi"), QStringLiteral("YouXiaoRiQi"),
        QStringLiteral("HuanZhengRiQi"),   QStringLiteral("BeiZhu"),      QStringLiteral("Ext")};
    d.recordColumns = d.historyColumns + QStringList{QStringLiteral("ChengPinInfoKeyID")};
    // Has to come after the line that copies the history columns: 9 + 1 - 1 leaves 9 record
    // columns. With HuanZhengRiQi gone from the list, saving a standard never writes that column
    // in the register table, while the history list still has it.
    d.recordColumns.removeAll(QStringLiteral("HuanZhengRiQi"));
    d.dialogFields = {
        box("BiaoZhunName", "标准名称：", FK::Text, 200), box("BiaoZhunBianHao", "标 准 号：", FK::Text, 50),
        box("BeiAnHao", "备 案 号：", FK::Text, 50),      box("FaZhengDanWei", "备案单位：", FK::Text, 200),
        box("FaZhengRiQi", "备案日期：", FK::Date),       box("YouXiaoRiQi", "有效日期：", FK::Date),
        box("BeiZhu", "备　　注：", FK::Memo, 100)};
    d.listColumns = ReadOnlyColumns({{.field = "BiaoZhunName", .caption = "标准名称"},
                                     {.field = "BiaoZhunBianHao", .caption = "标准号"},
                                     {.field = "BeiAnHao", .caption = "备案号"},
                                     {.field = "FaZhengRiQi", .caption = "备案日期", .kind = GK::Date},
                                     {.field = "YouXiaoRiQi", .caption = "有效日期", .kind = GK::Date},
                                     {.field = "FaZhengDanWei", .caption = "备案单位"},
                                     {.field = "BeiZhu", .caption = "备注"}});
    d.emptyName = u("请输入标准名称！");
    d.nameExists = u("已有相同标准名称，请重新输入！");
    d.emptyNumber = u("请输入标准号！");
    d.numberExists = u("已有相同标准号，请重新输入！");
    d.newIssueQuestion = u("是新备案回来的标准吗？");
    d.saveEmptyNumber = u("标准号不能为空！");
    d.saveNumberExists = u("该标准号已存在,请重新输入!");
    d.deleteQuestionPrefix = u("确定要删除标准号为: ");
    d.historyDeleteQuestion = u("确定要删除当前选择的历史备案记录吗？");
    return d;
}

} // namespace

const TwinRegisterDef& CertificateRegister()
{
    // Initialised on the first call and thread-safe by the language rules, so the definition does
    // not depend on the order in which globals are set up.
    static const TwinRegisterDef def = certificates();
    return def;
}

const TwinRegisterDef& StandardRegister()
{
    static const TwinRegisterDef def = standards();
    return def;
}

// The ids go into the SQL as text, because a list of varying length is not bound as one parameter;
// hence the character check first.
QString TwinListQuery(const TwinRegisterDef& def, const QString& subtreeIds)
{
    QString ids = subtreeIds;
    // The minus sign is let through so that negative ids can be listed.
    const bool plain = std::all_of(ids.cbegin(), ids.cend(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('-');
    });
    // The empty text needs its own test, since all_of is true for an empty range and "in ()" is
    // not valid SQL in many engines. "0,1,2" passes unchanged, while "1,x" is replaced as a whole
    // by "-1", not filtered down to "1".
    if (!plain || ids.isEmpty())
        ids = QStringLiteral("-1");
    return QStringLiteral("select * from %1 where CatalogID in (%2)").arg(def.table, ids);
}

} // namespace tarvex

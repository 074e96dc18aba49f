/*
 * Holds the descriptions that make the dictionary editors differ: table, columns, texts, buttons,
 * right and the places that refer to their records. The helpers supply defaults for the
 * validating, plain and contact families, and build overrides them where an editor deviates. The
 * list is made on the first call of DictionaryDescriptors and stays unchanged, so the lookups can
 * hand out pointers and references into it. No statement runs here; table and column names are
 * just text for the code that uses the descriptors.
 */
#include "basicdata/Dictionaries.h"

#include "foundation/base/Privileges.h"
#include "foundation/base/TextUtils.h"

namespace tarvex {

namespace {

DictionaryReference ref(const char* table, const char* column, ReferenceBy by)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column), by};
}

// Shared by the two contact editors and the calibration agencies (检定单位), so a column added here
// appears in all three and must exist in their tables.
const QList<GridColumn>& contactColumns()
{
    static const QList<GridColumn> columns = {
        {.field = "Address", .caption = "地址"},          {.field = "ZipCode", .caption = "邮编"},
        {.field = "Tel", .caption = "电话/传真"},         {.field = "LianXiRen", .caption = "联系人"},
        {.field = "LianXiRenTel", .caption = "联系电话"}, {.field = "BeiZhu", .caption = "备注"},
    };
    return columns;
}

// A dictionary with a name and a short code.
DictionaryDescriptor simple(const char* id, const char* windowClass, const char* caption, const char* command,
                            const char* table, const char* nameColumn, const char* nameTitle, DictionaryKind kind,
                            DictionaryButtons buttons, int right)
{
    // Fills in what the editors have in common: the key BianHao and a short-code column JianMa.
    // Callers change the returned copy where their table differs.
    DictionaryDescriptor d;
    d.id = QString::fromLatin1(id);
    d.windowClass = QString::fromLatin1(windowClass);
    // Captions are Chinese and go through u; identifiers are ASCII, for which Latin-1 is enough.
    d.caption = u(caption);
    d.command = u(command);
    d.table = QString::fromLatin1(table);
    d.keyColumn = QStringLiteral("BianHao");
    d.nameColumn = QString::fromLatin1(nameColumn);
    d.nameTitle = u(nameTitle);
    d.otherColumns = {{.field = "JianMa", .caption = "简码"}};
    d.kind = kind;
    d.buttons = buttons;
    d.right = right;
    // Validating editors bring their own wording through validating(), so nothing is set for them
    // here. One that skipped that step would be left with empty questions.
    if (kind != DictionaryKind::Validating) {
        d.messages.deleteQuestion = u("真的删除这条记录吗？");
        d.messages.closeQuestion = u("数据已更改,是/否要保存？");
    }
    return d;
}

// The five texts have the same type, so the compiler cannot notice a swap. The order is empty
// name, duplicate name, still referenced, delete question, close question.
DictionaryMessages validating(const char* empty, const char* duplicate, const char* referenced, const char* del,
                              const char* close)
{
    DictionaryMessages m;
    m.emptyName = u(empty);
    m.duplicateName = u(duplicate);
    m.referenced = u(referenced);
    m.deleteQuestion = u(del);
    m.closeQuestion = u(close);
    return m;
}

DictionaryDescriptor contact(const char* id, const char* windowClass, const char* caption, const char* table,
                             const char* nameTitle, const char* what, int right)
{
    // The caption is passed twice because it serves as the command too.
    DictionaryDescriptor d = simple(id, windowClass, caption, caption, table, "sname", nameTitle,
                                    DictionaryKind::Contact, DictionaryButtons::Short, right);
    // The record key is "id" in these tables; "bianhao" is the code the user types and sees, and
    // it gets a column and messages of its own.
    d.keyColumn = QStringLiteral("id");
    d.codeColumn = QStringLiteral("bianhao");
    d.codeTitle = u("编号");
    // Replaces the short-code column that simple() put in.
    d.otherColumns = contactColumns();
    d.messages.emptyCode = u("编号不能为空！");
    d.messages.duplicateCode = u("该编号已存在,请重新输入！");
    // The messages are put together from `what`, which need not match the column title: "经销商"
    // gives "经销商不能为空！" although the column is headed "单位名称".
    d.messages.emptyName = u(what) + u("不能为空！");
    d.messages.duplicateName = u("该") + u(what) + u("已存在,请重新输入！");
    return d;
}

std::vector<DictionaryDescriptor> build()
{
    using K = DictionaryKind;
    using B = DictionaryButtons;
    using R = ReferenceBy;
    std::vector<DictionaryDescriptor> all;

    // Validating editors.
    {
        auto d = simple("yiqileibie", "TYiQiLeiBie_Form", "仪器类别", "仪器类别", "J_YiQiLeiBie", "YiQiLeiBie",
                        "仪器类别", K::Validating, B::Long, 0);
        d.messages = validating("仪器类别不能为空！", "该仪器类别已存在,请重新输入!", "该仪器类别已引用,不能删除!",
                                "真的要删除吗？", "数据已经更改,是/否保存？");
        // References differ in how they are held: the instrument table is listed with NumberAsText
        // for the category but with Name for the state below. The kind has to fit the column, or a
        // record in use would not be recognised.
        d.references = {ref("D_YiQiSheBei", "YiQiLeiBie", R::NumberAsText)};
        d.notifyAfterSave = d.notifyAfterDelete = true;
        // The list takes a copy, so every change to d has to come before this line.
        all.push_back(d);
    }
    {
        auto d = simple("shebeizhuangtai", "TSheBeiZhuangTai_Form", "仪器状态", "仪器状态", "J_SheBeiZhuangTai",
                        "SheBeiZhuangTai", "仪器状态", K::Validating, B::Short, Right::InstrumentStates);
        d.messages = validating("仪器状态不能为空!", "该仪器状态已存在,请重新输入!", "该仪器状态已被引用,不能删除!",
                                "真的要删除吗？", "数据已更改,是/否保存?");
        d.references = {ref("D_YiQiSheBei", "SheBeiZhuangTai", R::Name)};
        d.notifyAfterSave = d.notifyAfterDelete = true;
        all.push_back(d);
    }
    {
        auto d = simple("jiandingdanwei", "TJianDingDanWei_Form", "检定单位", "检定单位", "J_JianDingDanWei",
                        "MingCheng", "单位名称", K::Validating, B::Short, Right::CalibrationAgencies);
        // Replaces the default list instead of adding to it, which is how JianMa drops out.
        d.otherColumns = contactColumns(); // no short code column
        d.messages = validating("检定单位名称不能为空!", "该检定单位已存在,请重新输入!", "该检定单位已被引用,不能删除!",
                                "真的删除吗?", "数据已更改,是/否要保存");
        // The same agency is referred to by number in the tool table and by name in the instrument
        // table, so both forms have to be listed.
        d.references = {ref("D_BiaoZhunWuZhi", "JianDingBuMen", R::Number),
                        ref("D_YiQiSheBei", "JianDingDanWei", R::Name)};
        // Only the flag for saving is set here; most other validating editors set the one for
        // deleting too.
        d.notifyAfterSave = true;
        all.push_back(d);
    }
    {
        auto d = simple("shiyongbumen", "TShiYongBuMen_Form", "部门信息", "使用部门", "J_ShiYongBuMen",
                        "BuMenMingCheng", "部门名称", K::Validating, B::Short, Right::UsingDepartments);
        // This table has its own key name, so the default BianHao must be replaced.
        d.keyColumn = QStringLiteral("BuMenBianHao");
        // The window's title is "部门信息" but its command is "使用部门"; FindDictionary looks at the
        // command and does not compare captions.
        d.messages = validating("部门名称不能为空!", "该使用部门已存在,请重新输入!", "该使用部门已被引用,不能删除!",
                                "真的要删除吗?", "数据已更改,是/否保存?");
        d.references = {ref("D_BiaoZhunWuZhi", "ShiYongBuMen", R::Number), ref("D_YiQiSheBei", "ShiYouBuMen", R::Name)};
        d.notifyAfterSave = d.notifyAfterDelete = true;
        all.push_back(d);
    }
    {
        auto d = simple("wuzhizhuangtai", "TWuZhiZhuangTai_Form", "工具状态", "工具状态", "J_WuZhiZhuangTai",
                        "WuZhiZhuangTai", "设备状态", K::Validating, B::Long, 0);
        d.messages = validating("设备状态不能为空！", "", "该设备状态已引用,不能删除!", "真的要删除吗？",
                                "数据已经更改,是/否保存？");
        d.references = {ref("D_BiaoZhunWuZhi", "ZhuangTai", R::Number)};
        d.notifyAfterSave = d.notifyAfterDelete = true;
        all.push_back(d);
    }
    {
        auto d = simple("wuzhimingcheng", "TWuZhiMingCheng_Form", "工具名称", "工具名称", "J_WuZhiMingCheng",
                        "WuZhiMingCheng", "设备名称", K::Validating, B::Long, 0);
        d.messages = validating("设备名称不能为空！", "", "该设备名称已引用,不能删除!", "真的要删除吗？",
                                "数据已经更改,是/否保存？");
        d.references = {ref("D_BiaoZhunWuZhi", "WuZhiMingCheng", R::Number)};
        d.notifyAfterSave = d.notifyAfterDelete = true;
        all.push_back(d);
    }
    {
        auto d = simple("fangzhididian", "TFangZhiDiDian_Form", "存放位置", "存放位置", "J_FangZhiDiDian",
                        "FangZhiDiDian", "存放位置", K::Validating, B::Short, 0);
        d.messages = validating("所处位置不能为空!", "该所处位置已存在,请重新输入!", "该所处位置已被引用,不能删除!",
                                "真的要删除吗?", "数据已更改,是/否要保存?");
        // Both tables refer to the location by number, in columns of the same name.
        d.references = {ref("D_BiaoZhunWuZhi", "FangZhiDiDian_ID", R::Number),
                        ref("D_YiQiSheBei", "FangZhiDiDian_ID", R::Number)};
        all.push_back(d);
    }
    {
        // The storage-location editor bound to the person table. A person named
        // by an instrument, a tool or a usage record cannot be deleted.
        auto d = simple("jieyongren", "TJiChu_JieYongRen_Form", "人员管理", "人员管理", "J_JieYongRen", "FangZhiDiDian",
                        "人员名称", K::Validating, B::Short, Right::Persons);
        d.messages = validating("人员名称不能为空！", "该人员已存在,请重新输入!", "该人员已被引用,不能删除!",
                                "真的要删除吗?", "数据已更改,是/否要保存?");
        // Six columns in three tables, four of them in C_JieYongJiLv, where one person can appear
        // in different roles. A new column that stores a person's name needs an entry here as
        // well.
        d.references = {
            ref("D_YiQiSheBei", "JieYongRen", R::Name),         ref("D_BiaoZhunWuZhi", "JieYongRen", R::Name),
            ref("C_JieYongJiLv", "JieYongRen", R::Name),        ref("C_JieYongJiLv", "JieYongJingShouRen", R::Name),
            ref("C_JieYongJiLv", "GuiHuanYanShouRen", R::Name), ref("C_JieYongJiLv", "GuiHuanRen", R::Name)};
        all.push_back(d);
    }

    // Plain editors.
    all.push_back(simple("suoyongweizhi", "TJiChu_SuoYongWeiZhi_Form", "使用位置", "使用位置", "J_SuoYongWeiZhi",
                         "SuoYongWeiZhi", "使用位置", K::Plain, B::Short, 0));
    // Plain editors take what simple() gives them: key BianHao, the short-code column and the two
    // general questions. No references or notifications are added.
    all.push_back(simple("shebeipinpai", "TJiChu_SheBeiPinPai_Form", "仪器品牌", "仪器品牌", "J_SheBeiPinPai",
                         "SheBeiPinPai", "仪器品牌", K::Plain, B::Short, Right::InstrumentBrands));
    all.push_back(simple("shebeidengji", "TJiChu_SheBeiDengJi_Form", "仪器等级", "仪器等级", "J_SheBeiDengJi",
                         "SheBeiDengJi", "仪器等级", K::Plain, B::Short, Right::InstrumentGrades));
    all.push_back(simple("shebeijingdu", "TJiChu_SheBeiJingDu_Form", "仪器精度", "仪器精度", "J_SheBeiJingDu",
                         "SheBeiJingDu", "仪器精度", K::Plain, B::Short, Right::InstrumentAccuracies));
    all.push_back(simple("peishudanwei", "TJiChu_PeiShuDanWei_Form", "管理部门", "管理部门", "J_PeiShuDanWei",
                         "PeiShuDanWei", "管理部门", K::Plain, B::Short, Right::ManagingDepartments));

    // Contact editors.
    all.push_back(contact("changjia", "TJiChu_ChangJia_Form", "生产厂家", "J_ChangJia", "厂家名称", "生产厂家",
                          Right::Manufacturers));
    // The title and command say "销售单位", while the messages speak of "经销商".
    all.push_back(
        contact("jingxiaoshang", "TJiChu_JingXiaoShang_Form", "销售单位", "J_JingXiaoShang", "单位名称", "经销商", 0));
    return all;
}

} // namespace

QList<GridColumn> DictionaryDescriptor::gridColumns() const
{
    QList<GridColumn> columns;
    // The code column leads when there is one. 生产厂家 therefore shows 编号, 厂家名称 and the six contact
    // columns, eight in all, while 仪器品牌 shows its name and 简码.
    if (!codeColumn.isEmpty())
        columns << GridColumn{.field = codeColumn, .caption = codeTitle};
    columns << GridColumn{.field = nameColumn, .caption = nameTitle};
    columns << otherColumns;
    return columns;
}

const std::vector<DictionaryDescriptor>& DictionaryDescriptors()
{
    // Built once, on first use. The vector is const, so addresses of its elements stay valid until
    // the program ends.
    static const std::vector<DictionaryDescriptor> all = build();
    return all;
}

const DictionaryDescriptor* FindDictionary(const QString& nameOrTable)
{
    // Accepts a window class, table, id or command, and the first match in list order wins. Only
    // the table name ignores letter case: "j_yiqileibie" is found, "YiQiLeiBie" as an id is not.
    // The caller gets a pointer into the list and must not delete it.
    for (const DictionaryDescriptor& d : DictionaryDescriptors())
        if (d.windowClass == nameOrTable || d.table.compare(nameOrTable, Qt::CaseInsensitive) == 0 ||
            d.id == nameOrTable || d.command == nameOrTable)
            return &d;
    return nullptr;
}

const DictionaryDescriptor& DictionaryOf(const QString& windowClass)
{
    // For names fixed in the code: an unknown one ends the program through qFatal. Use
    // FindDictionary where a miss is possible.
    const DictionaryDescriptor* d = FindDictionary(windowClass);
    if (!d)
        qFatal("no dictionary editor %s", qPrintable(windowClass));
    return *d;
}

QStringList DictionaryButtonCaptions(DictionaryButtons buttons)
{
    // Both styles return nine entries in the same order, so a position means the same button in
    // either: 4 adds, 7 deletes. The long style has no caption for closing and holds that place
    // with an empty string.
    if (buttons == DictionaryButtons::Long)
        return {u("首记录"), u("上一条"), u("下一条"), u("末记录"), u("增 加"),
                u("保 存"),  u("取 消"),  u("删 除"),  QString()};
    return {u("首条"), u("上条"), u("下条"), u("末条"), u("增加"), u("保存"), u("取消"), u("删除"), u("关闭")};
}

} // namespace tarvex

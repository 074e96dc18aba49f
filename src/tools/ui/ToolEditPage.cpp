/*
 * Describes the fields of the tool edit page as data and leaves building and binding the widgets
 * to RecordEditPage. Plain entries are written in place, while dictionary fields go through
 * keyed() and two of them add a picker. The order of the list is the order in which the fields are
 * described to the page.
 */
#include "tools/ui/ToolEditPage.h"

#include "basicdata/Pickers.h"
#include "basicdata/ui/PickerForms.h"

namespace tarvex {

namespace {

using Entry = EditPageField::Entry;

// Describes a field that stores the key of a dictionary row and shows its name: ZhuangTai holds a
// BianHao of J_WuZhiZhuangTai and displays WuZhiZhuangTai. The initializers must keep the order in
// which EditPageField declares its members.
EditPageField keyed(const char* field, const char* caption, const char* table, const char* key, const char* name,
                    bool deleteEmpties = false)
{
    return {.field = field,
            .caption = caption,
            .entry = Entry::Key,
            .table = table,
            .name = name,
            .key = key,
            .deleteEmpties = deleteEmpties};
}

} // namespace

const EditPageDescription& ToolEditPage::Description()
{
    // Built once, on the first call, and shared by the pages of both ledgers, so nothing specific
    // to one window may be put in here.
    static const EditPageDescription description{
        .fields = {
            {.field = "ChuChangBianHao", .caption = "出厂编号"},
            {.field = "WuZhiBianHao", .caption = "设备编码"},
            [] {
                // The lambda is called on the spot, because the picker settings are added to the
                // result of keyed() and cannot be written inside a plain initializer.
                EditPageField f =
                    keyed("WuZhiMingCheng", "设备名称", "J_WuZhiMingCheng", "BianHao", "WuZhiMingCheng", true);
                f.pickerCaption = PickerOf(PickerKind::WuZhiMingCheng).caption;
                f.pick = [](QWidget* parent) {
                    QVariant chosen;
                    // The chosen key arrives through the callback. A false result returns an
                    // invalid QVariant, which tells a cancelled choice from a real key.
                    return ChooseToolName(parent, [&](const QVariant& key) { chosen = key; }) ? chosen : QVariant();
                };
                return f;
            }(),
            {.field = "XingHaoGuiGe", .caption = "型号规格"},
            {.field = "DengJiJingDu", .caption = "精度等级"},
            keyed("ZhuangTai", "设备状态", "J_WuZhiZhuangTai", "BianHao", "WuZhiZhuangTai"),
            {.field = "DanJia", .caption = "单 价(元)", .entry = Entry::Money},
            {.field = "GouRuRiQi", .caption = "购入日期", .entry = Entry::Date},
            {.field = "YouXiaoQi", .caption = "有 效 期", .entry = Entry::Date},
            {.field = "ShiYongYiQi", .caption = "设备品牌"},
            keyed("ShiYongBuMen", "使用部门", "J_ShiYongBuMen", "BuMenBianHao", "BuMenMingCheng", true),
            {.field = "ShengChanChangJia", .caption = "生产厂家"},
            {.field = "JianDingZhouQi", .caption = "检定周期(月)", .entry = Entry::Integer},
            {.field = "JianDingRiQi", .caption = "检定日期", .entry = Entry::Date},
            {.field = "XiaCiJianDingRiQi", .caption = "下次检定日期", .entry = Entry::ReadOnlyDate},
            [] {
                EditPageField f = keyed("JianDingBuMen", "检定单位", "J_JianDingDanWei", "BianHao", "MingCheng", true);
                f.pickerCaption = PickerOf(PickerKind::JianDingDanWei).caption;
                f.pick = [](QWidget* parent) { return QVariant(OpenPicker(PickerKind::JianDingDanWei, parent)); };
                // Marks the picker's result as a name, unlike the tool name picker above, which
                // returns a key. The field itself is still described by the key BianHao.
                f.pickedByName = true;
                return f;
            }(),
            {.field = "BaoGuanRen", .caption = "保 管 人"},
            // Borrowers are stored by name; a name not in the dictionary may be typed.
            {.field = "JieYongRen",
             .caption = "借 用 人",
             .entry = Entry::Combo,
             .table = "J_JieYongRen",
             .name = "FangZhiDiDian",
             .order = "BianHao"},
            {.field = "JieYongRiQi", .caption = "借用日期", .entry = Entry::Date},
            keyed("FangZhiDiDian_ID", "所处位置", "J_FangZhiDiDian", "BianHao", "FangZhiDiDian", true),
            {.field = "JiLiang", .caption = "计量", .entry = Entry::Check},
            {.field = "IsNoInfoCar", .caption = "有信息卡", .entry = Entry::Check},
        },
        .margins = QMargins(8, 8, 8, 6),
        .verticalSpacing = 4,
        .minimumBoxWidth = 130,
    };
    return description;
}

// The description is a static object, so it outlives the page that is built from it.
ToolEditPage::ToolEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent)
    : RecordEditPage(Description(), rs, std::move(db), parent)
{
}

} // namespace tarvex

/*
 * Describes the ledger's edit page as data and leaves the page itself to RecordEditPage. One
 * static description holds the fields, the linked boxes and the layout settings; small helpers
 * build the entries that need a dictionary table or a picker. The category box brings its own
 * make, reload and show hooks, because the record stores an id while the user sees a tree.
 * showLinked addresses the linked boxes by the field names the description declares, so the two
 * lists must be changed together.
 */
#include "ledger/ui/LedgerEditPage.h"

#include "basicdata/Pickers.h"
#include "basicdata/ui/CatalogTreeCombo.h"
#include "basicdata/ui/PickerForms.h"
#include "ledger/ui/LedgerCellDelegate.h"

#include <QSignalBlocker>

namespace tarvex {

namespace {

using Entry = EditPageField::Entry;

// Builds a drop-down entry. Without a picker, as for JingDu, both the picker's caption and its
// hook stay unset; with one, both come from the same picker kind.
EditPageField combo(const char* field, const char* caption, const char* table, const char* name, const char* order,
                    std::optional<PickerKind> picker = std::nullopt)
{
    EditPageField f{
        .field = field, .caption = caption, .entry = Entry::Combo, .table = table, .name = name, .order = order};
    if (picker) {
        f.pickerCaption = PickerOf(*picker).caption;
        // The kind is copied into the lambda because the parameter is gone by the time the hook
        // runs. The chosen text is wrapped in a QVariant, the hook's result type.
        f.pick = [kind = *picker](QWidget* parent) { return QVariant(OpenPicker(kind, parent)); };
    }
    return f;
}

// The category box: the tree of J_YiQiType, storing the chosen category's id.
EditPageField category()
{
    EditPageField f{.field = "CatalogID", .caption = "仪器类别", .entry = Entry::Custom, .table = "J_YiQiType"};
    // The record set is captured as a plain pointer and used at each choice, so it must outlive
    // the box. The box is the connection's context, which ends the connection with it.
    f.custom.make = [](RecordSet* rs, QWidget* parent) {
        auto* box = new CatalogTreeCombo(parent);
        box->setObjectName(QStringLiteral("DBCB_CatalogID"));
        // Without a current row there is no record to take the id, and the choice is dropped.
        QObject::connect(box, &CatalogTreeCombo::idChosen, box, [rs](int id) {
            if (rs->currentRow() >= 0)
                rs->setValue(QStringLiteral("CatalogID"), id);
        });
        return box;
    };
    f.custom.reload = [](QWidget* box, const QSqlDatabase& db) {
        QList<CatalogEntry> entries;
        ReadCatalogEntries(db, QStringLiteral("J_YiQiType"), &entries, nullptr);
        auto* tree = static_cast<CatalogTreeCombo*>(box);
        // Refilling a combo box can move its current item. With signals blocked, that is not taken
        // for the user's choice and written into the record.
        const QSignalBlocker block(tree);
        tree->setEntries(entries);
    };
    f.custom.show = [](QWidget* box, const RecordSet& rs) {
        auto* tree = static_cast<CatalogTreeCombo*>(box);
        // Showing a record must not write to it: without the block, setting the current item could
        // come back through idChosen.
        const QSignalBlocker block(tree);
        const QVariant id = rs.value(QStringLiteral("CatalogID"));
        // A null id, or one that setCurrentId does not accept, leaves the box blank; otherwise it
        // would go on showing the previous record's category.
        if (id.isNull() || !tree->setCurrentId(id.toInt()))
            tree->setCurrentIndex(-1);
    };
    return f;
}

} // namespace

const EditPageDescription& LedgerEditPage::Description()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the pages and for DropDownTables. The designated initializers must follow the
    // order in which the struct declares its members, or the code does not compile.
    static const EditPageDescription description{
        .fields =
            {
                {.field = "SheBeiBianHao", .caption = "统一编号"},
                {.field = "GuZiBianHao", .caption = "固资编号"},
                combo("SheBeiMingCheng", "仪器名称", "J_SheBeiMingCheng", "SheBeiMingCheng", "BianHao",
                      PickerKind::SheBeiMingCheng),
                combo("SheBeiPinPai", "仪器品牌", "J_SheBeiPinPai", "SheBeiPinPai", "BianHao",
                      PickerKind::SheBeiPinPai),
                {.field = "ChuChangBianHao", .caption = "出厂编号"},
                {.field = "XingHaoGuiGe", .caption = "型号规格"},
                combo("JingDu", "仪器精度", "J_SheBeiJingDu", "SheBeiJingDu", "BianHao"),
                combo("SheBeiDengJi", "仪器等级", "J_SheBeiDengJi", "SheBeiDengJi", "BianHao"),
                {.field = "ShengChanRiQi", .caption = "出厂日期", .entry = Entry::Date},
                {.field = "DanJia", .caption = "原值(元)", .entry = Entry::Money},
                {.field = "GouRuRiQi", .caption = "购买日期", .entry = Entry::Date},
                combo("ShengChanChangJia", "生产厂家", "J_ChangJia", "sname", "sname", PickerKind::ShengChanChangJia),
                category(),
                combo("SheBeiZhuangTai", "仪器状态", "J_SheBeiZhuangTai", "SheBeiZhuangTai", "BianHao"),
                combo("PeiShuDanWei", "管理部门", "J_PeiShuDanWei", "PeiShuDanWei", "BianHao"),
                combo("CunFanWeiZi", "存放位置", "J_FangZhiDiDian", "FangZhiDiDian", "BianHao",
                      PickerKind::CunFanWeiZi),
                combo("SuoYongWeiZhi", "使用位置", "J_SuoYongWeiZhi", "SuoYongWeiZhi", "BianHao",
                      PickerKind::SuoYongWeiZhi),
                combo("JingXiaoShang", "销售单位", "J_JingXiaoShang", "sname", "sname", PickerKind::JingXiaoShang),
                {.field = "JianDingZhouQi", .caption = "检定周期(月)", .entry = Entry::Integer},
                combo("JianDingDanWei", "检定单位", "J_JianDingDanWei", "MingCheng", "BianHao",
                      PickerKind::JianDingDanWei),
                {.field = "ZheJiuNianXian", .caption = "折旧年限(年)", .entry = Entry::Integer},
            },
        .linked =
            {
                {"Cal_JieYongBuMen", "使用部门"},
                {"Cal_JieYongRen", "借 用 人"},
                {"Cal_JieYongRiQi", "借用日期"},
                {"Cal_JieYongLinkmanTel", "联系电话"},
                {"Cal_JianDingRiQi", "检定日期"},
                {"Cal_JianDingDanWei", "检定单位"},
                {"Cal_JianDingJieGuo", "检定结果"},
                {"Cal_JianDingJieLun", "检定结论"},
                {"Cal_JianDingRen", "检 定 人"},
                {"Cal_XiaCiJianDingRiQi", "下次检定日期"},
            },
        .margins = QMargins(8, 6, 8, 4),
        .verticalSpacing = 3,
        .minimumBoxWidth = 120,
        .scrolls = true,
        .memoOnPage = true,
        .memoCaption = "备　　注",
        // The list's cells take the same.
        .limitNumber = [](QLineEdit* edit, const QString& field, bool) { LedgerCellDelegate::limitInput(edit, field); },
    };
    return description;
}

LedgerEditPage::LedgerEditPage(RecordSet* rs, QSqlDatabase db, QWidget* parent)
    : RecordEditPage(Description(), rs, std::move(db), parent)
{
}

// Writes all the linked boxes on each call. An empty member of info blanks its box, so nothing of
// the instrument shown before remains.
void LedgerEditPage::showLinked(const LinkedInfo& info)
{
    // Each name must be one of the description's linked fields. The calibration agency here goes
    // to Cal_JianDingDanWei, the read-only box, not to the editable JianDingDanWei that has the
    // same caption.
    const QList<std::pair<const char*, QString>> values = {
        {"Cal_JieYongBuMen", info.department},      {"Cal_JieYongRen", info.borrower},
        {"Cal_JieYongRiQi", info.borrowDate},       {"Cal_JieYongLinkmanTel", info.phone},
        {"Cal_JianDingRiQi", info.calibrationDate}, {"Cal_JianDingDanWei", info.agency},
        {"Cal_JianDingJieGuo", info.result},        {"Cal_JianDingJieLun", info.conclusion},
        {"Cal_JianDingRen", info.calibrator},       {"Cal_XiaCiJianDingRiQi", info.dueDate},
    };
    // The field names are plain ASCII, so Latin-1 converts them unchanged.
    for (const auto& [field, text] : values)
        setLinkedText(QString::fromLatin1(field), text);
}

} // namespace tarvex

/*
 * Describes the ten registers kept for an instrument, as data: table, columns, captions, queries
 * and the values that new rows need. build() fills one descriptor per register and then numbers
 * them for saving and closing. InstrumentRegisters() builds the set on first use and keeps it for
 * the life of the program; the other functions look things up in that one set. The order in which
 * descriptors are added and the order in which they are saved are separate, so a new register
 * needs both a descriptor and a place in the order array.
 */
#include "ledger/Registers.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/RegisterColumns.h"

#include <algorithm>

namespace tarvex {

namespace {

using K = GridColumn::Kind;

// Shared by the instrument's calibration table and that of the accessories, so a column added here
// must exist in both tables. filesShown affects only the last argument of the Calc_FuJian column.
QList<RegisterColumn> calibrationColumns(const char* table, bool filesShown)
{
    // fromLatin1 is enough because table names are plain ASCII; the Chinese captions must not go
    // through it.
    return RegisterColumns(QString::fromLatin1(table))
        .add("JianDingRiQi", "检定日期", K::Date)
        .add("JianDingDanWei", "检定单位")
        .lookedUp("J_JianDingDanWei", "MingCheng", true)
        .add("JianDingJieGuo", "检定结果")
        .add("JianDingJieLun", "检定结论")
        .add("JianDingFeiYong", "检定费(元)", K::Money)
        .add("ZhengShuBianHao", "检定证书编号")
        .add("JianDingRen", "检定/校准人")
        .add("IsNoBiaoShiFaFang", "标识发放", K::Check)
        .fixed("Calc_FuJian", "附件", "双击打开", !filesShown)
        .files("JianDingRiQi_File")
        .add("BeiZhu", "备注")
        .list();
}

void name(RegisterDescriptor& d, const RegisterTexts& texts)
{
    ApplyRegisterTexts(d, texts);
}

// Common start of the registers. The message passed here asks for the ledger data first; a
// register with another owner replaces it, as the accessory calibration does. The id is stored as
// an int and cast back to RegisterId where it is needed.
RegisterDescriptor base(RegisterId id, const char* table, const char* tab, const char* grid)
{
    return ItemRegister(int(id), table, tab, grid, "请先输入台帐数据！");
}

// Each block starts from base(), sets what differs, and adds a copy to the list. The first one
// added is also what RegisterOf falls back to, so moving the calibration block changes that
// fallback.
std::vector<RegisterDescriptor> build()
{
    using Id = RegisterId;
    std::vector<RegisterDescriptor> out;

    RegisterDescriptor cal = base(Id::Calibration, "C_JianDingRiQi", "检定记录", "DBG_JianDingJiLv");
    cal.columns = calibrationColumns("C_JianDingRiQi", true);
    // IsNoGuiDang and IsNoJieGuoQueRen are not among the grid's columns, so this list cannot be
    // derived from the columns. The accessory calibration takes the same list over.
    cal.falseFlags = {QStringLiteral("IsNoBiaoShiFaFang"), QStringLiteral("IsNoGuiDang"),
                      QStringLiteral("IsNoJieGuoQueRen")};
    cal.menuNeedsRows = true;
    name(cal, {"检定记录", "检定记录", "检定记录", "仪器设备检定记录", 'J'});
    out.push_back(cal);

    RegisterDescriptor use = base(Id::Borrowing, "C_JieYongJiLv", "借用记录", "DBG_JieYongJiLv");
    // The table is read only for rows with JiLvType 1, so its other rows do not appear in this
    // register.
    use.listQuery = QStringLiteral("select * from C_JieYongJiLv where JiLvType = 1 AND SBBH = :SBBH");
    use.columns = RegisterColumns(QStringLiteral("C_JieYongJiLv"))
                      .add("JieYongRiQi", "借用日期", K::Date)
                      .add("JieYongBuMen", "使用部门")
                      .add("JieYongRen", "借用人")
                      .add("JieYongLinkmanTel", "联系电话")
                      .add("ZhuangTai", "使用状况")
                      .add("JieYongJingShouRen", "登记人")
                      .add("GuiHuanRiQi", "归还日期", K::Date)
                      .add("GuiHuanRen", "归还人")
                      .add("GuiHuanZhuangKuang", "归还后状况")
                      .add("GuiHuanYanShouRen", "验收人")
                      .add("BeiZhu", "备注")
                      .list();
    // Must agree with the JiLvType condition of the list query; a row saved without this value
    // would be missing from the list when it is read again.
    use.firstSaveValues = {{QStringLiteral("JiLvType"), 1}};
    name(use, {"借用记录", "借用记录", "借用记录", "仪器设备借用记录", 'K'});
    out.push_back(use);

    RegisterDescriptor rep = base(Id::Repair, "C_WeiXiuJiLv", "维修记录", "DBG_WeiXiuJiLv");
    rep.columns = RegisterColumns(QStringLiteral("C_WeiXiuJiLv"))
                      .add("WeiXiuRiQi", "维修日期", K::Date)
                      .add("SunHuaiYuanYin", "损坏原因")
                      .add("ShiYongBuMen", "使用部门")
                      .add("ShiYongRen", "使用人")
                      .add("WeiXiuNeiRong", "维修项目")
                      .add("WeiXiuDanWei", "维修单位")
                      .add("WeiXiuFeiYong", "维修费用(元)", K::Money)
                      .add("WeiXiuJieGuo", "维修结果")
                      .add("WeiXiuCiShu", "维修次数", K::Number)
                      .add("BeiZhu", "备注")
                      .list();
    // Neither flag has a column in this grid, so the user cannot set them here.
    rep.falseFlags = {QStringLiteral("IsNoBiaoShiFaFang"), QStringLiteral("IsNoGuiDang")};
    name(rep, {"维修记录", "维修记录", "维修记录", "仪器设备维修记录", 'J'});
    out.push_back(rep);

    RegisterDescriptor care = base(Id::Maintenance, "C_BaoYangJiLu", "保养记录", "DBG_BaoYangJiLu");
    // Rows follow their XuHao; rows with the same XuHao follow BianHao, which keeps their order
    // stable. The three registers ordered this way are those that set hasSequence, and each has a
    // XuHao column.
    care.orderBy = QStringLiteral("XuHao, BianHao");
    care.columns = RegisterColumns(QStringLiteral("C_BaoYangJiLu"))
                       .add("XuHao", "序号", K::Number)
                       .add("BaoYangRiQi", "保养日期", K::Date)
                       .add("BaoYangNeiRong", "维护保养内容")
                       .add("BaoYangRen", "维护保养人")
                       .add("YanShouRen", "验收人")
                       .add("BeiZhu", "备注")
                       .list();
    // The flag is not shown in this grid, unlike in the checks, documents, accessories and
    // scrapping.
    care.falseFlags = {QStringLiteral("IsNoGuiDang")};
    care.hasSequence = true;
    name(care, {"保养记录", "保养记录", "保养记录", "仪器设备维护保养记录", 'F'});
    out.push_back(care);

    RegisterDescriptor chk = base(Id::Checks, "C_HeChaJiLu", "期间核查", "DBG_HeChaJiLu");
    chk.columns = RegisterColumns(QStringLiteral("C_HeChaJiLu"))
                      .add("HeChaRiQi", "核查日期", K::Date)
                      .add("HeChaDanWei", "核查部门")
                      .add("HeChaJieGuo", "核查结果")
                      .add("HeChaRen", "核查人")
                      .add("IsNoJieGuoQueRen", "结果确认", K::Check)
                      .add("IsNoGuiDang", "是否归档", K::Check)
                      .add("BeiZhu", "备注")
                      .list();
    // IsNoBiaoShiFaFang is the one flag here without a column; the other two can be ticked in the
    // grid.
    chk.falseFlags = {QStringLiteral("IsNoJieGuoQueRen"), QStringLiteral("IsNoBiaoShiFaFang"),
                      QStringLiteral("IsNoGuiDang")};
    name(chk, {"核查记录", "核查记录", "检查记录", "仪器设备核查记录", 'G'});
    out.push_back(chk);

    RegisterDescriptor docs = base(Id::Documents, "C_SuiJiZiLiao", "随机资料", "DBG_SuiJiZiLiao");
    // Same ordering as the maintenance records: XuHao first, then BianHao for equal numbers.
    docs.orderBy = QStringLiteral("XuHao, BianHao");
    docs.columns = RegisterColumns(QStringLiteral("C_SuiJiZiLiao"))
                       .add("XuHao", "序号", K::Number)
                       .add("sName", "名称")
                       .add("ShuLiang", "数量", K::Number)
                       .add("IsNoGuiDang", "是否归档", K::Check)
                       .list();
    docs.falseFlags = {QStringLiteral("IsNoGuiDang")};
    docs.hasSequence = true;
    name(docs, {"随机资料", "随机资料", "随机资料", "仪器设备随机资料", 'D'});
    out.push_back(docs);

    RegisterDescriptor acc = base(Id::Accessories, "C_FuJian", "主要附件", "DBG_FuJian");
    // XuHao alone could leave accessories with equal numbers in no fixed order, so BianHao decides
    // between them.
    acc.orderBy = QStringLiteral("XuHao, BianHao");
    acc.columns = RegisterColumns(QStringLiteral("C_FuJian"))
                      .add("XuHao", "序号", K::Number)
                      .add("sName", "名称")
                      .add("XingHao", "型号")
                      .add("ShuLiang", "数量", K::Number)
                      .add("ChuChangBianHao", "出厂编号")
                      .add("ChangJia", "生产厂家")
                      .add("JianDingZhouQi", "检定周期(月)", K::Number)
                      .add("IsNoGuiDang", "是否归档", K::Check)
                      .list();
    acc.falseFlags = {QStringLiteral("IsNoGuiDang")};
    acc.hasSequence = true;
    acc.pageName = QStringLiteral("FuJian");
    name(acc, {"主要附件", "附件", "主要附件", "仪器设备主要附件", 'H'});
    out.push_back(acc);

    // These rows belong to an accessory and not directly to the instrument, so the parent, the
    // owner column, the query and the message all differ from the other registers. The tab caption
    // is empty.
    RegisterDescriptor fcal = base(Id::AccessoryCalibration, "C_F_JianDingRiQi", "", "DBG_F_JianDingJiLv");
    // Ties this register to the accessories register, whose current row is the owner of these
    // rows.
    fcal.parentId = int(Id::Accessories);
    fcal.ownerColumn = QStringLiteral("FJBH");
    // The placeholder carries the name of the owner column, FJBH; change both together with
    // ownerColumn.
    fcal.listQuery = QStringLiteral("select * from C_F_JianDingRiQi where FJBH = :FJBH");
    fcal.columns = calibrationColumns("C_F_JianDingRiQi", false);
    // Read from cal after it was added to the list, which works because push_back copied it.
    // Moving it there instead would leave this list empty.
    fcal.falseFlags = cal.falseFlags;
    // Replaces the message from base(): what is missing here is an accessory, not the ledger data.
    fcal.missingOwnerMessage = u("请先输入附件数据！");
    name(fcal, {"附件检定记录", "附件检定记录", "主要附件检定记录", "附件检定记录", 'J'});
    out.push_back(fcal);

    RegisterDescriptor stop = base(Id::Stopping, "C_TingYongJiLv", "停用记录", "DBG_TingYongJiLv");
    stop.columns = RegisterColumns(QStringLiteral("C_TingYongJiLv"))
                       .add("ShenQingRiQi", "申请日期", K::Date)
                       .add("ShenQingRen", "申请人")
                       .add("IsNoPiFu", "是否已批复", K::Check)
                       .add("TingYongRiQi", "停用日期", K::Date)
                       .add("HuiFuShiYongRiQi", "恢复使用日期", K::Date)
                       .add("BeiZhu", "备注")
                       .list();
    // IsNoPiFu can be ticked in the grid; IsNoGuiDang has no column here, while the scrapping
    // register shows it.
    stop.falseFlags = {QStringLiteral("IsNoPiFu"), QStringLiteral("IsNoGuiDang")};
    name(stop, {"停用记录", "停用记录", "停用记录", "仪器设备停用记录", 'F'});
    out.push_back(stop);

    RegisterDescriptor scrap = base(Id::Scrapping, "C_BaoFeiJiLv", "报废记录", "DBG_BaoFeiJiLv");
    scrap.columns = RegisterColumns(QStringLiteral("C_BaoFeiJiLv"))
                        .add("ShenQingRiQi", "申请报废日期", K::Date)
                        .add("ShenQingRen", "申请人")
                        .add("IsNoPiFu", "是否已批复", K::Check)
                        .add("BaoFeiRiQi", "报废生效日期", K::Date)
                        .add("IsNoGuiDang", "是否归档", K::Check)
                        .add("BeiZhu", "备注")
                        .list();
    // Both flags have a check column in this grid.
    scrap.falseFlags = {QStringLiteral("IsNoPiFu"), QStringLiteral("IsNoGuiDang")};
    name(scrap, {"报废记录", "报废记录", "报废记录", "仪器设备报废记录", 'F'});
    out.push_back(scrap);

    // PostAll saves, and the close questions ask, in this order.
    const Id order[] = {Id::Calibration, Id::Borrowing, Id::Documents,   Id::Repair,
                        Id::Maintenance, Id::Checks,    Id::Accessories, Id::AccessoryCalibration,
                        Id::Scrapping,   Id::Stopping};
    for (RegisterDescriptor& d : out) {
        // The position in the array becomes the number, whatever the place in the list: Documents
        // is added sixth but gets 2, and Scrapping, added last, gets 8, ahead of Stopping with 9.
        // An id left out of the array would get 10, the end position, and so come after the
        // others.
        const int at = int(std::find(std::begin(order), std::end(order), RegisterId(d.id)) - std::begin(order));
        d.postOrder = at;
        d.closeOrder = at;
    }
    return out;
}

} // namespace

// Returns the same set on every call, so references to its descriptors stay usable as long as the
// set is not changed.
const RegisterSet& InstrumentRegisters()
{
    // A static local is initialised once, on the first call, even when several threads arrive
    // together.
    static const RegisterSet set = [] {
        RegisterSet s;
        s.masterTable = QStringLiteral("D_YiQiSheBei");
        s.masterKey = QStringLiteral("BianHao");
        s.registers = build();
        // Called last, when the registers and their order numbers are in place.
        s.finish();
        return s;
    }();
    return set;
}

// The descriptors in the order in which build() added them, which is not the saving order.
const std::vector<RegisterDescriptor>& RegisterDescriptors()
{
    return InstrumentRegisters().registers;
}

// Does not fail for an unknown id: it returns the first descriptor, the calibration records. A
// caller that must notice an unknown id has to check it beforehand.
const RegisterDescriptor& RegisterOf(RegisterId id)
{
    if (const RegisterDescriptor* d = InstrumentRegisters().find(int(id)))
        return *d;
    return RegisterDescriptors().front();
}

// Takes the order from postOrder: Calibration, Borrowing, Documents, Repair and so on, ending with
// Stopping.
QList<RegisterId> RegistersInPostOrder()
{
    QList<RegisterId> ids;
    for (const RegisterDescriptor* d : InstrumentRegisters().inPostOrder())
        ids << RegisterId(d->id);
    return ids;
}

// Gives the same sequence as the post order at present, because build() assigns one position to
// both numbers. It is a separate list, so callers should use the one that fits their purpose.
QList<RegisterId> RegistersInCloseOrder()
{
    QList<RegisterId> ids;
    for (const RegisterDescriptor* d : InstrumentRegisters().inCloseOrder())
        ids << RegisterId(d->id);
    return ids;
}

} // namespace tarvex

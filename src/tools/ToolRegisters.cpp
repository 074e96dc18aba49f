/*
 * Describes the calibration, borrowing and scrapping registers of a tool as plain data: table,
 * tab, grid, columns and texts. build() fills one descriptor after another and collects them in a
 * set under the master table D_BiaoZhunWuZhi, and ToolRegisters() hands that one set to its
 * callers. The push order follows the enum, whose values also go into the descriptors as ids and
 * orders.
 */
#include "tools/ToolRegisters.h"

#include "foundation/records/RegisterColumns.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

RegisterDescriptor base(ToolRegisterId id, const char* table, const char* tab, const char* grid)
{
    RegisterDescriptor d = ItemRegister(int(id), table, tab, grid, "请先输入台帐数据！");
    // The enum value doubles as post and close order: Calibration 0, Borrowing 1, Scrapping 2.
    // Reordering the enum therefore changes both orders too.
    d.postOrder = d.closeOrder = int(id);
    return d;
}

RegisterSet build()
{
    using Id = ToolRegisterId;
    RegisterSet set;
    set.masterTable = QStringLiteral("D_BiaoZhunWuZhi");
    set.masterKey = QStringLiteral("BianHao");

    RegisterDescriptor cal = base(Id::Calibration, "C_B_JianDingRiQi", " 检定记录 ", "DBG_B_JianDingJiLv");
    cal.columns = RegisterColumns(cal.table)
                      .add("JianDingRiQi", "检定日期", K::Date)
                      .add("JianDingDanWei", "检定单位")
                      .lookedUp("J_JianDingDanWei", "MingCheng", false)
                      .add("JianDingJieGuo", "检定结果")
                      .list();
    // The menu says "检查记录" where the question and the close question say "检定记录".
    ApplyRegisterTexts(cal, {"检查记录", "检定记录", "检定记录", "工具检定记录", 'C'});
    set.registers.push_back(cal);

    RegisterDescriptor use = base(Id::Borrowing, "C_B_JieYongJiLv", " 借用记录 ", "DBG_B_JieYongJiLv");
    use.columns = RegisterColumns(use.table)
                      .add("JieYongRen", "借用人")
                      .lookedUp("J_JieYongRen", "FangZhiDiDian", false)
                      .add("JieYongRiQi", "借用日期", K::Date)
                      .add("GuiHuanRen", "归还人")
                      .add("GuiHuanRiQi", "归还日期", K::Date)
                      .list();
    ApplyRegisterTexts(use, {"借用记录", "借用记录", "借用记录", "工具借用记录", 'D'});
    set.registers.push_back(use);

    RegisterDescriptor scrap = base(Id::Scrapping, "C_B_BaoFeiJiLv", "报废/停用记录", "DBG_B_BaoFeiJiLv");
    scrap.columns = RegisterColumns(scrap.table)
                        .add("TingYongRiQi", "停用日期", K::Date)
                        .add("ShenQingRiQi", "申请报废日期", K::Date)
                        .add("ShenQingRen", "申请人")
                        .add("IsNoPiFu", "是否已批复", K::Check)
                        .add("BaoFeiRiQi", "报废日期", K::Date)
                        .list();
    // Hides BaoFeiRiQi, the column added last. A column appended after it would be hidden in its
    // place.
    scrap.columns.last().hidden = true;
    scrap.falseFlags = {QStringLiteral("IsNoPiFu")};
    ApplyRegisterTexts(scrap, {"报废/停用记录", "报废/停用记录", "报废/停用记录", "工具报废/停用记录", 'E'});
    set.registers.push_back(scrap);

    return set.finish();
}

} // namespace

const RegisterSet& ToolRegisters()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const RegisterSet set = build();
    return set;
}

} // namespace tarvex

/*
 * Describes the movement lines of a registration to the shared register code, in two column
 * layouts. One builder fills in what both layouts have in common: the owning table, the query that
 * joins the instrument's columns to each line, the order and the messages. The two public
 * functions pass it their own column list and export title. Each set is built on the first call of
 * its function and then handed out by reference, so callers share one constant object.
 */
#include "movements/MovementRegisters.h"

#include "foundation/records/RegisterColumns.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

// Both joins are left joins, so a line whose instrument or calibration record is missing still
// appears, with those columns empty. A column list may only name fields this query selects.
RegisterSet lines(const QList<RegisterColumn>& columns, const char* exportTitle)
{
    RegisterSet set;
    set.masterTable = QStringLiteral("D_ChuRuKuDengJi");
    set.masterKey = QStringLiteral("ChuRuKuDengJiID");
    RegisterDescriptor d;
    d.table = QStringLiteral("C_ChuRuKuJiLu");
    d.keyColumn = QStringLiteral("ChuRuKuJiLuID");
    // The same column name links a line to the set's master record and filters the query through
    // its placeholder.
    d.ownerColumn = QStringLiteral("ChuRuKuDengJiID");
    // The instrument's own columns under names of their own: the line's SheBeiBianHao is the instrument's key.
    // The last and the next calibration are the ones the ledger shows: the latest calibration record's date
    // and the derived due date (the stored dates, typed or imported, only where those are missing).
    // The two mark columns show the line's state as "√" under "出库" or "入库".
    d.listQuery = QStringLiteral(
        "select l.*, y.SheBeiBianHao AS YQ_SheBeiBianHao, y.ChuChangBianHao AS YQ_ChuChangBianHao, "
        "y.SheBeiMingCheng AS YQ_SheBeiMingCheng, y.XingHaoGuiGe AS YQ_XingHaoGuiGe, "
        "y.SheBeiZhuangTai AS YQ_SheBeiZhuangTai, y.XiaCiJianDingRiQi AS YQ_XiaCiJianDingRiQi, "
        "y.ZhiXingRiQi AS YQ_ZhiXingRiQi, COALESCE(j.JianDingRiQi, y.JianDingRiQi) AS YQ_MoCiJianDingRiQi, "
        "COALESCE(y.DueJianDingRiQi, y.XiaCiJianDingRiQi, y.ZhiXingRiQi) AS YQ_JiHuaJianDingRiQi, "
        "l.YiQiZhuangTai AS Cal_ChuKu, l.YiQiZhuangTai AS Cal_RuKu "
        "from C_ChuRuKuJiLu l left join D_YiQiSheBei y on y.BianHao = l.SheBeiBianHao "
        "left join C_JianDingRiQi j on j.BianHao = (select MAX(BianHao) from C_JianDingRiQi where SBBH = y.BianHao) "
        "where l.ChuRuKuDengJiID = :ChuRuKuDengJiID");
    // Ordering by the line's own key keeps the rows in a stable order, whatever dates are typed
    // into them.
    d.orderBy = d.keyColumn;
    d.columns = columns;
    d.tabCaption = QString::fromUtf8("出入库记录");
    d.gridName = QStringLiteral("DBG_ChuRuKuJiLu");
    // The last value is the letter of the last sheet column, counted from A. Both layouts have 11
    // columns, so 'A' + 11 - 1 gives 'K'. The sum yields a single letter, which holds for up to 26
    // columns.
    ApplyRegisterTexts(d, {"出入库记录", "出入库记录", "出入库记录", exportTitle, char('A' + columns.size() - 1)});
    d.missingOwnerMessage = QString::fromUtf8("请先输入登记数据！");
    set.registers.push_back(d);
    return set.finish();
}

} // namespace

// The columns prefixed YQ_ come from the instrument's row and not from the line, so they are
// read-only here. YiQiZhuangTai is read-only as well, because it is derived from the two dates
// (see LineState) and a typed value could contradict them.
const RegisterSet& StockMovementLines()
{
    static const RegisterSet set = lines(RegisterColumns(QStringLiteral("C_ChuRuKuJiLu"))
                                             .add("YQ_SheBeiBianHao", "统一编号")
                                             .readOnly()
                                             .add("YQ_ChuChangBianHao", "出厂编号")
                                             .readOnly()
                                             .add("YQ_SheBeiMingCheng", "设备名称")
                                             .readOnly()
                                             .add("YQ_XingHaoGuiGe", "型号规格")
                                             .readOnly()
                                             .add("LingYongRiQi", "领用时间", K::Date)
                                             .add("YQ_SheBeiZhuangTai", "仪器状态")
                                             .readOnly()
                                             .add("GuiHuanRiQi", "返还时间", K::Date)
                                             .add("GuiHuanWeiZhi", "入库状态")
                                             .add("YiQiZhuangTai", "状态")
                                             .readOnly()
                                             .add("Cal_ChuKu", "出库")
                                             .readOnly()
                                             .add("Cal_RuKu", "入库")
                                             .readOnly()
                                             .list(),
                                         "仪器设备出入库记录");
    return set;
}

// Works on the same table and query as the stock layout, but shows the last calibration and
// LingYongWeiZhi in place of the factory number and the instrument's state. GuiHuanWeiZhi is the
// same stored field in both layouts under different captions, so a change to its meaning affects
// both.
const RegisterSet& BorrowMovementLines()
{
    static const RegisterSet set = lines(RegisterColumns(QStringLiteral("C_ChuRuKuJiLu"))
                                             .add("YQ_SheBeiBianHao", "设备编号")
                                             .readOnly()
                                             .add("YQ_SheBeiMingCheng", "设备名称")
                                             .readOnly()
                                             .add("YQ_XingHaoGuiGe", "型号规格")
                                             .readOnly()
                                             .add("YQ_MoCiJianDingRiQi", "末次校准时间", K::Date)
                                             .readOnly()
                                             .add("LingYongRiQi", "领用时间", K::Date)
                                             .add("LingYongWeiZhi", "领用位置")
                                             .add("GuiHuanRiQi", "返还时间", K::Date)
                                             .add("GuiHuanWeiZhi", "返还位置")
                                             .add("YiQiZhuangTai", "状态")
                                             .readOnly()
                                             .add("Cal_ChuKu", "出库")
                                             .readOnly()
                                             .add("Cal_RuKu", "入库")
                                             .readOnly()
                                             .list(),
                                         "仪器设备借用归还记录");
    return set;
}

} // namespace tarvex

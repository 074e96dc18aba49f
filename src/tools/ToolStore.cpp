/*
 * Supplies a ledger's list, a tool's latest borrowing and the delete of a tool. open() gives the
 * model its columns, the joined SELECT with the type bound to it and an order, then loads it.
 * newestBorrow() runs its own one-row query, and deleteCurrentTool() leaves the work to the
 * register set.
 */
#include "tools/ToolStore.h"

#include "tools/ToolRegisters.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

} // namespace

// The Lk_ fields must match the aliases in listSelect(); the other fields come from its d.*. A
// renamed alias has to be changed in both places.
const QList<GridColumn>& ToolListColumns()
{
    static const QList<GridColumn> columns = ReadOnlyColumns({
        {.field = "ChuChangBianHao", .caption = "出厂编号"},
        {.field = "WuZhiBianHao", .caption = "设备编码"},
        {.field = "Lk_WuZhiMingCheng", .caption = "设备名称"},
        {.field = "Lk_ZhuangTai", .caption = "设备状态"},
        {.field = "XingHaoGuiGe", .caption = "型号规格"},
        {.field = "DengJiJingDu", .caption = "精度等级"},
        {.field = "ShengChanChangJia", .caption = "生产厂家"},
        {.field = "GouRuRiQi", .caption = "购入日期", .kind = K::Date},
        {.field = "DanJia", .caption = "单价", .kind = K::Number},
        {.field = "JianDingRiQi", .caption = "检定日期", .kind = K::Date},
        {.field = "JianDingZhouQi", .caption = "检定周期", .kind = K::Number},
        {.field = "Lk_JianDingBuMen", .caption = "检定单位"},
        {.field = "XiaCiJianDingRiQi", .caption = "下次检定日期", .kind = K::Date},
        {.field = "Lk_ShiYongBuMen", .caption = "使用部门"},
        {.field = "ShiYongYiQi", .caption = "设备品牌"},
        {.field = "YouXiaoQi", .caption = "有效期", .kind = K::Date},
        {.field = "BaoGuanRen", .caption = "保管人"},
        {.field = "Lk_JieYongRen", .caption = "借用人"},
        {.field = "JieYongRiQi", .caption = "借用日期", .kind = K::Date},
    });
    return columns;
}

ToolStore::ToolStore(QSqlDatabase db, ToolType type) : m_db(std::move(db)), m_type(type) {}

// The left joins keep a tool in the list when its name, state, unit or department key has no
// match; the looked-up column is then NULL. The caller has to bind :TaiZhangType, as open() does.
QString ToolStore::listSelect() const
{
    // The borrower shows when the dictionary of borrowers holds the name (its
    // names are unique, so the join adds no rows).
    return QStringLiteral(
        "SELECT d.*, n.WuZhiMingCheng AS Lk_WuZhiMingCheng, s.WuZhiZhuangTai AS Lk_ZhuangTai,\n"
        "u.MingCheng AS Lk_JianDingBuMen, b.BuMenMingCheng AS Lk_ShiYongBuMen, p.FangZhiDiDian AS Lk_JieYongRen\n"
        "FROM D_BiaoZhunWuZhi d\n"
        "LEFT JOIN J_WuZhiMingCheng n ON n.BianHao = d.WuZhiMingCheng\n"
        "LEFT JOIN J_WuZhiZhuangTai s ON s.BianHao = d.ZhuangTai\n"
        "LEFT JOIN J_JianDingDanWei u ON u.BianHao = d.JianDingBuMen\n"
        "LEFT JOIN J_ShiYongBuMen b ON b.BuMenBianHao = d.ShiYongBuMen\n"
        "LEFT JOIN J_JieYongRen p ON p.FangZhiDiDian = d.JieYongRen\n"
        "WHERE d.TaiZhangType = :TaiZhangType");
}

bool ToolStore::open(ToolListModel& rs, const QVariant& keepKey) const
{
    // Columns the model already has are kept, so reopening does not replace them.
    if (rs.columns().isEmpty())
        rs.setColumns(ToolListColumns());
    rs.setDefaultOrder(QStringLiteral("WuZhiBianHao"));
    rs.setQuery(listSelect(), {{QStringLiteral(":TaiZhangType"), int(m_type)}});
    // The order the model reports is applied again after the new statement has been set.
    rs.setOrderBy(rs.orderBy());
    return rs.open(keepKey);
}

// Equal dates are settled by the higher BianHao. Of the rows 5 and 8, both dated 2024-03-01, and
// row 9 without a date, row 8 is returned. Without a key or a borrow record, both texts stay
// empty.
NewestBorrow ToolStore::newestBorrow(const QVariant& bianHao, QString* error) const
{
    NewestBorrow out;
    if (!bianHao.isValid() || bianHao.isNull())
        return out;
    // Newest by date; rows without a date count as the oldest, on both engines.
    const QString select = Dialect(m_db).limitOne(
        QStringLiteral("SELECT JieYongRen, JieYongRiQi FROM C_B_JieYongJiLv WHERE SBBH = :SBBH "
                       "ORDER BY CASE WHEN JieYongRiQi IS NULL THEN 1 ELSE 0 END, JieYongRiQi DESC, BianHao DESC"));
    QSqlQuery q = Exec(m_db, select, {{QStringLiteral(":SBBH"), bianHao}});
    // The result is empty here as well, so only the error text tells a failed query from a tool
    // without borrowings.
    if (q.lastError().isValid()) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return out;
    }
    if (q.next()) {
        out.borrower = q.value(0).toString();
        const QDateTime date = ToDateTime(q.value(1));
        out.date = date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    return out;
}

bool ToolStore::deleteCurrentTool(RecordSet& rs, QString* error) const
{
    return ToolRegisters().deleteCurrentMaster(rs, error);
}

} // namespace tarvex

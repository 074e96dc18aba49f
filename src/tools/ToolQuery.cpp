/*
 * Searches the tool or fixture ledger, shows the result as a read-only list and describes its
 * printed sheet. ToolQueryList::run() passes the criteria to BuildToolQuery(), which returns the
 * SELECT text and its bound values; the sort order is added separately. ToolQueryColumns() serves
 * both the list and the sheet, so a change to its fields or their order affects both.
 */
#include "tools/ToolQuery.h"

#include "foundation/base/DateRange.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

} // namespace

// Each field must be a column name in the result of BuildToolQuery(), including the aliases
// Lk_ZhuangTai, Lk_ShiYongBuMen and SuoYongWeiZhi. The list is built once and shared by reference.
const QList<GridColumn>& ToolQueryColumns()
{
    static const QList<GridColumn> columns = ReadOnlyColumns({
        {.field = "ChuChangBianHao", .caption = "出厂编号"},
        {.field = "WuZhiBianHao", .caption = "设备编码"},
        {.field = "WuZhiMingCheng", .caption = "设备名称"},
        {.field = "XingHaoGuiGe", .caption = "型号规格"},
        {.field = "Lk_ZhuangTai", .caption = "设备状态"},
        {.field = "DengJiJingDu", .caption = "精度等级"},
        {.field = "ShengChanChangJia", .caption = "生产厂家"},
        {.field = "YouXiaoQi", .caption = "有效期", .kind = K::Date},
        {.field = "DanJia", .caption = "单价", .kind = K::Number},
        {.field = "Lk_ShiYongBuMen", .caption = "使用部门"},
        {.field = "ShiYongYiQi", .caption = "设备品牌"},
        {.field = "JianDingRiQi", .caption = "检定日期", .kind = K::Date},
        {.field = "JianDingZhouQi", .caption = "检定周期", .kind = K::Number},
        {.field = "XiaCiJianDingRiQi", .caption = "下次检定日期", .kind = K::Date},
        {.field = "MingCheng", .caption = "检定单位"},
        {.field = "BaoGuanRen", .caption = "保管人"},
        {.field = "SuoYongWeiZhi", .caption = "所用位置"},
        {.field = "JieYongRen", .caption = "借用人"},
        {.field = "JieYongRiQi", .caption = "借用日期", .kind = K::Date},
    });
    return columns;
}

// Builds the statement from the fixed joins plus one condition per criterion in use. The left
// joins keep a tool whose name, state, department, place or calibration unit has no matching row;
// those fields are then null. Values typed or chosen by the user travel as bindings, and only
// fixed column and parameter names are put into the text.
ToolQueryStatement BuildToolQuery(const QSqlDatabase& db, ToolType type, const ToolQueryCriteria& c)
{
    const Dialect dialect(db);
    QStringList own;
    // Each name gets the table as a prefix, because joined tables also have columns such as
    // BianHao and a bare name would be ambiguous. WuZhiMingCheng is not in this list: in the
    // ledger it holds the key used for the join, and the readable name is selected from
    // J_WuZhiMingCheng under the same field name.
    for (const char* column : {"BianHao",
                               "WuZhiBianHao",
                               "ZhuangTai",
                               "XingHaoGuiGe",
                               "DengJiJingDu",
                               "YouXiaoQi",
                               "ShengChanChangJia",
                               "GouRuRiQi",
                               "DanJia",
                               "ShuLiang",
                               "JianDingRiQi",
                               "JianDingZhouQi",
                               "JianDingBuMen",
                               "XiaCiJianDingRiQi",
                               "ShiYongBuMen",
                               "ShiYongYiQi",
                               "ZeRenRen",
                               "JianDingJiLu",
                               "BeiZhu",
                               "LuRuYuan",
                               "LuRuRiQi",
                               "BaoGuanRen",
                               "JieYongRen",
                               "JieYongRiQi",
                               "ChuChangBianHao"})
        own << QStringLiteral("D_BiaoZhunWuZhi.") + QString::fromLatin1(column);
    // The table has no SuoYongWeiZhi: "所用位置" shows the tool's location.
    QStringList lines = {
        QStringLiteral("SELECT ") + own.join(QStringLiteral(", ")) +
            QStringLiteral(", J_WuZhiMingCheng.WuZhiMingCheng, J_JianDingDanWei.MingCheng, "
                           "J_WuZhiZhuangTai.WuZhiZhuangTai AS Lk_ZhuangTai, "
                           "J_ShiYongBuMen.BuMenMingCheng AS Lk_ShiYongBuMen, "
                           "J_FangZhiDiDian.FangZhiDiDian AS SuoYongWeiZhi"),
        QStringLiteral("FROM (D_BiaoZhunWuZhi LEFT JOIN J_WuZhiMingCheng "
                       "ON D_BiaoZhunWuZhi.WuZhiMingCheng = J_WuZhiMingCheng.BianHao) "
                       "LEFT JOIN J_JianDingDanWei ON D_BiaoZhunWuZhi.JianDingBuMen = J_JianDingDanWei.BianHao"),
        QStringLiteral("LEFT JOIN J_WuZhiZhuangTai ON D_BiaoZhunWuZhi.ZhuangTai = J_WuZhiZhuangTai.BianHao "
                       "LEFT JOIN J_ShiYongBuMen ON D_BiaoZhunWuZhi.ShiYongBuMen = J_ShiYongBuMen.BuMenBianHao "
                       "LEFT JOIN J_FangZhiDiDian ON D_BiaoZhunWuZhi.FangZhiDiDian_ID = J_FangZhiDiDian.BianHao"),
        QStringLiteral("WHERE (TaiZhangType = %1)").arg(int(type)),
    };
    // The WHERE above is present in every case (TaiZhangType = 1 for tools, 2 for fixtures), so
    // each condition below can simply begin with "and". Bindings are added in the order in which
    // their parameters appear in the text; keep it so when adding a criterion.
    ToolQueryStatement out;
    // A ticked box with nothing chosen adds no condition; comparing with null would match no row
    // at all.
    const auto chosen = [](bool ticked, const QVariant& key) { return ticked && key.isValid() && !key.isNull(); };
    if (chosen(c.stateTicked, c.state)) {
        lines << QStringLiteral(" and (D_BiaoZhunWuZhi.ZhuangTai = :Str_ZhuangTai)");
        out.params << Binding{QStringLiteral(":Str_ZhuangTai"), c.state};
    }
    if (chosen(c.departmentTicked, c.department)) {
        lines << QStringLiteral(" and (D_BiaoZhunWuZhi.ShiYongBuMen = :Str_ShiYongBuMen)");
        out.params << Binding{QStringLiteral(":Str_ShiYongBuMen"), c.department};
    }
    // Adds a "contains" condition for a text field. Blank input is skipped and outer spaces are
    // dropped, so " ab " searches for "ab". The condition and the pattern belong together: one
    // comes from the dialect, the other from ContainsPattern().
    const auto text = [&](const QString& value, const char* column, const char* parameter) {
        if (value.trimmed().isEmpty())
            return;
        const QString mark = QLatin1Char(':') + QString::fromLatin1(parameter);
        lines << QStringLiteral(" and (%1)").arg(dialect.containsCondition(QString::fromLatin1(column), mark));
        out.params << Binding{mark, ContainsPattern(value.trimmed())};
    };
    text(c.name, "J_WuZhiMingCheng.WuZhiMingCheng", "Str_WuZhiMingCheng");
    text(c.code, "D_BiaoZhunWuZhi.WuZhiBianHao", "Str_WuZhiBianHao");
    text(c.unit, "J_JianDingDanWei.MingCheng", "JDDW");
    // Adds both limits of a date range, each inclusive. %1 occurs twice and is replaced in both
    // places, so the calibration range compares JianDingRiQi with :Time_JDRQ and with
    // :Time_JDRQ_End. Rows without a date drop out as soon as the range is used.
    const auto dates = [&](const QueryDateRange& range, const char* column, const char* start, const char* end) {
        if (!range.used)
            return;
        const QString s = QLatin1Char(':') + QString::fromLatin1(start);
        const QString e = QLatin1Char(':') + QString::fromLatin1(end);
        lines << QStringLiteral(" and (D_BiaoZhunWuZhi.%1 >= %2) and (D_BiaoZhunWuZhi.%1 <=%3)")
                     .arg(QString::fromLatin1(column), s, e);
        const DateRange days = DateRange::days(range.from, range.to);
        out.params << Binding{s, ToDbValue(db, days.start)} << Binding{e, ToDbValue(db, days.end)};
    };
    dates(c.calibrated, "JianDingRiQi", "Time_JDRQ", "Time_JDRQ_End");
    dates(c.purchased, "GouRuRiQi", "Time_GouRuRiQi_Start", "Time_GouRuRiQi_End");
    // The text carries no ORDER BY; run() sets it separately, which lets a title click change the
    // order without rebuilding the conditions.
    out.text = lines.join(QLatin1Char('\n'));
    return out;
}

SheetSettings ToolQuerySheet(const QString& countText, const QString& account, const QDateTime& now)
{
    QList<SheetColumn> columns = SheetColumnsFor(ToolQueryColumns(), SheetCellKind::Value);
    // Index 0 is ChuChangBianHao, the first entry of ToolQueryColumns(); putting another column
    // first would move this treatment to it. Only this function's own list is changed, not the
    // shared one.
    columns[0].kind = SheetCellKind::PlainText; // the apostrophe keeps codes such as 0012 as typed
    // Counted from A, the last of the 19 query columns falls on S, the letter passed at the end;
    // check it when columns are added or removed.
    SheetSettings s =
        ListSheet(QStringLiteral("工具查询"), QStringLiteral("F1"), 22, false, columns, QStringLiteral("S"));
    s.headerBold = false;
    SheetRow count;
    count.cells = {{QStringLiteral("A"), QStringLiteral("设备数量统计:") + countText + QStringLiteral("台")}};
    // Two rows follow the data: the count, printed as the caller passes it, and then the maker's
    // row with the account and the date taken from now.
    s.rowsAfterData = {
        count, MakerRow(account, QStringLiteral("G"), QStringLiteral("打印时间："), SheetDate(now.date(), false))};
    return s;
}

ToolQueryList::ToolQueryList(QSqlDatabase db, ToolType type, QObject* parent)
    : ToolListModel(std::move(db), parent), m_type(type)
{
    // The key BianHao must stay among the columns that BuildToolQuery() selects; orderBy() also
    // uses it as tie-break.
    setTable(QStringLiteral("D_BiaoZhunWuZhi"), QStringLiteral("BianHao"), KeyMode::Database);
    setReadOnly(true);
    setColumns(ToolQueryColumns());
    setDefaultOrder(QStringLiteral("WuZhiBianHao"));
}

// Replaces the statement and opens the list, returning false when it cannot be opened. m_hasRun is
// set before that, so it records the attempt and not its success.
bool ToolQueryList::run(const ToolQueryCriteria& criteria)
{
    m_hasRun = true;
    m_statement = BuildToolQuery(database(), m_type, criteria);
    // Must come before orderBy() is read below; otherwise the mark from the previous result would
    // still decide the order instead of the default WuZhiBianHao.
    clearSort();
    setQuery(m_statement.text, m_statement.params);
    setOrderBy(orderBy());
    return open();
}

} // namespace tarvex

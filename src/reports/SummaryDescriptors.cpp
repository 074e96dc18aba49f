/*
 * Builds the fixed set of summary windows as data. make() fills in what the windows share, three
 * builder functions then override and extend that for the printed cost summaries, the exported
 * record ledgers and the depreciation ledger, and SummaryDescriptors() joins the results into one
 * list on first use. Columns, footer cells, sort fields and conditions refer to view columns by
 * plain strings that the compiler cannot check, so renaming a field means changing it in each
 * place that mentions it.
 */
#include "reports/SummaryDescriptors.h"

namespace tarvex {

namespace {

using K = GridColumn::Kind;

// Field names are plain ASCII, while captions hold Chinese text and must be read as UTF-8. The
// cell keeps the default left alignment.
SummaryFooterCell text(const char* field, const char* text)
{
    return {QString::fromLatin1(field), SummaryFooterCell::Kind::Text, QString::fromUtf8(text)};
}

// The pattern keeps its %1 until the rows are known: with 12 rows "共 %1 条记录" reads "共 12 条记录".
SummaryFooterCell count(const char* field, const char* pattern)
{
    return {QString::fromLatin1(field), SummaryFooterCell::Kind::Count, QString::fromUtf8(pattern)};
}

// Carries no text, because the total itself fills the cell, and is right-aligned like the numbers
// above it.
SummaryFooterCell sum(const char* field)
{
    return {QString::fromLatin1(field), SummaryFooterCell::Kind::Sum, {}, Qt::AlignRight | Qt::AlignVCenter};
}

// Without a choices table the null pointers become null strings, which makes the criterion a plain
// text box instead of a drop-down.
SummaryTextCriterion criterion(const char* caption, const char* column, const char* choicesTable = nullptr,
                               const char* choicesColumn = nullptr)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(column), QString::fromLatin1(choicesTable),
            QString::fromLatin1(choicesColumn)};
}

// Sets the common starting point: BianHao as key, only rows with a positive BianHao, and the
// caption doubling as the command. What it leaves alone keeps the struct's defaults, namely the
// view as source, a year criterion, spreadsheet output and the title in D1. Callers assign their
// differences afterwards.
SummaryDescriptor make(const char* id, const char* windowClass, const char* caption, const char* view)
{
    SummaryDescriptor d;
    d.id = QString::fromLatin1(id);
    d.windowClass = QString::fromLatin1(windowClass);
    d.caption = QString::fromUtf8(caption);
    d.command = d.caption;
    d.view = QString::fromLatin1(view);
    d.keyColumn = QStringLiteral("BianHao");
    d.condition = QStringLiteral("BianHao > 0");
    return d;
}

// The cost summaries print; their footer totals the fees.
QList<SummaryDescriptor> costSummaries()
{
    SummaryDescriptor calibration =
        make("calibrationFees", "TBaoBiao_JianDingFeiYongHuiZong_Form", "检定费用汇总表", "v_JianDingJiLv");
    // Replaces the condition from make(), so the BianHao part has to be repeated. Records without
    // a fee drop out and are not counted in the footer either.
    calibration.condition = QStringLiteral("BianHao > 0 AND JianDingFeiYong > 0");
    calibration.dateColumn = QStringLiteral("JianDingRiQi");
    calibration.text = criterion("检定单位", "JianDingDanWei", "J_JianDingDanWei", "MingCheng");
    // Keeps the records of one instrument together, oldest first.
    calibration.order = {QStringLiteral("SheBeiBianHao"), QStringLiteral("JianDingRiQi")};
    calibration.columns = ReadOnlyColumns({{.field = "SheBeiBianHao", .caption = "统一编号"},
                                           {.field = "SheBeiMingCheng", .caption = "仪器名称"},
                                           {.field = "JianDingRiQi", .caption = "检定日期", .kind = K::Date},
                                           {.field = "JianDingDanWei", .caption = "检定单位"},
                                           {.field = "JianDingFeiYong", .caption = "检定费(元)", .kind = K::Money},
                                           {.field = "BeiZhu", .caption = "备注"}});
    // Each cell names the list column it sits under, so these fields must also appear in the
    // columns above.
    calibration.footer = {text("SheBeiBianHao", "合计"), count("SheBeiMingCheng", "共 %1 条记录"),
                          sum("JianDingFeiYong")};
    calibration.output = SummaryOutput::Report;
    calibration.report.title = QStringLiteral("测量仪器检定费用汇总表");
    // Seven widths for the line number and six columns. They add up to 190 mm, just what A4
    // portrait leaves between margins of 10 mm.
    calibration.report.widths = {10, 28, 32, 22, 50, 22, 26};

    SummaryDescriptor repair =
        make("repairFees", "TBaoBiao_WeiXiuFeiYongHuiZong_Form", "维修费用汇总表", "v_WeiXiuJiLv");
    repair.condition = QStringLiteral("BianHao > 0 AND WeiXiuFeiYong > 0");
    repair.dateColumn = QStringLiteral("WeiXiuRiQi");
    // No choices table here, so the repair unit is typed freely.
    repair.text = criterion("维修单位", "WeiXiuDanWei");
    repair.order = {QStringLiteral("SheBeiBianHao"), QStringLiteral("WeiXiuRiQi")};
    repair.columns = ReadOnlyColumns({{.field = "SheBeiBianHao", .caption = "统一编号"},
                                      {.field = "SheBeiMingCheng", .caption = "仪器名称"},
                                      {.field = "WeiXiuRiQi", .caption = "维修日期", .kind = K::Date},
                                      {.field = "WeiXiuDanWei", .caption = "维修单位"},
                                      {.field = "WeiXiuNeiRong", .caption = "维修内容"},
                                      {.field = "WeiXiuFeiYong", .caption = "维修费(元)", .kind = K::Money},
                                      {.field = "BeiZhu", .caption = "备注"}});
    // The sum stands under the fee column, which the condition above limits to amounts greater
    // than zero.
    repair.footer = {text("SheBeiBianHao", "合计"), count("SheBeiMingCheng", "共 %1 条记录"), sum("WeiXiuFeiYong")};
    repair.output = SummaryOutput::Report;
    repair.report.title = QStringLiteral("测量仪器维修费用汇总表");
    repair.report.widths = {12, 26, 32, 24, 34, 40, 22, 24};

    SummaryDescriptor usage =
        make("usageFees", "TBaoBiao_ShiYongFeiYongHuiZong_Form", "使用费用汇总表", "v_JieYongJiLv");
    // One row per using unit; the year only names the printed report.
    usage.keyColumn = QStringLiteral("JieYongBuMen");
    // Rows with a null unit are dropped too, since an SQL comparison with null is never true. The
    // BianHao condition from make() is replaced as a whole, just as the key is.
    usage.condition = QStringLiteral("JieYongBuMen <> ''");
    usage.text = criterion("使用单位", "JieYongBuMen", "J_ShiYongBuMen", "BuMenMingCheng");
    usage.order = {QStringLiteral("JieYongBuMen")};
    usage.columns = ReadOnlyColumns({{.field = "JieYongBuMen", .caption = "使用单位（项目部）名称"},
                                     {.field = "QZY", .caption = "全站仪", .kind = K::Number},
                                     {.field = "JWY", .caption = "经纬仪", .kind = K::Number},
                                     {.field = "SZY", .caption = "水准仪", .kind = K::Number},
                                     {.field = "QT", .caption = "其他", .kind = K::Number}});
    // The four instrument counts are totalled separately, each under its own column.
    usage.footer = {text("JieYongBuMen", "合    计"), sum("QZY"), sum("JWY"), sum("SZY"), sum("QT")};
    usage.output = SummaryOutput::Report;
    usage.report.title = QStringLiteral("测量仪器使用费汇总表");
    usage.report.organisationFirst = true;
    // The line number, the unit, then each count column of the three periods.
    usage.report.widths = {10, 48, 16};
    // Four count columns for each of three periods make twelve at 16 mm, or 192 mm; with 10 and 48
    // mm in front the table is 250 mm wide, too much for A4 portrait.
    usage.report.landscape = true;
    // The four count columns are repeated under each of these headings, in this order; adding a
    // period widens the table by another 64 mm.
    usage.report.periodGroups = {QStringLiteral("本季度"), QStringLiteral("本年累计"), QStringLiteral("本年截至上期")};
    // Spaced like the label in the grid's footer, in place of the default caption.
    usage.report.totalCaption = QStringLiteral("合    计");

    return {calibration, repair, usage};
}

// The record summary ledgers export; their footer counts the rows under "设备名称".
QList<SummaryDescriptor> recordLedgers()
{
    // Reads the same view as the calibration fee summary but keeps the condition from make(), so
    // calibrations without a fee are listed here as well.
    SummaryDescriptor calibration =
        make("calibrationLedger", "TBaoBiao_JianDingJiLuHuiZong_Form", "仪器设备检定汇总台账", "v_JianDingJiLv");
    calibration.dateColumn = QStringLiteral("JianDingRiQi");
    calibration.text = criterion("检定单位", "JianDingDanWei", "J_JianDingDanWei", "MingCheng");
    // The list is sorted by SheBeiBianHao although it does not show it; with selectFields empty
    // the view's columns are all read.
    calibration.order = {QStringLiteral("SheBeiBianHao"), QStringLiteral("JianDingRiQi")};
    calibration.columns = ReadOnlyColumns({{.field = "SheBeiMingCheng", .caption = "设备名称"},
                                           {.field = "XingHaoGuiGe", .caption = "型号规格"},
                                           {.field = "ChuChangBianHao", .caption = "出厂编号"},
                                           {.field = "JianDingRiQi", .caption = "检定日期", .kind = K::Date},
                                           {.field = "JianDingDanWei", .caption = "检定单位"},
                                           {.field = "JianDingJieGuo", .caption = "检定结果"},
                                           {.field = "JianDingJieLun", .caption = "检定结论"},
                                           {.field = "ZhengShuBianHao", .caption = "检定证书编号"},
                                           {.field = "JianDingFeiYong", .caption = "检定费(元)", .kind = K::Money},
                                           {.field = "JianDingRen", .caption = "检定/校准人"},
                                           {.field = "BeiZhu", .caption = "备注"}});
    // The menu command is worded differently from the window caption, so the copy made by make()
    // is overwritten.
    calibration.command = QStringLiteral("检定记录汇总台账");
    // K is the eleventh sheet column, matching the eleven list columns. Adding or removing a
    // column means moving this letter too.
    calibration.borderLastColumn = QStringLiteral("K");

    // This view's name differs from the one behind the usage fee summary only in its last letter.
    // The two are not interchangeable: here a row is a single loan with its dates, there it is a
    // using unit with its counts.
    SummaryDescriptor usage =
        make("usageLedger", "TBaoBiao_JieYongJiLvHuiZong_Form", "仪器设备使用汇总台帐", "v_JieYongJiLu");
    usage.dateColumn = QStringLiteral("JieYongRiQi");
    usage.text = criterion("使用部门", "JieYongBuMen");
    // Many loans can share a date; the key that follows the listed order, BianHao, then settles
    // their sequence.
    usage.order = {QStringLiteral("JieYongRiQi")};
    usage.columns = ReadOnlyColumns({{.field = "GuZiBianHao", .caption = "固资编号"},
                                     {.field = "SheBeiMingCheng", .caption = "设备名称"},
                                     {.field = "XingHaoGuiGe", .caption = "规格型号"},
                                     {.field = "ChuChangBianHao", .caption = "出厂编号"},
                                     {.field = "JieYongRiQi", .caption = "借出日期", .kind = K::Date},
                                     {.field = "JieYongRen", .caption = "使用人"},
                                     {.field = "ZhuangTai", .caption = "使用状况"},
                                     {.field = "JieYongBuMen", .caption = "使用部门"},
                                     {.field = "GuiHuanRiQi", .caption = "归还日期", .kind = K::Date},
                                     {.field = "GuiHuanRen", .caption = "归还人"},
                                     {.field = "GuiHuanZhuangKuang", .caption = "归还状况"},
                                     {.field = "GuiHuanYanShouRen", .caption = "验收人"},
                                     {.field = "BeiZhu", .caption = "备注"}});
    usage.command = QStringLiteral("使用记录汇总台帐");
    // Thirteen columns, so the borders end at M.
    usage.borderLastColumn = QStringLiteral("M");

    SummaryDescriptor repair =
        make("repairLedger", "TBaoBiao_WeiXiuJiLvHuiZong_Form", "仪器设备维修汇总台帐", "v_WeiXiuJiLv");
    repair.dateColumn = QStringLiteral("WeiXiuRiQi");
    repair.text = criterion("维修单位", "WeiXiuDanWei");
    repair.order = {QStringLiteral("SheBeiBianHao"), QStringLiteral("WeiXiuRiQi")};
    repair.columns = ReadOnlyColumns({{.field = "SheBeiMingCheng", .caption = "设备名称"},
                                      {.field = "XingHaoGuiGe", .caption = "规格型号"},
                                      {.field = "ChuChangBianHao", .caption = "出厂编号"},
                                      {.field = "WeiXiuRiQi", .caption = "维修日期", .kind = K::Date},
                                      {.field = "SunHuaiYuanYin", .caption = "损坏原因"},
                                      {.field = "WeiXiuNeiRong", .caption = "维修项目"},
                                      {.field = "ShiYongBuMen", .caption = "使用部门"},
                                      {.field = "ShiYongRen", .caption = "使用人"},
                                      {.field = "WeiXiuDanWei", .caption = "维修单位"},
                                      {.field = "WeiXiuFeiYong", .caption = "维修费用(元)", .kind = K::Money},
                                      {.field = "WeiXiuJieGuo", .caption = "维修结果"},
                                      {.field = "WeiXiuCiShu", .caption = "维修次数", .kind = K::Number},
                                      {.field = "BeiZhu", .caption = "备注"}});
    repair.command = QStringLiteral("维修记录汇总台帐");
    // Also thirteen columns, ending at M.
    repair.borderLastColumn = QStringLiteral("M");

    SummaryDescriptor maintenance =
        make("maintenanceLedger", "TBaoBiao_BaoYangJiLuHuiZong_Form", "仪器设备保养汇总台帐", "v_BaoYangJiLu");
    maintenance.dateColumn = QStringLiteral("BaoYangRiQi");
    maintenance.text = criterion("设备名称", "SheBeiMingCheng", "J_SheBeiMingCheng", "SheBeiMingCheng");
    maintenance.order = {QStringLiteral("BaoYangRiQi")};
    // Must name the same field as the first column below. The number comes from the row's place in
    // the list, so it changes with the criteria.
    maintenance.rowNumberField = QStringLiteral("RowNo");
    maintenance.columns = ReadOnlyColumns({{.field = "RowNo", .caption = "序号", .kind = K::Number},
                                           {.field = "SheBeiMingCheng", .caption = "设备名称"},
                                           {.field = "XingHaoGuiGe", .caption = "规格型号"},
                                           {.field = "ChuChangBianHao", .caption = "出厂编号"},
                                           {.field = "BaoYangRiQi", .caption = "保养日期", .kind = K::Date},
                                           {.field = "BaoYangNeiRong", .caption = "维护保养内容"},
                                           {.field = "BaoYangRen", .caption = "维护保养人"},
                                           {.field = "YanShouRen", .caption = "验收人"},
                                           {.field = "BeiZhu", .caption = "备注"}});
    maintenance.command = QStringLiteral("保养记录汇总台帐");
    // This list has fewer columns than the other ledgers, and its title starts one cell further
    // left than the default D1.
    maintenance.titleCell = QStringLiteral("C1");
    maintenance.borderLastColumn = QStringLiteral("I");

    // The list holds copies, so the loop has to work on its elements by reference; changing the
    // local descriptors after this point would have no effect. One footer serves all four because
    // each of them shows SheBeiMingCheng.
    QList<SummaryDescriptor> ledgers = {calibration, usage, repair, maintenance};
    for (SummaryDescriptor& d : ledgers)
        d.footer = {count("SheBeiMingCheng", "共 %1 条记录")};
    return ledgers;
}

// The instruments as fixed assets, depreciated to a calculation date.
SummaryDescriptor depreciationLedger()
{
    SummaryDescriptor d =
        make("depreciation", "TBaoBiao_GuDingZhiChanZheJiuTaiZhang_Form", "固定资产折旧台帐", "v_YiQiSheBei");
    // Sends the rows through DepreciationList, which computes the Cal fields that the view does
    // not supply.
    d.source = SummarySource::Depreciation;
    // A calculation date takes the place of the year and its range. dateColumn stays empty, so
    // instruments are not filtered by date.
    d.yearCriterion = false;
    d.text = criterion("设备名称", "SheBeiMingCheng", "J_SheBeiMingCheng", "SheBeiMingCheng");
    d.order = {QStringLiteral("SheBeiMingCheng")};
    // Only the instrument's own columns: both engines then leave out the view's joins to the latest records.
    d.selectFields = {QStringLiteral("BianHao"), QStringLiteral("SheBeiMingCheng"), QStringLiteral("GouRuRiQi"),
                      QStringLiteral("DanJia"), QStringLiteral("ZheJiuNianXian")};
    // RowNo and the four Cal fields are absent from selectFields because DepreciationList::value()
    // provides them, and their names must match the ones it tests. The other four are read from
    // the view; BianHao is read as the key but not shown.
    d.columns = ReadOnlyColumns({{.field = "RowNo", .caption = "序号", .kind = K::Number},
                                 {.field = "SheBeiMingCheng", .caption = "资产名称"},
                                 {.field = "GouRuRiQi", .caption = "购置日期", .kind = K::Date},
                                 {.field = "DanJia", .caption = "资产原值(元)", .kind = K::Money},
                                 {.field = "ZheJiuNianXian", .caption = "折旧年限(年)", .kind = K::Number},
                                 {.field = "CalCanZhi", .caption = "残值(元)", .kind = K::Money},
                                 {.field = "CalYueZheJiu", .caption = "月折旧(元)", .kind = K::Money},
                                 {.field = "CalLeiJiZheJiu", .caption = "累计折旧(元)", .kind = K::Money},
                                 {.field = "CalJinZhi", .caption = "资产净值(元)", .kind = K::Money}});
    // An instrument without a purchase date is included in the count but adds nothing to the net
    // total.
    d.footer = {text("RowNo", "合计"), count("SheBeiMingCheng", "共 %1 条记录"), sum("CalJinZhi")};
    d.titleCell = QStringLiteral("C1");
    // Nine columns with the row number, hence I.
    d.borderLastColumn = QStringLiteral("I");
    return d;
}

} // namespace

const QList<SummaryDescriptor>& SummaryDescriptors()
{
    // Built on the first call and unchanged afterwards, so references and pointers into the list
    // stay valid while the program runs. C++ guarantees that the initialisation happens once even
    // if several threads arrive together.
    static const QList<SummaryDescriptor> all = costSummaries() + recordLedgers() + QList{depreciationLedger()};
    return all;
}

// Takes either name, so a caller that knows only a window class finds its descriptor as well. The
// comparison is exact, including case, and the first match wins; null means that neither name is
// known. The pointer refers into the shared list, so the caller must not delete it.
const SummaryDescriptor* FindSummaryDescriptor(const QString& idOrWindowClass)
{
    // Iterates over the shared list by reference; a copy here would leave the returned pointer
    // dangling.
    for (const SummaryDescriptor& d : SummaryDescriptors())
        if (d.id == idOrWindowClass || d.windowClass == idOrWindowClass)
            return &d;
    return nullptr;
}

} // namespace tarvex

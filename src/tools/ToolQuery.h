#pragma once

#include "foundation/sheets/Spreadsheet.h"
#include "ledger/InstrumentQuery.h"
#include "tools/ToolKinds.h"
#include "tools/ToolListModel.h"

namespace tarvex {

// The criteria of the tools and fixtures queries. Texts count when not empty
// after trimming and match anywhere in the value; a ticked state or
// department counts only with a chosen entry (its key).
struct ToolQueryCriteria
{
    QString name; // 设备名称: J_WuZhiMingCheng.WuZhiMingCheng
    QString code; // 设备编码: WuZhiBianHao
    QString unit; // 检定单位: J_JianDingDanWei.MingCheng
    bool stateTicked = false;
    QVariant state; // J_WuZhiZhuangTai.BianHao
    bool departmentTicked = false;
    QVariant department;       // J_ShiYongBuMen.BuMenBianHao
    QueryDateRange calibrated; // 检定日期: first day 00:00:00 to last day 23:59:59
    QueryDateRange purchased;  // 购入日期: the same
};

struct ToolQueryStatement
{
    QString text; // without ORDER BY
    QList<Binding> params;
};

// The 19 columns of the result grid DBG_BZWZ (A to S of the sheet).
const QList<GridColumn>& ToolQueryColumns();

// The statement for the criteria: the outer joins, the type condition, then
// the conditions in the window's order.
ToolQueryStatement BuildToolQuery(const QSqlDatabase& db, ToolType type, const ToolQueryCriteria& criteria);

// The list sheet of the query: F1 = "工具查询" (size 22), the header not bold,
// the first column as text and the others as they come, borders from A3 to S,
// then A = "设备数量统计:" + count + "台", then the maker with "打印时间："
// + now as yyyy-m-d in G.
SheetSettings ToolQuerySheet(const QString& countText, const QString& account, const QDateTime& now);

// The grid's model of a query window.
class ToolQueryList : public ToolListModel
{
    Q_OBJECT
public:
    ToolQueryList(QSqlDatabase db, ToolType type, QObject* parent = nullptr);

    // Runs the criteria (the sort mark is cleared). False with lastError().
    bool run(const ToolQueryCriteria& criteria);
    const ToolQueryStatement& statement() const { return m_statement; }
    bool hasRun() const { return m_hasRun; }

private:
    ToolType m_type;
    ToolQueryStatement m_statement;
    bool m_hasRun = false;
};

} // namespace tarvex

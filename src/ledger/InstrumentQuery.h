#pragma once

#include "foundation/sheets/Spreadsheet.h"
#include "ledger/LedgerStore.h"

#include <QDate>

namespace tarvex {

// A date criterion, used only while ticked.
struct QueryDateRange
{
    bool used = false;
    QDate from;
    QDate to;
};

// The criteria of "仪器设备查询". A text counts when its trimmed text is not
// empty; it is then matched as typed, anywhere in the column, without regard
// to letter case.
struct InstrumentQueryCriteria
{
    QString code;                   // 统一编号: SheBeiBianHao
    QString serialNumber;           // 出厂编号: ChuChangBianHao
    QString assetNumber;            // 固资编号: GuZiBianHao
    QString name;                   // 仪器名称: SheBeiMingCheng
    QString brand;                  // 仪器品牌: SheBeiPinPai
    QString grade;                  // 仪器等级: SheBeiDengJi
    QString department;             // 使用部门: JieYongBuMen
    QString state;                  // 仪器状态: SheBeiZhuangTai
    int categoryId = 0;             // 仪器类别 (J_YiQiType.ID) with every category below it; 0: any
    QueryDateRange purchased;       // 购入日期: both days at 00:00
    QueryDateRange calibrated;      // 检定日期: first day 00:00:00 to last day 23:59:59
    QueryDateRange nextCalibration; // 下次检定: as 检定日期
};

// The query text as the window keeps it: without ORDER BY (ending in a space),
// so that it can be rerun in another order, and its bound values.
struct InstrumentQueryStatement
{
    QString keptText;  // "SELECT * FROM v_YiQiSheBei " + the WHERE clause + " "
    QString whereText; // "WHERE (BianHao >= 1)" and the conditions, one a line
    // The same rows from the instruments' table alone (the view's columns that are
    // stored there), for reading keys and counting; empty when a condition needs a
    // column the view looks up in the latest records (使用单位, 检定日期).
    QString keyText;
    QList<Binding> params;
    bool scansEveryRow = false; // a text or date condition: the matches are sorted, not sought along the codes
    // A part of a serial or asset number, nearly all distinct, matches few rows:
    // even the list's first page sorts them rather than walk the codes to find them.
    bool matchesFew = false;

    // The text as first run: in code order.
    QString text() const { return keptText + QStringLiteral(" ORDER BY SheBeiBianHao"); }
};

struct QueryTotals
{
    qint64 count = 0;
    double sum = 0; // of DanJia
};

// The 28 columns of the result grid DBGridEh_YQ_Query (A to AB of the sheet).
const QList<GridColumn>& InstrumentQueryColumns();
// The column of "原值(元)" (DanJia), kept numeric in the sheet.
inline constexpr int kQueryMoneyColumn = 9;
// Whether a click on the column's title sorts by it.
bool IsQuerySortable(const QString& field);

bool IsCriterionFilled(const QString& text);

// The category's ID followed by the IDs of every category below it, depth
// first (any number). Empty with error set when no category has that ID.
QList<int> InstrumentCategoryIDs(const QSqlDatabase& db, int categoryId, QString* error);

// The statement for the criteria, conditions in the window's order. False
// with error when the category cannot be found.
bool BuildInstrumentQuery(const QSqlDatabase& db, const InstrumentQueryCriteria& criteria,
                          InstrumentQueryStatement* out, QString* error);

// The ORDER BY list of the marks: each marked sortable column of the grid in
// marking order followed by ", " or " DESC , ", the last two characters
// removed; "SheBeiBianHao" without marks.
QString QueryOrderBy(const LedgerSortMarks& marks);
// The order the list is read in: the marks' order with BianHao as tie-break,
// so that equal codes keep one order in the grid, the sheet and the labels.
QString QueryReadOrder(const LedgerSortMarks& marks);
// The same for the statement's result. In code order after a text or date
// condition the matches are sorted rather than read along the code index
// (see the .cpp); the order is the same.
QString QueryReadOrder(const LedgerSortMarks& marks, const InstrumentQueryStatement& statement);

// The number of rows and the total of DanJia over the statement's rows: the
// statement (one row of two columns), and the reading of its row.
QString QueryTotalsSelect(const InstrumentQueryStatement& statement);
bool QueryTotalsFrom(const QVariantList& values, QueryTotals* out);
bool ReadQueryTotals(const QSqlDatabase& db, const InstrumentQueryStatement& statement, QueryTotals* out,
                     QString* error);

// The statement's rows with the category's name as Lookup_YiQiType: the list
// behind the grid and the sheet.
QString QueryListSelect(const InstrumentQueryStatement& statement);

// Every row of the result in `order` (QueryReadOrder), forward only so that a
// long result is read as it goes: the grid's fields, or only `fields` when
// given (names from the program's own lists). False with error on failure.
bool OpenQueryRows(const QSqlDatabase& db, const InstrumentQueryStatement& statement, const QString& order,
                   QSqlQuery* query, QString* error, const QStringList& fields = {});

// "0,000.00": a digit in every position, so 123.45 is "0,123.45" and 0 is "0,000.00".
QString FormatQueryTotal(double value);
// The grid's "#,#00.00": 5 is "05.00", 1234.5 is "1,234.50".
QString FormatGridMoney(double value);

// The list sheet of the query: the grid's captions, DanJia numeric, the count
// and the total below the data, the maker and the time of printing.
SheetSettings QuerySheetSettings(const QueryTotals& totals, const QString& account, const QDateTime& now);

// The grid's model: the result read page by page as the grid shows it, the
// titles with their sort marks, "原值(元)" as "#,#00.00".
class InstrumentQueryList : public LedgerListModel
{
    Q_OBJECT
public:
    explicit InstrumentQueryList(QSqlDatabase db, QObject* parent = nullptr);

    // Runs the criteria in code order (the marks are cleared) and reads the
    // totals. False with queryError() when the query fails; the list is empty then.
    bool run(const InstrumentQueryCriteria& criteria);
    // Reruns the kept text in the order of the marks; the current instrument stays current.
    bool resort();

    bool hasRun() const { return m_hasRun; }
    const InstrumentQueryStatement& statement() const { return m_statement; }
    const QueryTotals& totals() const { return m_totals; }
    QString countText() const { return QString::number(m_totals.count); }
    QString sumText() const { return FormatQueryTotal(m_totals.sum); }
    QString queryError() const { return m_queryError; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool reopen(const QVariant& keepKey);

    InstrumentQueryStatement m_statement;
    QueryTotals m_totals;
    QString m_queryError;
    bool m_hasRun = false;
};

} // namespace tarvex

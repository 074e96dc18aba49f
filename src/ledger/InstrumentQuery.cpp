#include "ledger/InstrumentQuery.h"

#include "documents/CatalogPacks.h"
#include "documents/CatalogTree.h"
#include "foundation/base/DateRange.h"
#include "foundation/schema/SchemaModel.h"

#include <cmath>

namespace tarvex {

namespace {

using K = GridColumn::Kind;

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// Digits of a non-negative whole number with a comma every three, padded with
// zeros to at least `minDigits` digits.
QString groupedDigits(qint64 whole, int minDigits)
{
    QString digits = QString::number(whole);
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), QLatin1Char('0')) + digits;
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString formatMoney(double value, int minDigits)
{
    if (!std::isfinite(value))
        return {};
    const qint64 cents = std::llround(std::fabs(value) * 100.0);
    const QString text = groupedDigits(cents / 100, minDigits) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    // A value that rounds to zero shows no sign.
    return value < 0 && cents > 0 ? QLatin1Char('-') + text : text;
}

} // namespace

const QList<GridColumn>& InstrumentQueryColumns()
{
    static const QList<GridColumn> columns = ReadOnlyColumns({
        {.field = "SheBeiBianHao", .caption = "统一编号"},
        {.field = "GuZiBianHao", .caption = "固资编号"},
        {.field = "SheBeiMingCheng", .caption = "仪器名称"},
        {.field = "SheBeiPinPai", .caption = "仪器品牌"},
        {.field = "ChuChangBianHao", .caption = "出厂编号"},
        {.field = "XingHaoGuiGe", .caption = "型号规格"},
        {.field = "JingDu", .caption = "仪器精度"},
        {.field = "SheBeiDengJi", .caption = "仪器等级"},
        {.field = "ShengChanRiQi", .caption = "出厂日期", .kind = K::Date},
        {.field = "DanJia", .caption = "原值(元)", .kind = K::Money},
        {.field = "GouRuRiQi", .caption = "购买日期", .kind = K::Date},
        {.field = "ShengChanChangJia", .caption = "生产厂家"},
        {.field = "Lookup_YiQiType", .caption = "仪器类别"},
        {.field = "SheBeiZhuangTai", .caption = "仪器状态"},
        {.field = "CunFanWeiZi", .caption = "存放位置"},
        {.field = "PeiShuDanWei", .caption = "管理部门"},
        {.field = "JieYongBuMen", .caption = "使用部门"},
        {.field = "JieYongRen", .caption = "借用人"},
        {.field = "JieYongRiQi", .caption = "借用日期", .kind = K::Date},
        {.field = "JieYongLinkmanTel", .caption = "联系电话"},
        {.field = "JianDingZhouQi", .caption = "检定周期(月)", .kind = K::Number},
        {.field = "JianDingRiQi", .caption = "检定日期", .kind = K::Date},
        {.field = "XiaCiJianDingRiQi", .caption = "下次检定日期", .kind = K::Date},
        {.field = "ZhengShuBianHao", .caption = "检定证书编号"},
        {.field = "JianDingDanWei", .caption = "检定单位"},
        {.field = "JianDingJieGuo", .caption = "检定结果"},
        {.field = "JianDingJieLun", .caption = "检定结论"},
        {.field = "JianDingRen", .caption = "检定人"},
    });
    return columns;
}

bool IsQuerySortable(const QString& field)
{
    static const QStringList sortable = {
        latin("SheBeiBianHao"), latin("SheBeiMingCheng"), latin("ChuChangBianHao"), latin("XingHaoGuiGe"),
        latin("JingDu"),        latin("ShengChanRiQi"),   latin("DanJia"),          latin("ShengChanChangJia"),
        latin("CunFanWeiZi")};
    return sortable.contains(field, Qt::CaseInsensitive);
}

bool IsCriterionFilled(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QList<int> InstrumentCategoryIDs(const QSqlDatabase& db, int categoryId, QString* error)
{
    QString readError;
    const QVariant found = ScalarValue(db, QStringLiteral("SELECT COUNT(*) FROM J_YiQiType WHERE ID = :ID"),
                                       {{QStringLiteral(":ID"), categoryId}}, &readError);
    if (!readError.isEmpty() || found.toInt() == 0) {
        if (error)
            *error = readError.isEmpty() ? QStringLiteral("没有编号为 %1 的仪器类别。").arg(categoryId) : readError;
        return {};
    }
    const TCatalogInstance& tree = CatalogInstances::InstrumentCategories();
    QList<int> ids = LoadSubtreeIDs(db, tree.CatalogTable, tree.Fields, categoryId, &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return {};
    }
    return ids;
}

namespace {

// The view's columns that the instruments' table holds, under the view's names.
QString instrumentColumnsSelect()
{
    static const QStringList looked = {latin("XiaCiJianDingRiQi"), latin("JianDingDanWei"), latin("JianDingRiQi"),
                                       latin("JianDingJieGuo"),    latin("JianDingJieLun"), latin("ZhengShuBianHao"),
                                       latin("JianDingFeiYong"),   latin("JieYongRen"),     latin("JieYongRiQi"),
                                       latin("DueJianDingRiQi"),   latin("DueHeChaRiQi")};
    QStringList columns;
    for (const ColumnDef& c : findTable(latin("D_YiQiSheBei"))->columns)
        if (c.type != ColType::Blob && !looked.contains(latin(c.name), Qt::CaseInsensitive))
            columns << QStringLiteral("d.") + latin(c.name);
    columns << latin("d.DueJianDingRiQi AS XiaCiJianDingRiQi") << latin("d.DueHeChaRiQi AS XiaCiHeChaRiQi");
    return QStringLiteral("SELECT %1 FROM D_YiQiSheBei d").arg(columns.join(QStringLiteral(", ")));
}

// Names, brands, grades and states are few beside the instruments: a few
// hundred kinds among a million. A criterion on one of them tests each
// distinct value, found one index probe at a time, and reads the matching rows
// from that column's index (with key, price and code: counted, totalled and
// paged from it alone); testing every instrument's value reads the whole
// table or a whole index.
constexpr int kFewValues = 2000;

// Each has an index led by it, with key, price and code (D_YiQiSheBei's declaration).
bool walksDistinctValues(const QString& column)
{
    static const QStringList columns = {latin("SheBeiMingCheng"), latin("SheBeiPinPai"), latin("SheBeiDengJi"),
                                        latin("SheBeiZhuangTai")};
    return columns.contains(column);
}

// Column names come from the list above, never from typed text.
QString distinctValuesWalk(const QString& column, const QString& bound)
{
    return QStringLiteral("WITH RECURSIVE dv(v, i) AS (SELECT MIN(%1), 1 FROM D_YiQiSheBei UNION ALL "
                          "SELECT (SELECT MIN(%1) FROM D_YiQiSheBei WHERE %1 > dv.v), "
                          "dv.i + 1 FROM dv WHERE dv.v IS NOT NULL%2) ")
        .arg(column, bound);
}

bool fewDistinctValues(const QSqlDatabase& db, const QString& column)
{
    QString error;
    const QVariant seen = ScalarValue(db,
                                      distinctValuesWalk(column, QStringLiteral(" AND dv.i <= %1").arg(kFewValues)) +
                                          QStringLiteral("SELECT COUNT(*) FROM dv WHERE v IS NOT NULL"),
                                      {}, &error);
    return error.isEmpty() && seen.isValid() && seen.toInt() <= kFewValues;
}

// The values matching the pattern, read afresh by every statement that holds
// it, so that a value stored since the query ran is found as a row with it would be.
QString amongMatchingValues(const Dialect& dialect, Engine engine, const QString& column, const QString& mark,
                            const QString& value)
{
    const QString values = distinctValuesWalk(column, QString()) + QStringLiteral("SELECT v FROM dv WHERE ") +
                           dialect.containsCondition(QStringLiteral("v"), mark, value);
    // PostgreSQL seeks an index for "= ANY" of an array, not for IN of a sub-select.
    return engine == Engine::PostgreSQL ? QStringLiteral("%1 = ANY(ARRAY(%2))").arg(column, values)
                                        : QStringLiteral("%1 IN (%2)").arg(column, values);
}

} // namespace

bool BuildInstrumentQuery(const QSqlDatabase& db, const InstrumentQueryCriteria& c, InstrumentQueryStatement* out,
                          QString* error)
{
    *out = {};
    const Dialect dialect(db);
    QStringList lines = {QStringLiteral("WHERE (BianHao >= 1)")};
    QList<Binding> params;
    // Outside text is always bound: the pattern is the text as typed (taken
    // literally) between two %.
    const auto text = [&](const QString& value, const char* column, const char* parameter) {
        if (!IsCriterionFilled(value))
            return;
        const QString mark = QLatin1Char(':') + latin(parameter);
        const QString name = latin(column);
        lines << QStringLiteral(" and (%1)")
                     .arg(walksDistinctValues(name) && fewDistinctValues(db, name)
                              ? amongMatchingValues(dialect, EngineOf(db), name, mark, value)
                              : dialect.containsCondition(name, mark, value));
        params << Binding{mark, ContainsPattern(value)};
        // Matches are sorted rather than sought along the codes, found by an index or not.
        out->scansEveryRow = true;
    };
    const auto dates = [&](const QueryDateRange& range, const char* column, const char* parameter, bool wholeLastDay) {
        if (!range.used)
            return;
        const QString start = QStringLiteral(":Time_%1_Start").arg(latin(parameter));
        const QString end = QStringLiteral(":Time_%1_End").arg(latin(parameter));
        lines << QStringLiteral(" and (%1 >= %2) AND (%1 <= %3)").arg(latin(column), start, end);
        const DateRange days =
            wholeLastDay ? DateRange::days(range.from, range.to) : DateRange::midnights(range.from, range.to);
        params << Binding{start, days.start} << Binding{end, days.end};
        out->scansEveryRow = true;
    };

    text(c.state, "SheBeiZhuangTai", "Str_SheBeiZhuangTai");
    if (c.categoryId != 0) {
        const QList<int> ids = InstrumentCategoryIDs(db, c.categoryId, error);
        if (ids.isEmpty())
            return false;
        // Integers read from the category table, never typed text.
        lines << QStringLiteral(" and (CatalogID in (%1))").arg(JoinIDs(ids));
    }
    text(c.department, "JieYongBuMen", "Str_ShiYouBuMen");
    dates(c.purchased, "GouRuRiQi", "GouRuRiQi", false);
    dates(c.calibrated, "JianDingRiQi", "JianDingRiQi", true);
    dates(c.nextCalibration, "XiaCiJianDingRiQi", "XiaCiJianDingRiQi", true);
    text(c.brand, "SheBeiPinPai", "Str_SheBeiPinPai");
    text(c.name, "SheBeiMingCheng", "Str_SheBeiMingCheng");
    text(c.grade, "SheBeiDengJi", "SheBeiDengJi");
    text(c.serialNumber, "ChuChangBianHao", "ChuChangBianHao");
    text(c.code, "SheBeiBianHao", "SheBeiBianHao");
    text(c.assetNumber, "GuZiBianHao", "GuZiBianHao");
    out->matchesFew = IsCriterionFilled(c.serialNumber) || IsCriterionFilled(c.assetNumber);

    out->whereText = lines.join(QLatin1Char('\n'));
    out->keptText = QStringLiteral("SELECT * FROM v_YiQiSheBei \n") + out->whereText + QLatin1Char(' ');
    if (!IsCriterionFilled(c.department) && !c.calibrated.used) {
        // "+BianHao": the key's range is no index to SQLite, so that a count under a
        // condition reads the narrow covering index rather than every wide row.
        QStringList keyLines = lines;
        keyLines.first() = QStringLiteral("WHERE (+BianHao >= 1)");
        out->keyText =
            QStringLiteral("SELECT * FROM (%1) k\n").arg(instrumentColumnsSelect()) + keyLines.join(QLatin1Char('\n'));
    }
    out->params = params;
    return true;
}

QString QueryOrderBy(const LedgerSortMarks& marks)
{
    QString list;
    for (const SortMark& m : marks.marks()) {
        const auto& columns = InstrumentQueryColumns();
        const auto it = std::find_if(columns.cbegin(), columns.cend(), [&](const GridColumn& c) {
            return c.field.compare(m.field, Qt::CaseInsensitive) == 0;
        });
        // Only the grid's own sortable column names reach the text.
        if (it == columns.cend() || !IsQuerySortable(it->field))
            continue;
        list += it->field + (m.descending ? QStringLiteral(" DESC , ") : QStringLiteral(", "));
    }
    if (list.isEmpty())
        return QStringLiteral("SheBeiBianHao");
    list.chop(2);
    return list;
}

QString QueryReadOrder(const LedgerSortMarks& marks)
{
    // Ties by key the way the last mark runs: an order of one direction pages by its values.
    const QString order = QueryOrderBy(marks).trimmed();
    return order +
           (order.endsWith(QLatin1String(" DESC")) ? QStringLiteral(", BianHao DESC") : QStringLiteral(", BianHao"));
}

QString QueryReadOrder(const LedgerSortMarks& marks, const InstrumentQueryStatement& statement)
{
    // Ordered by the bare column, SQLite walks the whole code index and looks
    // up every instrument to test the condition (about 300 ms on 100 000
    // instruments); sorting the matches takes a fifth of that. The expression
    // orders exactly as the column on both engines.
    if (marks.isEmpty() && statement.scansEveryRow)
        return QStringLiteral("SheBeiBianHao || '', BianHao");
    return QueryReadOrder(marks);
}

QString QueryTotalsSelect(const InstrumentQueryStatement& statement)
{
    if (!statement.keyText.isEmpty())
        return QStringLiteral("SELECT COUNT(*), SUM(DanJia) FROM (%1) totals").arg(statement.keyText);
    // Only DanJia is selected and the sub-select is ordered: SQLite then reads
    // it apart from the aggregate and, like PostgreSQL, leaves out the view's
    // joins to the latest records that the total does not need.
    return QStringLiteral("SELECT COUNT(*), SUM(DanJia) FROM (SELECT BianHao, DanJia FROM v_YiQiSheBei\n%1\nORDER BY "
                          "BianHao) totals")
        .arg(statement.whereText);
}

bool QueryTotalsFrom(const QVariantList& values, QueryTotals* out)
{
    if (values.size() < 2)
        return false;
    out->count = values[0].toLongLong();
    out->sum = values[1].isNull() ? 0.0 : values[1].toDouble();
    return true;
}

bool ReadQueryTotals(const QSqlDatabase& db, const InstrumentQueryStatement& statement, QueryTotals* out,
                     QString* error)
{
    const QString sql = QueryTotalsSelect(statement);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const auto& [name, value] : statement.params)
            q.bindValue(name, ToDbValue(db, value));
        ok = q.exec() && q.next();
    }
    if (!ok) {
        if (error)
            *error = EngineErrorText(q.lastError());
        return false;
    }
    return QueryTotalsFrom({q.value(0), q.value(1)}, out);
}

QString QueryListSelect(const InstrumentQueryStatement& statement)
{
    return QStringLiteral(
               "SELECT q.*, t.Name AS Lookup_YiQiType FROM (%1) q LEFT JOIN J_YiQiType t ON t.ID = q.CatalogID")
        .arg(statement.keptText);
}

bool OpenQueryRows(const QSqlDatabase& db, const InstrumentQueryStatement& statement, const QString& order,
                   QSqlQuery* query, QString* error, const QStringList& fields)
{
    const QString select =
        fields.isEmpty()
            ? QStringLiteral("SELECT * FROM (%1) sub").arg(QueryListSelect(statement))
            : QStringLiteral("SELECT %1 FROM (%2) sub").arg(fields.join(QStringLiteral(", ")), statement.keptText);
    *query = QSqlQuery(db);
    query->setForwardOnly(true);
    bool ok = query->prepare(select + QStringLiteral(" ORDER BY ") + order);
    if (ok) {
        for (const auto& [name, value] : statement.params)
            query->bindValue(name, ToDbValue(db, value));
        ok = query->exec();
    }
    if (!ok && error)
        *error = EngineErrorText(query->lastError());
    return ok;
}

QString FormatQueryTotal(double value)
{
    return formatMoney(value, 4);
}

QString FormatGridMoney(double value)
{
    return formatMoney(value, 2);
}

SheetSettings QuerySheetSettings(const QueryTotals& totals, const QString& account, const QDateTime& now)
{
    return InstrumentQuerySheet(SheetColumnsFor(InstrumentQueryColumns()), QString::number(totals.count),
                                FormatQueryTotal(totals.sum), account, now);
}

InstrumentQueryList::InstrumentQueryList(QSqlDatabase db, QObject* parent) : LedgerListModel(std::move(db), parent)
{
    setTable(QStringLiteral("D_YiQiSheBei"), QStringLiteral("BianHao"), KeyMode::Database);
    setReadOnly(true);
    setColumns(InstrumentQueryColumns());
}

bool InstrumentQueryList::run(const InstrumentQueryCriteria& criteria)
{
    m_queryError.clear();
    m_hasRun = true;
    m_totals = {};
    sortMarks().clear();
    marksChanged();
    InstrumentQueryStatement statement;
    if (!BuildInstrumentQuery(database(), criteria, &statement, &m_queryError)) {
        // Nothing matches a category that is not there.
        m_statement = {};
        close();
        return false;
    }
    m_statement = statement;
    return reopen({});
}

bool InstrumentQueryList::resort()
{
    marksChanged();
    if (m_statement.keptText.isEmpty())
        return true;
    m_queryError.clear();
    return reopen(currentKey());
}

bool InstrumentQueryList::reopen(const QVariant& keepKey)
{
    setQuery(QueryListSelect(m_statement), m_statement.params);
    if (m_statement.keyText.isEmpty()) {
        setOrderBy(QueryReadOrder(sortMarks(), m_statement));
    } else {
        // Keys a page at a time from the table alone: the code index gives a first page at once,
        // unless the matches are few and far between along it.
        setKeyQuery(m_statement.keyText, m_statement.params);
        setOrderBy(m_statement.matchesFew ? QueryReadOrder(sortMarks(), m_statement) : QueryReadOrder(sortMarks()));
    }
    // The count and total below the grid are the list's own count.
    setCountQuery(QueryTotalsSelect(m_statement), m_statement.params);
    if (!open(keepKey) || !QueryTotalsFrom(countValues(), &m_totals)) {
        m_queryError = lastError();
        m_totals = {};
        return false;
    }
    return true;
}

QVariant InstrumentQueryList::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.column() == kQueryMoneyColumn) {
        const QVariant v = RecordSet::data(index, Qt::EditRole);
        return v.isNull() || !v.isValid() ? QVariant(QString()) : QVariant(FormatGridMoney(v.toDouble()));
    }
    return LedgerListModel::data(index, role);
}

} // namespace tarvex

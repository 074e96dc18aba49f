/*
 * Holds the depreciation ledger in memory as a table model. load() runs the summary query,
 * computes the figures row by row and adds up the net values; value() then answers for a field by
 * name, and data() maps a grid column to such a field through the descriptor. Sorting and
 * filtering happen in the query, so a change of criteria means another load().
 */
#include "reports/DepreciationList.h"

#include "foundation/base/TextUtils.h"
#include "foundation/records/RecordSet.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarvex {

DepreciationList::DepreciationList(const SummaryDescriptor& descriptor, QObject* parent)
    : QAbstractTableModel(parent), m_d(descriptor)
{
}

bool DepreciationList::load(const QSqlDatabase& db, const SummaryCriteria& criteria, QString* error)
{
    // The reset brackets the whole reload, so views drop their old indexes; the early return has
    // to end it as well.
    beginResetModel();
    m_rows.clear();
    m_netTotal = 0;
    QSqlQuery q;
    if (!OpenSummaryRows(db, m_d, criteria, &q, error)) {
        endResetModel();
        return false;
    }
    const QSqlRecord rec = q.record();
    // Positions are looked up once here instead of by name for every row.
    const auto at = [&rec](const char* field) { return rec.indexOf(QString::fromLatin1(field)); };
    const int key = at("BianHao"), name = at("SheBeiMingCheng"), purchased = at("GouRuRiQi"), value = at("DanJia"),
              life = at("ZheJiuNianXian");
    const QDate calculation = criteria.calculation.date();
    while (q.next()) {
        Row r{q.value(key), q.value(name), q.value(purchased), q.value(value), q.value(life), {}};
        r.figures = ComputeDepreciation(r.assetValue, r.life, DateOfValue(r.purchased), calculation);
        if (r.figures.dated)
            m_netTotal += r.figures.net;
        m_rows.push_back(std::move(r));
    }
    endResetModel();
    return true;
}

SummaryTotals DepreciationList::totals() const
{
    SummaryTotals t;
    t.count = count();
    // Adding many cent amounts as doubles leaves a tiny binary error, which this rounding removes.
    t.sums.insert(QStringLiteral("caljinzhi"), RoundDecimals(m_netTotal, 2));
    return t;
}

QVariant DepreciationList::value(int row, const QString& field) const
{
    if (row < 0 || row >= count())
        return {};
    const Row& r = m_rows[size_t(row)];
    const auto is = [&field](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // Gives null instead of 0 for an undated instrument, so an unknown figure is not mistaken for
    // a computed zero.
    const auto figure = [&r](double v) { return r.figures.dated ? QVariant(v) : QVariant(); };
    // The number is the position in the loaded order and is not stored with the row.
    if (is("RowNo"))
        return row + 1;
    if (is("BianHao"))
        return r.key;
    if (is("SheBeiMingCheng"))
        return r.name;
    if (is("GouRuRiQi"))
        return r.purchased;
    if (is("DanJia"))
        return r.assetValue;
    if (is("ZheJiuNianXian"))
        return r.life;
    // The residual needs no purchase date, so it is given for undated instruments too.
    if (is("CalCanZhi"))
        return r.figures.residual;
    if (is("CalYueZheJiu"))
        return figure(r.figures.monthly);
    if (is("CalLeiJiZheJiu"))
        return figure(r.figures.accumulated);
    if (is("CalJinZhi"))
        return figure(r.figures.net);
    return {};
}

int DepreciationList::rowCount(const QModelIndex& parent) const
{
    // A flat table: cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

int DepreciationList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_d.columns.size());
}

QVariant DepreciationList::data(const QModelIndex& index, int role) const
{
    // The row needs no check here, since value() returns null for one out of range.
    if (!index.isValid() || index.column() >= m_d.columns.size())
        return {};
    const GridColumn& column = m_d.columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return RecordSet::displayText(value(index.row(), column.field), column.kind);
    case Qt::EditRole:
        return value(index.row(), column.field);
    case Qt::TextAlignmentRole:
        if (column.kind == GridColumn::Kind::Number || column.kind == GridColumn::Kind::Money)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DepreciationList::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Everything else goes to the base class, which numbers the sections.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_d.columns.size())
        return m_d.columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tarvex

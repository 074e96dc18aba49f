#pragma once

#include "reports/Depreciation.h"
#include "reports/SummaryDescriptor.h"
#include "reports/SummaryQuery.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <vector>

namespace tarvex {

// The depreciation ledger's list: every instrument the criteria select, with
// its figures computed for the calculation date, held whole (the footer's net
// total needs every row). The model of the ledger's grid, in the descriptor's
// columns; the edit role gives the numbers behind the texts.
class DepreciationList : public QAbstractTableModel
{
    Q_OBJECT
public:
    DepreciationList(const SummaryDescriptor& descriptor, QObject* parent = nullptr);

    // Reads and computes the list; false with `error` when the query failed (the list is then empty).
    bool load(const QSqlDatabase& db, const SummaryCriteria& criteria, QString* error = nullptr);

    int count() const { return int(m_rows.size()); }
    // The footer's count and the sum of the net values ("caljinzhi"); rows without figures are left out.
    SummaryTotals totals() const;
    // A row's value of a list field (source or computed); null when empty.
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QVariant key;
        QVariant name;
        QVariant purchased;
        QVariant assetValue;
        QVariant life;
        DepreciationFigures figures;
    };

    SummaryDescriptor m_d;
    std::vector<Row> m_rows;
    double m_netTotal = 0;
};

} // namespace tarvex

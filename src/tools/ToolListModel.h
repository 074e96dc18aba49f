#pragma once

#include "foundation/records/RecordSet.h"
#include "foundation/records/SortMarks.h"

namespace tarvex {

// A list of tools or fixtures sorted by a click on a column title: one column
// at a time, ascending, or descending when the title already shows the
// ascending mark. Only the list's own column names ever reach the ORDER BY.
class ToolListModel : public RecordSet
{
    Q_OBJECT
public:
    explicit ToolListModel(QSqlDatabase db, QObject* parent = nullptr);

    // The ORDER BY of the list when no title is marked.
    void setDefaultOrder(const QString& orderBy) { m_defaultOrder = orderBy; }
    // A title click: marks the column and reopens the list in that order,
    // keeping the current row. False when the list could not be reopened.
    bool sortBy(const QString& field);
    // Clears the mark (before a new query); the list is not reopened.
    void clearSort();
    const SortMarks& sortMarks() const { return m_marks; }
    // The ORDER BY for the marks, with BianHao as tie-break.
    QString orderBy() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool isColumn(const QString& field) const;

    SortMarks m_marks;
    QString m_defaultOrder;
};

} // namespace tarvex

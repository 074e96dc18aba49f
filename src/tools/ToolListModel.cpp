/*
 * Adds sorting by clicked column headers to a RecordSet. The sort marks are the single source:
 * orderBy() turns them into the SQL order and headerData() into the header titles, so each change
 * of the marks has to update both.
 */
#include "tools/ToolListModel.h"

namespace tarvex {

ToolListModel::ToolListModel(QSqlDatabase db, QObject* parent)
    : RecordSet(std::move(db), parent), m_marks([this](const QString& field) { return isColumn(field); })
{
}

bool ToolListModel::isColumn(const QString& field) const
{
    for (const GridColumn& c : columns())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Marks on A descending and then B give "A DESC, B, BianHao". The default order counts only
// without marks, and BianHao comes last to settle ties.
QString ToolListModel::orderBy() const
{
    QStringList parts;
    for (const SortMark& m : m_marks.marks())
        for (const GridColumn& c : columns())
            if (c.field.compare(m.field, Qt::CaseInsensitive) == 0)
                parts << (m.descending ? c.field + QStringLiteral(" DESC") : c.field);
    if (parts.isEmpty() && !m_defaultOrder.isEmpty())
        parts << m_defaultOrder;
    parts << QStringLiteral("BianHao");
    return parts.join(QStringLiteral(", "));
}

bool ToolListModel::sortBy(const QString& field)
{
    if (!m_marks.click(field, false))
        return false;
    setOrderBy(orderBy());
    // A closed set only stores the order for its next opening.
    const bool ok = isOpen() ? refresh() : true;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    return ok;
}

// Unlike sortBy(), this doesn't read the rows again; they keep their order until the next refresh.
void ToolListModel::clearSort()
{
    m_marks.clear();
    setOrderBy(orderBy());
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ToolListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns().size())
        return m_marks.title(columns()[section].field, columns()[section].caption);
    return RecordSet::headerData(section, orientation, role);
}

} // namespace tarvex

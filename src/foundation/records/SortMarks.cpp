#include "foundation/records/SortMarks.h"

namespace tarvex {

bool SortMarks::click(const QString& field, bool add)
{
    if (m_sortable && !m_sortable(field))
        return false;
    const int at = position(field);
    if (add) {
        if (at >= 0)
            m_marks[at].descending = !m_marks[at].descending;
        else
            m_marks.append({field, false});
        return true;
    }
    const bool descending = at >= 0 && !m_marks[at].descending;
    m_marks = {SortMark{field, descending}};
    return true;
}

int SortMarks::position(const QString& field) const
{
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString SortMarks::title(const QString& field, const QString& caption) const
{
    const int at = position(field);
    if (at < 0)
        return caption;
    const QString arrow = m_marks[at].descending ? QStringLiteral("▼") : QStringLiteral("▲");
    return caption + QLatin1Char(' ') + arrow + (m_marks.size() > 1 ? QString::number(at + 1) : QString());
}

} // namespace tarvex

#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tarvex {

// A column marked for sorting by a click on its title.
struct SortMark
{
    QString field;
    bool descending = false;
};

// The sort marks of a list's titles, in marking order. Fields match without
// regard to case.
class SortMarks
{
public:
    // `sortable` tells which fields may be marked; empty: any field.
    explicit SortMarks(std::function<bool(const QString&)> sortable = {}) : m_sortable(std::move(sortable)) {}

    // A click on a title: alone it sorts by that column only (ascending, or
    // reversed when the column was marked); with `add` (Ctrl held) it appends
    // the column or reverses its mark. False, with the marks unchanged, for a
    // column that cannot be sorted.
    bool click(const QString& field, bool add);
    const QList<SortMark>& marks() const { return m_marks; }
    void setMarks(const QList<SortMark>& marks) { m_marks = marks; }
    // Position of the field's mark (0 = first), -1 when unmarked.
    int position(const QString& field) const;
    bool isEmpty() const { return m_marks.isEmpty(); }
    void clear() { m_marks.clear(); }

    // The caption with the field's mark, as the title shows it: "名称 ▲", or
    // numbered in marking order when several columns are marked ("名称 ▼2").
    QString title(const QString& field, const QString& caption) const;

private:
    std::function<bool(const QString&)> m_sortable;
    QList<SortMark> m_marks;
};

} // namespace tarvex

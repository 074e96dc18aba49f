/*
 * Runs the queries built from a picker's descriptor in one read-only RecordSet. Opening, both
 * searches and reload() all go through apply(), which remembers the query so that the same
 * narrowing can be run again. Deleting bypasses the record set: the entry is removed by its own
 * statement and the list is then read anew.
 */
#include "basicdata/PickerList.h"

namespace tarvex {

// m_picker refers into the static descriptor list, which outlives each PickerList.
PickerList::PickerList(PickerKind kind, QSqlDatabase db, QObject* parent)
    : QObject(parent), m_picker(PickerOf(kind)), m_records(db, this)
{
    m_records.setTable(m_picker.table, m_picker.keyColumn, RecordSet::KeyMode::Database);
    m_records.setReadOnly(true);
    QList<GridColumn> columns;
    for (const PickerColumn& c : m_picker.columns)
        columns << GridColumn{c.field, c.caption, GridColumn::Kind::Text, true};
    m_records.setColumns(columns);
}

bool PickerList::apply(const PickerQuery& query, const QVariant& keyToShow)
{
    // Stored before the list is opened, so a later reload() repeats this query even if it fails
    // now.
    m_query = query;
    m_records.close();
    m_records.setQuery(query.select, query.params);
    m_records.setOrderBy(query.orderBy);
    return m_records.open(keyToShow);
}

bool PickerList::openInitial()
{
    return apply(InitialPickerQuery(m_picker));
}

bool PickerList::search(const QString& text)
{
    return apply(SearchPickerQuery(m_picker, Dialect(m_records.database()), text));
}

bool PickerList::searchTwoBox(const QString& name, const QString& code)
{
    return apply(TwoBoxPickerQuery(m_picker, Dialect(m_records.database()), name, code));
}

bool PickerList::reload(const QVariant& keyToShow)
{
    if (m_query.select.isEmpty())
        m_query = InitialPickerQuery(m_picker);
    // currentKey() is evaluated before apply() closes the list; afterwards the current row would
    // be gone.
    return apply(m_query, keyToShow.isValid() ? keyToShow : currentKey());
}

QString PickerList::currentName() const
{
    if (m_records.isEmpty())
        return {};
    return m_records.value(m_picker.nameColumn).toString();
}

QStringList PickerList::names() const
{
    QStringList out;
    for (int i = 0; i < m_records.count(); ++i)
        out << m_records.value(i, m_picker.nameColumn).toString();
    return out;
}

bool PickerList::contains(const QVariant& key) const
{
    // Keys are compared as integers, so a key held as the text "12" matches the number 12.
    for (int i = 0; i < m_records.count(); ++i)
        if (m_records.value(i, m_picker.keyColumn).toLongLong() == key.toLongLong())
            return true;
    return false;
}

bool PickerList::deleteCurrent(QString* error)
{
    if (m_records.isEmpty())
        return false;
    const int row = m_records.currentRow();
    if (!DeleteDictionaryEntry(m_records.database(), m_picker, currentKey(), error))
        return false;
    // Stay near the deleted row.
    if (!m_records.open())
        return true;
    // With five rows, deleting row 2 selects the one that moved up into row 2; deleting the last,
    // row 4, leaves four rows and gives min(4, 3) = 3. An emptied list gives -1.
    m_records.setCurrentRow(std::min(row, m_records.count() - 1));
    return true;
}

} // namespace tarvex

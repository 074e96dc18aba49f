#pragma once

#include "basicdata/Pickers.h"
#include "foundation/records/RecordSet.h"

namespace tarvex {

// The read-only list a picker shows and narrows, over one dictionary.
class PickerList : public QObject
{
    Q_OBJECT
public:
    PickerList(PickerKind kind, QSqlDatabase db, QObject* parent = nullptr);

    const PickerDescriptor& descriptor() const { return m_picker; }
    RecordSet* records() { return &m_records; }
    const RecordSet* records() const { return &m_records; }

    // Each returns false with lastError() when the list could not be read.
    bool openInitial();
    bool search(const QString& text);                            // search and tool-name shapes
    bool searchTwoBox(const QString& name, const QString& code); // two-box shape
    // Reads the list again under the same narrowing, keeping the given row current.
    bool reload(const QVariant& keyToShow = {});

    int count() const { return m_records.count(); }
    // The current entry's name; empty with an empty list.
    QString currentName() const;
    QVariant currentKey() const { return m_records.currentKey(); }
    QStringList names() const;
    bool contains(const QVariant& key) const;

    // Deletes the current entry; false with the database's text.
    bool deleteCurrent(QString* error);

    QString lastError() const { return m_records.lastError(); }

private:
    bool apply(const PickerQuery& query, const QVariant& keyToShow = {});

    const PickerDescriptor& m_picker;
    RecordSet m_records;
    PickerQuery m_query;
};

} // namespace tarvex

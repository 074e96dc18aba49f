#pragma once

#include <QObject>

namespace tarvex {

// Process-wide notifications about changed data, so that open windows can
// reload their lists (a ledger's drop-downs after a dictionary was edited)
// without the editor knowing which windows are open.
class DataEvents : public QObject
{
    Q_OBJECT
public:
    static DataEvents& instance();

    // A dictionary table's entries were added, renamed or deleted.
    void notifyDictionaryChanged(const QString& table) { emit dictionaryChanged(table); }

signals:
    void dictionaryChanged(const QString& table);

private:
    DataEvents() = default;
};

} // namespace tarvex

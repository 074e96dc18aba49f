#pragma once

#include <QObject>
#include <QSqlDatabase>

class QComboBox;

namespace tarvex {

// Keeps an editable drop-down filled with a dictionary's names: read when
// attached, and read again whenever DataEvents reports that the dictionary
// changed. What the box shows (or what was typed) stays across reloads.
class NameDropDown : public QObject
{
    Q_OBJECT
public:
    // Lives as long as the box. Table, column and order come from descriptors.
    static NameDropDown* attach(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& column,
                                const QString& orderBy = {});

    // Reads the names at the first reload().
    NameDropDown(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& column,
                 const QString& orderBy = {});

    QString table() const { return m_table; }
    void reload();

signals:
    void reloaded();

private:
    QComboBox* m_combo;
    QSqlDatabase m_db;
    QString m_table, m_column, m_orderBy;
};

// Replaces a drop-down's items, keeping the text it shows.
void SetItemsKeepingText(QComboBox* combo, const QStringList& items);

} // namespace tarvex

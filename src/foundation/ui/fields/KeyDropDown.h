#pragma once

#include <QObject>
#include <QSqlDatabase>

class QComboBox;

namespace tarvex {

// Keeps a drop-down filled with a dictionary's names, each item holding its
// key (for fields that store the entry by its key). Read again whenever DataEvents reports that the dictionary changed;
// the chosen key stays chosen across reloads. The Delete key empties the box.
class KeyDropDown : public QObject
{
    Q_OBJECT
public:
    KeyDropDown(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& keyColumn,
                const QString& nameColumn);

    QString table() const { return m_table; }
    void reload();
    // The Delete key empties the box (no entry chosen).
    void setDeleteEmpties(bool on) { m_deleteEmpties = on; }
    // The index of the item with this name; -1 when none.
    int indexOfName(const QString& name) const;

signals:
    void reloaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* m_combo;
    QSqlDatabase m_db;
    QString m_table, m_keyColumn, m_nameColumn;
    bool m_deleteEmpties = false;
};

} // namespace tarvex

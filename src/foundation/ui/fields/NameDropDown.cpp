/*
 * Fills a combo box with the names ReadNameList returns and refills it when DataEvents names the
 * same table, ignoring case. attach() reads at once, while the bare constructor waits for a
 * reload() or a change. Each reload goes through SetItemsKeepingText and then emits reloaded().
 */
#include "foundation/ui/fields/NameDropDown.h"

#include "foundation/records/DataEvents.h"
#include "foundation/records/NameList.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace tarvex {

void SetItemsKeepingText(QComboBox* combo, const QStringList& items)
{
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    // A text that is not among the items gives index -1, which clears the edit line. The text
    // therefore has to be put back after the index is set, not before.
    combo->setCurrentIndex(combo->findText(shown));
    combo->setEditText(shown);
}

NameDropDown* NameDropDown::attach(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& column,
                                   const QString& orderBy)
{
    auto* dropDown = new NameDropDown(combo, db, table, column, orderBy);
    dropDown->reload();
    return dropDown;
}

NameDropDown::NameDropDown(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& column,
                           const QString& orderBy)
    : QObject(combo), m_combo(combo), m_db(db), m_table(table), m_column(column), m_orderBy(orderBy)
{
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& changed) {
        if (changed.compare(m_table, Qt::CaseInsensitive) == 0)
            reload();
    });
}

void NameDropDown::reload()
{
    SetItemsKeepingText(m_combo, ReadNameList(m_db, m_table, m_column, m_orderBy));
    emit reloaded();
}

} // namespace tarvex

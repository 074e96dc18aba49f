/*
 * Fills a combo box from a key column and a name column and refills it when DataEvents names the
 * same table. The constructor only installs the event filter and the connection, so the box keeps
 * its items until reload() is first called. Code that depends on the list should listen to
 * reloaded(), because the box's own signals are blocked while it is refilled.
 */
#include "foundation/ui/fields/KeyDropDown.h"

#include "foundation/base/Log.h"
#include "foundation/database/Database.h"
#include "foundation/records/DataEvents.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace tarvex {

KeyDropDown::KeyDropDown(QComboBox* combo, QSqlDatabase db, const QString& table, const QString& keyColumn,
                         const QString& nameColumn)
    : QObject(combo), m_combo(combo), m_db(std::move(db)), m_table(table), m_keyColumn(keyColumn),
      m_nameColumn(nameColumn)
{
    combo->installEventFilter(this);
    connect(&DataEvents::instance(), &DataEvents::dictionaryChanged, this, [this](const QString& changed) {
        if (changed.compare(m_table, Qt::CaseInsensitive) == 0)
            reload();
    });
}

void KeyDropDown::reload()
{
    // Names of the program's own descriptors, never typed text.
    QSqlQuery q =
        Exec(m_db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(m_keyColumn, m_nameColumn, m_table));
    // A failed read leaves the old items and the choice untouched, and reloaded() is not emitted.
    if (q.lastError().isValid()) {
        WriteLog(q.lastError().text());
        return;
    }
    const QVariant chosen = m_combo->currentData();
    {
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        while (q.next())
            m_combo->addItem(q.value(1).toString(), q.value(0).toLongLong());
        // Adding items can select the first one, so the index is set even when nothing was chosen.
        // A key that has gone gives -1 from findData, which also leaves the box empty.
        m_combo->setCurrentIndex(chosen.isValid() ? m_combo->findData(chosen) : -1);
    }
    emit reloaded();
}

int KeyDropDown::indexOfName(const QString& name) const
{
    return m_combo->findText(name, Qt::MatchExactly);
}

bool KeyDropDown::eventFilter(QObject* watched, QEvent* event)
{
    if (m_deleteEmpties && watched == m_combo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_combo->isEnabled()) {
        m_combo->setCurrentIndex(-1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvex

/*
 * Runs record commands on one RecordSet and enables the bound buttons and actions to suit its
 * state. Clicks and triggers go through run(). The record set's signals, new bindings and finished
 * commands lead to updateStates(), which works out the state of the targets afresh instead of
 * tracking changes.
 */
#include "foundation/ui/grids/RecordNavigator.h"

#include "foundation/ui/windows/CommandHost.h"

#include <QAbstractButton>
#include <QAction>

namespace tarvex {

RecordNavigator::RecordNavigator(RecordSet* rs, QObject* parent) : QObject(parent), m_rs(rs)
{
    connect(rs, &RecordSet::stateChanged, this, &RecordNavigator::updateStates);
    connect(rs, &RecordSet::currentRowChanged, this, &RecordNavigator::updateStates);
    connect(rs, &RecordSet::modelReset, this, &RecordNavigator::updateStates);
    connect(rs, &RecordSet::rowsInserted, this, &RecordNavigator::updateStates);
    connect(rs, &RecordSet::rowsRemoved, this, &RecordNavigator::updateStates);
}

void RecordNavigator::bind(Command command, QAbstractButton* button)
{
    m_bindings.append({command, button});
    connect(button, &QAbstractButton::clicked, this, [this, command] { run(command); });
    updateStates();
}

void RecordNavigator::bind(Command command, QAction* action)
{
    m_bindings.append({command, action});
    connect(action, &QAction::triggered, this, [this, command] { run(command); });
    updateStates();
}

void RecordNavigator::setEndMessages(const QString& atFirst, const QString& atLast,
                                     std::function<void(const QString&)> show)
{
    m_atFirst = atFirst;
    m_atLast = atLast;
    m_showEnd = std::move(show);
}

void RecordNavigator::setEditable(bool editable)
{
    m_editable = editable;
    updateStates();
}

void RecordNavigator::run(Command command)
{
    const auto atEnd = [this](bool first) {
        const QString& text = first ? m_atFirst : m_atLast;
        if (!text.isEmpty() && m_showEnd)
            m_showEnd(text);
    };
    switch (command) {
    case Command::First:
    case Command::Prior:
        if (m_rs->atFirst()) {
            // There is no row to move to, so the row being edited is posted here. The end message
            // appears only if that succeeds, so it never follows a refused save.
            if (m_rs->post())
                atEnd(true);
            return;
        }
        command == Command::First ? m_rs->first() : m_rs->prior();
        break;
    case Command::Next:
    case Command::Last:
        if (m_rs->atLast()) {
            if (m_rs->post())
                atEnd(false);
            return;
        }
        command == Command::Next ? m_rs->next() : m_rs->last();
        break;
    case Command::Add:
        m_rs->append();
        break;
    case Command::Save:
        // The editing test comes first, so a save with nothing being edited reports nothing, and
        // neither does a refused post. The cast gives null when the navigator's parent is not a
        // widget.
        if (m_rs->isEditing() && m_rs->post())
            CommandHost::reportSaved(qobject_cast<QWidget*>(parent()));
        break;
    case Command::Cancel:
        m_rs->cancel();
        break;
    case Command::Delete:
        // A handler replaces the default completely, including the test for an empty set, so it
        // has to deal with that case itself.
        if (m_delete)
            m_delete();
        else if (!m_rs->isEmpty())
            m_rs->removeCurrent();
        break;
    }
    updateStates();
}

void RecordNavigator::updateStates()
{
    const bool editing = m_rs->isEditing();
    for (const Binding& b : std::as_const(m_bindings)) {
        // The QPointer becomes null when its button or action is destroyed; the binding stays in
        // the list and is passed over.
        if (!b.target)
            continue;
        bool enabled = true;
        switch (b.command) {
        case Command::First:
        case Command::Prior:
        case Command::Next:
        case Command::Last:
            // These stay enabled on the first and last row too, because run() saves the edited row
            // there and may show the end message.
            enabled = !m_rs->isEmpty();
            break;
        case Command::Add:
            enabled = m_editable && m_rs->isOpen();
            break;
        case Command::Save:
        case Command::Cancel:
            enabled = m_editable && editing;
            break;
        case Command::Delete:
            enabled = m_editable && !m_rs->isEmpty();
            break;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(b.target))
            button->setEnabled(enabled);
        else if (auto* action = qobject_cast<QAction*>(b.target))
            action->setEnabled(enabled);
    }
}

} // namespace tarvex

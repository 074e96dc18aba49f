#pragma once

#include "foundation/records/RecordSet.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QAction;

namespace tarvex {

// Wires the usual record commands (first, prior, next, last, add, save,
// cancel, delete) to a RecordSet and keeps their enabled states current.
// Messages for refused saves are shown by whoever listens to refused().
class RecordNavigator : public QObject
{
    Q_OBJECT
public:
    enum class Command { First, Prior, Next, Last, Add, Save, Cancel, Delete };

    explicit RecordNavigator(RecordSet* rs, QObject* parent = nullptr);

    // Binds a button or an action to a command.
    void bind(Command command, QAbstractButton* button);
    void bind(Command command, QAction* action);
    // What deleting does (asking, checks); default: delete the current row.
    void setDeleteHandler(std::function<void()> handler) { m_delete = std::move(handler); }
    // Shown when moving past either end; empty texts: move silently.
    void setEndMessages(const QString& atFirst, const QString& atLast, std::function<void(const QString&)> show);
    void setEditable(bool editable);
    void updateStates();
    void run(Command command);

private:
    struct Binding
    {
        Command command;
        QPointer<QObject> target;
    };
    RecordSet* m_rs;
    QList<Binding> m_bindings;
    std::function<void()> m_delete;
    QString m_atFirst, m_atLast;
    std::function<void(const QString&)> m_showEnd;
    bool m_editable = true;
};

} // namespace tarvex

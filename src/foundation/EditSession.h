#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tarvex {

class RecordSet;

// The edit session of a record window with a master and its details (the
// ledger's instrument and its registers): the details are saved before the
// master, the master's close question comes before the details' questions,
// and moving to another master first saves what is pending. No widgets: the
// window supplies the questions and shows the messages.
class EditSession
{
public:
    // A part of the window that can hold unsaved edits.
    struct Part
    {
        std::function<bool()> pending; // has unsaved edits
        std::function<bool()> save;    // false: refused or failed (its message has been shown)
        QString closeQuestion;         // asked on close while pending
        int closeOrder = 0;            // place among the details' close questions
    };

    void setMaster(Part master) { m_master = std::move(master); }
    // The details in the order they are saved.
    void setDetails(QList<Part> details) { m_details = std::move(details); }
    void addDetail(Part detail) { m_details << std::move(detail); }
    // Runs before anything is saved or asked (hands values still in cell editors to their rows).
    void setBeforeSave(std::function<void()> hook) { m_beforeSave = std::move(hook); }

    // Saves each detail with unsaved edits in order, then the master. False at
    // the first refusal or failure; what follows is not saved.
    bool postAll();
    bool hasUnsavedEdits() const;

    // The close questions: the master's first, then the details' in their close
    // order, each saving on yes. A declined question keeps nothing (the edits go
    // with the window). False when a confirmed save failed (the window stays open).
    bool askToSaveOnClose(const std::function<bool(const QString& question)>& ask);

    enum class Move { First, Prior, Next, Last };
    enum class MoveResult {
        Moved,
        Refused, // the before-move hook refused (a save was refused or failed)
        AtEdge,  // already on the first (First, Prior) or last (Next, Last) row
    };
    // Runs before every move; postAll() when none is set.
    void setBeforeMove(std::function<bool()> hook) { m_beforeMove = std::move(hook); }
    MoveResult navigate(RecordSet& master, Move move);

private:
    void beforeSave() const;

    Part m_master;
    QList<Part> m_details;
    std::function<void()> m_beforeSave;
    std::function<bool()> m_beforeMove;
};

} // namespace tarvex

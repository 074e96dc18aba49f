#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <type_traits>

namespace tarvex {

class RecordSet;

// The answers to a "data changed, save?" question on close: save and close,
// close without saving, or keep the window and its edits.
enum class SaveAnswer { Save, Discard, Cancel };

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
    // Runs before anything is saved or asked (hands values still in cell editors to their rows);
    // false when an editor refused what it holds (its message has been shown): nothing is saved.
    // A hook that returns nothing never refuses.
    template <typename Hook> void setBeforeSave(Hook hook)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Hook&>>)
            m_beforeSave = [hook = std::move(hook)]() mutable {
                hook();
                return true;
            };
        else
            m_beforeSave = std::move(hook);
    }

    // Saves each detail with unsaved edits in order, then the master. False at
    // the first refusal or failure; what follows is not saved.
    bool postAll();
    bool hasUnsavedEdits() const;

    // The close questions: the master's first, then the details' in their close
    // order. Save saves that part, Discard keeps nothing of it (the edits go with
    // the window), Cancel stops at once. False when the window must stay open:
    // an answer Cancel, a save that failed or an editor that refused its input.
    bool askToSaveOnClose(const std::function<SaveAnswer(const QString& question)>& ask);
    // Questions answered yes or no: yes saves, no discards.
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
    bool beforeSave() const;

    Part m_master;
    QList<Part> m_details;
    std::function<bool()> m_beforeSave;
    std::function<bool()> m_beforeMove;
};

} // namespace tarvex

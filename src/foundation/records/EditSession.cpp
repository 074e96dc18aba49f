/*
 * Decides in which order a window's pending parts are saved or asked about, working only through
 * callbacks. Saving, testing and closing run the before-save hook first, so that the pending tests
 * see what cell editors still held. The first part that fails ends the run, and parts saved before
 * it stay saved. A move runs its own hook, or a full save, before it looks at the master's
 * position.
 */
#include "foundation/records/EditSession.h"

#include "foundation/records/RecordSet.h"

#include <algorithm>

namespace tarvex {

namespace {

// A part without this callback has nothing to save, so a session with no master set still works.
bool isPending(const EditSession::Part& part)
{
    return part.pending && part.pending();
}

bool save(const EditSession::Part& part)
{
    return !part.save || part.save();
}

} // namespace

bool EditSession::beforeSave() const
{
    return !m_beforeSave || m_beforeSave();
}

bool EditSession::postAll()
{
    if (!beforeSave())
        return false;
    for (const Part& detail : std::as_const(m_details))
        if (isPending(detail) && !save(detail))
            return false;
    return !isPending(m_master) || save(m_master);
}

bool EditSession::hasUnsavedEdits() const
{
    // The hook runs here too, so a mere question can move editor text into the rows.
    if (!beforeSave())
        return true; // an editor still holds what it refused
    if (isPending(m_master))
        return true;
    return std::any_of(m_details.cbegin(), m_details.cend(), isPending);
}

bool EditSession::askToSaveOnClose(const std::function<bool(const QString&)>& ask)
{
    // No yes or no answer maps to Cancel, so only a refusing hook or a failed save keeps the
    // window open.
    return askToSaveOnClose(std::function<SaveAnswer(const QString&)>(
        [&ask](const QString& question) { return ask(question) ? SaveAnswer::Save : SaveAnswer::Discard; }));
}

bool EditSession::askToSaveOnClose(const std::function<SaveAnswer(const QString&)>& ask)
{
    if (!beforeSave())
        return false;
    // True when the window may go on closing past this part.
    const auto settle = [&ask](const Part& part) {
        if (!isPending(part))
            return true;
        switch (ask(part.closeQuestion)) {
        case SaveAnswer::Save:
            return save(part);
        case SaveAnswer::Discard:
            return true;
        case SaveAnswer::Cancel:
            break;
        }
        return false;
    };
    if (!settle(m_master))
        return false;
    QList<const Part*> details;
    for (const Part& detail : std::as_const(m_details))
        details << &detail;
    // Pointers are sorted, which leaves the save order in m_details untouched. Details with close
    // orders 2, 0, 0 are asked second, third, first.
    std::stable_sort(details.begin(), details.end(),
                     [](const Part* a, const Part* b) { return a->closeOrder < b->closeOrder; });
    for (const Part* detail : std::as_const(details))
        if (!settle(*detail))
            return false;
    return true;
}

EditSession::MoveResult EditSession::navigate(RecordSet& master, Move move)
{
    if (!(m_beforeMove ? m_beforeMove() : postAll()))
        return MoveResult::Refused;
    const bool back = move == Move::First || move == Move::Prior;
    if (back ? master.atFirst() : master.atLast())
        return MoveResult::AtEdge;
    switch (move) {
    case Move::First:
        master.first();
        break;
    case Move::Prior:
        master.prior();
        break;
    case Move::Next:
        master.next();
        break;
    case Move::Last:
        master.last();
        break;
    }
    return MoveResult::Moved;
}

} // namespace tarvex

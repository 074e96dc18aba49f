/*
 * Decides when the parts of a window save, ask and move, working only through the callbacks they
 * supply. Saves run details first and the master last, while the close questions start with the
 * master. Each path stops at the first failed save, and nothing here undoes the saves made before
 * it.
 */
#include "foundation/EditSession.h"

#include "foundation/RecordSet.h"

#include <algorithm>

namespace tarvex {

namespace {

bool isPending(const EditSession::Part& part)
{
    // A part without callbacks, such as a master that was never set, counts as having no edits.
    return part.pending && part.pending();
}

bool save(const EditSession::Part& part)
{
    return !part.save || part.save();
}

} // namespace

void EditSession::beforeSave() const
{
    if (m_beforeSave)
        m_beforeSave();
}

bool EditSession::postAll()
{
    beforeSave();
    for (const Part& detail : std::as_const(m_details))
        if (isPending(detail) && !save(detail))
            return false;
    return !isPending(m_master) || save(m_master);
}

bool EditSession::hasUnsavedEdits() const
{
    beforeSave();
    if (isPending(m_master))
        return true;
    return std::any_of(m_details.cbegin(), m_details.cend(), isPending);
}

bool EditSession::askToSaveOnClose(const std::function<bool(const QString&)>& ask)
{
    beforeSave();
    if (isPending(m_master) && ask(m_master.closeQuestion) && !save(m_master))
        return false;
    QList<const Part*> details;
    for (const Part& detail : std::as_const(m_details))
        details << &detail;
    // Stable, so details with equal closeOrder are asked in their save order.
    std::stable_sort(details.begin(), details.end(),
                     [](const Part* a, const Part* b) { return a->closeOrder < b->closeOrder; });
    for (const Part* detail : std::as_const(details))
        if (isPending(*detail) && ask(detail->closeQuestion) && !save(*detail))
            return false;
    return true;
}

EditSession::MoveResult EditSession::navigate(RecordSet& master, Move move)
{
    // A before-move hook replaces postAll(), so it must do any saving itself. The edge is tested
    // afterwards, so edits are saved even when the move then ends in AtEdge.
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

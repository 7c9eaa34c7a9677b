/*
 * Holds the pieces of one undo step, replays them in either direction and answers which instances
 * the step reaches or created.
 */
#include "wend_tx_undo_step.h"

#include <algorithm>

WEND_TX_UNDO_STEP::WEND_TX_UNDO_STEP() = default;
WEND_TX_UNDO_STEP::~WEND_TX_UNDO_STEP() = default;

void WEND_TX_UNDO_STEP::append(std::unique_ptr<WEND_TX_UNDO_ACTION_ATOMIC> piece, bool change)
{
    if (!piece)
        return;
    m_pieces.push_back(std::move(piece));
    m_has_changes = m_has_changes || change;
}

bool WEND_TX_UNDO_STEP::undo()
{
    bool ok = true;
    // undo() stands before && ok so that a failed piece does not stop the remaining ones from
    // being replayed.
    for (auto it = m_pieces.rbegin(); it != m_pieces.rend(); ++it)
        ok = (*it)->undo() && ok;
    return ok;
}

bool WEND_TX_UNDO_STEP::redo()
{
    bool ok = true;
    for (auto& piece : m_pieces)
        ok = piece->redo() && ok;
    return ok;
}

void WEND_TX_UNDO_STEP::add_reach(const WEND_TX_INSTANCE* owner)
{
    // Each instance is listed once, since reaches_only tests for a list of exactly one.
    if (!reaches(owner))
        m_reaches.push_back(owner);
}

bool WEND_TX_UNDO_STEP::reaches(const WEND_TX_INSTANCE* owner) const
{
    return std::find(m_reaches.begin(), m_reaches.end(), owner) != m_reaches.end();
}

bool WEND_TX_UNDO_STEP::created(const WEND_TX_INSTANCE* instance) const
{
    return std::find(m_created.begin(), m_created.end(), instance) != m_created.end();
}

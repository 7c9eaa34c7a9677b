/*
 * Keeps undo steps in one vector split by m_position: those below it are done, the rest undone.
 * undo and redo move the position across one step and replay it, while push cuts off the undone
 * end before adding. Calls that remove done steps lower the position to match, and the drop calls
 * tell m_on_drop of each step, which take_reaching and clear do not.
 */
#include "wend_tx_undo_history.h"

WEND_TX_UNDO_HISTORY::WEND_TX_UNDO_HISTORY() = default;
WEND_TX_UNDO_HISTORY::~WEND_TX_UNDO_HISTORY() = default;

const WEND_TX_UNDO_STEP* WEND_TX_UNDO_HISTORY::last_done() const
{
    return has_done() ? m_steps[m_position - 1].get() : nullptr;
}

const WEND_TX_UNDO_STEP* WEND_TX_UNDO_HISTORY::first_undone() const
{
    return has_undone() ? m_steps[m_position].get() : nullptr;
}

bool WEND_TX_UNDO_HISTORY::undo()
{
    if (!has_done())
        return false;
    // The position moves first: a replay that fails half-way must not be replayed twice.
    --m_position;
    return m_steps[m_position]->undo();
}

bool WEND_TX_UNDO_HISTORY::redo()
{
    if (!has_undone())
        return false;
    ++m_position;
    // The step lies just below the moved position: going from 2 to 3 replays m_steps[2].
    return m_steps[m_position - 1]->redo();
}

void WEND_TX_UNDO_HISTORY::push(std::unique_ptr<WEND_TX_UNDO_STEP> step)
{
    if (!step)
        return;
    // The undone steps must go first, or setting the position to the full size would count them as
    // done.
    drop_undone();
    m_steps.push_back(std::move(step));
    m_position = m_steps.size();
}

uint64_t WEND_TX_UNDO_HISTORY::drop_oldest_done()
{
    if (!has_done())
        return 0;
    const uint64_t sequence = m_steps.front()->get_sequence();
    m_steps.erase(m_steps.begin());
    // Erasing the front shifts the other steps down by one, and the position follows to keep the
    // same split.
    --m_position;
    if (m_on_drop)
        m_on_drop(sequence, true);
    return sequence;
}

uint64_t WEND_TX_UNDO_HISTORY::drop_farthest_undone()
{
    if (!has_undone())
        return 0;
    // Read before pop_back, which destroys the step.
    const uint64_t sequence = m_steps.back()->get_sequence();
    m_steps.pop_back();
    if (m_on_drop)
        m_on_drop(sequence, false);
    return sequence;
}

void WEND_TX_UNDO_HISTORY::collect_done(std::set<uint64_t>* into) const
{
    for (size_t i = 0; i < m_position; ++i)
        into->insert(m_steps[i]->get_sequence());
}

void WEND_TX_UNDO_HISTORY::drop_done_before(uint64_t sequence)
{
    // Stops at the first step that is not older, so it relies on numbers rising from front to
    // back: with 3, 5, 8 done and sequence 6, steps 3 and 5 go.
    while (has_done() && m_steps.front()->get_sequence() < sequence)
        drop_oldest_done();
}

void WEND_TX_UNDO_HISTORY::drop_undone_after(uint64_t sequence)
{
    while (has_undone() && m_steps.back()->get_sequence() > sequence)
        drop_farthest_undone();
}

void WEND_TX_UNDO_HISTORY::drop_undone()
{
    while (has_undone())
        drop_farthest_undone();
}

uint64_t WEND_TX_UNDO_HISTORY::last_done_reaching(const WEND_TX_INSTANCE* owner) const
{
    // i runs one above the index because an unsigned counter cannot go below zero to end the loop.
    for (size_t i = m_position; i > 0; --i)
        if (m_steps[i - 1]->reaches(owner))
            return m_steps[i - 1]->get_sequence();
    return 0;
}

void WEND_TX_UNDO_HISTORY::drop_reaching(const WEND_TX_INSTANCE* owner)
{
    // Adding 1 takes the reaching step too: if 5 is the newest reaching one of 3, 5, 8, those
    // below 6 go and 8 stays.
    if (const uint64_t sequence = last_done_reaching(owner))
        drop_done_before(sequence + 1);
    for (size_t i = m_position; i < m_steps.size(); ++i)
        if (m_steps[i]->reaches(owner)) {
            // Subtracting 1 takes this step along with the later ones: if 11 of 10, 11, 14
            // reaches, only 10 stays.
            drop_undone_after(m_steps[i]->get_sequence() - 1);
            break;
        }
}

std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> WEND_TX_UNDO_HISTORY::take_reaching(const WEND_TX_INSTANCE* owner)
{
    std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> taken;
    std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> kept;
    size_t position = 0;
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (m_steps[i]->reaches(owner)) {
            taken.push_back(std::move(m_steps[i]));
            continue;
        }
        // Counts just the done steps that are kept: taking one of three done steps leaves the
        // position at 2.
        if (i < m_position)
            ++position;
        kept.push_back(std::move(m_steps[i]));
    }
    m_steps = std::move(kept);
    m_position = position;
    return taken;
}

void WEND_TX_UNDO_HISTORY::collect_done_steps(std::vector<const WEND_TX_UNDO_STEP*>* into) const
{
    for (size_t i = 0; i < m_position; ++i)
        into->push_back(m_steps[i].get());
}

void WEND_TX_UNDO_HISTORY::drop_done_of(const std::set<uint64_t>& sequences)
{
    // Walking downwards, an erase shifts only steps already visited.
    for (size_t i = m_position; i > 0; --i) {
        const uint64_t sequence = m_steps[i - 1]->get_sequence();
        if (sequences.count(sequence) == 0)
            continue;
        m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(i - 1));
        --m_position;
        if (m_on_drop)
            m_on_drop(sequence, true);
    }
}

void WEND_TX_UNDO_HISTORY::clear()
{
    // Newest first, so that what a later step holds goes before what an earlier one held.
    while (!m_steps.empty())
        m_steps.pop_back();
    m_position = 0;
}

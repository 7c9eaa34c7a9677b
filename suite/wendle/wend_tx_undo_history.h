#pragma once

#include "wend_tx_undo_step.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// Undo steps in the order they were made: those before the position are done (undoable), the
// rest undone (redoable). Each step carries the session-wide number it was filed under, so that
// histories kept apart can be lined up.
class WEND_TX_UNDO_HISTORY
{
public:
    WEND_TX_UNDO_HISTORY();
    ~WEND_TX_UNDO_HISTORY();

    WEND_TX_UNDO_HISTORY(const WEND_TX_UNDO_HISTORY&) = delete;
    WEND_TX_UNDO_HISTORY& operator=(const WEND_TX_UNDO_HISTORY&) = delete;

    int size() const { return static_cast<int>(m_steps.size()); }
    bool has_done() const { return m_position > 0; }
    bool has_undone() const { return m_position < m_steps.size(); }
    // Null when there is none.
    const WEND_TX_UNDO_STEP* last_done() const;
    const WEND_TX_UNDO_STEP* first_undone() const;
    // The oldest done step and the farthest undone one; null when there is none.
    const WEND_TX_UNDO_STEP* first_done() const { return has_done() ? m_steps.front().get() : nullptr; }
    const WEND_TX_UNDO_STEP* last_undone() const { return has_undone() ? m_steps.back().get() : nullptr; }

    // Replays the last done step backwards, or the first undone one forwards.
    bool undo();
    bool redo();

    // A new step after the done ones; the undone ones are dropped.
    void push(std::unique_ptr<WEND_TX_UNDO_STEP> step);
    // Told of every step dropped at either end, with whether it was done: the document keeps
    // what a dropped done step changed, and never gets what a dropped undone one would redo.
    void set_drop_listener(std::function<void(uint64_t sequence, bool done)> listener) { m_on_drop = std::move(listener); }
    // The numbers of the done steps.
    void collect_done(std::set<uint64_t>* into) const;
    // Drops the oldest done step (the farthest undone one) and answers its number; 0 when there is none.
    uint64_t drop_oldest_done();
    uint64_t drop_farthest_undone();
    // Drops the done steps filed before the number, the undone ones filed after it, or all undone ones.
    void drop_done_before(uint64_t sequence);
    void drop_undone_after(uint64_t sequence);
    void drop_undone();
    // The number of the newest done step that reaches the instance; 0 when none does.
    uint64_t last_done_reaching(const WEND_TX_INSTANCE* owner) const;
    // Drops every step that reaches the instance, with the done ones before it and the undone ones after it.
    void drop_reaching(const WEND_TX_INSTANCE* owner);
    // The done steps, oldest first.
    void collect_done_steps(std::vector<const WEND_TX_UNDO_STEP*>* into) const;
    // Drops the done steps of these numbers wherever they stand, newest first; the others stay.
    void drop_done_of(const std::set<uint64_t>& sequences);
    // Takes out only the steps that reach the instance, wherever they stand, and hands them over.
    std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> take_reaching(const WEND_TX_INSTANCE* owner);
    void clear();

private:
    std::vector<std::unique_ptr<WEND_TX_UNDO_STEP>> m_steps;
    size_t m_position = 0;
    std::function<void(uint64_t, bool)> m_on_drop;
};

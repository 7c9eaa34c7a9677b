/*
 * Implements one shown entry of a session by binding a stored data instance to the editable signal
 * set and trigger built over it. Edits run through the session, which records them in the open
 * step and later hands the finished step back through push_step. Undo state is reached through
 * m_history rather than this, so a power-up view and its instance work on one list, one bound and
 * one modified flag.
 */
#include "wend_tx_instance.h"
#include "wend_tx_change_field.h"

#include "wend_data_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"

#include <atomic>

namespace {
// Incremented before use, so the first serial is 1 and 0 stays free to mean no instance, as
// entry_of_serial expects.
std::atomic<uint64_t> g_last_serial{0};
} // namespace

WEND_TX_INSTANCE::WEND_TX_INSTANCE(WEND_TX_SESSION* session, WEND_DATA_INSTANCE* data, bool power_up_view)
    : m_session(session), m_data(data), m_power_up_view(power_up_view), m_serial(++g_last_serial)
{
    // A power-up view keeps its steps with its instance.
    if (!power_up_view)
        m_session->enter_history_owner(this);
    rebind();
}

// Both wrappers stay null without a signal set. Tree objects are neither deleted nor built here:
// set_active stores them away before the call and builds them again after it.
void WEND_TX_INSTANCE::rebind()
{
    m_trigger.reset();
    m_signal_set.reset();
    WEND_DATA_SIGNAL_SET* set = m_data->get_global_signal_set();
    const bool power_up_view = m_power_up_view;
    if (set != nullptr) {
        m_signal_set = std::make_unique<WEND_TX_SIGNAL_SET>(this, set);
        // A power-up view shows the same signals with the trigger that runs at power-up.
        WEND_DATA_TRIGGER* trigger = power_up_view ? set->get_power_up_trigger() : set->get_global_trigger();
        if (trigger != nullptr) {
            // The rows come from the global trigger even when a power-up trigger is shown, so both
            // views list the same nodes.
            WEND_DATA_TRIGGER* rows = set->get_global_trigger();
            m_trigger = std::make_unique<WEND_TX_TRIGGER>(this, trigger, rows ? &rows->get_nodes() : nullptr);
            m_trigger->set_power_up_view(power_up_view);
        }
    }
}

WEND_TX_INSTANCE::~WEND_TX_INSTANCE()
{
    // The editor's objects of this entry go with it.
    if (m_trigger)
        m_trigger->delete_tree_objects(m_session->get_root_object());
    // Mirrors the constructor: a view never registered as a history owner.
    if (!m_power_up_view)
        m_session->leave_history_owner(this);
}

// ---- undo

bool WEND_TX_INSTANCE::begin_action()
{
    return m_session->begin_action(this);
}

bool WEND_TX_INSTANCE::end_action()
{
    return m_session->end_action(this);
}

void WEND_TX_INSTANCE::push_step(std::unique_ptr<WEND_TX_UNDO_STEP> step)
{
    // Read before the move below, which leaves step null.
    if (step && step->has_changes())
        m_history->m_modified = true;
    m_history->m_undo.push(std::move(step));
    // With a bound of 100, the 101st step pushes out the oldest; with 0, the new step goes at
    // once.
    m_session->trim_history(m_history);
}

bool WEND_TX_INSTANCE::undo()
{
    const bool ok = m_session->undo(m_history);
    // A failed undo keeps the flag as it was. Undoing this instance's own creation only moves it
    // into the step, so m_history is still valid here.
    m_history->m_modified = m_history->m_modified || ok;
    return ok;
}

bool WEND_TX_INSTANCE::redo()
{
    const bool ok = m_session->redo(m_history);
    m_history->m_modified = m_history->m_modified || ok;
    return ok;
}

bool WEND_TX_INSTANCE::is_undo_available() const
{
    // Also false while an action is open, or when another instance's newer step must be undone
    // before a session step.
    return m_session->can_undo(m_history);
}

bool WEND_TX_INSTANCE::is_redo_available() const
{
    return m_session->can_redo(m_history);
}

void WEND_TX_INSTANCE::set_max_undo_steps(int steps)
{
    m_history->m_max_steps = steps < 0 ? 0 : steps;
    // A removed instance may go with the session steps this drops.
    WEND_TX_SESSION* session = m_session;
    session->trim_history(m_history);
    // The session keeps the largest bound among its instances: with bounds 100 and 20, lowering
    // the 100 to 10 leaves 20 session steps.
    session->trim_structure();
}

bool WEND_TX_INSTANCE::append_atomic_action(WEND_TX_UNDO_ACTION_ATOMIC* action)
{
    return m_session->append_atomic_action(action);
}

// ---- position data

int WEND_TX_INSTANCE::get_position_data(const char* key) const
{
    return m_data->get_position_data().get(key);
}

int WEND_TX_INSTANCE::get_position_data(const char* key, int* values, int max) const
{
    return m_data->get_position_data().get(key, values, max);
}

bool WEND_TX_INSTANCE::set_position_data(const char* key, int value)
{
    return m_data->get_position_data().set(key, value);
}

bool WEND_TX_INSTANCE::set_position_data(const char* key, const int* values, int count)
{
    return m_data->get_position_data().set(key, values, count);
}

// ---- versions and properties

bool WEND_TX_INSTANCE::is_newer_version() const
{
    return m_data->get_version() > WEND_DATA_INSTANCE::CURRENT_VERSION;
}

bool WEND_TX_INSTANCE::is_current_version() const
{
    return m_data->get_version() == WEND_DATA_INSTANCE::CURRENT_VERSION;
}

bool WEND_TX_INSTANCE::update_to_current_version()
{
    // The recorded setter captures the data instance, not this entry. Only the version number
    // changes; no content is converted.
    WEND_DATA_INSTANCE* data = m_data;
    return wend_change_value(this, data->get_version(), static_cast<int>(WEND_DATA_INSTANCE::CURRENT_VERSION),
                                   [data](int value) { data->set_version(value); return true; });
}

const char* WEND_TX_INSTANCE::get_name(bool) const
{
    return m_data->get_name();
}

bool WEND_TX_INSTANCE::is_enabled() const
{
    return m_data->is_enabled();
}

bool WEND_TX_INSTANCE::set_enabled(bool enabled)
{
    WEND_DATA_INSTANCE* data = m_data;
    return wend_change_value(this, data->is_enabled(), enabled,
                                   [data](bool value) { data->set_enabled(value); return true; });
}

WEND_DATA_LOG* WEND_TX_INSTANCE::get_log() const
{
    // An instance and its power-up view each have their own current log, which may be null.
    return m_data->get_current_log(m_power_up_view);
}

// The manager's operations on the state-based flow of a trigger: its states, their texts and
// the check of the flow.
#include <QStringList>

#include "trigger/karv_state_flow_names.h"
#include "trigger/karv_state_machine_error.h"
#include "trigger/karv_state_machine_object.h"
#include "core/karv_tx_manager.h"
#include "wend_data_log.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Serves the state names, texts and types held by the state machine object of a trigger, and edits
// them. The edits of count and text share one order: leave early if nothing would change or a pane
// is refilling, open an action guard, take a snapshot, change the object, record both snapshots,
// mark the flow modified, and only then notify the views. m_state_display_mode tells whether the
// flow is shown as one unified text or state by state, and the check of the flow reads its text
// accordingly.
KARV_STATE_MACHINE_OBJECT* machine_of(const WEND_TX_TRIGGER* trigger)
{
    return trigger ? static_cast<KARV_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_object()) : nullptr;
}

// Records the object's whole state before and after one change as one undoable piece. The
// trigger outlives the steps that name it; its object is looked up at replay time.
void record_state_machine_change(WEND_TX_SESSION* session, WEND_TX_TRIGGER* trigger,
                                 const KARV_STATE_MACHINE_OBJECT::SNAPSHOT& before,
                                 const KARV_STATE_MACHINE_OBJECT::SNAPSHOT& after)
{
    // Equal snapshots add nothing to the undo history, so callers can record without first testing
    // whether the object really changed.
    if (before == after) {
        return;
    }
    // The first function undoes and the second redoes. Both capture their snapshot by value
    // because the caller's locals are gone by the time they are replayed.
    session->record_change(
        [trigger, before] {
            if (KARV_STATE_MACHINE_OBJECT* machine = machine_of(trigger)) {
                machine->set_snapshot(before);
            }
        },
        [trigger, after] {
            if (KARV_STATE_MACHINE_OBJECT* machine = machine_of(trigger)) {
                machine->set_snapshot(after);
            }
        });
}

// Goes out when the number of states or the display mode changes; a changed text sends the content
// hint below instead.
constexpr int HINT_STATE_RESET = KARV_HINT_RESET | KARV_HINT_VIEW;
constexpr int HINT_STATE_CONTENT = KARV_HINT_CONTENT | KARV_HINT_VIEW;
constexpr int HINT_CHECKED = KARV_HINT_UNLOCKED | KARV_HINT_INSTANCE;
}  // namespace

KARV_STATE_MACHINE_OBJECT* KARV_TX_MANAGER::get_state_machine_object(int instance) const
{
    // This lookup asserts that a trigger and its object exist. get_state_count and get_state_names
    // go through machine_of instead and fall back to defaults.
    WEND_TX_TRIGGER* return_value = get_trigger_nodes(instance);
    KARV_ASSERT(return_value);
    KARV_STATE_MACHINE_OBJECT* karv_state_machine_object = machine_of(return_value);
    KARV_ASSERT(karv_state_machine_object != NULL);
    return karv_state_machine_object;
}

int KARV_TX_MANAGER::get_state_count(int instance) const
{
    // One, not zero, because a flow has at least one state; get_state_names then returns a single
    // default name for an empty manager.
    if (is_empty()) {
        return 1;
    }
    const KARV_STATE_MACHINE_OBJECT* machine = machine_of(trigger_of(instance));
    return machine ? machine->get_state_count() : 1;
}

void KARV_TX_MANAGER::get_state_name(int state, QString* out, int instance) const
{
    get_state_machine_object(instance)->get_state_name(state, out);
}

QStringList KARV_TX_MANAGER::get_state_names(int instance) const
{
    // Without an object (no current instance) the defaults stand.
    const KARV_STATE_MACHINE_OBJECT* machine = is_empty() ? nullptr : machine_of(trigger_of(instance));
    // A freshly built object supplies the default names, so they need no second definition here.
    const KARV_STATE_MACHINE_OBJECT defaults;
    QStringList names;
    for (int i = 0; i < get_state_count(instance); ++i) {
        QString name;
        (machine ? machine : &defaults)->get_state_name(i, &name);
        names.append(name);
    }
    return names;
}

void KARV_TX_MANAGER::get_state_text(int state, QString* out, int instance) const
{
    get_state_machine_object(instance)->get_state_text(state, out);
}

KARV_STATE_TYPE KARV_TX_MANAGER::get_state_type(int state, int instance) const
{
    return get_state_machine_object(instance)->get_state_type(state);
}

void KARV_TX_MANAGER::set_state_type(int state, KARV_STATE_TYPE type)
{
    // Writes have no instance parameter: -1 selects the current instance, here and in
    // set_state_name.
    get_state_machine_object(-1)->set_state_type(state, type);
}

void KARV_TX_MANAGER::set_state_name(int state, const QString& name)
{
    get_state_machine_object(-1)->set_state_name(state, name);
}

void KARV_TX_MANAGER::get_unified_state_text(QString* out, int instance) const
{
    *out = get_state_machine_object(instance)->get_unified_text();
}

WEND_DATA_LOG* KARV_TX_MANAGER::current_log(int instance) const
{
    // -1 stands for the current log, other numbers are looked up in the session. The result can be
    // null, which the value getters test before reading.
    return instance == -1 ? m_data_log : (m_tx_session ? m_tx_session->get_log_at(instance, false) : nullptr);
}

int KARV_TX_MANAGER::get_state_current_value(int instance) const
{
    const WEND_DATA_LOG* log = current_log(instance);
    // -1 means that there is no log to read a state from.
    return log ? log->get_state_value() : -1;
}

void KARV_TX_MANAGER::set_state_machine_modified()
{
    KARV_ASSERT_TEXT(m_tx_trigger, "this->m_tx_trigger != NULL");
    // The mark has to come before the session is asked whether it is modified, or the title would
    // miss this change.
    m_tx_trigger->set_state_machine_modified();
    // The title follows the session's mark: a value given again changes nothing.
    set_modified_flag(m_tx_session->is_modified());
}

bool KARV_TX_MANAGER::is_state_name(const QString& name, int instance) const
{
    // The comparison is exact, including case, as in the three name tests that follow.
    return get_state_names(instance).contains(name);
}

bool KARV_TX_MANAGER::is_condition_name(const QString& name, int instance) const
{
    return karv_state_flow_condition_names(this, instance).contains(name);
}

bool KARV_TX_MANAGER::is_flag_name(const QString& name, int instance) const
{
    return get_flag_names(instance).contains(name);
}

bool KARV_TX_MANAGER::is_counter_name(const QString& name, int instance) const
{
    return get_counter_names(instance).contains(name);
}

void KARV_TX_MANAGER::set_state_count(int count)
{
    // The diagram offers 1 and more; a flow always has a state.
    if (count < 1 || count == get_state_count(-1) || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    KARV_STATE_MACHINE_OBJECT* machine = get_state_machine_object(-1);
    // Must be taken before the count changes; taken later, both snapshots would be equal and
    // record_state_machine_change would record no undo step.
    const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine->get_snapshot();
    machine->set_state_count(count);
    record_state_machine_change(m_tx_session, m_tx_trigger, before, machine->get_snapshot());
    set_state_machine_modified();
    // Follows the mark, so views that refill on this signal already read the new count and
    // modified state.
    emit updated(nullptr, HINT_STATE_RESET);
    guard.finish();
}

void KARV_TX_MANAGER::set_state_display_mode(bool is_unified)
{
    if (g_updating) {
        return;
    }
    // Without an instance there is no flow to rebuild, so only the mode and the views change, with
    // no action guard.
    if (!m_tx_instance) {
        m_state_display_mode = is_unified;
        emit updated(nullptr, HINT_STATE_RESET);
        return;
    }
    KARV_ACTION_GUARD guard(this);
    m_state_display_mode = is_unified;
    KARV_STATE_MACHINE_OBJECT* machine = machine_of(m_tx_trigger);
    // Only the switch to per-state display touches the object; switching to the unified text
    // leaves it as it is.
    if (!is_unified && machine) {
        const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine->get_snapshot();
        // Copied before clear_cache, because the next get_stored_text builds the text anew from
        // the states and the two are then compared.
        const QString stored = machine->get_stored_text();
        machine->clear_cache();
        // The flow's text is rebuilt from the states, and that text is what a save writes: a
        // step that marks the document like any other where the text changes; where it does
        // not, the text stays as it was given.
        if (machine->get_stored_text() == stored) {
            // The text came out the same, so the snapshot brings back what clear_cache dropped and
            // no undo step is recorded.
            machine->set_snapshot(before);
        } else {
            record_state_machine_change(m_tx_session, m_tx_trigger, before, machine->get_snapshot());
        }
    }
    emit updated(nullptr, HINT_STATE_RESET);
    guard.finish();
}

void KARV_TX_MANAGER::set_state_text(int index, const QString& text)
{
    // Text arriving without a trigger is ignored here, where get_state_machine_object would
    // assert.
    KARV_STATE_MACHINE_OBJECT* machine = machine_of(m_tx_trigger);
    if (!machine) {
        return;
    }
    QString stored;
    machine->get_state_text(index, &stored);
    // An editor that hands back the text it was given stops here, before a guard is opened, so
    // leaving a field unchanged creates no undo step.
    if (stored == text || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine->get_snapshot();
    machine->set_state_text(index, text);
    record_state_machine_change(m_tx_session, m_tx_trigger, before, machine->get_snapshot());
    set_state_machine_modified();
    update_all_views(nullptr, HINT_STATE_CONTENT);
    guard.finish();
}

void KARV_TX_MANAGER::set_unified_state_text(const QString& text)
{
    KARV_STATE_MACHINE_OBJECT* machine = machine_of(m_tx_trigger);
    // The null test has to stand first, since the comparison after it already uses the object.
    if (!machine || machine->get_unified_text() == text || g_updating) {
        return;
    }
    KARV_ACTION_GUARD guard(this);
    const KARV_STATE_MACHINE_OBJECT::SNAPSHOT before = machine->get_snapshot();
    machine->set_unified_text(text);
    record_state_machine_change(m_tx_session, m_tx_trigger, before, machine->get_snapshot());
    set_state_machine_modified();
    update_all_views(nullptr, HINT_STATE_CONTENT);
    guard.finish();
}

void KARV_TX_MANAGER::check_state_machine(KARV_STATE_MACHINE_ERROR* error, int instance)
{
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    KARV_STATE_MACHINE_OBJECT* machine = machine_of(trigger);
    std::string message;
    int line = 0;
    bool valid = false;
    if (machine && !m_state_display_mode) {
        // Per-state editors show the canonical layout, whatever a file left in the cache.
        QString text = machine->get_canonical_text();
        // "a\r\nb" becomes "a\nb": the number of lines stays the same, so the reported line still
        // fits the text shown.
        text.remove(QLatin1Char('\r'));
        valid = trigger->check_state_flow_text(text.toUtf8().toStdString(), message, line);
    } else {
        valid = trigger->check_state_machine(message, line);
    }
    // The message, line and state fields are filled only on failure; a caller must look at
    // has_error before reading them.
    error->has_error = !valid;
    if (!valid) {
        error->message = QString::fromUtf8(message.c_str());
        error->line = line;
        // Turns the line counted over the whole flow into a state and a line within that state,
        // which is what a per-state editor needs to place the error.
        karv_map_state_machine_line(machine, line, &error->state, &error->line_in_state);
    }
    // Sent for a valid flow as well, so views can also drop an error shown earlier.
    emit updated(nullptr, HINT_CHECKED);
}

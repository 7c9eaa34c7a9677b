// The manager's instance operations: reading, choosing, adding and removing instances,
// small stored values, and the checks made before an acquisition.
#include <QTabWidget>

#include <optional>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "jesp_control_nodes_scan.h"
#include "nubl_compatibility.h"
#include "window/karv_instance_widget.h"
#include "window/karv_layout_widget.h"
#include "wend_data_instance.h"
#include "wend_data_session.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_instance_names.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Turns an index or a name from the caller into an entry of the session's instance list, while
// m_current_instance_index and the pointers cached by refresh_tx_cache stand for the instance
// shown. Code that changes that index or shifts the list has to call refresh_tx_cache afterwards,
// or the cached pointers name the wrong entry. Adding or removing an entry then ends in
// update_modified_flag. The checks before an acquisition pass over disabled instances and stop as
// soon as one settles the answer.
const char* const STATE_FLOW_TAB_TITLE = "State-Based Trigger Flow";

// Nothing may name a deleted instance: what did is emptied and turned off, and the user hears
// where in one line.
void forget_deleted_instance(WEND_TX_SESSION* session, const std::string& name)
{
    const std::vector<WEND_FORGOTTEN_INSTANCE_FIELD> fields = wend_forget_instance_fields(session, name);
    if (fields.empty()) {
        return;
    }
    std::string where;
    // All fields go into one line, with the separator only between entries: an out field of 'a'
    // and an in field of 'b' read "the trigger out of 'a' no longer drives an instance; the
    // trigger in of 'b' is off".
    for (const WEND_FORGOTTEN_INSTANCE_FIELD& field : fields) {
        where += where.empty() ? "" : "; ";
        where += field.trigger_out ? "the trigger out of '" + field.trigger + "' no longer drives an instance"
                                   : "the trigger in of '" + field.trigger + "' is off";
    }
    MSG_W message;
    message.fill_args("Instance '%1!s!' was deleted, and what named it no longer does: "
                      "%2!s!/WKARV_INSTANCE_NAME_FORGOTTEN",
                      name.c_str(), where.c_str());
    message.post();
}
}

// Reads the cached pointer, not the index, so the answer is as fresh as the last refresh_tx_cache;
// null when no instance is shown.
const char* KARV_TX_MANAGER::get_instance() const
{
    return m_tx_instance ? m_tx_instance->get_name(false) : nullptr;
}

// The index must name an existing instance. A caller that passes expanded gets it written in
// either case, false when the instance has no data.
const char* KARV_TX_MANAGER::get_instance_name_at(int instance, bool* expanded) const
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    if (expanded) {
        const WEND_DATA_INSTANCE* data = return_value->get_data_instance();
        *expanded = data && data->is_expanded();
    }
    return return_value->get_name(false);
}

// Gives 0 while no instance is shown, even if the session holds some. Code that must see the
// entries regardless asks the session itself, as set_instance does.
int KARV_TX_MANAGER::get_num_instances() const
{
    return m_tx_instance && m_tx_session ? m_tx_session->get_num_instances() : 0;
}

bool KARV_TX_MANAGER::instance_is_enabled(int instance) const
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    return return_value->is_enabled();
}

// Compares names as local 8-bit bytes and takes the first match. A name that no instance has
// leaves the shown instance as it was.
void KARV_TX_MANAGER::set_instance(const QString& name)
{
    KARV_ASSERT_TEXT(!name.isEmpty(), "!name.isEmpty()");
    if (!m_tx_session) {
        return;
    }
    const QByteArray wanted = name.toLocal8Bit();
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        if (instance && wanted == instance->get_name(false)) {
            m_current_instance_index = i;
            refresh_tx_cache();
            return;
        }
    }
}

void KARV_TX_MANAGER::set_instance_enabled(int instance, bool enabled)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    return_value->set_enabled(enabled);
}

bool KARV_TX_MANAGER::add_instance()
{
    KARV_ASSERT(this->m_tx_session != NULL);
    // An instance on a node another has would capture that one's data: refused before any step.
    const WEND_DATA_SESSION* data = m_tx_session->get_data_session();
    // Without a data session there are no nodes to count, so the refusal is skipped.
    if (data != nullptr && !data->has_free_node()) {
        MSG_E message;
        message.fill_args("Create Instance is refused: each of the %1!d! nodes of the hub has an instance already; "
                          "delete an instance to make room for a new one/EKARV_NO_FREE_NODE",
                          static_cast<int>(WEND_DATA_SESSION::NODE_COUNT));
        message.post();
        return false;
    }
    // One undoable step of the instance shown (the session's steps take an instance list
    // change back from any instance); without one shown there is no history to hold it.
    std::optional<KARV_ACTION_GUARD> step;
    if (m_tx_instance) {
        step.emplace(this, KARV_CHECK_COMPILATION_NONE);
    }
    const int index = m_tx_session->create_lumascope_instance(nullptr);
    if (step) {
        step->finish();
    }
    // A negative index means nothing was created, and the shown instance stays. Otherwise the last
    // entry is shown: with three instances before, the index becomes 3.
    if (index >= 0) {
        m_current_instance_index = m_tx_session->get_num_instances() - 1;
        refresh_tx_cache();
    }
    update_modified_flag();
    return index >= 0;
}

// Removes in a fixed order: drop the power-up trigger, move the shown instance off the doomed
// entry, remove it, then correct the index for the shift. An instance of -1 means the one shown.
bool KARV_TX_MANAGER::remove_instance(int instance)
{
    KARV_ASSERT(this->m_tx_session != NULL);
    if (instance == -1) {
        instance = m_current_instance_index;
    }
    WEND_TX_INSTANCE* return_value = m_tx_session->get_instance_at(instance, false);
    KARV_ASSERT(return_value != NULL);
    int count = m_tx_session->get_num_instances();
    if (m_tx_session->is_power_up_trigger(instance)) {
        // A power-up view sits directly after the instance it belongs to, so stepping back one
        // entry reaches the instance that is really to go.
        if (!is_empty() && m_tx_session->is_power_up_view(instance)) {
            --instance;
        }
        // Undoable, and it makes that instance the active one.
        enable_powerup_trigger(instance, false);
        // The count was read before the power-up trigger was turned off, so the entry it took up
        // is subtracted here.
        --count;
    }
    // Read only now, because turning off the power-up trigger above may have changed the shown
    // instance.
    int active = m_current_instance_index;
    if (count < 1 || (m_tx_session->is_power_up_trigger(instance) && count < 2)) {
        active = -1;
    } else if (instance == active) {
        // The last entry has no successor, so the one before it is shown. If that is a power-up
        // view, its instance is taken instead: removing index 3 with a view at 2 shows 1. Removing
        // a lone entry at 0 gives -1, no instance shown.
        if (instance == count - 1) {
            const int before = active - 1;
            const bool view_before = !is_empty() && m_tx_session->is_power_up_view(before < 0 ? 0 : before);
            active -= view_before ? 2 : 1;
        } else {
            // Points at the successor for now; the decrement after the removal brings it back.
            // Removing the shown entry 1 of three sets 2 here and ends at 1, where the successor
            // then sits.
            ++active;
        }
    }
    // The cache leaves the doomed instance before it is removed, so no cached pointer is left on
    // it.
    if (active != m_current_instance_index) {
        m_current_instance_index = active;
        refresh_tx_cache();
    }
    // Copied before the removal, because the references to this name are cleared only once the
    // instance is gone.
    const std::string name = m_tx_session->get_instance_at(instance, false)->get_name(false);
    const bool removed = m_tx_session->remove_lumascope_instance(instance);
    if (removed) {
        forget_deleted_instance(m_tx_session, name);
    }
    // Entries behind the removed one move down by one, and the shown index follows its instance:
    // shown 4, removed 2, gives 3.
    if (m_current_instance_index > instance) {
        --m_current_instance_index;
    }
    // The entries moved: the cached pointers are read again for the same instance.
    refresh_tx_cache();
    update_modified_flag();
    return removed;
}

// Stores the value with one instance, unlike the overload below, which stores it once for the
// whole session.
void KARV_TX_MANAGER::set_int_state(int instance, const char* key, int value)
{
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    return_value->set_position_data(key, value);
}

void KARV_TX_MANAGER::set_int_state(const char* key, int value)
{
    KARV_ASSERT(this->m_tx_session != NULL);
    m_tx_session->set_global_data(key, value);
}

void KARV_TX_MANAGER::set_size_state(const char* key, QSize size)
{
    KARV_ASSERT(this->m_tx_session != NULL);
    // Width comes first, then height; a reader of this key has to keep that order.
    const int values[2] = {size.width(), size.height()};
    m_tx_session->set_global_data(key, values, 2);
}

void KARV_TX_MANAGER::set_visible_state(const char* key, bool visible)
{
    KARV_ASSERT(this->m_tx_session != NULL);
    m_tx_session->set_global_data(key, visible ? 1 : 0);
}

bool KARV_TX_MANAGER::load_active_instance_tab()
{
    KARV_ASSERT(this->m_tx_session != NULL);
    read_active_instance_and_lock_mode();
    return true;
}

// Only arms the power-up triggers through the instance widget, and does nothing while the layout
// or that widget does not exist.
void KARV_TX_MANAGER::program()
{
    if (m_layout_widget && m_layout_widget->get_instance_widget()) {
        m_layout_widget->get_instance_widget()->arm_power_up_triggers();
    }
}

void KARV_TX_MANAGER::show_device_holdings()
{
    if (m_layout_widget && m_layout_widget->get_instance_widget()) {
        m_layout_widget->get_instance_widget()->show_device_holdings();
    }
}

// The scan stops at the first instance that needs a compile, so reroute_needed is complete only
// when compile_needed is false. If instance 0 needs a compile and instance 1 a reroute, only
// compile_needed is set; in the opposite order both are.
bool KARV_TX_MANAGER::is_compile_or_reroute_needed(bool* compile_needed, bool* reroute_needed)
{
    *compile_needed = false;
    *reroute_needed = false;
    if (is_empty()) {
        return false;
    }
    KARV_ASSERT(this->m_tx_session != NULL);
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        if (!instance || !instance->is_enabled()) {
            continue;
        }
        WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
        WEND_DATA_TRIGGER* data_trigger = trigger ? trigger->get_data_trigger() : nullptr;
        // A trigger that fails the compatibility check needs a compile whatever the session would
        // say of the instance, so its own check is not asked.
        if (data_trigger && !nubl_lmq_check_compatibility(data_trigger, false)) {
            *compile_needed = true;
            return true;
        }
        bool compile = false;
        bool reroute = false;
        m_tx_session->check_instance_compilation_type_at(i, &compile, &reroute);
        *compile_needed = *compile_needed || compile;
        *reroute_needed = *reroute_needed || reroute;
        if (*compile_needed) {
            return true;
        }
    }
    return *compile_needed || *reroute_needed;
}

bool KARV_TX_MANAGER::is_incremental_route_available(int instance) const
{
    if (is_empty()) {
        return false;
    }
    KARV_ASSERT(this->m_tx_session != NULL);
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    const WEND_DATA_INSTANCE* data = return_value->get_data_instance();
    KARV_ASSERT(data != NULL);
    return data->is_incremental_route_available();
}

// Compares the CRC the device reports for each enabled instance with that of its trigger, and the
// first difference answers true. Disabled instances and those without trigger data do not count,
// so a session of only such instances needs no programming. The scan must not be null.
bool KARV_TX_MANAGER::is_program_needed(JESP_CONTROL_NODES_SCAN* scan)
{
    if (is_empty()) {
        return false;
    }
    KARV_ASSERT(this->m_tx_session != NULL);
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        WEND_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        WEND_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
        WEND_DATA_TRIGGER* data_trigger = trigger ? trigger->get_data_trigger() : nullptr;
        if (!instance || !instance->is_enabled() || !data_trigger) {
            continue;
        }
        const WEND_DATA_INSTANCE* data = instance->get_data_instance();
        unsigned device_crc = 0;
        // A device that does not answer for the instance holds something else: program it.
        if (!data || !scan->get_node_crc_value(data->get_node_info(), &device_crc) ||
            device_crc != data_trigger->get_crc_value(false)) {
            return true;
        }
    }
    return false;
}

bool KARV_TX_MANAGER::is_state_mode() const
{
    KARV_ASSERT(this->m_layout_widget != NULL);
    QTabWidget* tabs = m_layout_widget->get_data_setup_tab_widget(-1);
    if (!tabs) {
        return false;
    }
    const int tab = tabs->currentIndex();
    // The title must match the tab's text exactly, so renaming the tab means changing the constant
    // too. A tab widget with no pages reports index -1, which fails the first test.
    return tab >= 2 && tabs->tabText(tab) == QLatin1String(STATE_FLOW_TAB_TITLE);
}

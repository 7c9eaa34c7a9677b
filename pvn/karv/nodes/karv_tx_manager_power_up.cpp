// The power-up trigger of an instance: which entries are power-up views, switching the
// power-up trigger on and off, and copying one trigger of the pair to the other.
#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "wend_data_instance.h"
#include "wend_data_log.h"
#include "wend_data_signal_set.h"
#include "wend_data_trigger.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

namespace {
// The Setup tab in the instance's position data.
constexpr int SETUP_TAB = 1;
}  // namespace

// Here -1 stands for the current instance. The four-argument overload and
// is_powerup_trigger_enabled() pass their index on unchanged, so resolve -1 before calling those.
bool KARV_TX_MANAGER::is_powerup_trigger(int instance)
{
    if (is_empty() || !m_tx_session) {
        return false;
    }
    return m_tx_session->is_power_up_view(instance == -1 ? m_current_instance_index : instance);
}

// Walks from instance to signal set to trigger to log entry. Each pointer is asserted before the
// next step dereferences it, so the indexes must name existing entries.
bool KARV_TX_MANAGER::is_powerup_trigger(int instance, int signal_set, int trigger, int log)
{
    if (is_empty() || !m_tx_session) {
        return false;
    }
    WEND_TX_INSTANCE* tx_instance = m_tx_session->get_instance_at(instance, false);
    WEND_DATA_INSTANCE* data_instance = tx_instance ? tx_instance->get_data_instance() : nullptr;
    KARV_ASSERT(data_instance != nullptr);
    WEND_DATA_SIGNAL_SET* data_signals = data_instance->get_signal_set_at(signal_set);
    KARV_ASSERT(data_signals != nullptr);
    WEND_DATA_TRIGGER* data_trigger = data_signals->get_trigger_at(trigger);
    KARV_ASSERT(data_trigger != nullptr);
    WEND_DATA_LOG* data_log = data_trigger->get_log_at(log);
    KARV_ASSERT(data_log != nullptr);
    return data_log->is_power_up_trigger();
}

// Needs only a session, not a loaded node list, so it can answer where is_powerup_trigger()
// returns false.
bool KARV_TX_MANAGER::is_powerup_trigger_enabled(int instance)
{
    return m_tx_session && m_tx_session->is_power_up_trigger(instance);
}

bool KARV_TX_MANAGER::enable_powerup_trigger(int instance, bool enable)
{
    int index = instance;
    // The caller may pass the view instead of its owner. A view sits directly after its owner, so
    // view 3 becomes index 2 for everything below.
    if (!is_empty() && m_tx_session && m_tx_session->is_power_up_view(index)) {
        if (enable) {
            MSG_INTERNAL_ERROR::report_and_continue("!is_enabled", "KARV", karv_source_name(__FILE__), __LINE__);
        }
        // From here on the instance that owns the view.
        --index;
    } else {
        if (enable && is_powerup_trigger_enabled(index)) {
            MSG_INTERNAL_ERROR::report_and_continue("!is_enabled", "KARV", karv_source_name(__FILE__), __LINE__);
        }
        if (enable && index == m_current_instance_index && m_tx_instance) {
            m_tx_instance->set_position_data("active tab", SETUP_TAB);
        }
    }
    // Already in the wanted state: no action is opened. The result only says that the index is not
    // negative, not that something changed.
    if (m_tx_session && enable == m_tx_session->is_power_up_trigger(index)) {
        return index >= 0;
    }
    WEND_TX_INSTANCE* return_value = m_tx_session ? m_tx_session->get_instance_at(index, false) : nullptr;
    KARV_ASSERT(return_value != NULL);
    return_value->begin_action();
    m_tx_session->set_power_up_trigger_mode(index, enable);
    end_action(KARV_CHECK_COMPILATION_NONE, index);
    update_modified_flag();
    // The selection follows the switch: enabling on instance 2 selects its view at 3, disabling
    // through view 3 selects 2 again.
    m_current_instance_index = enable ? index + 1 : index;
    refresh_tx_cache();
    return index >= 0;
}

bool KARV_TX_MANAGER::duplicate_powerup_trigger(int instance)
{
    const int index = instance == -1 ? m_current_instance_index : instance;
    WEND_TX_INSTANCE* return_value = instance_at(instance);
    KARV_ASSERT(return_value != NULL);
    // Closed on the data model directly: the copy cannot change the compiled design.
    return_value->begin_action();
    // Uses the session without a test, so one must exist. The session gets the resolved index,
    // while instance_at() above receives the raw argument.
    m_tx_session->duplicate_trigger_to_other(index);
    return_value->end_action();
    // This path bypasses the manager's end_action(), so the undo and redo state is refreshed here,
    // if there is a frame window to show it.
    if (m_frame_wnd) {
        on_update_edit_undo();
        on_update_edit_redo();
    }
    update_modified_flag();
    return index >= 0;
}

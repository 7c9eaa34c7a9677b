// Pending: manager operations that later work on the editor fills in (the plug-in
// tables, data logs and the instance manager). They do the least their callers rely on so
// that the library links and the edit protocol runs; the real code replaces them here.
#include "karv_tx_manager.h"
#include "wend_tx_session.h"

// Plug-in tables: nothing is inserted yet.
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen1(const KARV_PLUGIN_STRUCT_LIST&, const QString&)
{
    return false;
}
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen2(const KARV_PLUGIN_STRUCT_LIST&, const QString&)
{
    return false;
}

// Plug-in texts of a shown log come with the plug-in tables; until then showing the log is
// all there is to it.
void KARV_TX_MANAGER::set_view_log(int instance, WEND_DATA_LOG* log)
{
    if (!m_tx_session) {
        return;
    }
    m_tx_session->set_active_log(instance == -1 ? m_current_instance_index : instance, log);
    refresh_data_log_cache();
}

// Instances: the instance manager's removal, as far as the data-log pane needs it.
bool KARV_TX_MANAGER::remove_instance(int instance)
{
    if (!m_tx_session || !m_tx_session->get_instance_at(instance, false)) {
        return false;
    }
    // A power-up view stands for its instance.
    if (m_tx_session->is_power_up_view(instance)) {
        --instance;
    }
    begin_action(instance);
    m_tx_session->set_power_up_trigger_mode(instance, false);
    const bool removed = m_tx_session->remove_lumascope_instance(instance);
    end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    if (m_current_instance_index >= m_tx_session->get_num_instances()) {
        m_current_instance_index = m_tx_session->get_num_instances() - 1;
    }
    refresh_tx_cache();
    return removed;
}

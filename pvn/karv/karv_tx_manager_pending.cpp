// Pending: manager operations that later work on the editor fills in (the node
// finder's browsing, the trigger settings, the state flow, node insertion, the
// plug-in tables and data logs). They do the least their callers rely on so
// that the library links and the edit protocol runs; the real code replaces them here.
#include "karv_tx_manager.h"


// Browsing for a node comes with the node finder.
void KARV_TX_MANAGER::browse_clock() {}
void KARV_TX_MANAGER::browse_storage_qualifier_input_port() {}

// Trigger-in and trigger-out settings: no effect yet.
void KARV_TX_MANAGER::enable_trigger_in(bool) {}
void KARV_TX_MANAGER::set_trigger_in_source(int) {}
void KARV_TX_MANAGER::set_trigger_in_pin(const QString&) {}
void KARV_TX_MANAGER::set_trigger_in_node(const QString&, KARV_IS_POST_FITTING_TYPE) {}
void KARV_TX_MANAGER::set_trigger_in_node(const QString& triggerInNode)
{
    set_trigger_in_node(triggerInNode, KARV_IS_POST_FITTING_KEEP);
}
void KARV_TX_MANAGER::browse_trigger_in() {}
void KARV_TX_MANAGER::set_trigger_in_instance(const QString&) {}
void KARV_TX_MANAGER::set_trigger_in_condition(const QString&) {}
void KARV_TX_MANAGER::enable_trigger_out(bool) {}
void KARV_TX_MANAGER::set_trigger_out_condition(const QString&) {}
void KARV_TX_MANAGER::set_trigger_out_pin(const QString&) {}
void KARV_TX_MANAGER::set_trigger_out_instance(const QString&) {}
void KARV_TX_MANAGER::set_trigger_out_vsk_event_index(const QString&) {}
void KARV_TX_MANAGER::set_trigger_out_pin_selected(bool) {}
void KARV_TX_MANAGER::set_trigger_out_instance_selected(bool) {}
void KARV_TX_MANAGER::set_trigger_out_vsk_trigger_in_selected(bool) {}
void KARV_TX_MANAGER::set_trigger_out_vsk_event_selected(bool) {}

// State flow, flags and counters: no effect yet.
void KARV_TX_MANAGER::set_state_count(int) {}
void KARV_TX_MANAGER::set_state_display_mode(bool) {}
void KARV_TX_MANAGER::set_flag_count(int) {}
void KARV_TX_MANAGER::set_counter_count(int) {}
void KARV_TX_MANAGER::set_configurable(CRUM_FLOW_CONTROL_RUNTIME_CONFIG_OPTION, bool) {}
void KARV_TX_MANAGER::set_state_text(int, const QString&) {}
void KARV_TX_MANAGER::set_unified_state_text(const QString&) {}
void KARV_TX_MANAGER::set_flag_initial_value(int, int) {}
void KARV_TX_MANAGER::set_flag_name(int, const QString*) {}
void KARV_TX_MANAGER::set_counter_initial_value(int, UINT) {}
void KARV_TX_MANAGER::set_counter_name(int, const QString*) {}
void KARV_TX_MANAGER::set_counter_width(int, int) {}

// Plug-in tables: nothing is inserted yet.
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen1(const KARV_PLUGIN_STRUCT_LIST&, const QString&)
{
    return false;
}
bool KARV_TX_MANAGER::add_plugin_tables_using_tx_gen2(const KARV_PLUGIN_STRUCT_LIST&, const QString&)
{
    return false;
}

// Node insertion and data logs: no effect yet.
void KARV_TX_MANAGER::on_node_insert() {}
void KARV_TX_MANAGER::on_node_insert_to_view(const MALQ_INSTANCE_NAME_LIST&) {}
void KARV_TX_MANAGER::save_to_log() {}

// Pending: manager operations that later work on the editor fills in (the
// acquisition and trigger settings, node insertion and validity, the
// plug-in tables and data logs). They do the least their callers rely on so
// that the library links and the edit protocol runs; the real code replaces them here.
#include "karv_tx_manager.h"

#include "wend_data_trigger_level_type.h"
#include "wend_tx_trigger.h"

// Acquisition settings: no effect yet.
void KARV_TX_MANAGER::data_manual_input_changed(int) {}
void KARV_TX_MANAGER::trigger_manual_input_changed(int) {}
void KARV_TX_MANAGER::storage_qualifier_manual_input_changed(int) {}
void KARV_TX_MANAGER::set_clock(const QString&, KARV_IS_POST_FITTING_TYPE) {}
void KARV_TX_MANAGER::set_clock(const QString& clock)
{
    set_clock(clock, KARV_IS_POST_FITTING_KEEP);
}
void KARV_TX_MANAGER::browse_clock() {}
void KARV_TX_MANAGER::set_sample_depth(const QString&) {}
void KARV_TX_MANAGER::set_ram_type(const QString&) {}
void KARV_TX_MANAGER::set_segmented_acquisition_mode(bool) {}
void KARV_TX_MANAGER::set_number_of_segments(const QString&) {}
void KARV_TX_MANAGER::set_storage_qualifier_type(const QString&) {}
void KARV_TX_MANAGER::set_storage_qualifier_input_port(const QString&, KARV_IS_POST_FITTING_TYPE) {}
void KARV_TX_MANAGER::set_storage_qualifier_input_port(const QString& text)
{
    set_storage_qualifier_input_port(text, KARV_IS_POST_FITTING_KEEP);
}
void KARV_TX_MANAGER::browse_storage_qualifier_input_port() {}
void KARV_TX_MANAGER::enable_data_discontinuities(bool) {}
void KARV_TX_MANAGER::disable_storage_qualifier(bool) {}
void KARV_TX_MANAGER::set_trigger_flow_control(const QString&) {}
void KARV_TX_MANAGER::set_trigger_position(const QString&) {}
void KARV_TX_MANAGER::set_trigger_level(const QString&) {}
void KARV_TX_MANAGER::set_pipeline_level(const QString&) {}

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

// Node validity: nothing is checked yet, so nothing is invalid.
bool KARV_TX_MANAGER::check_node_validity(int)
{
    return false;
}

// Advanced levels: the wizard's manager edits its own level; a window has no advanced
// tabs yet.
bool KARV_TX_MANAGER::is_advanced_mode(int* level_out) const
{
    if (m_frame_wnd) {
        return false;
    }
    if (level_out) {
        *level_out = m_trigger_level;
    }
    return true;
}

// Trigger conditions: the level types are stored already, so this answers as the
// trigger-conditions work will.
bool KARV_TX_MANAGER::has_at_least_one_basic_or_trigger_level() const
{
    WEND_TX_TRIGGER* return_value = m_tx_trigger;
    KARV_ASSERT(return_value);
    for (int level = 0; level < return_value->get_trigger_level_count(); ++level) {
        if (return_value->get_trigger_level_type(level) == WEND_LTYPE_BASIC_OR) {
            return true;
        }
    }
    const WEND_DATA_TRIGGER* data = return_value->get_data_trigger();
    switch (data->get_storage_qualifier_type()) {
    case 1:  // "Conditional"
        return data->get_storage_qualifier_level_type(0) == WEND_LTYPE_BASIC_OR;
    case 2:  // "Start/Stop"
        return data->get_storage_qualifier_level_type(1) == WEND_LTYPE_BASIC_OR ||
               data->get_storage_qualifier_level_type(2) == WEND_LTYPE_BASIC_OR;
    default:
        return false;
    }
}


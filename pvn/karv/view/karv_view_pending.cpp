// Pending: the view's members that later work builds. Each answers the least: nothing
// happens, menu states say "not available", and painting draws nothing.
#include <QEvent>
#include <QPainter>

#include "core/karv_internal_error.h"
#include "view/karv_view.h"

void KARV_VIEW::on_print(QPrinter*) {}

void KARV_VIEW::on_update_name_menu() {}

void KARV_VIEW::on_update_alias_menu() {}

void KARV_VIEW::on_update_data_menu() {}

void KARV_VIEW::on_update_trigger_menu() {}

void KARV_VIEW::on_update_storage_menu() {}

void KARV_VIEW::on_update_transition_menu() {}

void KARV_VIEW::on_update_trigger_condition_menu() {}

void KARV_VIEW::on_update_bus_display_format_menu() {}

void KARV_VIEW::on_node_add_state_machine() {}

void KARV_VIEW::on_node_recreate_state_machine_mnemonics() {}

void KARV_VIEW::on_update_edit_menu() {}

void KARV_VIEW::on_update_plugin_menu() {}

void KARV_VIEW::on_edit_delete() {}


void KARV_VIEW::on_trigger_condition(QAction*) {}

void KARV_VIEW::on_comparison_trigger() {}

void KARV_VIEW::on_mnemonic(QAction*) {}

bool KARV_VIEW::on_update_edit_delete()
{
    return false;
}

bool KARV_VIEW::on_update_edit_select_all()
{
    return false;
}

bool KARV_VIEW::on_update_node_set_alias()
{
    return false;
}

void KARV_VIEW::on_node_set_alias() {}

void KARV_VIEW::on_node_paste_alias() {}

bool KARV_VIEW::on_update_node_remove_alias()
{
    return false;
}

void KARV_VIEW::on_node_remove_alias() {}

bool KARV_VIEW::on_update_node_group()
{
    return false;
}

void KARV_VIEW::on_node_group() {}

bool KARV_VIEW::on_update_node_ungroup()
{
    return false;
}

void KARV_VIEW::on_node_ungroup() {}

void KARV_VIEW::on_node_ungroup_nested_groups() {}

bool KARV_VIEW::on_update_node_ungroup_nested_groups()
{
    return false;
}

bool KARV_VIEW::on_update_node_rename()
{
    return false;
}

void KARV_VIEW::on_node_rename() {}

void KARV_VIEW::on_plugin(QAction*) {}

void KARV_VIEW::on_bus_display_format(QAction*) {}

void KARV_VIEW::on_update_bus_order(MALQ_ACTION_ENUM) {}

void KARV_VIEW::on_bus_order(QAction*) {}

bool KARV_VIEW::on_update_data_enable()
{
    return false;
}

bool KARV_VIEW::on_update_data_disable()
{
    return false;
}

bool KARV_VIEW::on_update_trigger_enable()
{
    return false;
}

bool KARV_VIEW::on_update_trigger_disable()
{
    return false;
}

void KARV_VIEW::on_data_enable() {}

void KARV_VIEW::on_data_disable() {}

void KARV_VIEW::on_trigger_enable() {}

void KARV_VIEW::on_trigger_disable() {}

bool KARV_VIEW::on_update_insert_trigger_value()
{
    return false;
}

void KARV_VIEW::on_insert_trigger_value() {}

void KARV_VIEW::on_update_invert_signal(QAction*) {}

void KARV_VIEW::on_invert_signal() {}

void KARV_VIEW::on_update_node_tap_mode() {}

void KARV_VIEW::on_update_alignment() {}

void KARV_VIEW::on_view_align_left() {}

void KARV_VIEW::on_view_align_right() {}

bool KARV_VIEW::on_update_plugin_options()
{
    return false;
}

void KARV_VIEW::on_plugin_options() {}

void KARV_VIEW::on_sel_change_advanced_trigger_combo(const QString&) {}

bool KARV_VIEW::on_update_storage_enable()
{
    return false;
}

bool KARV_VIEW::on_update_storage_disable()
{
    return false;
}

bool KARV_VIEW::on_update_transition_enable()
{
    return false;
}

bool KARV_VIEW::on_update_transition_disable()
{
    return false;
}

void KARV_VIEW::on_storage_enable() {}

void KARV_VIEW::on_storage_disable() {}

void KARV_VIEW::on_transition_enable() {}

void KARV_VIEW::on_transition_disable() {}

// Pending: the view's members that later work builds. Each answers the least: nothing
// happens, menu states say "not available", and painting draws nothing.
#include <QEvent>
#include <QPainter>

#include "core/karv_internal_error.h"
#include "view/karv_view.h"

void KARV_VIEW::on_print(QPrinter*) {}

void KARV_VIEW::on_update_waveform_menu() {}

void KARV_VIEW::on_update_bus_display_format_menu() {}

void KARV_VIEW::on_node_add_state_machine() {}

void KARV_VIEW::on_node_recreate_state_machine_mnemonics() {}

void KARV_VIEW::on_update_plugin_menu() {}


void KARV_VIEW::on_center_on_trigger() {}

void KARV_VIEW::on_mnemonic(QAction*) {}

bool KARV_VIEW::on_update_zoom_in()
{
    return false;
}

bool KARV_VIEW::on_update_zoom_out()
{
    return false;
}

bool KARV_VIEW::on_update_center_on_trigger()
{
    return false;
}

void KARV_VIEW::on_zoom_in() {}

void KARV_VIEW::on_zoom_out() {}

bool KARV_VIEW::on_update_fit_in_window()
{
    return false;
}

void KARV_VIEW::on_plugin(QAction*) {}

void KARV_VIEW::on_bus_display_format(QAction*) {}

void KARV_VIEW::on_update_bus_order(MALQ_ACTION_ENUM) {}

void KARV_VIEW::on_bus_order(QAction*) {}

bool KARV_VIEW::on_fit_in_window()
{
    return false;
}

bool KARV_VIEW::on_update_insert_time_bar()
{
    return false;
}

void KARV_VIEW::on_insert_time_bar() {}

bool KARV_VIEW::on_update_delete_time_bar()
{
    return false;
}

void KARV_VIEW::on_delete_time_bar() {}

bool KARV_VIEW::on_update_insert_master_time_bar()
{
    return false;
}

void KARV_VIEW::on_insert_master_time_bar() {}

bool KARV_VIEW::on_update_set_as_master_time_bar()
{
    return false;
}

bool KARV_VIEW::on_update_move_master_time_bar()
{
    return false;
}

void KARV_VIEW::on_move_master_time_bar() {}

bool KARV_VIEW::on_update_delete_all_time_bars()
{
    return false;
}

void KARV_VIEW::on_delete_all_time_bars() {}

void KARV_VIEW::on_update_sample_numbers() {}

void KARV_VIEW::on_sample_numbers() {}

void KARV_VIEW::on_update_time_units() {}

void KARV_VIEW::on_time_units() {}

void KARV_VIEW::on_next_transition() {}

void KARV_VIEW::on_previous_transition() {}

void KARV_VIEW::on_update_alignment() {}

void KARV_VIEW::on_view_align_left() {}

void KARV_VIEW::on_view_align_right() {}

bool KARV_VIEW::on_update_plugin_options()
{
    return false;
}

void KARV_VIEW::on_plugin_options() {}


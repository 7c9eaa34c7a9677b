// Pending: the view's members that later work builds. Each answers the least: nothing
// happens, menu states say "not available", and painting draws nothing.
#include <QEvent>
#include <QPainter>

#include "core/karv_internal_error.h"
#include "view/karv_view.h"

void KARV_VIEW::on_print(QPrinter*) {}

void KARV_VIEW::on_update_bus_display_format_menu() {}

void KARV_VIEW::on_node_add_state_machine() {}

void KARV_VIEW::on_node_recreate_state_machine_mnemonics() {}

void KARV_VIEW::on_update_plugin_menu() {}

void KARV_VIEW::on_mnemonic(QAction*) {}

void KARV_VIEW::on_plugin(QAction*) {}

void KARV_VIEW::on_bus_display_format(QAction*) {}

void KARV_VIEW::on_update_bus_order(MALQ_ACTION_ENUM) {}

void KARV_VIEW::on_bus_order(QAction*) {}

void KARV_VIEW::on_update_alignment() {}

void KARV_VIEW::on_view_align_left() {}

void KARV_VIEW::on_view_align_right() {}

bool KARV_VIEW::on_update_plugin_options()
{
    return false;
}

void KARV_VIEW::on_plugin_options() {}


// Pending: the view's members that later work builds. Each answers the least: nothing
// happens, menu states say "not available", and painting draws nothing.
#include <QEvent>
#include <QPainter>

#include "core/karv_internal_error.h"
#include "view/karv_view.h"

void KARV_VIEW::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
}

void KARV_VIEW::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void KARV_VIEW::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
}

void KARV_VIEW::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
}

void KARV_VIEW::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
}

void KARV_VIEW::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void KARV_VIEW::on_print(QPrinter*) {}

void KARV_VIEW::on_update_name_menu() {}

void KARV_VIEW::on_update_alias_menu() {}

void KARV_VIEW::on_update_data_menu() {}

void KARV_VIEW::on_update_trigger_menu() {}

void KARV_VIEW::on_update_storage_menu() {}

void KARV_VIEW::on_update_transition_menu() {}

void KARV_VIEW::on_update_trigger_condition_menu() {}

void KARV_VIEW::on_update_waveform_menu() {}

void KARV_VIEW::on_update_edit_menu() {}

void KARV_VIEW::on_drag_scroll() {}

void KARV_VIEW::on_edit_delete() {}

void KARV_VIEW::on_edit_select_all() {}

void KARV_VIEW::on_center_on_trigger() {}

void KARV_VIEW::on_trigger_condition(QAction*) {}

void KARV_VIEW::on_comparison_trigger() {}

bool KARV_VIEW::on_update_edit_delete()
{
    return false;
}

bool KARV_VIEW::on_update_edit_select_all()
{
    return false;
}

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

void KARV_VIEW::on_zoom_in() {}

void KARV_VIEW::on_zoom_out() {}

bool KARV_VIEW::on_update_fit_in_window()
{
    return false;
}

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

void KARV_VIEW::on_next_transition() {}

void KARV_VIEW::on_previous_transition() {}

bool KARV_VIEW::on_update_insert_trigger_value()
{
    return false;
}

void KARV_VIEW::on_insert_trigger_value() {}

void KARV_VIEW::on_update_invert_signal(QAction*) {}

void KARV_VIEW::on_invert_signal() {}

void KARV_VIEW::on_update_node_tap_mode() {}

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

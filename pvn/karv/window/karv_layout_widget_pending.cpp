// Pending: what the layout stores about pane sizes and visibility, and the resizing after
// a file is opened, come with the layout-persistence work. Until then nothing is stored
// and moved handles are not remembered.
#include "window/karv_layout_widget.h"

bool KARV_LAYOUT_WIDGET::save_layout_state()
{
    return true;
}

bool KARV_LAYOUT_WIDGET::restore_layout_state()
{
    return true;
}

void KARV_LAYOUT_WIDGET::on_jtag_widget_resized() {}
void KARV_LAYOUT_WIDGET::on_resize_timer() {}
void KARV_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved(int, int) {}
void KARV_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved(int, int) {}
void KARV_LAYOUT_WIDGET::on_instance_splitter_moved(int, int) {}
void KARV_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved(int, int) {}

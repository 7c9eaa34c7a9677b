// Pending: the properties dialog, rename, locate and find come with later work. Until then
// the dialog acts as one that was accepted without a change, so inserted and appended
// objects stay Unknown; rename, locate and find do nothing.
#include "advanced/karv_object_widget.h"

bool KARV_OBJECT_WIDGET::run_properties_dialog(bool)
{
    if (!m_objects) {
        return false;
    }
    assign_default_names();
    arrange_objects();
    update();
    save_snapshot(true);
    return true;
}

void KARV_OBJECT_WIDGET::on_properties()
{
    run_properties_dialog(false);
}

void KARV_OBJECT_WIDGET::on_update_locate() {}
void KARV_OBJECT_WIDGET::on_locate_design_file() {}
void KARV_OBJECT_WIDGET::on_locate_triggered(CLSID) {}
void KARV_OBJECT_WIDGET::on_rename() {}
void KARV_OBJECT_WIDGET::on_edit_find() {}
void KARV_OBJECT_WIDGET::on_edit_find_next() {}

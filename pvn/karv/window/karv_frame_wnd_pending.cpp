// Pending: the window's commands and menu states are built by the window-commands work.
// Until then the slots do the least: nothing, or what the shell's base does.
#include "window/karv_frame_wnd.h"
#include "window/karv_layout_widget.h"
#include "core/karv_tx_manager.h"
#include "data/karv_export_dlg.h"
#include "view/karv_view.h"

void KARV_FRAME_WND::on_update_file_menu() {}
void KARV_FRAME_WND::on_update_edit_menu() {}
void KARV_FRAME_WND::on_update_view_menu() {}
void KARV_FRAME_WND::create_list_file()
{
    KARV_VIEW* view = m_layout_widget != nullptr ? m_layout_widget->get_view() : nullptr;
    if (view != nullptr) {
        KARV_VIEW::write_list_file(view, QString());
    }
}
void KARV_FRAME_WND::on_compile() {}
void KARV_FRAME_WND::on_recompile() {}
void KARV_FRAME_WND::on_zr_changed() {}
void KARV_FRAME_WND::export_action()
{
    KARV_EXPORT_DLG dialog(m_tx_manager->get_data_log(), this, this, m_tx_manager);
    dialog.exec();
}
bool KARV_FRAME_WND::enable_export_action()
{
    return false;
}
void KARV_FRAME_WND::on_open_action()
{
    RILT_FRAME_WND::on_open_action();
}
void KARV_FRAME_WND::on_undo_action() {}
void KARV_FRAME_WND::on_redo_action() {}
void KARV_FRAME_WND::on_cut_action() {}
void KARV_FRAME_WND::on_copy_action() {}
void KARV_FRAME_WND::on_paste_action() {}
void KARV_FRAME_WND::on_delete_action() {}
void KARV_FRAME_WND::on_select_all_action() {}
void KARV_FRAME_WND::on_find_action() {}
void KARV_FRAME_WND::on_find_next_action() {}
void KARV_FRAME_WND::on_center_on_trigger() {}
void KARV_FRAME_WND::on_update(QObject*, int) {}

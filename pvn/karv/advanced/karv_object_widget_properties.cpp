// The canvas's properties dialog and in-place rename.
#include <QDialog>

#include "advanced/karv_object.h"
#include "advanced/karv_object_properties_dlg.h"
#include "advanced/karv_object_widget.h"
#include "core/karv_tx_manager.h"
#include "wend_data_session.h"
#include "wend_tx_session.h"

namespace {
// Held in a function-local static so it is built on first use; one runner serves every canvas, and
// while it is empty the dialog runs itself.
KARV_OBJECT_WIDGET::DIALOG_RUNNER& dialog_runner()
{
    static KARV_OBJECT_WIDGET::DIALOG_RUNNER runner;
    return runner;
}
}  // namespace

void KARV_OBJECT_WIDGET::set_dialog_runner(DIALOG_RUNNER runner)
{
    dialog_runner() = std::move(runner);
}

int KARV_OBJECT_WIDGET::to_pixels(int units) const
{
    // Zoom level 10 is one pixel per unit; at level 20, 30 units give 15 pixels, and integer
    // division drops any remainder.
    return units * 10 / m_zoom_level;
}

QRect KARV_OBJECT_WIDGET::to_pixels(const QRect& units) const
{
    const QRect shown = units.translated(-view_offset());
    // Converts both corners rather than the size; QRect's right and bottom are inclusive, and the
    // result keeps that convention.
    return QRect(QPoint(to_pixels(shown.left()), to_pixels(shown.top())),
                 QPoint(to_pixels(shown.right()), to_pixels(shown.bottom())));
}

bool KARV_OBJECT_WIDGET::run_properties_dialog(bool insert)
{
    if (!m_objects) {
        return false;
    }
    WEND_TX_SESSION* session = m_manager ? m_manager->get_session() : nullptr;
    WEND_DATA_MNEMONICS* mnemonics =
        session && session->get_data_session() ? session->get_data_session()->get_mnemonics() : nullptr;
    const KARV_LOCK_MODE lock_mode =
        m_manager && m_manager->get_frame_wnd() ? m_manager->get_lock_mode(false) : KARV_LOCK_MODE_ALL;
    // session is non-null only when m_manager is, so testing it first also guards the two manager
    // calls.
    const bool power_up =
        session && !m_manager->is_empty() && session->is_power_up_view(m_manager->get_current_instance_index());
    KARV_OBJECT_PROPERTIES_DLG dialog(this, m_objects, mnemonics, insert, lock_mode, power_up);
    const int result = dialog_runner() ? dialog_runner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    // Reached only after acceptance, with the snapshot last so that it follows the default names
    // and the new arrangement.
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

void KARV_OBJECT_WIDGET::on_rename()
{
    // Only one object at a time, and only where the canvas takes edits.
    if (m_objects && get_selected_count() == 1 && !is_read_only()) {
        get_first_selected_object()->start_alias_edit(this);
    }
}

// Waveform navigation: zoom steps and fit, centring on the trigger, stepping the master
// time bar to the next or previous transition, sample numbers or time on the rulers, and
// the waveform menu's states.
#include <QAction>
#include <QScrollBar>
#include <climits>
#include <cmath>
#include <vector>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "data/karv_time_units_dlg.h"
#include "data/karv_wave_buffer.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_data_log.h"

namespace {
// Twice the value, or false when that leaves int.
bool twice(int value, int* out)
{
    if (value > INT_MAX / 2 || value < INT_MIN / 2) {
        return false;
    }
    *out = value * 2;
    return true;
}

// Doubles a fraction, halving its denominator while that stays whole; false (unchanged)
// when a term would leave int. A zero stays zero.
bool double_fraction(KARV_DOUBLE* value)
{
    if (value->m_numerator == 0) {
        return true;
    }
    if (value->m_denominator < 1 || value->m_denominator % 2 != 0) {
        return twice(value->m_numerator, &value->m_numerator);
    }
    value->m_denominator /= 2;
    return true;
}

// Halves a fraction, halving its numerator while that stays whole.
bool halve_fraction(KARV_DOUBLE* value)
{
    if (value->m_numerator == 0) {
        return true;
    }
    if (value->m_numerator < 1 || value->m_numerator % 2 != 0) {
        return twice(value->m_denominator, &value->m_denominator);
    }
    value->m_numerator /= 2;
    return true;
}
}  // namespace

int KARV_VIEW::get_trigger_sample()
{
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    return log != nullptr ? std::max(0, log->get_data_trigger_position(-1)) : 0;
}

void KARV_VIEW::refresh_view_menu()
{
    if (m_frame_wnd != nullptr) {
        karv_frame_services(m_frame_wnd)->on_update_view_menu();
    }
}

void KARV_VIEW::end_zoom_step(const QPoint* anchor, int before)
{
    resizeEvent(nullptr);
    // The sample that was under the anchor goes back under it.
    if (before >= 0 && !m_hscroll->isHidden()) {
        const int after = x_to_sample(*anchor, false);
        if (after >= 0) {
            m_hscroll->setValue(m_hscroll->value() + before - after);
        }
    }
    save_scroll_position();
    update();
}

bool KARV_VIEW::zoom_in(QPoint* anchor)
{
    const int before = anchor != nullptr ? x_to_sample(*anchor, false) : -1;
    // One sample is the closest view (an offset can leave a fraction of one).
    if (get_visible_samples() <= 1.0) {
        return false;
    }
    KARV_DOUBLE zoom = m_zoom;
    KARV_DOUBLE offset = m_zoom_offset;
    if (!double_fraction(&zoom) || !halve_fraction(&offset)) {
        return false;
    }
    m_zoom = zoom;
    m_zoom_offset = offset;
    if (m_zoom.value() == MAX_VISIBLE_SAMPLES) {
        limit_zoom_to_data(true);
    }
    end_zoom_step(anchor, before);
    return true;
}

bool KARV_VIEW::zoom_out(QPoint* anchor)
{
    if (anchor != nullptr) {
        int row = -1;
        int column = -1;
        QRect cell;
        hit_test(*anchor, &row, &column, &cell);
        if (row <= 2) {
            return false;
        }
    }
    const int before = anchor != nullptr ? x_to_sample(*anchor, false) : -1;
    // The whole capture is shown: a depth that is no power of two is never met exactly.
    if (get_visible_samples() >= get_sample_depth()) {
        return false;
    }
    KARV_DOUBLE zoom = m_zoom;
    KARV_DOUBLE offset = m_zoom_offset;
    if (!halve_fraction(&zoom) || !double_fraction(&offset)) {
        return false;
    }
    m_zoom = zoom;
    m_zoom_offset = offset;
    limit_zoom_to_data(false);
    end_zoom_step(anchor, before);
    return true;
}

// The zoom items are the canvas's too on a level tab: the grid's waveforms zoom on the Data tab.
void KARV_VIEW::on_zoom_in()
{
    if (!m_tx_manager->is_data_mode(-1)) {
        return;
    }
    zoom_in(nullptr);
    refresh_view_menu();
}

void KARV_VIEW::on_zoom_out()
{
    if (!m_tx_manager->is_data_mode(-1)) {
        return;
    }
    zoom_out(nullptr);
    refresh_view_menu();
}

bool KARV_VIEW::on_fit_in_window()
{
    if (!m_tx_manager->is_data_mode(-1)) {
        return false;
    }
    m_zoom.set(1, 1);
    limit_zoom_to_data(true);
    resizeEvent(nullptr);
    save_scroll_position();
    update();
    refresh_view_menu();
    return true;
}

bool KARV_VIEW::on_update_zoom_in()
{
    return m_tx_manager->is_data_mode(-1) && get_sample_depth() != 0 && get_visible_samples() > 1.0;
}

bool KARV_VIEW::on_update_zoom_out()
{
    // Zoom out stops once the whole capture is shown.
    return on_update_fit_in_window() && get_visible_samples() < get_sample_depth();
}

bool KARV_VIEW::on_update_fit_in_window()
{
    // The waveforms show on the Data tab only.
    return m_tx_manager->is_data_mode(-1) && get_sample_depth() != 0 && get_visible_samples() != get_sample_depth();
}

void KARV_VIEW::on_center_on_trigger()
{
    center_on_sample(get_trigger_sample(), true);
}

bool KARV_VIEW::on_update_center_on_trigger()
{
    const WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    if (get_sample_depth() == 0 || log == nullptr || log->get_data_trigger_position(-1) < 0) {
        return false;
    }
    // A segmented capture has a trigger per segment: no one sample to centre on.
    const int segment = m_tx_manager->get_data_segment_size();
    if (segment >= 2 && get_row_height(1) > 0) {
        return false;
    }
    return center_on_sample(get_trigger_sample(), false) && get_node_row_count() > 0;
}

void KARV_VIEW::on_update_waveform_menu()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    enable_action(MALQ_ACTION_INSERT_TIME_BAR, on_update_insert_time_bar());
    enable_action(MALQ_ACTION_DELETE_TIME_BAR, on_update_delete_time_bar());
    enable_action(MALQ_ACTION_DELETE_ALL_TIME_BARS, on_update_delete_all_time_bars());
    enable_action(MALQ_ACTION_INSERT_MASTER_TIME_BAR, on_update_insert_master_time_bar());
    enable_action(MALQ_ACTION_SET_AS_MASTER_TIME_BAR, on_update_set_as_master_time_bar());
    enable_action(MALQ_ACTION_MOVE_MASTER_TIME_BAR, on_update_move_master_time_bar());
    on_update_sample_numbers();
    on_update_time_units();
    enable_action(MALQ_ACTION_FIT_IN_WINDOW, on_update_fit_in_window());
    enable_action(MALQ_ACTION_ZOOM_IN, on_update_zoom_in());
    enable_action(MALQ_ACTION_ZOOM_OUT, on_update_zoom_out());
    enable_action(MALQ_ACTION_CENTER_ON_TRIGGER, on_update_center_on_trigger());
}

void KARV_VIEW::on_update_sample_numbers()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* action = menu_action(MALQ_ACTION_SAMPLE_NUMBERS);
    const bool data = get_sample_depth() != 0;
    action->setCheckable(true);
    // Enabled while time is shown too: it is the way back to sample numbers.
    action->setEnabled(data);
    action->setChecked(data && !m_show_time_units);
}

void KARV_VIEW::on_update_time_units()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    QAction* action = menu_action(MALQ_ACTION_TIME_UNITS);
    action->setCheckable(true);
    action->setEnabled(get_sample_depth() != 0);
    action->setChecked(m_show_time_units);
}

void KARV_VIEW::on_sample_numbers()
{
    m_show_time_units = false;
    update();
}

void KARV_VIEW::on_time_units()
{
    KARV_TIME_UNITS_DLG dialog(this);
    dialog.set_unit(m_time_unit);
    dialog.set_value(m_time_period);
    dialog.initialize_dialog();
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_time_period = dialog.get_value();
    m_time_unit = dialog.get_unit();
    m_show_time_units = true;
    update();
}

void KARV_VIEW::on_next_transition()
{
    if (m_timebar_count <= 0 || m_timebars[0] >= get_sample_depth()) {
        return;
    }
    step_master_to_transition(true);
}

void KARV_VIEW::on_previous_transition()
{
    if (m_timebar_count <= 0 || m_timebars[0] <= 0) {
        return;
    }
    step_master_to_transition(false);
}

void KARV_VIEW::step_master_to_transition(bool forward)
{
    const int depth = get_sample_depth();
    WEND_DATA_LOG* log = m_tx_manager->get_data_log();
    int& master = m_timebars[0];
    if (log != nullptr && !log->is_acquiring_data() && log->is_data_available(false)) {
        // The rows that take part: the selected leaves, or every leaf when nothing is
        // selected; a group taking part brings its members in by selecting them.
        const bool all = count_selected_nodes() == 0;
        std::vector<int> rows;
        const int count = get_node_row_count();
        for (int node = 0; node < count; ++node) {
            if (!all && !m_tx_manager->get_node_selection_status(node)) {
                continue;
            }
            if (is_group_head(node)) {
                select_group_rows(node, true);
            } else {
                rows.push_back(node);
            }
        }
        KARV_WAVE_BUFFER buffer(3);
        auto changes_at = [&](int sample) {
            if (!log->is_bit_valid(sample)) {
                return log->is_bit_valid(sample - 1);
            }
            for (int row : rows) {
                bool wave[3] = {false, false, false};
                if (m_tx_manager->get_wave(row, wave, sample, true, -1) && wave[0] != wave[1]) {
                    return true;
                }
            }
            return false;
        };
        if (forward) {
            int found = depth;
            for (int sample = master + 1; sample < depth; ++sample) {
                if (changes_at(sample)) {
                    found = sample;
                    break;
                }
            }
            master = found;
        } else {
            int found = 0;
            for (int sample = std::min(master, depth) - 1; sample >= 1; --sample) {
                if (changes_at(sample)) {
                    found = sample;
                    break;
                }
            }
            master = found;
        }
    } else {
        master += forward ? 1 : -1;
    }
    center_on_sample(master, true);
    time_bars_changed();
    update_transition_buttons();
}

// The list of time bars: sample positions, the master first.
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"

bool KARV_VIEW::add_time_bar(int sample)
{
    if (m_timebar_count >= MAX_TIME_BARS) {
        return false;
    }
    m_timebars[m_timebar_count++] = sample;
    if (m_timebar_count == 1) {
        place_transition_buttons();
    }
    return true;
}

void KARV_VIEW::remove_time_bar(int index)
{
    if (index < 0 || index >= m_timebar_count) {
        return;
    }
    for (int later = index; later + 1 < m_timebar_count; ++later) {
        m_timebars[later] = m_timebars[later + 1];
    }
    m_timebars[--m_timebar_count] = 0;
    if (m_dragged_timebar == index) {
        m_dragged_timebar = -1;
    } else if (m_dragged_timebar > index) {
        --m_dragged_timebar;
    }
    if (m_timebar_count == 0) {
        m_previous_transition_button.hide();
        m_next_transition_button.hide();
    }
}

void KARV_VIEW::delete_all_time_bars()
{
    m_timebar_count = 0;
    m_dragged_timebar = -1;
    std::fill(std::begin(m_timebars), std::end(m_timebars), 0);
}

void KARV_VIEW::place_transition_buttons()
{
    const int size = 22;
    const bool show = m_frame_wnd != nullptr && m_tx_manager->is_data_mode(-1) && get_column_width(22) >= size &&
                      m_timebar_count > 0 && KARV_TX_MANAGER::cfg_show_duplicate_buttons();
    if (!show) {
        m_previous_transition_button.hide();
        m_next_transition_button.hide();
        return;
    }
    const int x = get_column_width(0) + get_column_width(1) + get_column_width(2);
    const int y = (get_row_height(0) - size) / 2;
    m_previous_transition_button.setGeometry(x, y, size, size);
    m_next_transition_button.setGeometry(x + get_column_width(22) - size, y, size, size);
    m_previous_transition_button.show();
    m_next_transition_button.show();
    update_transition_buttons();
}

void KARV_VIEW::update_transition_buttons()
{
    const int master = m_timebars[0];
    m_next_transition_button.setEnabled(m_timebar_count > 0 && master < get_sample_depth());
    m_previous_transition_button.setEnabled(m_timebar_count > 0 && master > 0);
}

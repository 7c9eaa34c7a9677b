// The list of time bars: sample positions, the master first.
#include "view/karv_view.h"

bool KARV_VIEW::add_time_bar(int sample)
{
    if (m_timebar_count >= MAX_TIME_BARS) {
        return false;
    }
    m_timebars[m_timebar_count++] = sample;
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

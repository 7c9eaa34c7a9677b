// The list of time bars (sample positions, the master first), the waveform menu's
// time-bar commands and their states, and the drag of a bar.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <cmath>
#include <cstdlib>

#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "data/karv_insert_time_bar_dlg.h"
#include "data/karv_time_units_dlg.h"
#include "view/karv_view.h"

// Keeps the time bars as sample positions in the first m_timebar_count slots of m_timebars, slot 0
// being the master and the rest unsorted. Adding refuses a position already held or a full list.
// The menu commands edit that list, call time_bars_changed() to save and repaint, and then refresh
// the transition buttons, whose state follows the master. Context commands work on
// m_context_sample, where -1 means no sample. During a drag m_dragged_timebar holds the bar's
// index for move_time_bar(), and drop_time_bar() settles or removes the bar and sets the index
// back to -1.
bool KARV_VIEW::add_time_bar(int sample)
{
    if (m_timebar_count >= MAX_TIME_BARS || time_bar_index(sample) >= 0) {
        return false;
    }
    m_timebars[m_timebar_count++] = sample;
    if (m_timebar_count == 1) {
        place_transition_buttons();
    }
    return true;
}

// Later bars shift down one slot, so their order stays and removing index 0 makes the next bar the
// master: {50, 10, 30} becomes {10, 30}. An index outside the list, such as the -1 of a failed
// lookup, changes nothing, and on_insert_time_bar() relies on that.
void KARV_VIEW::remove_time_bar(int index)
{
    if (index < 0 || index >= m_timebar_count) {
        return;
    }
    for (int later = index; later + 1 < m_timebar_count; ++later) {
        m_timebars[later] = m_timebars[later + 1];
    }
    m_timebars[--m_timebar_count] = 0;
    // The drag is tracked by index, so it has to follow the shift: with bar 2 dragged, removing
    // bar 0 makes it bar 1, and removing bar 2 itself ends the drag.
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

// Leaves the transition buttons alone, unlike remove_time_bar(), so callers follow it with
// place_transition_buttons(), which hides them for an empty list.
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
    // Columns 0 to 2 are counted as what lies left of column 22. The previous button takes that
    // column's left edge and the next button its right edge: at a width of 60, next starts 60 - 22
    // = 38 pixels after previous.
    const int x = get_column_width(0) + get_column_width(1) + get_column_width(2);
    const int y = (get_row_height(0) - size) / 2;
    m_previous_transition_button.setGeometry(x, y, size, size);
    m_next_transition_button.setGeometry(x + get_column_width(22) - size, y, size, size);
    m_previous_transition_button.show();
    m_next_transition_button.show();
    update_transition_buttons();
}

// A bar may lie just after the last sample, so at depth 1000 a master at 1000 disables next, and
// one at 0 disables previous. Without bars slot 0 holds no position, hence the count test in both
// lines.
void KARV_VIEW::update_transition_buttons()
{
    const int master = m_timebars[0];
    m_next_transition_button.setEnabled(m_timebar_count > 0 && master < get_sample_depth());
    m_previous_transition_button.setEnabled(m_timebar_count > 0 && master > 0);
}

int KARV_VIEW::time_bar_index(int sample) const
{
    for (int index = 0; index < m_timebar_count; ++index) {
        if (m_timebars[index] == sample) {
            return index;
        }
    }
    return -1;
}

void KARV_VIEW::time_bars_changed()
{
    save_time_bars();
    update();
}

bool KARV_VIEW::on_update_insert_time_bar()
{
    return get_sample_depth() != 0;
}

bool KARV_VIEW::on_update_delete_time_bar()
{
    return m_context_sample != -1 && time_bar_index(m_context_sample) >= 0;
}

bool KARV_VIEW::on_update_delete_all_time_bars()
{
    return get_sample_depth() != 0 && m_timebar_count > 0;
}

// Offered just where no bar lies yet. On a sample with a bar on_update_set_as_master_time_bar()
// decides instead, so the two are never enabled together.
bool KARV_VIEW::on_update_insert_master_time_bar()
{
    return m_context_sample != -1 && time_bar_index(m_context_sample) < 0;
}

bool KARV_VIEW::on_update_set_as_master_time_bar()
{
    return m_context_sample != -1 && time_bar_index(m_context_sample) >= 1;
}

bool KARV_VIEW::on_update_move_master_time_bar()
{
    return m_timebar_count > 0 && m_context_sample != -1 && m_context_sample != m_timebars[0];
}

void KARV_VIEW::on_insert_time_bar()
{
    const int depth = get_sample_depth();
    const bool first = m_timebar_count == 0;
    // A typed number lands where the rulers show it: in a segmented capture it counts from the
    // trigger of the segment in the middle of the view, which the dialog names.
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(m_tx_manager);
    const int segment = samples.place_of(get_middle_visible_sample()).segment;
    const int lowest = samples.lowest_number(segment);
    const int highest = samples.highest_number(segment);
    const QString in_segment =
        samples.segment_size() > 0 ? QStringLiteral(" in segment %1").arg(segment) : QString();
    // "Time:" reads "Time in segment 2:", in the dialog's own words.
    auto name_segment = [&in_segment](QLabel* label) {
        label->setText(label->text().chopped(1) + in_segment + QLatin1Char(':'));
    };
    int sample = 0;
    bool master = false;
    if (m_show_time_units) {
        // Without a period no time is a number of samples.
        if (!(m_time_period > 0) || !std::isfinite(m_time_period)) {
            MSG_O message;
            message.set_id(OKARV_SAMPLE_PERIOD_NOT_SET_ID);
            message.fill_args(OKARV_SAMPLE_PERIOD_NOT_SET_TEXT);
            message.prompt();
            return;
        }
        KARV_TIME_UNITS_DLG dialog(this, lowest, highest, m_time_period, first);
        if (!in_segment.isEmpty()) {
            name_segment(dialog.controls().time_label);
        }
        dialog.set_unit(m_time_unit);
        dialog.initialize_dialog();
        if (dialog.exec() != QDialog::Accepted || !(dialog.get_period() > 0)) {
            return;
        }
        // The dialog held the time within the capture: the sum stays an int.
        sample = samples.sample_of(segment, static_cast<int>(dialog.get_sample()));
        master = dialog.controls().master_check->isChecked();
    } else {
        KARV_INSERT_TIME_BAR_DLG dialog(this, lowest, highest, first);
        if (!in_segment.isEmpty()) {
            name_segment(dialog.controls().sample_label);
        }
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        sample = samples.sample_of(segment, dialog.get_sample());
        master = dialog.controls().master_check->isChecked();
    }
    // Both ends are allowed: 0 is the first sample and depth the place just after the last, so
    // with depth 1000 a request for 1200 lands on 1000.
    sample = std::max(0, std::min(sample, depth));
    const int found = time_bar_index(sample);
    // With bars {50, 10, 30} and 30 asked for as master, index 2 is removed, 50 gives up slot 0 to
    // 30 and is added again at the end: {30, 10, 50}. On an empty list the other branch is enough,
    // since the first bar added is the master.
    if (master && m_timebar_count > 0) {
        // Already the master: the list stays as it is.
        if (found != 0) {
            remove_time_bar(found);
            const int previous = m_timebars[0];
            m_timebars[0] = sample;
            if (time_bar_index(previous) < 0) {
                add_time_bar(previous);
            }
        }
    } else if (found < 0) {
        add_time_bar(sample);
    }
    center_on_sample(sample, true);
    time_bars_changed();
    update_transition_buttons();
}

void KARV_VIEW::on_insert_master_time_bar()
{
    const int sample = m_context_sample;
    if (sample < 0) {
        return;
    }
    if (time_bar_index(sample) < 0) {
        add_time_bar(sample);
    }
    // Looked up again because the bar may just have been added. A full list refuses it; the index
    // is then -1 and no swap follows.
    const int index = time_bar_index(sample);
    if (index >= 1) {
        std::swap(m_timebars[0], m_timebars[index]);
    }
    time_bars_changed();
    update_transition_buttons();
}

void KARV_VIEW::on_move_master_time_bar()
{
    if (m_timebar_count <= 0 || m_context_sample < 0) {
        return;
    }
    // Blanking slot 0 keeps the lookup from finding the master itself. With {50, 10, 30} and 30 as
    // the target, index 2 is found and removed, then slot 0 takes 30, leaving {30, 10} with no
    // position held twice.
    m_timebars[0] = -1;
    const int index = time_bar_index(m_context_sample);
    if (index > 0) {
        remove_time_bar(index);
    }
    m_timebars[0] = m_context_sample;
    time_bars_changed();
    update_transition_buttons();
}

void KARV_VIEW::on_delete_time_bar()
{
    const int index = m_context_sample < 0 ? -1 : time_bar_index(m_context_sample);
    if (index >= 0) {
        remove_time_bar(index);
    }
    time_bars_changed();
    update_transition_buttons();
}

void KARV_VIEW::on_delete_all_time_bars()
{
    delete_all_time_bars();
    time_bars_changed();
    place_transition_buttons();
}

// An exact hit wins, even outside the window. Otherwise the nearest bar within the inclusive
// window is taken, and the strict comparison gives a tie to the lower index: with {100, 40, 46},
// sample 43 and window 38 to 48, both 40 and 46 are 3 off and index 1 is returned.
int KARV_VIEW::find_time_bar(int sample, int window_first, int window_last)
{
    const int exact = time_bar_index(sample);
    if (exact >= 0) {
        return exact;
    }
    int nearest = -1;
    int distance = 0;
    for (int index = 0; index < m_timebar_count; ++index) {
        const int position = m_timebars[index];
        if (position < window_first || position > window_last) {
            continue;
        }
        const int off = std::abs(position - sample);
        if (nearest < 0 || off < distance) {
            nearest = index;
            distance = off;
        }
    }
    return nearest;
}

int KARV_VIEW::time_bar_at_point(const QPoint& pos)
{
    const int sample = x_to_sample(pos, true);
    if (sample == -1) {
        return -1;
    }
    const int before = x_to_sample(pos - QPoint(5, 0), true);
    const int after = x_to_sample(pos + QPoint(5, 0), true);
    // Samples wider than the window: only the pointer's own sample picks.
    if (sample == before || sample == after) {
        return find_time_bar(sample, sample, sample);
    }
    return find_time_bar(sample, before, after);
}

// Returns true only if the bar remains and shares its sample with no other. A bar other than the
// master that lands on an occupied sample is removed: {50, 10, 30} with index 2 dropped on 10
// becomes {50, 10}.
bool KARV_VIEW::settle_time_bar(int index)
{
    if (index < 0 || index >= m_timebar_count) {
        return false;
    }
    const int sample = m_timebars[index];
    if (sample == -1) {
        remove_time_bar(index);
        if (m_timebar_count == 0) {
            place_transition_buttons();
        }
        return false;
    }
    for (int other = 0; other < m_timebar_count; ++other) {
        if (other != index && m_timebars[other] == sample) {
            // The master keeps its place; the other bar stays beside it.
            if (index != 0) {
                remove_time_bar(index);
            }
            return false;
        }
    }
    return true;
}

namespace {
// The waveform column's x extent, over the whole height of the view.
bool in_wave_column(KARV_VIEW* view, const QPoint& pos, QRect* cell)
{
    if (!view->get_cell_rect(0, 23, cell)) {
        return false;
    }
    return pos.x() >= cell->left() && pos.x() <= cell->right();
}
}  // namespace

bool KARV_VIEW::move_time_bar(const QPoint& pos, bool scroll)
{
    const int dragged = m_dragged_timebar;
    if (dragged < 0 || dragged >= m_timebar_count) {
        return false;
    }
    QRect cell;
    const bool inside = in_wave_column(this, pos, &cell);
    int sample = x_to_sample(pos, true);
    if (inside) {
        setCursor(Qt::SizeHorCursor);
    } else {
        setCursor(Qt::ForbiddenCursor);
        const bool left = pos.x() < cell.left();
        if (scroll && !m_hscroll->isHidden()) {
            // Half a ruler tick, but at least 1, since an interval of 0 or 1 would halve to 0 and
            // the view would stand still.
            const int step = std::max(1, get_ruler_tick_interval() / 2);
            m_hscroll->setValue(m_hscroll->value() + (left ? -step : step));
        }
        // Read after the scroll step, so the bar lands on the edge of the view as it now stands.
        sample = left ? (m_hscroll->isHidden() ? 0 : m_hscroll->value()) : get_last_visible_sample();
    }
    if (sample < 0) {
        return false;
    }
    // A bar lies on a sample or just after the last one.
    sample = std::min(sample, get_sample_depth());
    // Taken before the slot is overwritten. The other bars move by the same distance without a
    // clamp, which keeps their spacing through the whole drag: {100, 20} with 100 dragged to 70
    // becomes {70, -10}. A drop inside the waveform column removes those still out of range.
    const int distance = sample - m_timebars[dragged];
    m_timebars[dragged] = sample;
    if (m_move_all_timebars) {
        for (int index = 0; index < m_timebar_count; ++index) {
            if (index != dragged) {
                m_timebars[index] += distance;
            }
        }
    }
    if (dragged == 0 || m_move_all_timebars) {
        update_transition_buttons();
    }
    update();
    return true;
}

bool KARV_VIEW::drop_time_bar(const QPoint& pos)
{
    const int dragged = m_dragged_timebar;
    if (dragged < 0 || dragged >= m_timebar_count) {
        m_dragged_timebar = -1;
        return false;
    }
    QRect cell;
    bool kept = false;
    if (in_wave_column(this, pos, &cell)) {
        move_time_bar(pos, false);
        kept = settle_time_bar(dragged);
        if (m_move_all_timebars) {
            const int depth = get_sample_depth();
            // Runs from the end because remove_time_bar() shifts later bars down; going upward,
            // the bar after a removed one would be skipped.
            for (int index = m_timebar_count - 1; index >= 0; --index) {
                if (m_timebars[index] < 0 || m_timebars[index] > depth) {
                    remove_time_bar(index);
                    kept = false;
                }
            }
            if (m_timebar_count == 0) {
                place_transition_buttons();
            }
        }
    } else if (m_move_all_timebars) {
        // A drop outside the column deletes: the whole list when the bars move together, otherwise
        // only the dragged one.
        delete_all_time_bars();
        place_transition_buttons();
    } else {
        remove_time_bar(dragged);
        place_transition_buttons();
    }
    m_dragged_timebar = -1;
    update_transition_buttons();
    update();
    return kept;
}

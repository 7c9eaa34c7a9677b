// Find over the node rows (the Find dialog in node mode) and Find Bus Value over the
// captured data of a bus.
#include <QApplication>
#include <QString>

#include "core/karv_internal_error.h"
#include "core/karv_msg.h"
#include "core/karv_tx_manager.h"
#include "core/karv_wave_rows.h"
#include "trigger/karv_trigger_value_dlg.h"
#include "view/karv_find_dlg.h"
#include "core/karv_number.h"
#include "view/karv_view.h"

namespace {

// Each bit of the value must equal the pattern's, except where the pattern has an 'X'
// (a don't-care digit of the find-mode value dialog).
bool bits_match(const char* value, const QString& pattern)
{
    const QByteArray wanted = pattern.toLatin1();
    if (static_cast<int>(qstrlen(value)) != wanted.size()) {
        return false;
    }
    for (int i = 0; i < wanted.size(); ++i) {
        const char p = wanted[i];
        if (p != 'X' && p != 'x' && p != value[i]) {
            return false;
        }
    }
    return true;
}

void prompt_bus_value_message(int id, const char* text)
{
    MSG_O message;
    message.set_id(id);
    message.fill_args(text);
    message.prompt();
}

}  // namespace

int KARV_VIEW::get_group_member_count(int group)
{
    if (!is_group_head(group)) {
        return 0;
    }
    int count = 0;
    while (is_member_node(group + 1 + count)) {
        ++count;
    }
    return count;
}

void KARV_VIEW::on_edit_find()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    KARV_FIND_DLG dialog(this, m_frame_wnd, true);
    copy_find_options(&dialog);
    dialog.restore_options();
    dialog.exec();
}

void KARV_VIEW::on_edit_find_next()
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    // Nothing searched for yet: the command asks what to find.
    if (m_find_text.empty()) {
        on_edit_find();
        return;
    }
    KARV_FIND_DLG dialog(this, m_frame_wnd, true);
    copy_find_options(&dialog);
    dialog.restore_options();
    dialog.find_next_node();
}

void KARV_VIEW::copy_find_options(KARV_FIND_DLG* dialog)
{
    dialog->m_remember_match_case = m_find_match_case;
    dialog->m_remember_whole_words = m_find_whole_words;
    dialog->m_remember_regexp = m_find_regexp;
    dialog->m_remember_direction = m_find_direction;
    dialog->m_find_text = m_find_text;
    // The dialog and Edit > Find Next go on from the same last match.
    dialog->m_target_index = m_find_target_index;
    dialog->m_position = m_find_position;
    dialog->m_match_length = m_find_match_length;
    dialog->m_has_last_match = m_find_last_found != 0;
    dialog->m_last_text = m_find_last_text;
    const bool find_in[KARV_FIND_DLG::FIND_IN_COUNT] = {m_find_in_node_names, m_find_in_bus_names, false, false,
                                                        false};
    std::copy(std::begin(find_in), std::end(find_in), dialog->m_remember_find_in);
}

bool KARV_VIEW::find_bus_value(const QString& binary_text, bool forward)
{
    int count = 0;
    if (!m_tx_manager->is_data_available(true, -1, nullptr) || !m_tx_manager->get_data_sample_depth(&count, -1) ||
        m_find_bus_width <= 0 || m_find_bus_width > MAX_BUS_WIDTH) {
        karv_prompt_and_delete(new_OKARV_FIND_BUS_VALUE_NO_BUS_DATA());
        return false;
    }
    bool lsb_to_msb = false;
    m_tx_manager->get_node_lsb_to_msb(m_find_bus_row, &lsb_to_msb, -1);
    KARV_WAVE_ROWS rows(m_find_bus_width, count);
    for (int k = 0; k < m_find_bus_width; ++k) {
        const int member = lsb_to_msb ? m_find_bus_row + m_find_bus_width - k : m_find_bus_row + 1 + k;
        if (!m_tx_manager->get_wave(member, reinterpret_cast<bool*>(rows.rows[k]), -1, true, -1)) {
            karv_prompt_and_delete(new_OKARV_FIND_BUS_VALUE_NO_BUS_DATA());
            return false;
        }
    }
    const int step = forward ? 1 : -1;
    int sample = (m_timebar_count > 0 ? m_timebars[0] : 0) + (m_bus_value_found ? step : 0);
    // A start outside the data begins at its nearest sample when the search leads into it;
    // no sample outside is ever read.
    if (forward && sample < 0) {
        sample = 0;
    } else if (!forward && sample >= count) {
        sample = count - 1;
    }
    for (; sample >= 0 && sample < count; sample += step) {
        KARV_NUMBER number(rows, sample);
        if (!bits_match(number.to_binary_text(false, -1), binary_text)) {
            continue;
        }
        m_bus_value_found = true;
        if (m_timebar_count == 0) {
            add_time_bar(sample);
        }
        m_timebars[0] = sample;
        center_on_sample(sample, true);
        save_time_bars();
        update();
        return true;
    }
    prompt_bus_value_message(OKARV_FIND_BUS_VALUE_NOT_FOUND_ID, OKARV_FIND_BUS_VALUE_NOT_FOUND_TEXT);
    return false;
}

void KARV_VIEW::on_find_bus_value()
{
    if (m_timebar_count > 0) {
        m_bus_value_found = true;
    } else {
        place_master_for_search();
    }
    // A group head without member rows is no bus: its empty value would match every sample.
    int bus = -1;
    for (int row = 0; row < get_node_row_count() && bus < 0; ++row) {
        if (m_tx_manager->get_node_selection_status(row) && get_group_member_count(row) > 0) {
            bus = row;
        }
    }
    if (bus < 0) {
        prompt_bus_value_message(OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_TEXT);
        return;
    }
    show_bus_for_search(bus);
    if (m_find_bus_radix == 15) {
        m_find_bus_radix = 5;
    }
    KARV_TRIGGER_VALUE_DLG dialog(this, m_find_bus_width, m_find_bus_radix);
    dialog.exec();
    m_find_bus_value = dialog.get_find_text();
    m_find_bus_radix = dialog.get_display_type();
}

void KARV_VIEW::place_master_for_search()
{
    // The first time bar brings the transition buttons with it; stored, it outlives the
    // refreshes that showing the bus brings.
    add_time_bar(0);
    save_time_bars();
    m_bus_value_found = false;
}

void KARV_VIEW::show_bus_for_search(int bus)
{
    select_all_nodes(false);
    show_node(bus);
    select_node(bus, true);
    m_find_bus_row = bus;
    m_find_bus_width = get_group_member_count(bus);
}

bool KARV_VIEW::is_remembered_bus_valid()
{
    return m_find_bus_row >= 0 && m_find_bus_width > 0 && get_group_member_count(m_find_bus_row) == m_find_bus_width;
}

void KARV_VIEW::search_remembered_bus(bool forward)
{
    show_bus_for_search(m_find_bus_row);
    QString text = m_find_bus_value;
    KARV_ASSERT_TEXT(text.size() <= MAX_BUS_WIDTH, "m_find_bus_value.length() <= MAX_BUS_WIDTH");
    KARV_NUMBER number(&text);
    const int radix = m_find_bus_radix == 15 ? 5 : m_find_bus_radix;
    find_bus_value(QString::fromLatin1(number.to_binary_pattern(radix, m_find_bus_width, false)), forward);
}

void KARV_VIEW::on_find_next_bus_value()
{
    // The remembered bus must still be the same bus: none before the first search, and
    // edits may have moved or regrouped its rows since.
    if (!is_remembered_bus_valid()) {
        prompt_bus_value_message(OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_TEXT);
        return;
    }
    if (m_timebar_count > 0) {
        const int depth = get_sample_depth();
        if (m_timebars[0] < depth) {
            m_bus_value_found = true;
        } else {
            m_timebars[0] = depth;
            m_bus_value_found = false;
        }
    } else {
        place_master_for_search();
    }
    search_remembered_bus(true);
}

void KARV_VIEW::on_find_previous_bus_value()
{
    if (!is_remembered_bus_valid()) {
        prompt_bus_value_message(OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_ID, OKARV_FIND_BUS_VALUE_NO_BUS_SELECTED_TEXT);
        return;
    }
    if (m_timebar_count == 0) {
        add_time_bar(get_sample_depth());
        m_bus_value_found = false;
    } else if (m_timebars[0] > 0) {
        m_bus_value_found = true;
    } else {
        m_timebars[0] = 0;
        m_bus_value_found = false;
    }
    search_remembered_bus(false);
}

// The grid's answer to the manager's broadcasts, and the positions it keeps in the instance
// (scrolling, zoom, time bars) and the session (column widths) so a reopened document shows
// the table as it was left.
#include <QScrollBar>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"
#include "wend_tx_trigger.h"

namespace {
// Whether the previous refresh found setup mode; -1 before the first.
int g_last_setup_mode = -1;

// Picks which set of scroll keys applies by the "active tab" number stored in the instance: -1 and
// 1 mean the setup tab, any other number the data tab, so a stored 2 uses the data keys. Saving
// and restoring both ask here, which keeps them on the same keys.
bool is_setup_tab(WEND_TX_INSTANCE* instance)
{
    const int tab = instance->get_position_data("active tab");
    return tab == -1 || tab == 1;
}

// A stored fraction is used only whole and with a positive denominator and a non-zero
// numerator; anything else gives the default.
void read_fraction(WEND_TX_INSTANCE* instance, const char* numerator_key, const char* denominator_key,
                   KARV_DOUBLE* out, bool zero_allowed)
{
    // For example, 3 over 2 is kept for either fraction, while 0 over 1 resets the zoom level but
    // is accepted as a zoom offset, whose caller passes zero_allowed as true.
    const int numerator = instance->get_position_data(numerator_key);
    const int denominator = instance->get_position_data(denominator_key);
    if (numerator < 0 || denominator <= 0 || (numerator == 0 && !zero_allowed)) {
        out->reset();
        return;
    }
    out->set(numerator, denominator);
}

// Parks a stored position in a hidden bar. The maximum is raised to the stored value before
// setValue, because Qt clamps a value to the current range: a stored 12 gives the range 0 to 12
// and the value 12. A negative number becomes 0.
void stage_bar(QScrollBar* bar, int stored)
{
    bar->hide();
    bar->setMinimum(0);
    bar->setMaximum(std::max(stored, 0));
    bar->setPageStep(1);
    bar->setValue(bar->maximum());
}
}  // namespace

void KARV_VIEW::on_update(QObject*, int hint)
{
    // Stored widths are tried on every broadcast, whatever the hint, until one read succeeds while
    // the manager has content. Clearing the flag then stops later broadcasts from overwriting the
    // columns.
    KARV_TX_MANAGER* manager = m_tx_manager;
    if (m_default_column_width && !manager->is_empty() && read_stored_column_widths()) {
        m_default_column_width = false;
        resizeEvent(nullptr);
    }
    if (!(hint & KARV_HINT_VIEW) || manager->is_empty()) {
        return;
    }
    // This hint drops the selection, zoom and time bars and returns early, so none of the content
    // steps below run with it, even when the content bit is set too.
    if (hint & 0x10000000) {
        select_all_nodes(false);
        m_zoom.set(1, 1);
        delete_all_time_bars();
        m_lock_mode_combo.setEnabled(false);
        resizeEvent(nullptr);
        update();
        return;
    }
    if (!(hint & KARV_HINT_CONTENT)) {
        return;
    }
    // Time bars and scroll position come back before the zoom limit and the layout further down,
    // so both work on the restored values.
    if (hint & 0x40000000) {
        restore_time_bars();
        restore_scroll_position();
    }
    // With no samples no bar may stay. The range check in restore_time_bars would still accept a
    // bar at position 0 when the depth is 0, so it is cleared here.
    if (get_sample_depth() == 0) {
        delete_all_time_bars();
    }
    const bool setup = manager->is_setup_mode();
    // The initial -1 equals neither 0 nor 1, so the first refresh counts as a mode change and
    // clears the selection as well. Later refreshes in the same mode leave it alone.
    if (g_last_setup_mode != int(setup)) {
        g_last_setup_mode = int(setup);
        select_all_nodes(false);
    }
    const bool acquiring = manager->is_instance_acquiring(-1);
    if (m_frame_wnd != nullptr) {
        if (setup) {
            fill_lock_mode_combo();
            const bool wizard = manager->is_forgemill_generated();
            // For a generated setup the combo is pinned to entry 1 and disabled. Signals are
            // blocked so that setting the index does not run the handlers of a user's choice.
            if (wizard) {
                const QSignalBlocker blocker(&m_lock_mode_combo);
                m_lock_mode_combo.setCurrentIndex(1);
            }
            m_lock_mode_combo.setEnabled(!acquiring && !wizard);
            m_lock_mode_combo.show();
        } else {
            m_lock_mode_combo.hide();
        }
        update_level_combos(acquiring);
    }
    manager->update_advanced_trigger_pattern();
    limit_zoom_to_data(false);
    place_transition_buttons();
    // A sender that sets this bit gets the state changes above but no relayout or repaint from
    // this call.
    if (!(hint & 0x800000)) {
        resizeEvent(nullptr);
        update();
    }
}

// Levels from 0 up are trigger levels, limited by the trigger's own count and by 10, so a count of
// 12 still allows only 0 to 9 and a missing trigger allows none. The negative ones depend on the
// storage qualifier: -3 exists for "Conditional", -2 and -1 for "Start/Stop".
bool KARV_VIEW::has_trigger_level(int level) const
{
    if (level >= 0) {
        WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
        return level < std::min(trigger != nullptr ? trigger->get_trigger_level_count() : 0, 10);
    }
    QString type;
    m_tx_manager->get_storage_qualifier_type(&type, -1);
    return level == -3 ? type == QLatin1String("Conditional")
                       : level >= -2 && type == QLatin1String("Start/Stop");
}

// Combo index and level differ by 3: indexes 0 to 2 hold the storage levels -3 to -1, and 3 to 12
// hold the trigger levels 0 to 9. Outside setup mode all of them are hidden.
void KARV_VIEW::update_level_combos(bool acquiring)
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    if (!manager->is_setup_mode()) {
        for (QComboBox& combo : m_level_combo) {
            combo.hide();
        }
        return;
    }
    WEND_TX_SESSION* session = manager->get_tx_session();
    const bool power_up = session != nullptr && session->is_power_up_view(manager->get_current_instance_index());
    // Editing needs all three: no acquisition running, no power-up view and the lock mode that
    // allows every change. Each level must also have its pattern enabled.
    const bool editable = !acquiring && !power_up && manager->get_lock_mode(false) == KARV_LOCK_MODE_ALL;
    KARV_UPDATE_GUARD guard;
    // The storage combos get their visibility first because the next loop reads it back. It asks
    // isVisibleTo, which also answers correctly while the view itself is not on screen.
    for (int index = 0; index < 3; ++index) {
        m_level_combo[index].setVisible(has_trigger_level(index - 3));
    }
    for (int index = 0; index < 13; ++index) {
        const bool shown = index < 3 ? m_level_combo[index].isVisibleTo(this) : has_trigger_level(index - 3);
        if (!shown) {
            m_level_combo[index].hide();
            continue;
        }
        const int level = index - 3;
        // The index is copied from the manager, so the change signal is held back; otherwise a
        // refresh would look like an edit by the user.
        const QSignalBlocker blocker(&m_level_combo[index]);
        m_level_combo[index].setCurrentIndex(manager->get_trigger_level_type(level, -1));
        m_level_combo[index].setEnabled(editable && manager->is_pattern_enabled(level));
        m_level_combo[index].show();
    }
}

// Writes the bars under the keys of the active tab, so setup and data keep separate positions. A
// hidden bar is stored as 0, so a save between stage_bar and the bar being shown again would
// replace the restored position with 0.
bool KARV_VIEW::save_scroll_position()
{
    WEND_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    KARV_ASSERT_TEXT(instance != nullptr, "return_value != NULL");
    const bool setup = is_setup_tab(instance);
    const int vertical = m_vscroll->isHidden() ? 0 : m_vscroll->value();
    const int horizontal = m_hscroll->isHidden() ? 0 : m_hscroll->value();
    instance->set_position_data(setup ? "setup vertical scroll position" : "data vertical scroll position", vertical);
    instance->set_position_data(setup ? "setup horizontal scroll position" : "data horizontal scroll position",
                                horizontal);
    // Zoom and its offset belong to the data tab only; saving from the setup tab leaves the stored
    // fractions untouched.
    if (!setup) {
        instance->set_position_data("zoom level numerator", m_zoom.m_numerator);
        instance->set_position_data("zoom level denominator", m_zoom.m_denominator);
        instance->set_position_data("zoom offset numerator", m_zoom_offset.m_numerator);
        instance->set_position_data("zoom offset denominator", m_zoom_offset.m_denominator);
    }
    return true;
}

// Counterpart of save_scroll_position, using the same keys. Without an instance it changes nothing
// and returns false.
bool KARV_VIEW::restore_scroll_position()
{
    WEND_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr) {
        return false;
    }
    const bool setup = is_setup_tab(instance);
    if (!setup) {
        read_fraction(instance, "zoom level numerator", "zoom level denominator", &m_zoom, false);
        read_fraction(instance, "zoom offset numerator", "zoom offset denominator", &m_zoom_offset, true);
    }
    stage_bar(m_vscroll,
              instance->get_position_data(setup ? "setup vertical scroll position" : "data vertical scroll position"));
    stage_bar(m_hscroll, instance->get_position_data(setup ? "setup horizontal scroll position"
                                                           : "data horizontal scroll position"));
    return true;
}

bool KARV_VIEW::save_time_bars()
{
    WEND_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    KARV_ASSERT_TEXT(instance != nullptr, "wend_tx_instance != NULL");
    return instance->set_position_data("timebars", m_timebars, m_timebar_count);
}

bool KARV_VIEW::restore_time_bars()
{
    WEND_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr) {
        return false;
    }
    // The returned count is forced into 0 to MAX_TIME_BARS, so neither a negative result nor one
    // larger than the array can reach the loop below.
    const int read = instance->get_position_data("timebars", m_timebars, MAX_TIME_BARS);
    m_timebar_count = std::max(0, std::min(read, int(MAX_TIME_BARS)));
    const int depth = get_sample_depth();
    // Going from the last bar to the first keeps the indexes still to be visited valid when a
    // removal closes the gap. A position equal to the depth is kept: with 1000 samples, 1000 stays
    // and 1001 goes.
    for (int index = m_timebar_count - 1; index >= 0; --index) {
        if (m_timebars[index] < 0 || m_timebars[index] > depth) {
            remove_time_bar(index);
        }
    }
    return true;
}

namespace {
// Judges a level by the text its combo shows, so rewording the entries changes the answers. The
// match is case-sensitive and ignores whatever precedes the suffix. Levels outside -3 to 9 have no
// combo and give false.
bool combo_text_ends_with(QComboBox* combos, int level, const char* suffix)
{
    if (level < -3 || level > 9) {
        return false;
    }
    return combos[level + 3].currentText().endsWith(QLatin1String(suffix));
}
}  // namespace

bool KARV_VIEW::is_level_basic_and(int level)
{
    return combo_text_ends_with(m_level_combo, level, "AND");
}

bool KARV_VIEW::is_level_basic_or(int level)
{
    return combo_text_ends_with(m_level_combo, level, "OR");
}

bool KARV_VIEW::is_level_comparison(int level)
{
    return combo_text_ends_with(m_level_combo, level, "Comparison");
}

// Finds the lowest comparison level that has the row in its group. The range includes from and
// excludes to, and is cut to -3 to 9. On failure the output level is not written, so callers must
// check the result first.
bool KARV_VIEW::find_condition_level(int row, int* level, int from, int to)
{
    KARV_ASSERT_TEXT(level != nullptr, "nLevel != NULL");
    WEND_TX_TRIGGER* trigger = m_tx_manager->get_trigger_object();
    KARV_ASSERT(trigger != nullptr);
    for (int candidate = std::max(from, -3); candidate < to && candidate <= 9; ++candidate) {
        if (!is_level_comparison(candidate)) {
            continue;
        }
        // Storage groups are numbered from 0, so level -3 is asked for as 0 and level -1 as 2;
        // trigger levels pass unchanged.
        const bool member = candidate < 0 ? trigger->is_storage_qualifier_comparison_group_member(row, candidate + 3)
                                          : trigger->is_comparison_group_member(row, candidate);
        if (member) {
            *level = candidate;
            return true;
        }
    }
    return false;
}

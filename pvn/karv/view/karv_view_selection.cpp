// Selection flags of the node rows and the questions other commands ask about them. The
// flags live in the manager's node list; only a press on a row moves the anchor.
#include <QApplication>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "core/karv_tx_manager.h"
#include "pellow.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"

namespace {
// Cap shared by the bulk loops and the selected-row count. With 5000 rows, selecting all marks the
// first 4096, and the count stops at the same number.
const int k_max_nodes = 4096;
}

// Sets one flag exactly as given, without looking at the keyboard, and ignores rows outside the
// list. Group selection relies on this, since a held Ctrl would otherwise invert every row.
void KARV_VIEW::write_selection(int node, bool selected)
{
    if (node >= 0 && node < get_node_row_count()) {
        m_tx_manager->set_node_selection_status(node, selected);
    }
}

// While a press is being handled, the modifiers recorded for it count, not the live keyboard, so
// releasing a key in the meantime cannot change the outcome.
Qt::KeyboardModifiers KARV_VIEW::current_modifiers() const
{
    return m_in_press ? m_press_modifiers : QApplication::keyboardModifiers();
}

// Sets a row's flag as the held keys direct; Shift wins when Ctrl is down too. Passing false with
// either key held leaves the flag as it was, because false or'ed or compared with the current
// state gives that state back.
void KARV_VIEW::select_node(int node, bool selected)
{
    if (node < 0 || node >= get_node_row_count()) {
        return;
    }
    // Shift adds to the selection, Ctrl toggles the row.
    const Qt::KeyboardModifiers modifiers = current_modifiers();
    if (modifiers & Qt::ShiftModifier) {
        selected = selected || m_tx_manager->get_node_selection_status(node);
    } else if (modifiers & Qt::ControlModifier) {
        selected = selected != m_tx_manager->get_node_selection_status(node);
    }
    m_tx_manager->set_node_selection_status(node, selected);
    if (m_frame_wnd != nullptr) {
        karv_frame_services(m_frame_wnd)->on_update_file_menu();
        karv_frame_services(m_frame_wnd)->on_update_edit_menu();
        karv_frame_services(m_frame_wnd)->on_update_view_menu();
    }
}

// Applies a press to the selection and returns the node index, which may be negative or past the
// end when no node row was hit. The first three grid rows are not nodes, hence the offset of 3.
int KARV_VIEW::select_at_point(const QPoint& point)
{
    int row = -1;
    int column = -1;
    QRect cell;
    hit_test(point, &row, &column, &cell);
    const int node = row - 3;
    const int count = get_node_row_count();
    // A Shift press replaces the selection with the range and leaves the anchor in place, so
    // further Shift presses stretch from the same row. With the anchor at 5, a press on 2 selects
    // 2 to 5. In an empty list the end becomes -1 and the loop does not run.
    if (current_modifiers() & Qt::ShiftModifier) {
        select_all_nodes(false);
        // The range runs between the anchor and the row, both kept inside the list.
        const int anchor = std::max(0, std::min(m_anchor_node, count - 1));
        const int from = std::max(0, std::min(anchor, node));
        const int to = std::min(count - 1, std::max(anchor, node));
        for (int n = from; n <= to; ++n) {
            m_tx_manager->set_node_selection_status(n, true);
        }
    } else if (node < 0) {
        // A press above the nodes only moves the anchor to the first row, and one below them only
        // to the last; no flag changes.
        m_anchor_node = 0;
    } else if (node < count) {
        select_node(node, true);
        m_anchor_node = node;
    } else {
        m_anchor_node = std::max(count - 1, 0);
    }
    update();
    if (m_frame_wnd != nullptr) {
        karv_frame_services(m_frame_wnd)->on_update_edit_menu();
    }
    return node;
}

// Select all is offered while at least one row within the cap is unselected; an empty list gives 0
// < 0 and so false.
bool KARV_VIEW::on_update_edit_select_all()
{
    return count_selected_nodes() < std::min(get_node_row_count(), k_max_nodes);
}

void KARV_VIEW::on_edit_select_all()
{
    select_all_nodes(true);
    update();
}

// Writes the flags straight to the manager instead of through select_node, so held keys have no
// influence and the frame's menus are not refreshed once per row.
void KARV_VIEW::select_all_nodes(bool selected)
{
    const int count = std::min(get_node_row_count(), k_max_nodes);
    for (int node = 0; node < count; ++node) {
        m_tx_manager->set_node_selection_status(node, selected);
    }
    if (m_frame_wnd != nullptr) {
        on_update_edit_menu();
    }
}

// Gives a group head and everything beneath it the same flag; for any other row only the row
// itself changes.
void KARV_VIEW::select_group_rows(int node, bool selected)
{
    write_selection(node, selected);
    if (!is_group_head(node)) {
        return;
    }
    std::vector<int> descendants;
    m_tx_manager->get_all_descendants(node, &descendants);
    for (int descendant : descendants) {
        write_selection(descendant, selected);
    }
}

int KARV_VIEW::count_selected_nodes()
{
    int selected = 0;
    const int count = std::min(get_node_row_count(), k_max_nodes);
    for (int node = 0; node < count; ++node) {
        selected += m_tx_manager->get_node_selection_status(node) ? 1 : 0;
    }
    return selected;
}

// Returns -1 both for no selection and for several rows, stopping at the second one found. Callers
// cannot tell the two cases apart.
int KARV_VIEW::get_single_selected_node()
{
    int found = -1;
    const int count = std::min(get_node_row_count(), k_max_nodes);
    for (int node = 0; node < count; ++node) {
        if (!m_tx_manager->get_node_selection_status(node)) {
            continue;
        }
        if (found >= 0) {
            return -1;
        }
        found = node;
    }
    return found;
}

int KARV_VIEW::get_single_selected_leaf()
{
    const int node = get_single_selected_node();
    return node >= 0 && !is_group_head(node) ? node : -1;
}

bool KARV_VIEW::is_group_head(int node)
{
    if (node < 0 || node >= get_node_row_count()) {
        return false;
    }
    // Starting from the standalone type makes the answer false if the call leaves the type
    // unwritten.
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    m_tx_manager->get_node(node, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    return type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP;
}

bool KARV_VIEW::is_member_node(int node)
{
    if (node < 0 || node >= get_node_row_count()) {
        return false;
    }
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    m_tx_manager->get_node(node, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    return type == WEND_NTYPE_MEMBER || type == WEND_NTYPE_LAST_MEMBER;
}

bool KARV_VIEW::is_selected_leaf(int node)
{
    return node >= 0 && node < get_node_row_count() && m_tx_manager->get_node_selection_status(node) &&
           !is_group_head(node);
}

bool KARV_VIEW::is_selected_group(int node)
{
    return node >= 0 && node < get_node_row_count() && m_tx_manager->get_node_selection_status(node) &&
           is_group_head(node);
}

// Lists the selected group heads in ascending row order; selected leaves are left out.
std::vector<int> KARV_VIEW::get_selected_groups()
{
    std::vector<int> groups;
    const int count = get_node_row_count();
    for (int node = 0; node < count; ++node) {
        if (is_selected_group(node)) {
            groups.push_back(node);
        }
    }
    return groups;
}

// Deselects members whose parent group has the plug-in type, so a command that follows works on
// the remaining rows. The flags are changed inside the loop, but the message appears once after
// it, however many rows were dropped.
void KARV_VIEW::warn_plugin_member_nodes()
{
    bool excluded = false;
    const int count = std::min(get_node_row_count(), k_max_nodes);
    for (int node = 0; node < count; ++node) {
        if (!m_tx_manager->get_node_selection_status(node) || !is_member_node(node)) {
            continue;
        }
        WEND_DATA_GROUP_DISPLAY_TYPE group_type{};
        const int group = m_tx_manager->get_parent_index(node, 1);
        if (group >= 0 && m_tx_manager->get_node_group_display_type(group, &group_type, -1) &&
            group_type == WEND_GTYPE_PLUGIN) {
            m_tx_manager->set_node_selection_status(node, false);
            excluded = true;
        }
    }
    if (excluded) {
        MSG_O message;
        message.set_id(268107);
        message.fill_args("The selected member nodes of the bus added with Plug-In command are excluded from this "
                          "operation.  Please select a bus node of this type only./OKARV_PLUGIN_MEM_NODES_EXCLUSION");
        message.prompt();
    }
}

// With apply false nothing changes and the result says whether the node is collapsed now. With
// apply true the result says whether the toggle took effect, so the two answers must not be mixed.
bool KARV_VIEW::toggle_expand(int node, bool apply)
{
    if (node < 0) {
        return false;
    }
    if (!apply) {
        return !m_tx_manager->is_node_expanded(node);
    }
    m_tx_manager->begin_action(-1);
    const bool changed = m_tx_manager->toggle_node(node);
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    // The layout runs before the save, so the stored position comes from bars that already reflect
    // the new set of rows.
    if (changed) {
        resizeEvent(nullptr);
        save_scroll_position();
    }
    return changed;
}

// Makes one row the selection, opens its groups and scrolls to it. The groups must open before the
// scroll target is computed, because opening them changes which rows have a height.
void KARV_VIEW::show_node(int row)
{
    m_scrolled_to_node = true;
    select_all_nodes(false);
    select_node(row, true);
    // Every collapsed group that holds the row opens, outermost last, so the row shows.
    if (is_member_node(row)) {
        for (int head = m_tx_manager->get_parent_index(row, 1); head >= 0;
             head = m_tx_manager->get_parent_index(head, 1)) {
            if (!m_tx_manager->is_node_expanded(head)) {
                toggle_expand(head, true);
            }
        }
    }
    if (!m_vscroll->isHidden()) {
        // The bar counts visible rows, not node indexes, so rows of height 0 are skipped: for row
        // 6 with two hidden rows before it the target is 4. The bar's maximum limits it near the
        // end of the list.
        int shown_before = 0;
        for (int node = 0; node < row; ++node) {
            if (get_row_height(node + 3) > 0) {
                ++shown_before;
            }
        }
        m_vscroll->setValue(std::min(shown_before, m_vscroll->maximum()));
        save_scroll_position();
    }
    update();
}

// The grid's commands that change the node list as a list (delete, group, ungroup,
// rename, aliases) and the Edit-menu states it sets while it has the focus.
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "view/wend_tx_undo_action_resize_event.h"
#include "harw_manager.h"
#include "view/karv_edit.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_tx_instance.h"

namespace {
// Upper bound for row indexes passed to the selection lookup; is_row_selected answers false from
// 4096 on.
const int k_max_nodes = 4096;

}  // namespace

// Opens an action on the current instance, which must exist. Each caller has to close it on every
// path, either with end_view_action or with the manager's end_action when a compilation check has
// to be named.
WEND_TX_INSTANCE* KARV_VIEW::begin_view_action()
{
    WEND_TX_INSTANCE* return_value = m_tx_manager->get_tx_instance();
    KARV_ASSERT(return_value != NULL);
    return_value->begin_action();
    return return_value;
}

void KARV_VIEW::end_view_action(WEND_TX_INSTANCE* instance)
{
    instance->end_action();
    // Undo and redo states are refreshed after the action has ended, and just when there is a
    // frame.
    if (m_frame_wnd != nullptr) {
        m_tx_manager->on_update_edit_undo();
        m_tx_manager->on_update_edit_redo();
    }
}

bool KARV_VIEW::is_row_selected(int row)
{
    return row >= 0 && row < k_max_nodes && m_tx_manager->get_node_selection_status(row);
}

// Without a frame there is no lock to respect. With one, the full lock mode is needed unless the
// manager reports a forgemill-generated instance, which passes whatever the lock.
bool KARV_VIEW::may_change_node_list()
{
    return m_frame_wnd == nullptr || m_tx_manager->get_lock_mode(false) == KARV_LOCK_MODE_ALL ||
           m_tx_manager->is_forgemill_generated();
}

// Returns null for a row outside the list and then leaves m_edit and m_edit_column untouched. The
// range test also covers -1, the value for no single selection.
KARV_EDIT* KARV_VIEW::open_editor(int node, int column)
{
    if (node < 0 || node >= get_node_row_count()) {
        return nullptr;
    }
    m_edit_column = column;
    m_edit = new KARV_EDIT(this, m_tx_manager, node, column);
    return m_edit;
}

// --- states ------------------------------------------------------------------------------

bool KARV_VIEW::on_update_edit_delete()
{
    // Advanced mode allows Delete without looking at the rows, as does setup mode with the full
    // lock or no frame.
    if (m_tx_manager->is_advanced_mode(nullptr)) {
        return true;
    }
    const bool setup = m_tx_manager->is_setup_mode();
    if (setup && (m_frame_wnd == nullptr || m_tx_manager->get_lock_mode(true) == KARV_LOCK_MODE_ALL)) {
        return true;
    }
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        if (!is_row_selected(row)) {
            continue;
        }
        // One selected row that cannot go blocks the whole command. In setup mode without the full
        // lock, a row with children blocks it too. With no row selected the loop finds no
        // objection and the answer is true.
        if (!m_tx_manager->is_node_deletable(row) || (setup && m_tx_manager->has_children(row))) {
            return false;
        }
    }
    return true;
}

bool KARV_VIEW::on_update_node_set_alias()
{
    if (count_selected_nodes() != 1) {
        return false;
    }
    // Besides answering, this stores the selected row. The count test above ensures there is
    // exactly one; with none or several the old value stays.
    m_edit_target_node = get_single_selected_node();
    return true;
}

bool KARV_VIEW::on_update_node_remove_alias()
{
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        QString alias;
        // One selected row with a non-empty alias is enough; on_node_remove_alias then clears the
        // alias of all selected rows, including those without one.
        if (is_row_selected(row) && m_tx_manager->get_node_alias(row, &alias) && !alias.isEmpty()) {
            return true;
        }
    }
    return false;
}

bool KARV_VIEW::on_update_node_group()
{
    return !m_tx_manager->is_advanced_mode(nullptr) && m_tx_manager->is_valid_selection_for_grouping() &&
           may_change_node_list();
}

bool KARV_VIEW::on_update_node_ungroup()
{
    if (m_tx_manager->is_advanced_mode(nullptr) || !may_change_node_list()) {
        return false;
    }
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        // A mixed selection is fine as long as it holds one group head, because on_node_ungroup
        // skips the other rows.
        if (is_row_selected(row) && is_group_head(row)) {
            return true;
        }
    }
    return false;
}

bool KARV_VIEW::on_update_node_ungroup_nested_groups()
{
    return !m_tx_manager->is_advanced_mode(nullptr) && m_tx_manager->has_nested_groups() && may_change_node_list();
}

bool KARV_VIEW::on_update_node_rename()
{
    // A state query: the node a command acts on is taken when the command runs.
    return get_single_selected_node() != -1 && m_frame_wnd != nullptr && !m_tx_manager->is_advanced_mode(nullptr) &&
           !m_tx_manager->is_forgemill_generated();
}

// Needs painted rows, samples and available data, plus at least one group head anywhere in the
// list. The selection plays no part.
bool KARV_VIEW::can_find_bus_value()
{
    if (m_painted_node_rows <= 0 || get_sample_depth() <= 0 || m_frame_wnd == nullptr ||
        !m_tx_manager->is_data_mode(-1) || !m_tx_manager->is_data_available(true, -1, nullptr)) {
        return false;
    }
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        if (is_group_head(row)) {
            return true;
        }
    }
    return false;
}

bool KARV_VIEW::can_find_next_bus_value()
{
    return m_painted_node_rows > 0 && m_frame_wnd != nullptr && m_tx_manager->is_data_mode(-1) &&
           get_sample_depth() > 0 && m_tx_manager->is_data_available(true, -1, nullptr) &&
           is_group_head(m_find_bus_row);
}

bool KARV_VIEW::has_edit_focus() const
{
    // Without a frame there is no other pane to compete with, so the grid counts as focused.
    return m_frame_wnd == nullptr || karv_frame_services(m_frame_wnd)->get_edit_pane_widget() == this;
}

// Answers for the four shared edit commands and refuses other ids. Find and Find Next need just
// some painted node rows.
bool KARV_VIEW::can_edit(MALQ_ACTION_ENUM id)
{
    switch (id) {
    case MALQ_ACTION_DELETE:
        return on_update_edit_delete();
    case MALQ_ACTION_SELECT_ALL:
        return on_update_edit_select_all();
    case MALQ_ACTION_FIND:
    case MALQ_ACTION_FIND_NEXT:
        return m_painted_node_rows > 0;
    default:
        return false;
    }
}

// Sets states in two stages: first those that make sense without nodes, then, if the instance has
// a node list, those that depend on rows and selection. The early return in between must switch
// off each node command itself, or it would keep its previous state.
void KARV_VIEW::on_update_edit_menu()
{
    // A window still being built has no tabs yet to tell the states from.
    if (m_frame_wnd == nullptr || !karv_frame_services(m_frame_wnd)->has_layout()) {
        return;
    }
    KARV_ASSERT_TEXT(HARW_MANAGER::get_harw_manager() != nullptr, "harw_manager != NULL");
    // Delete, Select All, Find and Find Next are the focused pane's, whichever it is.
    karv_frame_services(m_frame_wnd)->update_edit_command_states();
    enable_action(MALQ_ACTION_FIND_BUS_VALUE, can_find_bus_value());
    const bool next_bus_value = can_find_next_bus_value();
    enable_action(MALQ_ACTION_FIND_NEXT_BUS_VALUE, next_bus_value);
    enable_action(MALQ_ACTION_FIND_PREVIOUS_BUS_VALUE, next_bus_value);

    QMenu* plugin_menu = m_frame_wnd != nullptr ? karv_frame_services(m_frame_wnd)->get_plugin_menu() : nullptr;
    bool plugins = false;
    bool nodes = false;
    bool state_machine_mnemonics = false;
    if (m_tx_manager->get_nodes(-1) == nullptr || m_tx_manager->is_instance_acquiring(-1) ||
        !HARW_MANAGER::is_project_open()) {
        // Nothing to add to, or no design to add from.
    } else if (m_frame_wnd != nullptr && m_tx_manager->get_lock_mode(false) != KARV_LOCK_MODE_ALL) {
        state_machine_mnemonics = true;
    } else {
        plugins = !m_tx_manager->get_plugin_names().isEmpty();
        nodes = true;
        state_machine_mnemonics = true;
    }
    if (plugin_menu != nullptr) {
        plugin_menu->setEnabled(plugins);
    }
    enable_action(MALQ_ACTION_NODE_INSERT, nodes);
    enable_action(MALQ_ACTION_NODE_ADD_STATE_MACHINE, nodes);
    enable_action(MALQ_ACTION_RECREATE_STATE_MACHINE_MNEMONICS, state_machine_mnemonics);
    if (m_tx_manager->get_nodes(-1) == nullptr) {
        // No instance: no node to act on.
        for (const MALQ_ACTION_ENUM id :
             {MALQ_ACTION_PLUGIN_OPTIONS, MALQ_ACTION_SET_ALIAS, MALQ_ACTION_PASTE_ALIAS, MALQ_ACTION_REMOVE_ALIAS,
              MALQ_ACTION_NODE_GROUP, MALQ_ACTION_NODE_UNGROUP, MALQ_ACTION_NODE_UNGROUP_NESTED_GROUPS,
              MALQ_ACTION_NODE_RENAME}) {
            enable_action(id, false);
        }
        return;
    }

    enable_action(MALQ_ACTION_PLUGIN_OPTIONS, on_update_plugin_options());
    // Kept in a variable because Set Alias and Paste Alias both need exactly one selected row.
    const bool set_alias = on_update_node_set_alias();
    enable_action(MALQ_ACTION_SET_ALIAS, set_alias);
    // Nothing to paste from an empty clipboard.
    enable_action(MALQ_ACTION_PASTE_ALIAS, set_alias && !QApplication::clipboard()->text().isEmpty());
    enable_action(MALQ_ACTION_REMOVE_ALIAS, on_update_node_remove_alias());
    enable_action(MALQ_ACTION_NODE_GROUP, on_update_node_group());
    enable_action(MALQ_ACTION_NODE_UNGROUP, on_update_node_ungroup());
    enable_action(MALQ_ACTION_NODE_UNGROUP_NESTED_GROUPS, on_update_node_ungroup_nested_groups());
    enable_action(MALQ_ACTION_NODE_RENAME, on_update_node_rename());
    on_update_data_menu();
    on_update_trigger_menu();
    on_update_storage_menu();
    on_update_transition_menu();
    on_update_bus_order(MALQ_ACTION_BUS_MSB_FIRST);
    on_update_bus_order(MALQ_ACTION_BUS_LSB_FIRST);
    enable_action(MALQ_ACTION_MNEMONIC_TABLE_SETUP, !m_tx_manager->is_advanced_mode(nullptr));
}

// Refreshes the three alias commands alone, by the same rules as the Edit menu.
void KARV_VIEW::on_update_alias_menu()
{
    const bool set_alias = on_update_node_set_alias();
    enable_action(MALQ_ACTION_SET_ALIAS, set_alias);
    // Nothing to paste from an empty clipboard.
    enable_action(MALQ_ACTION_PASTE_ALIAS, set_alias && !QApplication::clipboard()->text().isEmpty());
    enable_action(MALQ_ACTION_REMOVE_ALIAS, on_update_node_remove_alias());
}

void KARV_VIEW::on_update_name_menu()
{
    // Comes first as the common base. Its early returns end just that call, so the states below
    // are set even when there is no layout or no node list.
    on_update_edit_menu();
    enable_action(MALQ_ACTION_LIST_FILE,
           m_tx_manager->get_trigger_object() != nullptr && m_tx_manager->is_data_available(true, -1, nullptr) &&
               m_tx_manager->is_data_mode(-1));
    on_update_invert_signal(m_tx_manager->get_action(MALQ_ACTION_INVERT_SIGNAL));
    on_update_alignment();
    on_update_node_tap_mode();
}

// --- commands ----------------------------------------------------------------------------

void KARV_VIEW::on_edit_delete()
{
    // The rows the user left show no highlight: they are not what Delete acts on.
    if (!has_edit_focus() || !on_update_edit_delete()) {
        return;
    }
    // From here to end_action, the deletion and both resize steps form one action, so they are
    // undone together.
    WEND_TX_INSTANCE* instance = begin_view_action();
    // Undone or redone, the grid lays its rows out again.
    instance->append_atomic_action(new WEND_TX_UNDO_ACTION_RESIZE_EVENT(this));
    warn_plugin_member_nodes();
    // Read before the deletion, while the selected row still exists. It is -1 for several rows,
    // and then nothing is selected afterwards.
    const int single = get_single_selected_node();
    m_tx_manager->delete_selected_nodes();
    // A second resize step on the far side of the deletion: replaying forwards ends with this one,
    // replaying backwards with the first, so the layout follows the changed rows either way.
    instance->append_atomic_action(new WEND_TX_UNDO_ACTION_RESIZE_EVENT(this));
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    select_all_nodes(false);
    if (single != -1) {
        const int count = get_node_row_count();
        // Keeps the selection near the deleted row. Of 5 rows, deleting row 2 selects the new row
        // 2; deleting row 4 leaves 4 rows, so row 3 is selected. An empty list gets no selection.
        if (single < count) {
            select_node(single, true);
        } else if (count > 0) {
            select_node(count - 1, true);
        }
    }
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW | KARV_HINT_HIERARCHY |
                                                KARV_HINT_CONFIG);
}

void KARV_VIEW::on_node_group()
{
    if (count_selected_nodes() == 0) {
        return;
    }
    WEND_TX_INSTANCE* instance = begin_view_action();
    // Tested inside the open action, so end_view_action must run whether or not the rows are
    // grouped.
    if (can_group_selected_nodes()) {
        m_tx_manager->group_selected_nodes();
    }
    end_view_action(instance);
    select_all_nodes(false);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

void KARV_VIEW::on_node_ungroup()
{
    WEND_TX_INSTANCE* instance = begin_view_action();
    bool changed = false;
    // From the last row up: dissolving a group leaves the rows above it where they are.
    for (int row = get_node_row_count() - 1; row >= 0; --row) {
        if (is_row_selected(row) && is_group_head(row)) {
            // The call stands left of ||. The other way round, the first success would stop all
            // later groups from being dissolved.
            changed = m_tx_manager->ungroup_node(row) || changed;
        }
    }
    end_view_action(instance);
    if (changed) {
        select_all_nodes(false);
        m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
    }
}

void KARV_VIEW::on_node_ungroup_nested_groups()
{
    WEND_TX_INSTANCE* instance = begin_view_action();
    bool changed = false;
    // The count is read on each pass because a dissolved group changes the number of rows. If row
    // 3 is dissolved, row 3 is tested again. A refused ungroup_node falls through to ++row, so the
    // loop cannot stick on one row.
    for (int row = 0; row < get_node_row_count();) {
        // A dissolved group hands its row to its first child, which may hold groups too.
        if (m_tx_manager->is_grandparent(row) && m_tx_manager->ungroup_node(row)) {
            changed = true;
            continue;
        }
        ++row;
    }
    end_view_action(instance);
    // If no group was dissolved, the selection stays and the views are not told.
    if (changed) {
        select_all_nodes(false);
        m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
    }
}

void KARV_VIEW::on_node_rename()
{
    // Taken from the selection at this moment, not from an earlier state query. Rename edits
    // column 2 and Set Alias column 1 of the same row.
    m_edit_target_node = get_single_selected_node();
    if (m_edit_target_node != -1) {
        open_editor(m_edit_target_node, 2);
    }
}

void KARV_VIEW::on_node_set_alias()
{
    m_edit_target_node = get_single_selected_node();
    if (m_edit_target_node != -1) {
        open_editor(m_edit_target_node, 1);
    }
}

void KARV_VIEW::on_node_paste_alias()
{
    const int selected_item = get_single_selected_node();
    // The command relies on Paste Alias being enabled for exactly one selected row.
    KARV_ASSERT(selected_item != -1);
    const QString text = QApplication::clipboard()->text();
    // Leaving before begin_view_action means an empty clipboard creates no action. The clipboard
    // may have changed since the menu state was set, so it is read again.
    if (text.isEmpty()) {
        return;
    }
    begin_view_action();
    m_tx_manager->set_node_alias(selected_item, text);
    // Closed through the manager to ask for no compilation check, unlike deleting or dropping
    // nodes, which request one.
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_NONE, -1);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

void KARV_VIEW::on_node_remove_alias()
{
    WEND_TX_INSTANCE* instance = begin_view_action();
    const int count = get_node_row_count();
    for (int row = 0; row < count; ++row) {
        if (is_row_selected(row)) {
            // An empty string stands for no alias, matching the isEmpty test in
            // on_update_node_remove_alias. All rows are cleared within one action.
            m_tx_manager->set_node_alias(row, QString());
        }
    }
    end_view_action(instance);
    update();
}

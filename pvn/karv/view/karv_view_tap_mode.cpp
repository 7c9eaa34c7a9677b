// The setup view's command that switches the selected rows between pre-synthesis and
// post-fitting tapping.
#include <vector>

#include "core/karv_tx_manager.h"
#include "view/karv_view.h"
#include "wend_tx_instance.h"
#include "wend_tx_trigger.h"
#include "core/wend_tx_undo_action_check_node_validity.h"

// Sets one tap mode on each selected plain row and, for a selected group, on its descendants. The
// two slots at the end differ only in the flag they pass. Nothing starts while no row is selected
// or g_updating is set. Once the rows are set, the modified flag, the node validity and then the
// views are brought up to date, in that order, before the guard is finished.
void KARV_VIEW::change_selected_node_tap_mode(bool pre_synthesis)
{
    KARV_TX_MANAGER* manager = m_tx_manager;
    // Only rows of the list count as selected.
    bool any_selected = false;
    for (int row = 0; row < manager->get_node_count(-1) && !any_selected; ++row) {
        any_selected = manager->get_node_selection_status(row);
    }
    if (!any_selected || g_updating) {
        return;
    }
    // The early return lies above this line, so a call without a selected row never opens an
    // action.
    KARV_ACTION_GUARD guard(manager);
    WEND_TX_INSTANCE* instance = manager->get_tx_instance();
    // Undone or redone either way, the edit ends with a fresh validity check.
    instance->append_atomic_action(new WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY(manager));
    const WEND_DATA_WIRE_TAP_MODE mode = pre_synthesis ? WEND_TAP_PRE_SYNTHESIS : WEND_TAP_POST_FITTING;
    for (int row = 0; row < manager->get_node_count(-1); ++row) {
        if (!manager->get_node_selection_status(row)) {
            continue;
        }
        WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
        manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
        if (type != WEND_NTYPE_GROUP && type != WEND_NTYPE_NESTED_GROUP) {
            manager->set_node_tap_mode(row, mode);
            continue;
        }
        // A group passes the mode on to its descendants. One that is also selected itself is set
        // twice, to the same mode, so the overlap changes nothing.
        std::vector<int> descendants;
        manager->get_all_descendants(row, &descendants);
        for (int descendant : descendants) {
            manager->set_node_tap_mode(descendant, mode);
        }
    }
    instance->append_atomic_action(new WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY(manager));
    manager->update_modified_flag();
    manager->check_node_validity(-1);
    manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
    guard.finish();
}

void KARV_VIEW::on_change_node_pre_syn()
{
    change_selected_node_tap_mode(true);
}

void KARV_VIEW::on_change_node_post_fit()
{
    change_selected_node_tap_mode(false);
}

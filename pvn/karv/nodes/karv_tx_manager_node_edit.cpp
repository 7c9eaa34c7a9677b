// Node editing: grouping, names and aliases, moving, copying, deleting and the group
// settings of the current node list. The caller brackets each edit in one action.
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "wend_tx_signal_nodes.h"
#include "wend_tx_trigger.h"

namespace {
// Refused alias texts after which set_node_alias gives up.
constexpr int MAX_ALIAS_ATTEMPTS = 10000;
}  // namespace

int KARV_TX_MANAGER::group_link_bits()
{
    // WEND_LINK_ON is in every result; the three settings add their own bits. Whether groups are
    // linked at all is for the caller to test with m_cfg_link_groups.
    return WEND_LINK_ON | (m_cfg_link_properties ? WEND_LINK_PROPERTIES : 0) | (m_cfg_link_order ? WEND_LINK_ORDER : 0) |
           (m_cfg_link_mnemonics ? WEND_LINK_MNEMONICS : 0);
}

// False can mean two things: the list refused the grouping, or the group was made but could not be
// linked. The modified flag is refreshed in both cases.
bool KARV_TX_MANAGER::group_node(int first, int last)
{
    if (!current_nodes()->group_node(first, last, false)) {
        update_modified_flag();
        return false;
    }
    bool result = true;
    if (m_cfg_link_groups) {
        result = current_nodes()->link_group_node(first, group_link_bits());
    }
    if (has_at_least_one_basic_or_trigger_level()) {
        emit updated(nullptr, KARV_HINT_INSTANCE);
    }
    update_modified_flag();
    return result;
}

bool KARV_TX_MANAGER::group_selected_nodes()
{
    const bool result = current_nodes()->group_selected_nodes(false);
    if (has_at_least_one_basic_or_trigger_level()) {
        emit updated(nullptr, KARV_HINT_INSTANCE);
    }
    // Without it a window could close this change unsaved.
    update_modified_flag();
    return result;
}

bool KARV_TX_MANAGER::ungroup_node(int row)
{
    const bool result = current_nodes()->ungroup_node(row);
    // The update goes out only after a successful ungrouping, whereas group_selected_nodes sends
    // it whatever the result.
    if (result && has_at_least_one_basic_or_trigger_level()) {
        emit updated(nullptr, KARV_HINT_INSTANCE);
    }
    update_modified_flag();
    return result;
}

bool KARV_TX_MANAGER::rename_node(int row, const QString& name)
{
    if (name.isEmpty() || !current_nodes()->rename_node(row, name.toLocal8Bit().constData())) {
        return false;
    }
    // A new name can change which nodes are valid, so all are checked again before the windows are
    // told.
    check_node_validity(-1);
    update_modified_flag();
    emit updated(nullptr, KARV_HINT_CONTENT | KARV_HINT_UNLOCKED | KARV_HINT_INSTANCE | KARV_HINT_HIERARCHY);
    return true;
}

// Makes a single attempt and adds no number to a taken name. insert_nodes relies on that false to
// start its numbered retry.
bool KARV_TX_MANAGER::rename_group(int row, const QString& name)
{
    if (name.isEmpty() || !current_nodes()->set_group_node_name(row, name.toLocal8Bit().constData())) {
        return false;
    }
    update_modified_flag();
    emit updated(nullptr, KARV_HINT_CONTENT | KARV_HINT_HIERARCHY);
    return true;
}

bool KARV_TX_MANAGER::set_node_alias(int row, const QString& alias)
{
    // An empty alias clears the present one and skips the numbered retry.
    if (alias.isEmpty()) {
        const bool result = current_nodes()->set_node_alias(row, "");
        update_modified_flag();
        return result;
    }
    bool result = current_nodes()->set_node_alias(row, alias.toLocal8Bit().constData());
    // A list that refuses every text (a bad row) must not keep the loop going.
    for (int attempt = 1; !result && attempt < MAX_ALIAS_ATTEMPTS; ++attempt) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(alias).arg(attempt);
        result = current_nodes()->set_node_alias(row, numbered.toLocal8Bit().constData());
    }
    update_modified_flag();
    return result;
}

int KARV_TX_MANAGER::move_before_node(int first, int last, int before, bool join_group)
{
    // The moved rows are selected first, while first and last still number them; after the move
    // they may sit elsewhere.
    select_node_range(first, last, true);
    const int result = current_nodes()->move_before_node(first, last, before, join_group);
    update_modified_flag();
    return result;
}

// Moves what is already selected and leaves the selection to the caller, unlike move_before_node.
int KARV_TX_MANAGER::move_selected_before_node(int before, bool join_group)
{
    const int result = current_nodes()->move_selected_before_node(before, join_group);
    update_modified_flag();
    return result;
}

int KARV_TX_MANAGER::copy_before_node(int first, int last, int before, bool join_group)
{
    const int result = current_nodes()->copy_before_node(first, last, before, join_group);
    update_modified_flag();
    return result;
}

int KARV_TX_MANAGER::copy_selected_before_node(int before, bool join_group)
{
    const int result = current_nodes()->copy_selected_before_node(before, join_group);
    update_modified_flag();
    return result;
}

int KARV_TX_MANAGER::delete_node(int first, int last)
{
    const int deleted = current_nodes()->delete_node(first, last);
    // Zero rows deleted is no change, so the modified flag is left alone.
    if (deleted != 0) {
        update_modified_flag();
    }
    return deleted;
}

bool KARV_TX_MANAGER::delete_node(const char* name)
{
    const bool deleted = current_nodes()->delete_node_by_name(name);
    if (deleted) {
        update_modified_flag();
    }
    return deleted;
}

int KARV_TX_MANAGER::delete_selected_nodes()
{
    const int deleted = current_nodes()->delete_selected_nodes();
    // The trigger is refreshed even when the deletion ran on the signal set or removed nothing.
    trigger_of(-1)->refresh_after_node_edit();
    if (deleted != 0) {
        update_modified_flag();
    }
    return deleted;
}

void KARV_TX_MANAGER::select_node_range(int first, int last, bool selected)
{
    // Rows outside the list select nothing: skipping them keeps a last of INT_MAX from
    // counting past it.
    for (int row = std::max(first, 0); row <= last && row < current_nodes()->get_node_count(); ++row) {
        current_nodes()->set_node_selection_status(row, selected);
    }
}

void KARV_TX_MANAGER::set_node_selection_status(int row, bool selected)
{
    // Selecting is not treated as an edit: the modified flag is not refreshed.
    current_nodes()->set_node_selection_status(row, selected);
}

bool KARV_TX_MANAGER::set_node_group_display_type(int row, WEND_DATA_GROUP_DISPLAY_TYPE type)
{
    // A refused setting changes nothing, so the flag follows acceptance only; set_node_lsb_to_msb
    // does the same.
    const bool accepted = current_nodes()->set_node_group_display_type(row, type);
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}

bool KARV_TX_MANAGER::set_node_lsb_to_msb(int row, bool lsb_to_msb)
{
    const bool accepted = current_nodes()->set_node_lsb_to_msb(row, lsb_to_msb);
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}

bool KARV_TX_MANAGER::toggle_node(int row)
{
    const bool result = current_nodes()->toggle_node(row);
    update_modified_flag();
    return result;
}

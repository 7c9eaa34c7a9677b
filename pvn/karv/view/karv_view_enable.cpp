// The grid's enable and disable commands (data, trigger, storage, transition) over the
// selected rows, inversion and tap mode, and the states of their menu entries.
#include <QAction>
#include <QTabWidget>
#include <algorithm>

#include "core/karv_internal_error.h"
#include "core/karv_tx_manager.h"
#include "nodes/karv_node.h"
#include "view/karv_view.h"
#include "core/karv_frame_services.h"
#include "wend_tx_instance.h"

namespace {
// Carries the per-property enable flags, the inversion and the tap mode entries of the grid over
// its selected rows. The public enable and disable commands and their state queries pass a
// PROPERTY value and a flag to two shared walkers, set_selected_property and update_enable_state,
// which reach the node through apply and query. Writes to the nodes are bracketed by a begin and
// an end of an action, and redrawing is asked for after the end. The state functions only read the
// nodes, and derive from them what a menu entry shows.
enum PROPERTY { DATA, TRIGGER, STORAGE, TRANSITION };

// Limits the row walks of inversion and tap mode, not those of the enable commands: with 5000
// rows, inversion tests and changes rows 0 to 4095.
const int k_max_nodes = 4096;

// The menu entries of each property: enable, disable.
const struct {
    MALQ_ACTION_ENUM enable_id;
    MALQ_ACTION_ENUM disable_id;
} k_menu_ids[] = {{MALQ_ACTION_DATA_ENABLE, MALQ_ACTION_DATA_DISABLE},
                  {MALQ_ACTION_TRIGGER_ENABLE, MALQ_ACTION_TRIGGER_DISABLE},
                  {MALQ_ACTION_STORAGE_ENABLE, MALQ_ACTION_STORAGE_DISABLE},
                  {MALQ_ACTION_TRANSITION_ENABLE, MALQ_ACTION_TRANSITION_DISABLE}};

// The return value alone does not tell a full enable from a partial one, so callers must read
// partial along with it. The default branch serves TRANSITION; a new property needs a case of its
// own here and in apply, or it would silently act as a transition enable.
bool query(const KARV_NODE& node, int property, bool* partial)
{
    switch (property) {
    case DATA:
        return node.is_data_enabled(partial);
    case TRIGGER:
        return node.is_trigger_enabled(partial, -4);
    case STORAGE:
        return node.is_storage_enabled(partial);
    default:
        return node.is_transition_enabled(partial);
    }
}

void apply(KARV_NODE& node, int property, bool value)
{
    switch (property) {
    case DATA:
        node.set_data_enabled(value);
        break;
    case TRIGGER:
        node.set_trigger_enabled(value);
        break;
    case STORAGE:
        node.set_storage_enabled(value);
        break;
    default:
        node.set_transition_enabled(value);
        break;
    }
}

WEND_DATA_NODE_DISPLAY_TYPE display_type(KARV_TX_MANAGER* manager, int row)
{
    // The preset is the answer wherever get_node leaves the type unwritten, so such a row counts
    // neither as a group nor as a member.
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 24, nullptr);
    return type;
}

bool is_member_type(WEND_DATA_NODE_DISPLAY_TYPE type)
{
    // The last member has a type of its own; without the second test a walk over a group would
    // stop one row short of its end.
    return type == WEND_NTYPE_MEMBER || type == WEND_NTYPE_LAST_MEMBER;
}

}  // namespace

// --- commands ----------------------------------------------------------------------------

void KARV_VIEW::set_selected_property(int property, bool value)
{
    begin_view_action();
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    // The count is read again at every step: it is the list's, whatever the setters do.
    for (int row = 0; row < m_tx_manager->get_node_count(-1); ++row) {
        if (!m_tx_manager->get_node_selection_status(row)) {
            continue;
        }
        KARV_NODE node(m_tx_manager, nodes, row);
        const WEND_DATA_NODE_DISPLAY_TYPE type = display_type(m_tx_manager, row);
        if (property == TRANSITION && (type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP)) {
            // The head stands for the member rows that follow it, which the walk passes over.
            int next = row + 1;
            for (; next < m_tx_manager->get_node_count(-1) && is_member_type(display_type(m_tx_manager, next));
                 ++next) {
                apply(node, property, value);
            }
            // The loop's own increment then lands on next, the first row that is not a member: a
            // head at row 4 with members at 5 and 6 gives next = 7, row becomes 6, and the walk
            // goes on at 7.
            row = next - 1;
            continue;
        }
        apply(node, property, value);
    }
    // One action spans the whole walk, and the views are told once, after it has ended, rather
    // than after each row.
    m_tx_manager->end_action(KARV_CHECK_COMPILATION_ALWAYS, -1);
    m_tx_manager->update_all_views(nullptr, KARV_HINT_CONTENT | KARV_HINT_VIEW);
}

void KARV_VIEW::on_data_enable()
{
    set_selected_property(DATA, true);
}

void KARV_VIEW::on_data_disable()
{
    set_selected_property(DATA, false);
}

void KARV_VIEW::on_trigger_enable()
{
    set_selected_property(TRIGGER, true);
}

void KARV_VIEW::on_trigger_disable()
{
    set_selected_property(TRIGGER, false);
}

void KARV_VIEW::on_storage_enable()
{
    set_selected_property(STORAGE, true);
}

void KARV_VIEW::on_storage_disable()
{
    set_selected_property(STORAGE, false);
}

void KARV_VIEW::on_transition_enable()
{
    set_selected_property(TRANSITION, true);
}

void KARV_VIEW::on_transition_disable()
{
    set_selected_property(TRANSITION, false);
}

// --- states ------------------------------------------------------------------------------

bool KARV_VIEW::update_enable_state(int property, bool value)
{
    // Transition enables ignore the power-up trigger; the others are locked while it shows.
    if (m_tx_manager->get_lock_mode(property != TRANSITION) != KARV_LOCK_MODE_ALL || !can_edit()) {
        return false;
    }
    if (property == STORAGE && get_column_width(7) < 1) {
        return false;
    }
    // The order of the tests matters: type is filled by get_storage_qualifier_type before it is
    // compared, and a failed read ends the chain before the comparison.
    if (property == TRANSITION) {
        QString type;
        if (!m_tx_manager->is_setup_mode() || !m_tx_manager->get_storage_qualifier_type(&type, -1) ||
            type != QLatin1String("Transitional") || m_column_width[8] < 1) {
            return false;
        }
    }
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    // Read once, unlike in set_selected_property: this walk queries the nodes and sets nothing on
    // them.
    const int count = m_tx_manager->get_node_count(-1);
    for (int row = 0; row < count; ++row) {
        if (!m_tx_manager->get_node_selection_status(row)) {
            continue;
        }
        int level = 0;
        // A comparison member's trigger enable belongs to its comparison: neither entry.
        if (property == TRIGGER && find_condition_level(row, &level, -3, m_tx_manager->get_last_trigger_level())) {
            return false;
        }
        // Fresh for each row, so that one row's partial state cannot leak into the next row's
        // answer.
        bool partial = false;
        const bool has = query(KARV_NODE(m_tx_manager, nodes, row), property, &partial);
        // A single row with something left to change is enough. Enabling has work on a row that is
        // off or partly on, disabling on a row that reports on. With one selected data row fully
        // on and another off, the second makes Enable available and the first makes Disable
        // available.
        if (value ? (!has || partial) : has) {
            return true;
        }
    }
    // Reached when no row is selected, or when each selected row is already in the state the entry
    // would set.
    return false;
}

bool KARV_VIEW::on_update_data_enable()
{
    return update_enable_state(DATA, true);
}

bool KARV_VIEW::on_update_data_disable()
{
    return update_enable_state(DATA, false);
}

bool KARV_VIEW::on_update_trigger_enable()
{
    return update_enable_state(TRIGGER, true);
}

bool KARV_VIEW::on_update_trigger_disable()
{
    return update_enable_state(TRIGGER, false);
}

bool KARV_VIEW::on_update_storage_enable()
{
    return update_enable_state(STORAGE, true);
}

bool KARV_VIEW::on_update_storage_disable()
{
    return update_enable_state(STORAGE, false);
}

bool KARV_VIEW::on_update_transition_enable()
{
    return update_enable_state(TRANSITION, true);
}

bool KARV_VIEW::on_update_transition_disable()
{
    return update_enable_state(TRANSITION, false);
}

void KARV_VIEW::update_enable_menu(int property)
{
    KARV_ASSERT_TEXT(m_frame_wnd != nullptr, "this->m_frame_wnd != NULL");
    // The property is used as an index, so the rows of k_menu_ids must stay in the order of the
    // PROPERTY enumerators.
    const auto& ids = k_menu_ids[property];
    enable_action(ids.enable_id, update_enable_state(property, true));
    enable_action(ids.disable_id, update_enable_state(property, false));
}

void KARV_VIEW::on_update_data_menu()
{
    update_enable_menu(DATA);
}

void KARV_VIEW::on_update_trigger_menu()
{
    update_enable_menu(TRIGGER);
}

void KARV_VIEW::on_update_storage_menu()
{
    update_enable_menu(STORAGE);
}

void KARV_VIEW::on_update_transition_menu()
{
    update_enable_menu(TRANSITION);
}

// --- inversion -----------------------------------------------------------------------------

bool KARV_VIEW::is_data_tab_shown()
{
    // Without a frame there are no tabs to ask, so the inversion command does nothing and its
    // entry stays disabled.
    if (m_frame_wnd == nullptr) {
        return false;
    }
    QTabWidget* tabs = karv_frame_services(m_frame_wnd)->get_data_setup_tab_widget(-1);
    return tabs != nullptr && tabs->currentIndex() == 0;
}

void KARV_VIEW::on_invert_signal()
{
    // The selection test also protects the vote below: with no selected row all_inverted would
    // keep its initial true.
    if (!is_data_tab_shown() || count_selected_nodes() == 0) {
        return;
    }
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    const int count = std::min(m_tx_manager->get_node_count(-1), k_max_nodes);
    // The direction is settled over the selection before any row is changed, since the second walk
    // overwrites the very flags this one reads. A partly inverted row counts as not inverted. Rows
    // inverted and plain therefore both end inverted, and a second call, finding them all
    // inverted, clears both.
    bool all_inverted = true;
    for (int row = 0; row < count && all_inverted; ++row) {
        bool partial = false;
        if (m_tx_manager->get_node_selection_status(row) &&
            (!KARV_NODE(m_tx_manager, nodes, row).is_inverted(&partial) || partial)) {
            all_inverted = false;
        }
    }
    WEND_TX_INSTANCE* instance = begin_view_action();
    for (int row = 0; row < count; ++row) {
        if (m_tx_manager->get_node_selection_status(row)) {
            KARV_NODE(m_tx_manager, nodes, row).set_inverted(!all_inverted);
        }
    }
    end_view_action(instance);
    // Only the drawing of captured bits changes: no other pane needs to hear of it.
    update();
}

void KARV_VIEW::on_update_invert_signal(QAction* action)
{
    // Cleared first, so that an early return leaves the entry off and unchecked whatever its last
    // showing left behind.
    action->setChecked(false);
    action->setEnabled(false);
    if (!is_data_tab_shown() || count_selected_nodes() == 0) {
        return;
    }
    action->setEnabled(true);
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    const int count = std::min(m_tx_manager->get_node_count(-1), k_max_nodes);
    for (int row = 0; row < count; ++row) {
        bool partial = false;
        // is_inverted fills partial before the right side of the || reads it, so the two must keep
        // this order. The first row inverted in full or in part checks the entry and ends the
        // walk.
        if (m_tx_manager->get_node_selection_status(row) &&
            (KARV_NODE(m_tx_manager, nodes, row).is_inverted(&partial) || partial)) {
            action->setChecked(true);
            return;
        }
    }
}

// --- tap mode ------------------------------------------------------------------------------

void KARV_VIEW::on_update_node_tap_mode()
{
    const int selected = count_selected_nodes();
    const bool enabled = !m_tx_manager->is_empty() && selected > 0;
    // Both stay false for an empty selection, so neither entry is checked then; they are raised to
    // true only when there are rows to vote them down.
    bool all_pre_synthesis = false;
    bool all_post_fitting = false;
    const int count = get_node_row_count();
    if (count > 0 && selected > 0) {
        all_pre_synthesis = true;
        all_post_fitting = true;
        for (int row = 0; row < std::min(count, k_max_nodes); ++row) {
            if (!m_tx_manager->get_node_selection_status(row)) {
                continue;
            }
            const bool pre_synthesis = is_node_pre_synthesis(row);
            all_pre_synthesis = all_pre_synthesis && pre_synthesis;
            // Testing !pre_synthesis first makes a row that satisfies both predicates count as
            // pre-synthesis only, which is what the assertion below relies on. One pre-synthesis
            // row and one post-fitting row turn both flags false, and a mixed selection checks
            // neither entry.
            all_post_fitting = all_post_fitting && !pre_synthesis && is_node_post_fitting(row);
        }
        KARV_ASSERT_TEXT(!(all_pre_synthesis && all_post_fitting),
                         "All nodes can't be Pre-Synthesis & Post-Fit at the same time.");
    }
    // Both entries share one enabled state; only the check marks tell them apart.
    enable_action(MALQ_ACTION_NODE_PRE_SYNTHESIS, enabled);
    menu_action(MALQ_ACTION_NODE_PRE_SYNTHESIS)->setChecked(all_pre_synthesis);
    enable_action(MALQ_ACTION_NODE_POST_FITTING, enabled);
    menu_action(MALQ_ACTION_NODE_POST_FITTING)->setChecked(all_post_fitting);
}

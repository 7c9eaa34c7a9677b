// Node lists: which list a query reads, the queries of the node tree, and the row
// settings of capture type and tap mode that always live on the trigger.
#include <QTabWidget>
#include <cstring>

#include "cran_instance_name.h"
#include "cran_namespace.h"
#include "core/karv_internal_error.h"
#include "core/karv_frame_services.h"
#include "nodes/karv_node.h"
#include "core/karv_tx_manager.h"
#include "rilt_prj_ui_mgr.h"
#include "wend_tx_session.h"
#include "wend_tx_signal_set.h"
#include "wend_tx_trigger.h"
#include "wikl_manager.h"

// ------------------------------------------------------------------------------------
// Which list

bool KARV_TX_MANAGER::is_data_tab_shown() const
{
    if (!m_frame_wnd) {
        return false;
    }
    KARV_ASSERT(this->m_layout_widget != NULL);
    QTabWidget* tabs = get_frame_services()->get_data_setup_tab_widget(-1);
    return tabs && tabs->currentIndex() == 0;
}

// An instance of -1 means the current one, where the shown tab decides between signal set and
// trigger. For a numbered instance its data mode decides. The result can be null, for example
// without a session, so callers test it or go through current_nodes.
WEND_TX_SIGNAL_NODES* KARV_TX_MANAGER::get_nodes(int instance) const
{
    if (instance == -1) {
        if (m_list_view_mode || is_data_tab_shown()) {
            return m_tx_signals;
        }
        return m_tx_trigger;
    }
    if (m_list_view_mode || is_data_mode(instance)) {
        return get_signal_nodes(instance);
    }
    return get_trigger_nodes(instance);
}

// The current instance's signal set is held by the manager; others are fetched from the session by
// number, and without a session there are none.
WEND_TX_SIGNAL_SET* KARV_TX_MANAGER::get_signal_nodes(int instance) const
{
    if (instance == -1) {
        return m_tx_signals;
    }
    return m_tx_session ? m_tx_session->get_signal_set_at(instance, false) : nullptr;
}

WEND_TX_TRIGGER* KARV_TX_MANAGER::get_trigger_nodes(int instance) const
{
    if (instance == -1) {
        return m_tx_trigger;
    }
    return m_tx_session ? m_tx_session->get_trigger_at(instance, false) : nullptr;
}

// For callers that cannot work without a list: a null one trips the assertion here and not at a
// later use. What it returns changes with the shown tab, so a row number belongs to the list it
// was read from.
WEND_TX_SIGNAL_NODES* KARV_TX_MANAGER::current_nodes() const
{
    WEND_TX_SIGNAL_NODES* return_value = get_nodes(-1);
    KARV_ASSERT(return_value);
    return return_value;
}

// Asks for the trigger whichever tab is shown. Its row numbers match those of current_nodes only
// while the trigger is the list on show.
WEND_TX_TRIGGER* KARV_TX_MANAGER::trigger_of(int instance) const
{
    WEND_TX_TRIGGER* return_value = get_trigger_nodes(instance);
    KARV_ASSERT(return_value);
    return return_value;
}

// ------------------------------------------------------------------------------------
// Queries

int KARV_TX_MANAGER::get_node_count(int instance) const
{
    // An empty manager answers 0 without looking for a list.
    if (is_empty()) {
        return 0;
    }
    WEND_TX_SIGNAL_NODES* nodes = get_nodes(instance);
    return nodes ? nodes->get_node_count() : 0;
}

bool KARV_TX_MANAGER::get_node(int row, WEND_DATA_NODE_DISPLAY_TYPE* display_type, QString* name,
                               WEND_DATA_SIGNAL_TYPE* type, QString* alias, QString* debug_port_name,
                               bool* data_enabled, bool* trigger_enabled, int level,
                               WEND_DATA_TRIGGER_CONDITION* condition)
{
    // Reads the list on show; get_node_of takes the list as an argument, for callers that already
    // hold one.
    return get_node_of(current_nodes(), row, display_type, name, type, alias, debug_port_name, data_enabled,
                       trigger_enabled, level, condition);
}

// Fills whichever outputs are not null and returns true in every case, so the result says nothing
// about the row. The row must be valid for the list passed in.
bool KARV_TX_MANAGER::get_node_of(WEND_TX_SIGNAL_NODES* nodes, int row, WEND_DATA_NODE_DISPLAY_TYPE* display_type,
                                  QString* name, WEND_DATA_SIGNAL_TYPE* type, QString* alias, QString* debug_port_name,
                                  bool* data_enabled, bool* trigger_enabled, int level,
                                  WEND_DATA_TRIGGER_CONDITION* condition)
{
    if (display_type) {
        *display_type = static_cast<WEND_DATA_NODE_DISPLAY_TYPE>(nodes->get_node_display_type(row));
    }
    if (name) {
        *name = QString::fromLocal8Bit(nodes->get_node_name(row));
    }
    if (type) {
        *type = static_cast<WEND_DATA_SIGNAL_TYPE>(nodes->get_node_signal_type(row));
    }
    if (alias) {
        // A node without an alias yields an empty string, so callers need not tell null from
        // empty.
        const char* text = nodes->get_node_alias(row);
        *alias = text ? QString::fromLocal8Bit(text) : QString();
    }
    if (debug_port_name) {
        *debug_port_name =
            nodes->has_node_debug_port(row) ? QString::fromLocal8Bit(nodes->get_node_debug_port_name(row)) : QString();
    }
    // One capture value feeds both flags: DATA_AND_TRIGGER sets the two of them, and NONE sets
    // neither.
    const int capture = nodes->get_node_capture_type(row);
    if (data_enabled) {
        *data_enabled = capture == WEND_CTYPE_DATA || capture == WEND_CTYPE_DATA_AND_TRIGGER;
    }
    if (trigger_enabled) {
        *trigger_enabled = capture == WEND_CTYPE_TRIGGER || capture == WEND_CTYPE_DATA_AND_TRIGGER;
    }
    WEND_TX_TRIGGER* trigger = get_trigger_nodes(-1);
    // A row of the signal set (the Data tab's) has no conditions: the trigger's row of that
    // number is another node.
    if (condition && level >= -3 && trigger != nullptr && nodes == trigger) {
        // A level past the last one leaves the condition as the caller had it and still returns
        // true, so preset it.
        if (level >= trigger->get_trigger_level_count()) {
            return true;
        }
        // Levels from 0 up are trigger levels, and -3 to -1 are storage qualifiers, mapped by
        // level + 3 to 0, 1 and 2. A pre-synthesis node on an advanced level has no condition to
        // read and gets the value just past WEND_CTYPE_LAST instead.
        if (is_advanced_trigger(level, -1) && trigger->get_node_tap_mode(row) == WEND_TAP_PRE_SYNTHESIS) {
            *condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(WEND_CTYPE_LAST + 1);
        } else if (level < 0) {
            *condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(
                trigger->get_node_storage_qualifier_condition(row, level + 3));
        } else {
            *condition = static_cast<WEND_DATA_TRIGGER_CONDITION>(trigger->get_node_trigger_condition(row, level));
        }
    }
    return true;
}

// True whether or not the node has an alias; an empty string in out is the sign that there is
// none.
bool KARV_TX_MANAGER::get_node_alias(int row, QString* out) const
{
    const char* alias = current_nodes()->get_node_alias(row);
    if (out) {
        *out = alias ? QString::fromLocal8Bit(alias) : QString();
    }
    return true;
}

// The row is the trigger's, even while the Data tab is on show.
WEND_DATA_WIRE_CAPTURE_TYPE KARV_TX_MANAGER::get_node_capture_type(int row) const
{
    return static_cast<WEND_DATA_WIRE_CAPTURE_TYPE>(trigger_of(-1)->get_node_capture_type(row));
}

// With a numbered instance the row is already a trigger row and is read directly. With -1 it is a
// row of the shown list and has to be mapped first.
WEND_DATA_WIRE_TAP_MODE KARV_TX_MANAGER::get_node_tap_mode(int row, int instance) const
{
    if (instance != -1) {
        return static_cast<WEND_DATA_WIRE_TAP_MODE>(trigger_of(instance)->get_node_tap_mode(row));
    }
    // A row of the shown list: its trigger row's mode, or its own where the trigger has none.
    const int trigger_row = get_trigger_row_of_shown(row);
    return static_cast<WEND_DATA_WIRE_TAP_MODE>(trigger_row >= 0 ? trigger_of(-1)->get_node_tap_mode(trigger_row)
                                                                 : get_nodes(-1)->get_node_tap_mode(row));
}

// Maps a shown row to the trigger row of the same node, or -1 when the row is out of range or the
// trigger has no such name. If the trigger itself is shown the row comes back unchanged, so
// duplicates stay apart; from the signal set, the first trigger row with the name is taken.
int KARV_TX_MANAGER::get_trigger_row_of_shown(int row) const
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    WEND_TX_SIGNAL_NODES* shown = get_nodes(-1);
    if (trigger == nullptr || shown == nullptr || row < 0 || row >= shown->get_node_count()) {
        return -1;
    }
    return shown == trigger ? row : get_first_trigger_row_named(shown->get_node_name(row));
}

int KARV_TX_MANAGER::get_first_trigger_row_named(const char* name) const
{
    const WEND_TX_TRIGGER* trigger = trigger_of(-1);
    for (int i = 0; name != nullptr && trigger != nullptr && i < trigger->get_node_count(); ++i) {
        // The match is exact, letter case included. A null name skips the loop and gives -1.
        if (std::strcmp(name, trigger->get_node_name(i)) == 0) {
            return i;
        }
    }
    return -1;
}

int KARV_TX_MANAGER::get_node_depth(int row) const
{
    return current_nodes()->get_node_depth(row);
}

bool KARV_TX_MANAGER::get_node_group_display_type(int row, WEND_DATA_GROUP_DISPLAY_TYPE* out, int instance) const
{
    // Only -1 follows the shown tab; a numbered instance is read from its trigger.
    WEND_TX_SIGNAL_NODES* nodes = instance == -1 ? current_nodes() : trigger_of(instance);
    const auto type = static_cast<WEND_DATA_GROUP_DISPLAY_TYPE>(nodes->get_node_group_display_type(row));
    if (out) {
        *out = type;
    }
    // The type is written to out even when it is WEND_GTYPE_INVALID and the answer is therefore
    // false.
    return type != WEND_GTYPE_INVALID;
}

bool KARV_TX_MANAGER::get_node_lsb_to_msb(int row, bool* out, int instance) const
{
    // The list is chosen as in get_node_group_display_type. True comes back in every case, so the
    // order itself has to be read from out.
    WEND_TX_SIGNAL_NODES* nodes = instance == -1 ? current_nodes() : trigger_of(instance);
    if (out) {
        *out = nodes->get_node_lsb_to_msb(row);
    }
    return true;
}

bool KARV_TX_MANAGER::get_node_selection_status(int row) const
{
    return current_nodes()->get_node_selection_status(row);
}

int KARV_TX_MANAGER::get_num_leaf_children(int row) const
{
    return current_nodes()->get_num_leaf_children(row);
}

int KARV_TX_MANAGER::get_parent_index(int row, int levels) const
{
    return current_nodes()->get_parent_index(row, levels);
}

int KARV_TX_MANAGER::get_last_child_index(int row) const
{
    return current_nodes()->get_last_child_index(row);
}

void KARV_TX_MANAGER::get_direct_children(int row, std::vector<int>* out) const
{
    current_nodes()->get_direct_children(row, out);
}

// Tests each row of the shown list against the ancestor, at any depth, and adds the hits in row
// order. The vector is not cleared first, so earlier contents stay.
void KARV_TX_MANAGER::get_all_descendants(int row, std::vector<int>* out) const
{
    if (!out || is_empty()) {
        return;
    }
    const int count = get_node_count(-1);
    for (int i = 0; i < count; ++i) {
        if (is_descendant(row, i)) {
            out->push_back(i);
        }
    }
}

int KARV_TX_MANAGER::get_child_item_count(int row, int instance) const
{
    // A row that is not a group has no members to count.
    if (!is_parent_item(row, instance)) {
        return 0;
    }
    // The trigger's own count: the shown list of the instance may be its signal set.
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    const int count = trigger->get_node_count();
    int members = 0;
    // Members follow their group directly, so the count ends at the first row of another type: a
    // group at row 3 with members at 4, 5 and 6 and a standalone node at 7 gives 3. A nested group
    // row ends it as well.
    for (int i = row + 1; i < count; ++i) {
        const int type = trigger->get_node_display_type(i);
        if (type != WEND_NTYPE_MEMBER && type != WEND_NTYPE_LAST_MEMBER) {
            break;
        }
        ++members;
    }
    return members;
}

bool KARV_TX_MANAGER::has_children(int row) const
{
    return current_nodes()->has_children(row);
}

bool KARV_TX_MANAGER::has_parent(int row) const
{
    return current_nodes()->has_parent(row);
}

bool KARV_TX_MANAGER::is_grandparent(int row) const
{
    return current_nodes()->is_grandparent(row);
}

bool KARV_TX_MANAGER::is_last_child(int row) const
{
    return current_nodes()->is_last_child(row);
}

bool KARV_TX_MANAGER::is_parent_visible(int row) const
{
    return current_nodes()->is_parent_visible(row);
}

bool KARV_TX_MANAGER::is_any_parent_not_visible(int row) const
{
    return current_nodes()->is_any_parent_not_visible(row);
}

bool KARV_TX_MANAGER::is_group_member_node(int row) const
{
    return current_nodes()->is_group_member_node(row);
}

bool KARV_TX_MANAGER::is_node_expanded(int row) const
{
    return current_nodes()->is_node_expanded(row);
}

bool KARV_TX_MANAGER::is_node_data_tab_only(int row) const
{
    return current_nodes()->is_node_data_tab_only(row);
}

bool KARV_TX_MANAGER::is_descendant(int ancestor, int row) const
{
    return current_nodes()->is_descendant(ancestor, row);
}

bool KARV_TX_MANAGER::has_nested_groups() const
{
    return current_nodes()->has_nested_groups();
}

bool KARV_TX_MANAGER::is_valid_selection_for_grouping() const
{
    return current_nodes()->is_valid_selection_for_grouping();
}

bool KARV_TX_MANAGER::is_invalid_index_for_drop(int row, bool join_group) const
{
    return current_nodes()->is_invalid_index_for_drop(row, join_group);
}

bool KARV_TX_MANAGER::is_standalone_node(int row) const
{
    return current_nodes()->get_node_display_type(row) == WEND_NTYPE_STANDALONE;
}

bool KARV_TX_MANAGER::is_group_node(int row) const
{
    // current_nodes asserts that a list exists, so an empty manager is answered before it is
    // asked.
    if (is_empty()) {
        return false;
    }
    const int type = current_nodes()->get_node_display_type(row);
    return type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP;
}

bool KARV_TX_MANAGER::is_group_member(int row) const
{
    const int type = current_nodes()->get_node_display_type(row);
    return type == WEND_NTYPE_MEMBER || type == WEND_NTYPE_LAST_MEMBER;
}

bool KARV_TX_MANAGER::is_last_group_member(int row) const
{
    return current_nodes()->get_node_display_type(row) == WEND_NTYPE_LAST_MEMBER;
}

bool KARV_TX_MANAGER::is_first_group_member(int row) const
{
    // The row above has to be a group, and the test for row 0 comes first because nothing lies
    // above it. A row typed WEND_NTYPE_LAST_MEMBER is not accepted, even directly below its group.
    return current_nodes()->get_node_display_type(row) == WEND_NTYPE_MEMBER && row > 0 && is_group_node(row - 1);
}

// The same test as is_group_node, but on the trigger of the given instance and not on the list on
// show, so the two can differ for one row number.
bool KARV_TX_MANAGER::is_parent_item(int row, int instance) const
{
    const int type = trigger_of(instance)->get_node_display_type(row);
    return type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP;
}

// The trigger's counterpart of is_group_member, for any instance.
bool KARV_TX_MANAGER::is_child_item(int row, int instance) const
{
    const int type = trigger_of(instance)->get_node_display_type(row);
    return type == WEND_NTYPE_MEMBER || type == WEND_NTYPE_LAST_MEMBER;
}

bool KARV_TX_MANAGER::is_node_deletable(int row) const
{
    WEND_TX_SIGNAL_NODES* nodes = current_nodes();
    // The list's own refusal comes first, and without a frame window no row can be deleted.
    if (!nodes->is_node_deletable(row) || !m_frame_wnd) {
        return false;
    }
    // A signal-set row (the Data tab, a list file) is not the trigger's row of that number.
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    if (nodes != trigger) {
        return true;
    }
    return m_lock_mode == KARV_LOCK_MODE_INCREMENTAL && trigger->get_node_tap_mode(row) == WEND_TAP_PRE_SYNTHESIS;
}

// Answered from the counts when a fixed allocation differs from the use: 8 allocated and 5 used
// gives true, 8 and 9 gives false. An allocation of 0 or an exact match leaves it to the rows
// below. Incremental compilation answers false before any of this.
bool KARV_TX_MANAGER::is_advanced_nodes_used(int instance)
{
    if (is_incremental_compile()) {
        return false;
    }
    const int allocated = get_trigger_nodes_allocated(instance);
    const int used = get_trigger_nodes_used(instance);
    if (allocated != 0 && allocated != used) {
        return used < allocated;
    }
    WEND_TX_TRIGGER* trigger = trigger_of(instance);
    for (int i = 0; i < trigger->get_node_count(); ++i) {
        const int type = trigger->get_node_display_type(i);
        // Group rows are passed over; the first remaining row whose tap mode is not pre-synthesis
        // settles the answer.
        if (type == WEND_NTYPE_GROUP || type == WEND_NTYPE_NESTED_GROUP) {
            continue;
        }
        if (trigger->get_node_tap_mode(i) != WEND_TAP_PRE_SYNTHESIS) {
            return true;
        }
    }
    return false;
}

bool KARV_TX_MANAGER::can_locate() const
{
    RILT_PRJ_UI_MGR* project_ui_mgr = RILT_PRJ_UI_MGR::get_prj_ui_mgr();
    KARV_ASSERT(project_ui_mgr != NULL);
    return project_ui_mgr->project_is_open();
}

QString KARV_TX_MANAGER::remove_top_entity(const QString& name, const std::string& top, bool case_sensitive)
{
    // Without a top there is no prefix to strip.
    if (top.empty()) {
        return name;
    }
    const QString prefix = QString::fromLocal8Bit(top.c_str());
    // Only a whole top level goes: "topX|a" does not begin with the top "top".
    if (name.length() > prefix.length() && name.at(prefix.length()) == QLatin1Char('|') &&
        name.startsWith(prefix, case_sensitive ? Qt::CaseSensitive : Qt::CaseInsensitive)) {
        return name.mid(prefix.length() + 1);
    }
    return name;
}

namespace {
// Signal-type bits of a flag word, in the order they win.
const WEND_DATA_SIGNAL_TYPE TYPE_ORDER[] = {WEND_STYPE_INPUT,         WEND_STYPE_OUTPUT, WEND_STYPE_BIDIR,
                                            WEND_STYPE_REGISTERED,    WEND_STYPE_COMBINATORIAL,
                                            WEND_STYPE_MEMORY,        WEND_STYPE_MACHINE};
const char* const SHORT_NAME_CLIENT = "karv_tx_manager";
}  // namespace

// Each enumerator serves as a bit mask, and the first one in TYPE_ORDER that is set wins: a word
// with both the output and the registered bit gives WEND_STYPE_OUTPUT. No known bit gives
// WEND_STYPE_NONE.
WEND_DATA_SIGNAL_TYPE KARV_TX_MANAGER::get_type(unsigned flags)
{
    for (WEND_DATA_SIGNAL_TYPE type : TYPE_ORDER) {
        if (flags & static_cast<unsigned>(type)) {
            return type;
        }
    }
    return WEND_STYPE_NONE;
}

// Uses the same order for a design node, testing through its flag object; a null node has no type.
WEND_DATA_SIGNAL_TYPE KARV_TX_MANAGER::get_type(const CRAN_INSTANCE_NAME* instance)
{
    if (!instance) {
        return WEND_STYPE_NONE;
    }
    const CRAN_INSTANCE_NAME_FLAG flags = instance->get_flag_word();
    for (WEND_DATA_SIGNAL_TYPE type : TYPE_ORDER) {
        if (flags.test_flag(static_cast<unsigned>(type))) {
            return type;
        }
    }
    return WEND_STYPE_NONE;
}

// Strips the design's top entity from a name. The view comes from m_using_pre_synthesis_filter, so
// that has to be set before the call, as insert_nodes does. Without a namespace the name is handed
// back whole.
void KARV_TX_MANAGER::get_short_name(QString* out, const QString& name) const
{
    WIKL_MANAGER* wikl = WIKL_MANAGER::get_wikl_manager(0);
    CRAN_NAMESPACE* name_space = wikl->get_cran_cmp_action_pt_instance(
        SHORT_NAME_CLIENT, m_using_pre_synthesis_filter ? WIKL_FILE_TYPE_PRE_SYNTHESIS : WIKL_FILE_TYPE_POST_FITTING,
        false, nullptr, false);
    if (!name_space) {
        *out = name;
        return;
    }
    CRAN_INSTANCE_NAME* action_point_root = name_space->get_rooted_at();
    KARV_ASSERT(action_point_root != NULL);
    *out = remove_top_entity(name, action_point_root->get_hpath_to_root(), action_point_root->get_is_case_sensitive());
    // The root is read before this line, since it came from the namespace being returned here. The
    // early return above has nothing to give back.
    wikl->unget_cran_cmp_action_pt_instance(SHORT_NAME_CLIENT);
}

// ------------------------------------------------------------------------------------
// Capture type and tap mode

bool KARV_TX_MANAGER::set_node_capture_type(int row, WEND_DATA_WIRE_CAPTURE_TYPE type)
{
    // The Data tab's rows follow when the edit closes (end_action).
    const bool accepted = trigger_of(-1)->set_node_capture_type(row, type);
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}

// Flips the data half of the capture type and keeps the trigger half: TRIGGER becomes
// DATA_AND_TRIGGER and back again, and DATA becomes NONE. The row is the trigger's.
bool KARV_TX_MANAGER::toggle_data(int row)
{
    // A data-only row becomes 0, not a value outside the two capture bits.
    int type = WEND_CTYPE_DATA;
    switch (trigger_of(-1)->get_node_capture_type(row)) {
    case WEND_CTYPE_DATA:
        type = WEND_CTYPE_NONE;
        break;
    case WEND_CTYPE_TRIGGER:
        type = WEND_CTYPE_DATA_AND_TRIGGER;
        break;
    case WEND_CTYPE_DATA_AND_TRIGGER:
        type = WEND_CTYPE_TRIGGER;
        break;
    // NONE, or a value not listed above, turns into DATA, the preset.
    default:
        break;
    }
    return set_node_capture_type(row, static_cast<WEND_DATA_WIRE_CAPTURE_TYPE>(type));
}

// The row is one of the shown list. If the trigger has no node of that name, the shown row takes
// the mode itself, so reading it back through get_node_tap_mode finds the same place.
bool KARV_TX_MANAGER::set_node_tap_mode(int row, WEND_DATA_WIRE_TAP_MODE mode)
{
    // The mode of the node the shown row stands for (see get_node_tap_mode).
    const int trigger_row = get_trigger_row_of_shown(row);
    const bool accepted = trigger_row >= 0 ? trigger_of(-1)->set_node_tap_mode(trigger_row, mode)
                                           : get_nodes(-1)->set_node_tap_mode(row, mode);
    if (accepted) {
        update_modified_flag();
    }
    return accepted;
}

bool KARV_TX_MANAGER::toggle_node_tap_mode(int row)
{
    WEND_TX_TRIGGER* trigger = trigger_of(-1);
    // The row indexes the trigger directly here, without the mapping that set_node_tap_mode makes.
    const int mode = trigger->get_node_tap_mode(row);
    // A mode that is neither of the two has no opposite, so it is refused and nothing changes.
    if (!wend_is_tap_mode(mode)) {
        return false;
    }
    const bool accepted =
        trigger->set_node_tap_mode(row, mode == WEND_TAP_PRE_SYNTHESIS ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS);
    update_modified_flag();
    return accepted;
}

void KARV_TX_MANAGER::sync_upon_capture_type_change()
{
    // trigger_of asserts that a trigger exists, so an empty manager returns first.
    if (is_empty()) {
        return;
    }
    trigger_of(-1)->sync_upon_capture_type_change();
}

namespace {
// Hidden rows: one row, or for -1 whether the list has rows and every one is hidden.
template <class HIDDEN>
bool hidden_rows(KARV_TX_MANAGER* manager, int row, HIDDEN hidden)
{
    if (row != -1) {
        return hidden(row);
    }
    // A missing list counts as no rows.
    const int count = manager->get_nodes(-1) ? manager->get_nodes(-1)->get_node_count() : 0;
    for (int i = 0; i < count; ++i) {
        if (!hidden(i)) {
            return false;
        }
    }
    // Reached when no row was visible, which also holds for an empty list; the count keeps that
    // case from reading as all hidden.
    return count > 0;
}
}  // namespace

// A row is hidden here when its node is not trigger-enabled. It is a row of the list on show, as
// in hidden_rows.
bool KARV_TX_MANAGER::is_node_hidden_in_advanced_mode(int row)
{
    return hidden_rows(this, row, [this](int r) {
        return !KARV_NODE(this, current_nodes(), r).is_trigger_enabled(nullptr, -4);
    });
}

// Works like the advanced mode's test, with the node's storage setting deciding.
bool KARV_TX_MANAGER::is_node_hidden_in_storage_qualifier_mode(int row)
{
    return hidden_rows(this, row,
                       [this](int r) { return !KARV_NODE(this, current_nodes(), r).is_storage_enabled(nullptr); });
}

/*
 * Answers questions about the signal rows of an instance and edits them with undo. The rows form a
 * tree kept as a flat list: a group's descendants follow it directly, so a subtree is the range
 * from a row to its last descendant. Edits to a row's settings go through change_row, while edits
 * to the list itself go through change_rows or append_row, which hand their undo and redo to
 * record_rows. Selection is written straight to the list with no step recorded. Some group
 * settings are also passed to the linked group of the same name in the other list.
 */
#include "wend_tx_signal_nodes.h"
#include "wend_tx_change_field.h"

#include "wend_data_log.h"
#include "wend_tx_instance.h"
#include "wend_tx_session.h"

#include <memory>
#include <utility>

using ROWS = std::vector<WEND_DATA_NODE>;

WEND_TX_SIGNAL_NODES::WEND_TX_SIGNAL_NODES(WEND_TX_INSTANCE* instance, WEND_DATA_NODE_LIST* rows)
    : m_instance(instance), m_rows(rows)
{
}

WEND_TX_SIGNAL_NODES::~WEND_TX_SIGNAL_NODES() = default;

// ---- recording

bool WEND_TX_SIGNAL_NODES::change_row(int row, const std::function<bool(WEND_DATA_NODE&)>& mutate)
{
    if (!valid(row))
        return false;
    // The change is made on a copy, so a refused one leaves the list untouched and the old row
    // remains at hand for the undo.
    const WEND_DATA_NODE before = row_at(row);
    WEND_DATA_NODE after = before;
    if (!mutate(after))
        return false;
    // A change that alters nothing counts as success but records no step.
    if (after.same_content(before))
        return true;
    // The steps capture the list's pointer and not this object, so the list must outlive every
    // step recorded on it.
    WEND_DATA_NODE_LIST* list = m_rows;
    list->set_row(row, after);
    m_rows_changed = true;
    if (after.capture_type != before.capture_type)
        m_capture_type_changed = true;
    // Selection is not part of the step, so the row's current selection is carried over the
    // restored content. The row is found by index, so it must be at the same position when the
    // step is replayed.
    std::function<void()> undo = [list, row, before] {
        WEND_DATA_NODE node = before;
        node.selected = list->at(row).selected;
        list->set_row(row, node);
    };
    std::function<void()> redo = [list, row, after] {
        WEND_DATA_NODE node = after;
        node.selected = list->at(row).selected;
        list->set_row(row, node);
    };
    // Other values replay safely over rows changed without a step; a name or an alias
    // replayed there could repeat one that must stay unique.
    if (after.name != before.name || after.has_alias != before.has_alias || after.alias != before.alias)
        m_instance->get_session()->record_row_change(m_instance, std::move(undo), std::move(redo));
    else
        wend_record_change(m_instance, std::move(undo), std::move(redo));
    return true;
}

void WEND_TX_SIGNAL_NODES::change_rows(ROWS rows)
{
    const ROWS& current = m_rows->rows();
    bool same = rows.size() == current.size();
    // Selection is compared on its own here, so a new list that differs only in what is selected
    // still counts as a change.
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i].same_content(current[i]) && rows[i].selected == current[i].selected;
    if (same)
        return;
    // The old rows must be copied before set_rows replaces what current refers to. Sharing the
    // snapshots keeps copies of the step functions from copying whole lists.
    auto before = std::make_shared<const ROWS>(current);
    auto after = std::make_shared<const ROWS>(std::move(rows));
    WEND_DATA_NODE_LIST* list = m_rows;
    // The edits build only whole trees; one that is not is dropped rather than recorded.
    if (!list->set_rows(*after))
        return;
    // Whole lists are swapped here, so undo puts back the selection held in the snapshot too,
    // unlike the undo of a single row.
    record_rows([list, before] { list->set_rows(*before); }, [list, after] { list->set_rows(*after); });
}

// Adds the row at the end as a top-level one, whatever depth it came with.
void WEND_TX_SIGNAL_NODES::append_row(const WEND_DATA_NODE& node)
{
    WEND_DATA_NODE_LIST* list = m_rows;
    // The size before the append is the new row's index: in a list of 5 rows it lands at 5, which
    // is the row the undo erases.
    const int row = list->size();
    WEND_DATA_NODE top = node;
    top.depth = 0;
    // A drop appends many rows: appending goes without indexing the whole list again.
    list->append_leaf(top);
    // The redo keeps the row itself: a row is large, and a drop copies thousands.
    record_rows([list, row] { list->erase_row(row); },
                [list, row, top = std::move(top)] { list->insert_row(row, top); });
}

// Both callers have already changed the list when they get here; this flags the change and hands
// the two steps to the session.
void WEND_TX_SIGNAL_NODES::record_rows(std::function<void()> undo, std::function<void()> redo)
{
    m_rows_changed = true;
    m_instance->get_session()->record_row_change(m_instance, std::move(undo), std::move(redo));
}

// ---- rows

const char* WEND_TX_SIGNAL_NODES::get_node_name(int row) const
{
    // The text belongs to the row, so the pointer must not be kept across an edit of the list.
    return valid(row) ? row_at(row).name.c_str() : "";
}

const char* WEND_TX_SIGNAL_NODES::get_node_alias(int row) const
{
    // Null means the row has no alias, which differs from an alias that is empty.
    return valid(row) && row_at(row).has_alias ? row_at(row).alias.c_str() : nullptr;
}

int WEND_TX_SIGNAL_NODES::get_node_signal_type(int row) const
{
    return valid(row) ? row_at(row).signal_type : 0;
}

int WEND_TX_SIGNAL_NODES::get_node_capture_type(int row) const
{
    return valid(row) ? row_at(row).capture_type : 0;
}

int WEND_TX_SIGNAL_NODES::get_node_tap_mode(int row) const
{
    return valid(row) ? row_at(row).tap_mode : 0;
}

int WEND_TX_SIGNAL_NODES::get_node_display_type(int row) const
{
    return valid(row) ? m_rows->display_type(row) : 0;
}

bool WEND_TX_SIGNAL_NODES::has_node_debug_port(int row) const
{
    return valid(row) && row_at(row).has_debug_port;
}

const char* WEND_TX_SIGNAL_NODES::get_node_debug_port_name(int row) const
{
    return has_node_debug_port(row) ? row_at(row).debug_port_name.c_str() : "";
}

const char* WEND_TX_SIGNAL_NODES::get_node_mnemonics_table_name(int row) const
{
    return valid(row) && row_at(row).group ? row_at(row).mnemonics_table.c_str() : "";
}

int WEND_TX_SIGNAL_NODES::get_node_group_display_type(int row) const
{
    // A leaf gives the same invalid value as a bad row, since only groups have this setting.
    return valid(row) && row_at(row).group ? row_at(row).group_display_type : WEND_GTYPE_INVALID;
}

bool WEND_TX_SIGNAL_NODES::get_node_lsb_to_msb(int row) const
{
    return valid(row) && row_at(row).group && row_at(row).lsb_to_msb;
}

int WEND_TX_SIGNAL_NODES::get_node_depth(int row) const
{
    return valid(row) ? row_at(row).depth : 0;
}

bool WEND_TX_SIGNAL_NODES::get_node_selection_status(int row) const
{
    return valid(row) && row_at(row).selected;
}

bool WEND_TX_SIGNAL_NODES::is_node_data_tab_only(int row) const
{
    return valid(row) && row_at(row).data_tab_only;
}

bool WEND_TX_SIGNAL_NODES::is_node_expanded(int row) const
{
    return valid(row) && row_at(row).expanded;
}

bool WEND_TX_SIGNAL_NODES::is_node_storage_enabled(int row) const
{
    return valid(row) && row_at(row).storage_enabled;
}

bool WEND_TX_SIGNAL_NODES::is_node_inverted(int row) const
{
    return valid(row) && row_at(row).inverted;
}

int WEND_TX_SIGNAL_NODES::get_node_link_type(int row) const
{
    return valid(row) && row_at(row).group ? row_at(row).link_type : 0;
}

bool WEND_TX_SIGNAL_NODES::is_node_deletable(int row) const
{
    return valid(row);
}

// ---- tree

bool WEND_TX_SIGNAL_NODES::has_parent(int row) const
{
    return valid(row) && m_rows->parent(row) >= 0;
}

bool WEND_TX_SIGNAL_NODES::has_children(int row) const
{
    // A row without children is its own last descendant.
    return valid(row) && m_rows->last_descendant(row) > row;
}

bool WEND_TX_SIGNAL_NODES::is_descendant(int ancestor, int row) const
{
    // A row is not its own descendant. If the ancestor is 2 and its last descendant is 5, rows 3
    // to 5 qualify.
    return valid(ancestor) && valid(row) && row > ancestor && row <= m_rows->last_descendant(ancestor);
}

bool WEND_TX_SIGNAL_NODES::is_grandparent(int row) const
{
    if (!valid(row))
        return false;
    // A group at any level below is enough, not just among the direct children.
    for (int i = row + 1; i <= m_rows->last_descendant(row); ++i)
        if (row_at(i).group)
            return true;
    return false;
}

bool WEND_TX_SIGNAL_NODES::is_last_child(int row) const
{
    if (!has_parent(row))
        return false;
    // The last child ends where its parent ends. If group 2 holds 3 and 4, and 4 holds 5, then 2
    // and 4 both end at 5, so 4 is the last child, while 3 ends at 3.
    return m_rows->last_descendant(row) == m_rows->last_descendant(m_rows->parent(row));
}

bool WEND_TX_SIGNAL_NODES::is_parent_visible(int row) const
{
    // A top-level row has no parent, so the answer is false for it even though nothing hides it.
    if (!has_parent(row))
        return false;
    const int parent = m_rows->parent(row);
    return row_at(parent).expanded && !is_any_parent_not_visible(parent);
}

bool WEND_TX_SIGNAL_NODES::is_any_parent_not_visible(int row) const
{
    if (!valid(row))
        return false;
    // Looks at the ancestors only: a collapsed row does not count as hidden by itself.
    for (int p = m_rows->parent(row); p >= 0; p = m_rows->parent(p))
        if (!row_at(p).expanded)
            return true;
    return false;
}

// Zero levels give the row itself. Climbing past the top gives -1, as three levels up from a row
// at depth 2 do.
int WEND_TX_SIGNAL_NODES::get_parent_index(int row, int levels) const
{
    if (!valid(row) || levels < 0)
        return -1;
    int at = row;
    for (int i = 0; i < levels && at >= 0; ++i)
        at = m_rows->parent(at);
    return at;
}

int WEND_TX_SIGNAL_NODES::get_last_child_index(int row) const
{
    return valid(row) ? m_rows->last_descendant(row) : -1;
}

int WEND_TX_SIGNAL_NODES::get_node_wire_index(int row, const WEND_DATA_LOG* log) const
{
    if (!valid(row) || row_at(row).group)
        return -1;
    int leaf = -1;
    // The position among the leaves is worked out only when there is no log or the log lists no
    // signals. In a list of a group followed by two leaves, row 2 has one leaf before it and gets
    // 1. Otherwise the log is asked with -1 as the position.
    if (log == nullptr || log->get_signals().empty()) {
        leaf = 0;
        for (int r = 0; r < row; ++r)
            leaf += row_at(r).group ? 0 : 1;
    }
    return log == nullptr ? leaf : log->signal_of(row_at(row).name, row_at(row).tap_mode, leaf);
}

int WEND_TX_SIGNAL_NODES::get_node_wire_index(int row) const
{
    return get_node_wire_index(row, m_instance != nullptr ? m_instance->get_log() : nullptr);
}

// The output is cleared even for a bad row, so old entries never remain in it.
void WEND_TX_SIGNAL_NODES::get_direct_children(int row, std::vector<int>* out) const
{
    if (out == nullptr)
        return;
    out->clear();
    if (!valid(row))
        return;
    // Each step jumps over a child's whole subtree: if child 1 ends at 3, the next child is looked
    // for at 4.
    for (int i = row + 1; i <= m_rows->last_descendant(row); i = m_rows->last_descendant(i) + 1)
        out->push_back(i);
}

// Counts the leaves at every level below the row; the groups in between add nothing themselves.
int WEND_TX_SIGNAL_NODES::get_num_leaf_children(int row) const
{
    if (!valid(row))
        return 0;
    int count = 0;
    for (int i = row + 1; i <= m_rows->last_descendant(row); ++i)
        if (!row_at(i).group)
            ++count;
    return count;
}

bool WEND_TX_SIGNAL_NODES::has_nested_groups() const
{
    for (int i = 0; i < get_node_count(); ++i)
        if (m_rows->display_type(i) == WEND_NTYPE_NESTED_GROUP)
            return true;
    return false;
}

// The selected rows that no selected row encloses, in order.
std::vector<int> WEND_TX_SIGNAL_NODES::selected_roots() const
{
    std::vector<int> roots;
    for (int i = 0; i < get_node_count(); ++i) {
        if (row_at(i).selected) {
            roots.push_back(i);
            // Jumping to the end of the subtree skips selected rows inside it: with 2 selected and
            // ending at 4, the loop goes on at 5.
            i = m_rows->last_descendant(i);
        }
    }
    return roots;
}

bool WEND_TX_SIGNAL_NODES::is_valid_selection_for_grouping() const
{
    const std::vector<int> roots = selected_roots();
    if (roots.empty())
        return false;
    // Each root must start right after the previous one ends, at the same depth, which makes them
    // neighbouring siblings. With a first root of 2 ending at 4, the next must be 5.
    for (size_t k = 1; k < roots.size(); ++k)
        if (roots[k] != m_rows->last_descendant(roots[k - 1]) + 1 || row_at(roots[k]).depth != row_at(roots[0]).depth)
            return false;
    return true;
}

// The row is an insertion point, so the row count itself is valid and means the end. A selected
// subtree cannot be dropped into itself: for a root at 2 ending at 4, points 3 and 4 are refused,
// while 2 and 5 are allowed.
bool WEND_TX_SIGNAL_NODES::is_invalid_index_for_drop(int row, bool) const
{
    if (row < 0 || row > get_node_count())
        return true;
    for (int root : selected_roots())
        if (row > root && row <= m_rows->last_descendant(root))
            return true;
    return false;
}

// ---- row settings

bool WEND_TX_SIGNAL_NODES::set_node_capture_type(int row, int type)
{
    return change_row(row, [type](WEND_DATA_NODE& n) {
        // Returning false makes change_row give up before it touches the list.
        if (type < WEND_CTYPE_NONE || type > WEND_CTYPE_DATA_AND_TRIGGER)
            return false;
        n.capture_type = type;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::set_node_storage_enabled(int row, bool enabled)
{
    return change_row(row, [enabled](WEND_DATA_NODE& n) {
        n.storage_enabled = enabled;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::set_node_inverted(int row, bool inverted)
{
    return change_row(row, [inverted](WEND_DATA_NODE& n) {
        n.inverted = inverted;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::set_node_tap_mode(int row, int mode)
{
    return change_row(row, [mode](WEND_DATA_NODE& n) {
        if (!wend_is_tap_mode(mode))
            return false;
        n.tap_mode = mode;
        return true;
    });
}

void WEND_TX_SIGNAL_NODES::set_node_selection_status(int row, bool selected)
{
    // Bypasses change_row, so selecting records no undo step and does not flag the rows as
    // changed.
    if (valid(row))
        m_rows->set_selected(row, selected);
}

void WEND_TX_SIGNAL_NODES::pass_to_twin(const std::string& name, const std::function<bool(WEND_DATA_NODE&)>& apply)
{
    WEND_TX_SIGNAL_NODES* other = get_other_list();
    if (other == nullptr)
        return;
    // The twin is found by name alone and must have its own link switched on. Calling change_row
    // on it, not the public setter, keeps the change from being passed back.
    const int twin = other->find_group(name);
    if (twin >= 0 && (other->row_at(twin).link_type & WEND_LINK_ON))
        other->change_row(twin, apply);
}

bool WEND_TX_SIGNAL_NODES::set_node_group_display_type(int row, int type)
{
    if (!valid(row) || !row_at(row).group || type < 0 || type >= WEND_GTYPE_INVALID)
        return false;
    // Copied before the change because the old display type matters too: leaving the mnemonic type
    // must reach a twin linked only for mnemonics, just as entering it does.
    const WEND_DATA_NODE before = row_at(row);
    auto apply = [type](WEND_DATA_NODE& n) {
        n.group_display_type = type;
        return true;
    };
    change_row(row, apply);
    // Mnemonic tables follow on their own bit, every other display type on the properties bit.
    const bool mnemonic = type == WEND_GTYPE_MNEMONIC || before.group_display_type == WEND_GTYPE_MNEMONIC;
    const int link = before.link_type;
    if ((link & WEND_LINK_ON) && ((link & WEND_LINK_PROPERTIES) || (mnemonic && (link & WEND_LINK_MNEMONICS))))
        pass_to_twin(before.name, apply);
    return true;
}

bool WEND_TX_SIGNAL_NODES::set_node_lsb_to_msb(int row, bool lsb_to_msb)
{
    if (!valid(row) || !row_at(row).group)
        return false;
    const WEND_DATA_NODE before = row_at(row);
    auto apply = [lsb_to_msb](WEND_DATA_NODE& n) {
        n.lsb_to_msb = lsb_to_msb;
        return true;
    };
    change_row(row, apply);
    // The bit order has its own link bit, so a link for properties alone does not carry it over.
    if ((before.link_type & WEND_LINK_ON) && (before.link_type & WEND_LINK_ORDER))
        pass_to_twin(before.name, apply);
    return true;
}

bool WEND_TX_SIGNAL_NODES::set_node_mnemonics_table_name(int row, const char* name)
{
    if (!valid(row) || !row_at(row).group || name == nullptr)
        return false;
    const WEND_DATA_NODE before = row_at(row);
    // The lambda holds its own copy of the text, so it does not depend on the caller's pointer.
    const std::string table(name);
    auto apply = [table](WEND_DATA_NODE& n) {
        n.mnemonics_table = table;
        return true;
    };
    change_row(row, apply);
    const int link = before.link_type;
    // Either bit is enough here, because a table name counts both as a property and as a mnemonic
    // setting.
    if ((link & WEND_LINK_ON) && (link & (WEND_LINK_PROPERTIES | WEND_LINK_MNEMONICS)))
        pass_to_twin(before.name, apply);
    return true;
}

bool WEND_TX_SIGNAL_NODES::toggle_node(int row)
{
    if (!valid(row) || !row_at(row).group)
        return false;
    return change_row(row, [](WEND_DATA_NODE& n) {
        n.expanded = !n.expanded;
        return true;
    });
}

// Returns the first group with the name, or -1. The row given as except is passed over, and a
// negative value passes over none.
int WEND_TX_SIGNAL_NODES::find_group(const std::string& name, int except) const
{
    for (int i = 0; i < get_node_count(); ++i)
        if (i != except && row_at(i).group && row_at(i).name == name)
            return i;
    return -1;
}

// Only leaves are compared, so a group of the same name does not count.
bool WEND_TX_SIGNAL_NODES::has_leaf(const std::string& name) const
{
    for (const WEND_DATA_NODE& node : m_rows->rows())
        if (!node.group && node.name == name)
            return true;
    return false;
}

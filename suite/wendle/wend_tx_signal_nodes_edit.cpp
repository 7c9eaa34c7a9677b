// The edits of a node list that change its tree: grouping, moving, copying, deleting,
// and the names and aliases that must stay unique.
#include "wend_tx_signal_nodes.h"

#include "wend_tx_instance.h"
#include "wend_tx_session.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

using ROWS = std::vector<WEND_DATA_NODE>;

namespace {

// Works on any row vector, not just the live list, and needs a valid row. Descendants directly
// follow their group with a greater depth, so the scan stops at the first row that is not deeper:
// with depths 0, 1, 2, 1, 0, row 0 ends at 3 and row 1 at 2. A leaf ends at itself.
int subtree_end(const ROWS& rows, int row)
{
    int end = row;
    while (end + 1 < static_cast<int>(rows.size()) && rows[static_cast<size_t>(end) + 1].depth > rows[static_cast<size_t>(row)].depth)
        ++end;
    return end;
}

// Rows first to last are whole subtrees of one parent.
bool whole_siblings(const ROWS& rows, int first, int last)
{
    const int n = static_cast<int>(rows.size());
    if (first < 0 || last >= n || last < first)
        return false;
    const int depth = rows[static_cast<size_t>(first)].depth;
    // A row shallower than the first would belong to another parent. With depths 0, 1, 1, 0, rows
    // 1 to 2 pass, but rows 2 to 3 fail because row 3 has depth 0.
    for (int i = first; i <= last; ++i)
        if (rows[static_cast<size_t>(i)].depth < depth)
            return false;
    // A deeper row after last means the range cuts a subtree short: with depths 0, 1, 1, 0, rows 0
    // to 1 fail because row 2 still belongs to row 0.
    return last + 1 == n || rows[static_cast<size_t>(last) + 1].depth <= depth;
}

// base, else "base (1)", "base (2)", ... whichever is free.
template <class TAKEN>
std::string unique_text(const std::string& base, TAKEN taken)
{
    if (!taken(base))
        return base;
    // A number already in base is not parsed, so "bus (1)" when taken becomes "bus (1) (1)", not
    // "bus (2)".
    for (int n = 1;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")";
        if (!taken(candidate))
            return candidate;
    }
}

// What a group of these members is called: their common name before the last "[".
std::string group_base_name(const ROWS& rows, int first, int last)
{
    const int depth = rows[static_cast<size_t>(first)].depth;
    std::string base;
    for (int i = first; i <= last; ++i) {
        const WEND_DATA_NODE& node = rows[static_cast<size_t>(i)];
        // Only the direct members decide the name; deeper rows are covered by their own group's
        // row.
        if (node.depth != depth)
            continue;
        // Searching from the end strips just the last index: "bus[3]" and "bus[2]" give "bus",
        // while "mem[1][0]" gives "mem[1]". One member without a bracket, with nothing before it,
        // or with a different stem makes the whole result "group".
        const size_t bracket = node.name.rfind('[');
        if (bracket == std::string::npos || bracket == 0)
            return "group";
        const std::string own = node.name.substr(0, bracket);
        if (i != first && own != base)
            return "group";
        base = own;
    }
    return base;
}

} // namespace

// Needs whole sibling subtrees and room for one more row. All checks come before the wrap, so a
// refusal leaves the list as it was.
bool WEND_TX_SIGNAL_NODES::group_node(int first, int last, bool)
{
    const ROWS& current = m_rows->rows();
    if (!whole_siblings(current, first, last) || get_node_count() >= WEND_DATA_NODE_LIST::MAX_NODES)
        return false;
    bool post_fitting = true;
    for (int i = first; i <= last; ++i) {
        // Each row in the range sinks one level, nested descendants included, so the limit is
        // tested on all of them and not just on the direct members.
        if (current[static_cast<size_t>(i)].depth + 1 > WEND_DATA_NODE_LIST::MAX_DEPTH)
            return false;
        // One row with another tap mode is enough to make the group pre-synthesis.
        post_fitting = post_fitting && current[static_cast<size_t>(i)].tap_mode == WEND_TAP_POST_FITTING;
    }
    WEND_DATA_NODE head;
    head.group = true;
    head.depth = current[static_cast<size_t>(first)].depth;
    head.tap_mode = post_fitting ? WEND_TAP_POST_FITTING : WEND_TAP_PRE_SYNTHESIS;
    head.name = unique_text(group_base_name(current, first, last),
                            [this](const std::string& name) { return find_group(name) >= 0; });
    wrap_rows(first, last, head);
    return true;
}

void WEND_TX_SIGNAL_NODES::wrap_rows(int first, int last, WEND_DATA_NODE head)
{
    head.depth = m_rows->at(first).depth;
    // Recorded as the wrap itself, not as copies of every row: insertion groups many buses.
    WEND_DATA_NODE_LIST* list = m_rows;
    list->wrap(first, last, head);
    // Both steps name rows by index, so they fit only the list state directly after or before this
    // wrap. The head is captured by value, so a redo puts back the same name and settings.
    record_rows([list, first] { list->unwrap(first); }, [list, first, last, head] { list->wrap(first, last, head); });
}

bool WEND_TX_SIGNAL_NODES::group_selected_nodes(bool join)
{
    if (!is_valid_selection_for_grouping())
        return false;
    const std::vector<int> roots = selected_roots();
    // Grouping takes a contiguous range, so it runs from the first root to the last descendant of
    // the last root; the selection check above ensures that no unselected sibling lies between.
    return group_node(roots.front(), m_rows->last_descendant(roots.back()), join);
}

bool WEND_TX_SIGNAL_NODES::ungroup_node(int row)
{
    if (!valid(row) || !row_at(row).group)
        return false;
    WEND_DATA_NODE_LIST* list = m_rows;
    // Copied before the unwrap removes the row, because undo needs its name, settings and link
    // bits.
    const WEND_DATA_NODE head = row_at(row);
    // Without the head the members move up one row. A group at row 2 with members 3 to 5 gives
    // last = 4, and undo wraps rows 2 to 4.
    const int last = list->last_descendant(row) - 1;
    list->unwrap(row);
    record_rows([list, row, last, head] { list->wrap(row, last, head); }, [list, row] { list->unwrap(row); });
    return true;
}

bool WEND_TX_SIGNAL_NODES::rename_node(int row, const char* name)
{
    if (!valid(row) || name == nullptr || *name == '\0')
        return false;
    if (row_at(row).group)
        return set_group_node_name(row, name);
    // A copy, since row_at returns a reference into the row about to change, and the old name is
    // still needed for the comparison and the hook.
    const std::string old = row_at(row).name;
    const std::string now = name;
    change_row(row, [&now](WEND_DATA_NODE& n) {
        n.name = now;
        return true;
    });
    // Leaf names may repeat, so no uniqueness check is made here. Giving a leaf the name it
    // already has still answers true, but the hook is not told.
    if (old != now)
        after_leaf_renamed(old, now);
    return true;
}

bool WEND_TX_SIGNAL_NODES::set_group_node_name(int row, const char* name)
{
    // The row itself is excluded from the search, so a group's own name does not count as a clash.
    if (!valid(row) || !row_at(row).group || name == nullptr || *name == '\0' || find_group(name, row) >= 0)
        return false;
    const std::string now = name;
    return change_row(row, [&now](WEND_DATA_NODE& n) {
        n.name = now;
        return true;
    });
}

bool WEND_TX_SIGNAL_NODES::set_node_alias(int row, const char* alias)
{
    if (!valid(row))
        return false;
    if (alias == nullptr || *alias == '\0')
        return change_row(row, [](WEND_DATA_NODE& n) {
            n.has_alias = false;
            n.alias.clear();
            return true;
        });
    for (int i = 0; i < get_node_count(); ++i)
        if (i != row && row_at(i).has_alias && row_at(i).alias == alias)
            return false;
    const std::string now = alias;
    return change_row(row, [&now](WEND_DATA_NODE& n) {
        n.has_alias = true;
        n.alias = now;
        return true;
    });
}

// Moves or copies the subtrees of roots, in order, before row `before`.
int WEND_TX_SIGNAL_NODES::relocate(const std::vector<int>& roots, int before, bool join_group, bool copy)
{
    const ROWS& current = m_rows->rows();
    const int n = get_node_count();
    if (roots.empty() || before < 0 || before > n)
        return -1;
    std::vector<bool> moved(static_cast<size_t>(n), false);
    ROWS block;
    for (int root : roots) {
        const int end = m_rows->last_descendant(root);
        // For a root at 2 ending at 4, targets 3 and 4 are refused, while 2 and 5 leave it in
        // place. A copy may land inside its source, because the source stays.
        if (!copy && before > root && before <= end)
            return -1; // into itself
        for (int i = root; i <= end; ++i) {
            WEND_DATA_NODE node = current[static_cast<size_t>(i)];
            // Depths become relative to each root, so roots taken from different levels all land
            // as siblings while their subtrees keep their shape.
            node.depth -= current[static_cast<size_t>(root)].depth;
            block.push_back(node);
            moved[static_cast<size_t>(i)] = true;
        }
    }
    // Only a copy adds rows; a move keeps the count or lowers it.
    if (copy && n + static_cast<int>(block.size()) > WEND_DATA_NODE_LIST::MAX_NODES)
        return -1;
    ROWS rows;
    int at = before;
    if (copy) {
        rows = current;
    } else {
        // The target index counts rows of the old list, so it drops by one for each moved row
        // above it: moving row 1 before row 4 gives at = 3.
        for (int i = 0; i < n; ++i) {
            if (!moved[static_cast<size_t>(i)])
                rows.push_back(current[static_cast<size_t>(i)]);
            else if (i < before)
                --at;
        }
    }
    // The rows take the depth of the row they land before, or join the group ending above.
    int depth = at < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(at)].depth : 0;
    // With a leaf at depth 1 above and a row at depth 0 below, joining lands at depth 1 and not
    // joining at 0. A group row directly above, even one this move has just emptied, takes the
    // block as its members.
    if (join_group && at > 0) {
        const WEND_DATA_NODE& above = rows[static_cast<size_t>(at) - 1];
        depth = std::max(depth, above.group ? above.depth + 1 : above.depth);
    }
    for (WEND_DATA_NODE& node : block) {
        node.depth += depth;
        if (node.depth > WEND_DATA_NODE_LIST::MAX_DEPTH)
            return -1;
    }
    if (copy) {
        // Group names and aliases must stay unique in the list, so copies get a numbered form;
        // leaf names are copied unchanged.
        std::unordered_set<std::string> groups;
        std::unordered_set<std::string> aliases;
        for (const WEND_DATA_NODE& node : rows) {
            if (node.group)
                groups.insert(node.name);
            if (node.has_alias)
                aliases.insert(node.alias);
        }
        for (WEND_DATA_NODE& node : block) {
            node.selected = false;
            node.data_tab_only = node.data_tab_only || copies_are_data_tab_only();
            if (node.group)
                node.name = unique_text(node.name, [&groups](const std::string& t) { return groups.count(t) != 0; });
            if (node.has_alias)
                node.alias =
                    unique_text(node.alias, [&aliases](const std::string& t) { return aliases.count(t) != 0; });
            // The new names join the sets at once, so later rows of the same block cannot take
            // them again.
            if (node.group)
                groups.insert(node.name);
            if (node.has_alias)
                aliases.insert(node.alias);
        }
    }
    rows.insert(rows.begin() + at, block.begin(), block.end());
    // Cleaning up comes after the insertion, so a group that the block landed in is not mistaken
    // for an empty one. It may remove groups above the block, hence at is passed along.
    if (!copy)
        rows = without_empty_groups(std::move(rows), &at);
    change_rows(std::move(rows));
    return at;
}

namespace {
std::vector<int> sibling_roots(const ROWS& rows, int first, int last)
{
    std::vector<int> roots;
    // Steps from one subtree to the next, so nested rows are not listed as roots of their own. The
    // callers check first that the range is whole sibling subtrees.
    for (int i = first; i <= last; i = subtree_end(rows, i) + 1)
        roots.push_back(i);
    return roots;
}
} // namespace

int WEND_TX_SIGNAL_NODES::move_before_node(int first, int last, int before, bool join_group)
{
    if (!whole_siblings(m_rows->rows(), first, last))
        return -1;
    return relocate(sibling_roots(m_rows->rows(), first, last), before, join_group, false);
}

int WEND_TX_SIGNAL_NODES::move_selected_before_node(int before, bool join_group)
{
    // With nothing selected the list of roots is empty and relocate answers -1.
    return relocate(selected_roots(), before, join_group, false);
}

int WEND_TX_SIGNAL_NODES::copy_before_node(int first, int last, int before, bool join_group)
{
    if (!whole_siblings(m_rows->rows(), first, last))
        return -1;
    return relocate(sibling_roots(m_rows->rows(), first, last), before, join_group, true);
}

int WEND_TX_SIGNAL_NODES::copy_selected_before_node(int before, bool join_group)
{
    return relocate(selected_roots(), before, join_group, true);
}

std::vector<WEND_DATA_NODE> WEND_TX_SIGNAL_NODES::without_empty_groups(std::vector<WEND_DATA_NODE> rows, int* row)
{
    std::vector<bool> removed(rows.size(), false);
    if (mark_empty_groups(rows, &removed) == 0)
        return rows;
    if (row) {
        // Only rows removed above the followed one shift it: following row 5 when an empty group
        // at row 3 goes gives 4. The clamping keeps the count within the vector for an
        // out-of-range index.
        const size_t before = std::min(removed.size(), static_cast<size_t>(std::max(*row, 0)));
        *row -= static_cast<int>(std::count(removed.begin(), removed.begin() + static_cast<std::ptrdiff_t>(before), true));
    }
    WEND_DATA_NODE_LIST::take_marked(&rows, removed);
    return rows;
}

int WEND_TX_SIGNAL_NODES::mark_empty_groups(const std::vector<WEND_DATA_NODE>& rows, std::vector<bool>* removed)
{
    int count = 0;
    // From the end, so that a group whose only members are empty groups goes too.
    int next_depth = -1;  // of the next row kept; -1 past the last
    for (size_t i = rows.size(); i-- > 0;) {
        // A group has members only if the next kept row is deeper. For group depth 0, group depth
        // 1, leaf depth 0, the inner group goes since 0 <= 1, next_depth stays 0, and the outer
        // one goes as well.
        if (!(*removed)[i] && rows[i].group && next_depth <= rows[i].depth)
            (*removed)[i] = true;
        // Rows marked by the caller are counted too and are passed over as if already gone.
        if ((*removed)[i])
            ++count;
        else
            next_depth = rows[i].depth;
    }
    return count;
}

int WEND_TX_SIGNAL_NODES::remove_rows(std::vector<bool> removed)
{
    const int count = mark_empty_groups(m_rows->rows(), &removed);
    if (count == 0)
        return 0;
    // Undo and redo share one set of marks, and the recorded functions can be copied without
    // duplicating the marks or the removed rows.
    auto marks = std::make_shared<const std::vector<bool>>(std::move(removed));
    auto taken = std::make_shared<const ROWS>(m_rows->take_rows(*marks));
    WEND_DATA_NODE_LIST* list = m_rows;
    record_rows([list, marks, taken] { list->put_back_rows(*marks, *taken); }, [list, marks] { list->take_rows(*marks); });
    return count;
}

int WEND_TX_SIGNAL_NODES::delete_marked(std::vector<bool> marked)
{
    const ROWS& current = m_rows->rows();
    std::vector<bool> removed(current.size(), false);
    std::vector<std::string> leaves;
    for (int i = 0; i < get_node_count(); ++i) {
        if (!marked[static_cast<size_t>(i)])
            continue;
        // A deleted group takes its members with it.
        for (int j = i; j <= m_rows->last_descendant(i); ++j) {
            // Names are collected now, while current still holds the rows. A name can appear more
            // than once when leaves share it.
            removed[static_cast<size_t>(j)] = true;
            if (!current[static_cast<size_t>(j)].group)
                leaves.push_back(current[static_cast<size_t>(j)].name);
        }
        // Skips the subtree just handled, so a marked member of a marked group does not have its
        // name listed twice.
        i = m_rows->last_descendant(i);
    }
    if (std::find(removed.begin(), removed.end(), true) == removed.end())
        return 0;
    const int count = remove_rows(std::move(removed));
    // Called after the rows are gone, so the hook sees the list as the deletion left it. A
    // reported name may still belong to another leaf.
    after_leaves_deleted(leaves);
    return count;
}

int WEND_TX_SIGNAL_NODES::delete_node(int first, int last)
{
    if (!valid(first) || !valid(last) || last < first)
        return 0;
    // The range need not be whole subtrees: with a group at row 1 holding rows 2 to 4, deleting
    // rows 0 to 1 takes out rows 0 to 4 and answers at least 5.
    std::vector<bool> marked(static_cast<size_t>(get_node_count()), false);
    std::fill(marked.begin() + first, marked.begin() + last + 1, true);
    return delete_marked(std::move(marked));
}

bool WEND_TX_SIGNAL_NODES::delete_node_by_name(const char* name)
{
    if (name == nullptr)
        return false;
    std::vector<bool> marked(static_cast<size_t>(get_node_count()), false);
    for (int i = 0; i < get_node_count(); ++i)
        marked[static_cast<size_t>(i)] = row_at(i).name == name;
    return delete_marked(std::move(marked)) > 0;
}

int WEND_TX_SIGNAL_NODES::delete_selected_nodes()
{
    std::vector<bool> marked(static_cast<size_t>(get_node_count()), false);
    for (int i = 0; i < get_node_count(); ++i)
        marked[static_cast<size_t>(i)] = row_at(i).selected;
    return delete_marked(std::move(marked));
}

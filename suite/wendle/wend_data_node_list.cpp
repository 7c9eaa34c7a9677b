/*
 * Holds a tree as a flat vector of rows in which order and depth alone fix the structure, and
 * works out parent, last descendant and display type into arrays that run parallel to the rows. An
 * edit changes m_rows first and then rebuilds those arrays through reindex, except at the end of
 * the list, where a top-level row can be added or dropped by touching one entry of each. Only
 * set_rows runs check_rows; the other edits rely on the caller for valid positions and depths.
 */
#include "wend_data_node_list.h"

#include <unordered_set>

bool WEND_DATA_NODE_LIST::set_rows(std::vector<WEND_DATA_NODE> rows, std::string* error)
{
    const std::string problem = check_rows(rows);
    if (!problem.empty()) {
        if (error)
            *error = problem;
        return false;
    }
    m_rows = std::move(rows);
    reindex();
    return true;
}

std::string WEND_DATA_NODE_LIST::check_rows(const std::vector<WEND_DATA_NODE>& rows)
{
    if (rows.size() > static_cast<size_t>(MAX_NODES))
        return "more than " + std::to_string(MAX_NODES) + " nodes in one list";
    std::unordered_set<std::string> groups;
    std::unordered_set<std::string> aliases;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WEND_DATA_NODE& node = rows[i];
        const std::string where = "node " + std::to_string(i);
        if (node.depth < 0 || node.depth > MAX_DEPTH)
            return where + " is nested too deeply";
        // A row is one level below the row before it only when that row is a group.
        const int most = i == 0 ? 0 : rows[i - 1].depth + (rows[i - 1].group ? 1 : 0);
        // Depth may drop by several levels at once but rise by one only: after a group at depth 2
        // the next row may stand at 0 to 3, after a leaf at depth 2 at 0 to 2. The first row must
        // be at 0.
        if (node.depth > most)
            return where + " has no group to belong to";
        if (node.name.empty())
            return where + " has no name";
        if (!wend_is_tap_mode(node.tap_mode))
            return where + " has the unknown tap mode " + std::to_string(node.tap_mode);
        // Group names are unique over the whole list, not just among siblings, while leaves may
        // share a name.
        if (node.group && !groups.insert(node.name).second)
            return "group name \"" + node.name + "\" is repeated";
        if (node.has_alias && !aliases.insert(node.alias).second)
            return "alias \"" + node.alias + "\" is repeated";
    }
    return std::string();
}

void WEND_DATA_NODE_LIST::insert_row(int row, const WEND_DATA_NODE& node)
{
    // A drop and its redo append leaves one by one: those go without a walk over the rows.
    if (row == size() && node.depth == 0 && !node.group) {
        m_parent.push_back(-1);
        // m_rows grows last, so size() is still the index the new row will get: a leaf is its own
        // last descendant.
        m_last.push_back(size());
        m_display.push_back(WEND_NTYPE_STANDALONE);
        m_rows.push_back(node);
        return;
    }
    m_rows.insert(m_rows.begin() + row, node);
    reindex();
}

void WEND_DATA_NODE_LIST::append_leaf(const WEND_DATA_NODE& node)
{
    insert_row(size(), node);
}

void WEND_DATA_NODE_LIST::erase_row(int row)
{
    // The undo of a drop takes its rows off the end: a last top-level row belongs to no
    // group and has no members, so no other row's tree changes.
    if (row == size() - 1 && m_rows.back().depth == 0) {
        m_rows.pop_back();
        m_parent.pop_back();
        m_last.pop_back();
        m_display.pop_back();
        return;
    }
    // A group's members must have been lifted before this, as unwrap does, or they would be left
    // too deep.
    m_rows.erase(m_rows.begin() + row);
    reindex();
}

std::vector<WEND_DATA_NODE> WEND_DATA_NODE_LIST::take_marked(std::vector<WEND_DATA_NODE>* rows,
                                                         const std::vector<bool>& removed)
{
    std::vector<WEND_DATA_NODE> taken;
    size_t kept = 0;
    for (size_t i = 0; i < rows->size(); ++i) {
        // A mask shorter than the rows leaves the rest unmarked. With rows 1 and 3 of five marked,
        // rows 0, 2 and 4 end up at 0, 1 and 2.
        if (i < removed.size() && removed[i]) {
            taken.push_back(std::move((*rows)[i]));
        } else {
            if (kept != i)
                (*rows)[kept] = std::move((*rows)[i]);
            ++kept;
        }
    }
    rows->erase(rows->begin() + static_cast<std::ptrdiff_t>(kept), rows->end());
    return taken;
}

std::vector<WEND_DATA_NODE> WEND_DATA_NODE_LIST::take_rows(const std::vector<bool>& removed)
{
    std::vector<WEND_DATA_NODE> taken = take_marked(&m_rows, removed);
    reindex();
    return taken;
}

void WEND_DATA_NODE_LIST::put_back_rows(const std::vector<bool>& removed, const std::vector<WEND_DATA_NODE>& rows)
{
    // from counts the kept rows still to move, next the rows still to put back; removed must mark
    // exactly as many rows as are handed in.
    size_t from = m_rows.size();
    size_t next = rows.size();
    const size_t total = from + next;
    m_rows.resize(total);
    // From the end: each kept row moves up past the rows put back below it.
    for (size_t i = total; i-- > 0 && next > 0;) {
        // With A C E kept, B D returned and 1 and 3 marked, E goes to 4, D to 3, C to 2 and B to
        // 1; A already stands right, so the loop ends. The target lies above every kept row not
        // yet moved, so none is overwritten.
        if (i < removed.size() && removed[i])
            m_rows[i] = rows[--next];
        else
            m_rows[i] = std::move(m_rows[--from]);
    }
    reindex();
}

void WEND_DATA_NODE_LIST::wrap(int first, int last, const WEND_DATA_NODE& head)
{
    // first and last are positions from before the insert, so the depths change before the new
    // head shifts the rows.
    for (int i = first; i <= last; ++i)
        ++m_rows[static_cast<size_t>(i)].depth;
    insert_row(first, head);
}

void WEND_DATA_NODE_LIST::unwrap(int row)
{
    // Nested rows rise by one level too, which keeps their depths relative to each other.
    const int last = m_last[static_cast<size_t>(row)];
    for (int i = row + 1; i <= last; ++i)
        --m_rows[static_cast<size_t>(i)].depth;
    erase_row(row);
}

void WEND_DATA_NODE_LIST::reindex()
{
    const size_t n = m_rows.size();
    m_parent.assign(n, -1);
    m_last.assign(n, 0);
    m_display.assign(n, WEND_NTYPE_STANDALONE);
    // The open groups from the top level down.
    std::vector<int> open;
    auto close_to = [&](int depth, int end) {
        while (static_cast<int>(open.size()) > depth) {
            m_last[static_cast<size_t>(open.back())] = end;
            open.pop_back();
        }
    };
    for (size_t i = 0; i < n; ++i) {
        const WEND_DATA_NODE& node = m_rows[i];
        // A row at depth d leaves d groups open, so its parent is the innermost of them. Depths 0
        // (group), 1, 1 (group), 2, 0 give parents -1, 0, 0, 2, -1, and both groups end at row 3.
        close_to(node.depth, static_cast<int>(i) - 1);
        m_parent[i] = open.empty() ? -1 : open.back();
        m_last[i] = static_cast<int>(i);
        if (node.group) {
            m_display[i] = node.depth == 0 ? WEND_NTYPE_GROUP : WEND_NTYPE_NESTED_GROUP;
            open.push_back(static_cast<int>(i));
        } else if (node.depth > 0) {
            m_display[i] = WEND_NTYPE_MEMBER;
        }
    }
    close_to(0, static_cast<int>(n) - 1);
    // A leaf that closes its group is its last member.
    for (size_t i = 0; i < n; ++i) {
        // This needs a second pass because a group's end is known only once a later row or the end
        // of the list closes it.
        const int p = m_parent[i];
        if (p >= 0 && !m_rows[i].group && m_last[static_cast<size_t>(p)] == static_cast<int>(i))
            m_display[i] = WEND_NTYPE_LAST_MEMBER;
    }
}

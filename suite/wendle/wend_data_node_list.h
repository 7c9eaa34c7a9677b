#pragma once

#include "wend_data_node.h"

#include <string>
#include <vector>

// The rows of a signal set or a trigger in display order, with the tree they form
// (parent, last descendant, display type) worked out once per change of structure.
class WEND_DATA_NODE_LIST
{
public:
    // What a file may hold and an edit may build, so that every saved list reads back.
    static constexpr int MAX_NODES = 65536;
    static constexpr int MAX_DEPTH = 64;

    int size() const { return static_cast<int>(m_rows.size()); }
    bool valid(int row) const { return row >= 0 && row < size(); }
    const WEND_DATA_NODE& at(int row) const { return m_rows[static_cast<size_t>(row)]; }
    const std::vector<WEND_DATA_NODE>& rows() const { return m_rows; }

    // Replaces every row; false (nothing changed) when they form no tree, with the reason.
    bool set_rows(std::vector<WEND_DATA_NODE> rows, std::string* error = nullptr);
    // Replaces one row by one of the same place in the tree.
    void set_row(int row, const WEND_DATA_NODE& node) { m_rows[static_cast<size_t>(row)] = node; }
    // Cheap edits that keep the tree whole: a row put in at a place a row of its depth may
    // stand, and taken out again; rows first to last (whole sibling subtrees) put under a
    // new group row at first, and a group row taken away with its members lifted.
    void insert_row(int row, const WEND_DATA_NODE& node);
    // A stand-alone leaf (depth 0, no group) put at the end, without going over the rows.
    void append_leaf(const WEND_DATA_NODE& node);
    void erase_row(int row);
    // The rows marked (removed[i] for row i) taken out in place, in order, and put back where
    // they stood: an edit of a few rows of a long list goes without copying the others.
    std::vector<WEND_DATA_NODE> take_rows(const std::vector<bool>& removed);
    void put_back_rows(const std::vector<bool>& removed, const std::vector<WEND_DATA_NODE>& rows);
    // The marked rows moved out of rows, which keeps the others in order.
    static std::vector<WEND_DATA_NODE> take_marked(std::vector<WEND_DATA_NODE>* rows, const std::vector<bool>& removed);
    void wrap(int first, int last, const WEND_DATA_NODE& head);
    void unwrap(int row);
    // Selection is view state kept apart from the rows' content.
    void set_selected(int row, bool selected) { m_rows[static_cast<size_t>(row)].selected = selected; }
    // So is the validity verdict.
    void set_invalid(int row, bool invalid) { m_rows[static_cast<size_t>(row)].invalid = invalid; }

    // Tree of a valid row: -1 for no parent.
    int parent(int row) const { return m_parent[static_cast<size_t>(row)]; }
    int last_descendant(int row) const { return m_last[static_cast<size_t>(row)]; }
    int display_type(int row) const { return m_display[static_cast<size_t>(row)]; }
    // The bits of a group row's bus: the leaves under it.
    int bus_width(int row) const
    {
        int width = 0;
        for (int r = row + 1; r <= last_descendant(row); ++r)
            width += m_rows[static_cast<size_t>(r)].group ? 0 : 1;
        return width;
    }

    // Why the rows form no tree that this list may hold; empty when they do.
    static std::string check_rows(const std::vector<WEND_DATA_NODE>& rows);

private:
    void reindex();

    std::vector<WEND_DATA_NODE> m_rows;
    std::vector<int> m_parent;
    std::vector<int> m_last;
    std::vector<int> m_display;
};

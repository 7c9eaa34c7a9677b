// Linked groups: a group of one list and the same-named group of the other list, which
// follow each other's settings as the link bits say.
#include "wend_tx_signal_nodes.h"

#include "wend_data_node_list.h"

#include <string>
#include <vector>

bool WEND_TX_SIGNAL_NODES::link_group_node(int first, int link_type)
{
    if (!valid(first) || !row_at(first).group || link_type < 0 || link_type > 15)
        return false;
    auto apply = [link_type](WEND_DATA_NODE& n) {
        n.link_type = link_type;
        return true;
    };
    change_row(first, apply);
    if (WEND_TX_SIGNAL_NODES* other = get_other_list()) {
        int twin = other->find_group(row_at(first).name);
        // Inserted bits reach both lists loose: the group they were given here is formed
        // there too, so the Data tab reads the bus as the Setup tab does.
        if (twin < 0)
            twin = other->form_twin_group(*this, first);
        if (twin >= 0)
            other->change_row(twin, apply);
    }
    return true;
}

bool WEND_TX_SIGNAL_NODES::set_group_node_link_type(int first, int link_type)
{
    if (!valid(first) || !row_at(first).group || link_type < 0 || link_type > 15)
        return false;
    change_row(first, [link_type](WEND_DATA_NODE& n) {
        n.link_type = link_type;
        return true;
    });
    return true;
}

int WEND_TX_SIGNAL_NODES::form_twin_group(const WEND_TX_SIGNAL_NODES& source, int group)
{
    const WEND_DATA_NODE_LIST& from = *source.m_rows;
    const int end = from.last_descendant(group);
    std::vector<std::string> leaves;
    for (int i = group + 1; i <= end; ++i) {
        const WEND_DATA_NODE& node = from.at(i);
        // Rows shown on the Data tab only, and a plug-in's, have no twin in the trigger.
        if (node.data_tab_only || node.plugin_data)
            return -1;
        if (node.group) {
            if (find_group(node.name) >= 0)
                return -1;
        } else {
            leaves.push_back(node.name);
        }
    }
    const int n = get_node_count();
    const int leaf_count = static_cast<int>(leaves.size());
    const int heads = end - group + 1 - leaf_count;
    if (leaf_count == 0 || n + heads > WEND_DATA_NODE_LIST::MAX_NODES)
        return -1;
    // The leaves as one run of rows of one depth, in the same order.
    int start = -1;
    for (int i = 0; i + leaf_count <= n && start < 0; ++i) {
        const int depth = row_at(i).depth;
        bool run = depth + (end - group) <= WEND_DATA_NODE_LIST::MAX_DEPTH;
        for (int k = 0; run && k < leaf_count; ++k) {
            const WEND_DATA_NODE& node = row_at(i + k);
            run = !node.group && !node.data_tab_only && !node.plugin_data && node.depth == depth &&
                  node.name == leaves[static_cast<size_t>(k)];
        }
        if (run)
            start = i;
    }
    if (start < 0)
        return -1;
    // Heads from the last to the first: a head's members then stand in this list as they
    // stand in the source, its inner groups already formed.
    for (int h = end; h >= group; --h) {
        const WEND_DATA_NODE& head = from.at(h);
        if (!head.group)
            continue;
        int leaves_before = 0;
        for (int i = group + 1; i < h; ++i)
            leaves_before += from.at(i).group ? 0 : 1;
        const int first = start + leaves_before;
        const int last = first + (from.last_descendant(h) - h) - 1;
        WEND_DATA_NODE twin;
        twin.group = true;
        twin.name = head.name;
        twin.tap_mode = head.tap_mode;
        twin.group_display_type = head.group_display_type;
        twin.mnemonics_table = head.mnemonics_table;
        twin.lsb_to_msb = head.lsb_to_msb;
        twin.link_type = head.link_type;
        twin.expanded = head.expanded;
        wrap_rows(first, last, twin);
    }
    return start;
}

#include "wend_tx_signal_nodes.h"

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

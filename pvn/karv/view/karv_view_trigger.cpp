// What the setup view works out for the trigger conditions of its rows.
#include "nodes/karv_node.h"
#include "core/karv_tx_manager.h"
#include "view/karv_view.h"

int KARV_VIEW::get_comparison_bit_count(int row)
{
    WEND_DATA_NODE_DISPLAY_TYPE type = WEND_NTYPE_STANDALONE;
    m_tx_manager->get_node(row, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    if (type != WEND_NTYPE_GROUP && type != WEND_NTYPE_NESTED_GROUP) {
        return 0;
    }
    WEND_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
    const int count = m_tx_manager->get_node_count(-1);
    int bits = 0;
    for (int member = row + 1; member < count; ++member) {
        m_tx_manager->get_node(member, &type, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        // A nested group ends the count, and so does a member of an enclosing group that
        // follows a nested group's last member.
        if ((type != WEND_NTYPE_MEMBER && type != WEND_NTYPE_LAST_MEMBER) ||
            m_tx_manager->get_parent_index(member, 1) != row) {
            break;
        }
        if (KARV_NODE(m_tx_manager, nodes, member).is_trigger_enabled(nullptr, -4)) {
            ++bits;
        }
    }
    return bits;
}

// Group conditions are set through on_trigger_condition; this slot is kept for its place.
void KARV_VIEW::on_group_trigger_condition(QAction*) {}

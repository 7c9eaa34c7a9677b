/*
 * Passes trigger node counts and manual entries straight through to KARV_TX_MANAGER, keeping no
 * copy of either here.
 */
#include "nodes/karv_trigger_node_allocation.h"

#include "core/karv_tx_manager.h"

int KARV_TRIGGER_NODE_ALLOCATION::get_nodes_allocated()
{
    return m_tx_manager->get_trigger_nodes_allocated(-1);
}

int KARV_TRIGGER_NODE_ALLOCATION::get_nodes_used()
{
    return m_tx_manager->get_trigger_nodes_used(-1);
}

void KARV_TRIGGER_NODE_ALLOCATION::manual_input_changed(int n)
{
    m_tx_manager->trigger_manual_input_changed(n);
}

/*
 * Reads the data-node counts from the manager and hands a manual count back to it, keeping none
 * here.
 */
#include "nodes/karv_data_node_allocation.h"

#include "core/karv_tx_manager.h"

int KARV_DATA_NODE_ALLOCATION::get_nodes_allocated()
{
    return m_tx_manager->get_data_nodes_allocated(-1);
}

int KARV_DATA_NODE_ALLOCATION::get_nodes_used()
{
    return m_tx_manager->get_data_nodes_used(-1);
}

void KARV_DATA_NODE_ALLOCATION::manual_input_changed(int n)
{
    m_tx_manager->data_manual_input_changed(n);
}

/*
 * Passes the storage qualifier node counts and manual entries straight through to KARV_TX_MANAGER,
 * so no count is held here that could go stale.
 */
#include "nodes/karv_storage_qualifier_node_allocation.h"

#include "core/karv_tx_manager.h"

int KARV_STORAGE_QUALIFIER_NODE_ALLOCATION::get_nodes_allocated()
{
    return m_tx_manager->get_storage_qualifier_nodes_allocated(-1);
}

int KARV_STORAGE_QUALIFIER_NODE_ALLOCATION::get_nodes_used()
{
    return m_tx_manager->get_storage_qualifier_nodes_used(-1);
}

void KARV_STORAGE_QUALIFIER_NODE_ALLOCATION::manual_input_changed(int n)
{
    m_tx_manager->storage_qualifier_manual_input_changed(n);
}

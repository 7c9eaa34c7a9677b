// Pending: operations of the node lists, trigger conditions, plug-in tables and the grid
// that opening and saving a document call. Until those exist a trigger has no nodes, so
// nothing is in use, allocated or incrementally routed, and there is nothing to check,
// reopen or scroll.
#include "karv_tx_manager.h"

bool KARV_TX_MANAGER::check_nodes_allocated(int)
{
    return true;
}

bool KARV_TX_MANAGER::open_plugin_mnemonic_tables()
{
    return true;
}

int KARV_TX_MANAGER::get_data_nodes_used(int)
{
    return 0;
}

int KARV_TX_MANAGER::get_trigger_nodes_used(int)
{
    return 0;
}

int KARV_TX_MANAGER::get_data_nodes_allocated(int)
{
    return 0;
}

int KARV_TX_MANAGER::get_trigger_nodes_allocated(int)
{
    return 0;
}

void KARV_TX_MANAGER::save_scroll_position()
{
}

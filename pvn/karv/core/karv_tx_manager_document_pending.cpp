// Pending: operations of the plug-in tables and the grid that opening and saving a
// document call. Until those exist there is nothing to reopen or scroll.
#include "core/karv_tx_manager.h"

bool KARV_TX_MANAGER::open_plugin_mnemonic_tables()
{
    return true;
}



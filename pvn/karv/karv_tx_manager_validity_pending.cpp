// Pending: the node-validity and partition checks and the acquisition settings that
// insertion calls; the least their callers rely on until the real code replaces them.
#include "karv_tx_manager.h"

bool KARV_TX_MANAGER::check_node_partition(const QString&, int)
{
    return false;
}
void KARV_TX_MANAGER::show_untappable_msg(const char*) {}
void KARV_TX_MANAGER::show_pre_synthesis_invalid_partition_msg(const char*, MOXN_PARTITION*) {}
void KARV_TX_MANAGER::show_post_fitting_invalid_partition_msg(const char*, MOXN_PARTITION*) {}
int KARV_TX_MANAGER::get_storage_qualifier_nodes_allocated(int)
{
    return 0;
}
int KARV_TX_MANAGER::get_storage_qualifier_nodes_used(int)
{
    return 0;
}
bool KARV_TX_MANAGER::is_clock_post_fitting()
{
    return false;
}
// Signal sets have no clock yet.
bool KARV_TX_MANAGER::clear_clock_named(const QString&)
{
    return false;
}

// Pending: the acquisition settings keep no storage-qualifier switch, flow control or
// segmented acquisition yet, so the storage qualifier is on, the flow sequential and no
// level the segmented-acquisition one.
#include "karv_tx_manager_trigger_pending.h"

bool karv_is_storage_qualifier_disabled(WEND_TX_TRIGGER*)
{
    return false;
}

bool karv_is_sequential_mode(KARV_TX_MANAGER*)
{
    return true;
}

bool karv_is_segmented_acquisition_trigger(KARV_TX_MANAGER*, int)
{
    return false;
}

// Placeholders until the node rows of a trigger exist: with no rows nothing is in use.
#include "wend_tx_trigger.h"

int WEND_TX_TRIGGER::get_data_nodes_used() const
{
    return 0;
}

int WEND_TX_TRIGGER::get_trigger_nodes_used() const
{
    return 0;
}

int WEND_TX_TRIGGER::get_storage_qualifier_nodes_used() const
{
    return 0;
}

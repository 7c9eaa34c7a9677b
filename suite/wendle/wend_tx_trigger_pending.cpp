// Placeholders until the node lists of a trigger exist: with no nodes there is nothing
// to bring in line.
#include "wend_tx_trigger.h"

void WEND_TX_TRIGGER::sync_upon_capture_type_change()
{
}

void WEND_TX_TRIGGER::refresh_after_node_edit()
{
}

// The validity verdict of a row, written by the editor's validity check.
#include "wend_tx_signal_nodes.h"

bool WEND_TX_SIGNAL_NODES::is_node_invalid(int row) const
{
    return valid(row) && row_at(row).invalid;
}

void WEND_TX_SIGNAL_NODES::set_node_invalid(int row, bool invalid)
{
    if (valid(row))
        m_rows->set_invalid(row, invalid);
}

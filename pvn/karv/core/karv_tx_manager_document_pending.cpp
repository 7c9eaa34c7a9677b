// Pending: operations of the grid that saving a document calls. Until it exists there is
// nothing to scroll.
#include "core/karv_tx_manager.h"

void KARV_TX_MANAGER::save_scroll_position()
{
}

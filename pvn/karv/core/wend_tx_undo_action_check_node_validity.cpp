/*
 * Undo and redo both run the manager's node validity check; the step records no state.
 */
#include "core/wend_tx_undo_action_check_node_validity.h"

#include "core/karv_tx_manager.h"

WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY::WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY(KARV_TX_MANAGER* manager)
    : m_manager(manager)
{
}

WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY::~WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY() = default;

bool WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY::undo()
{
    if (m_manager) {
        m_manager->check_node_validity(-1);
    }
    // With a null manager the skipped check still counts as success.
    return true;
}

bool WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY::redo()
{
    return undo();
}

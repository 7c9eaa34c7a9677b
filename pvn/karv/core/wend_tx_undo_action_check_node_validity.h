// Undo step that re-checks node validity whichever way its action is replayed.
#pragma once

#include "wend_tx_undo_action_atomic.h"

class KARV_TX_MANAGER;

class WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY : public WEND_TX_UNDO_ACTION_ATOMIC {
public:
    // manager: not owned; may be null (then the step does nothing).
    explicit WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY(KARV_TX_MANAGER* manager);
    ~WEND_TX_UNDO_ACTION_CHECK_NODE_VALIDITY() override;

    bool undo() override;
    bool redo() override;

private:
    KARV_TX_MANAGER* m_manager;
};

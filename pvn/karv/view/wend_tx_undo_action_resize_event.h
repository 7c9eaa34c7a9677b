// Undo step that re-runs the node grid's resize handling whichever way its action is
// replayed, so the grid's columns follow rows that the replay added or removed.
#pragma once

#include "wend_tx_undo_action_atomic.h"

class KARV_VIEW;

class WEND_TX_UNDO_ACTION_RESIZE_EVENT : public WEND_TX_UNDO_ACTION_ATOMIC {
public:
    // view: not owned; may be null (then the step does nothing).
    explicit WEND_TX_UNDO_ACTION_RESIZE_EVENT(KARV_VIEW* view);
    ~WEND_TX_UNDO_ACTION_RESIZE_EVENT() override;

    bool undo() override;
    bool redo() override;

private:
    KARV_VIEW* m_view;
};

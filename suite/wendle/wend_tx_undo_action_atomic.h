#pragma once

// One replayable piece of an undo step. The instance that receives it owns it.
// undo and redo answer whether the replay succeeded.
class WEND_TX_UNDO_ACTION_ATOMIC
{
public:
    WEND_TX_UNDO_ACTION_ATOMIC();
    virtual ~WEND_TX_UNDO_ACTION_ATOMIC();
    virtual bool undo() = 0;
    virtual bool redo() = 0;

    WEND_TX_UNDO_ACTION_ATOMIC(const WEND_TX_UNDO_ACTION_ATOMIC&) = delete;
    WEND_TX_UNDO_ACTION_ATOMIC& operator=(const WEND_TX_UNDO_ACTION_ATOMIC&) = delete;
};

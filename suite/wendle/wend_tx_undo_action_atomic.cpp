/*
 * Defines the defaulted constructor and virtual destructor of the replayable piece.
 */
#include "wend_tx_undo_action_atomic.h"

WEND_TX_UNDO_ACTION_ATOMIC::WEND_TX_UNDO_ACTION_ATOMIC() = default;
WEND_TX_UNDO_ACTION_ATOMIC::~WEND_TX_UNDO_ACTION_ATOMIC() = default;

// A log a Run or Read Data was given, what the instance showed before, and where the
// modified mark stood: one that ends without a capture takes all of it back.
#pragma once

#include <cstdint>

#include "wend_tx_session.h"

class WEND_DATA_LOG;

struct KARV_RUN_LOG {
    int instance = -1;
    WEND_DATA_LOG* log = nullptr;
    WEND_DATA_LOG* previous = nullptr;
    // Whether the previous log was chosen, rather than shown as the newest: a save writes only
    // a chosen one.
    bool previous_chosen = false;
    // Before the log was made, and the change count right after.
    WEND_TX_SESSION::MODIFIED_MARK mark_before;
    uint64_t changes_after = 0;
};

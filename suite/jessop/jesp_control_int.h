#pragma once

// Callbacks of an acquisition command: the simulated device reports its progress through
// post_state on the command's worker thread.

#include <string>

class WEND_DATA_LOG;

class JESP_CONTROL_INT
{
public:
    virtual ~JESP_CONTROL_INT() = default;
    // Called when the device raises its node interrupt; nothing to do by default.
    virtual void node_interrupt_handler() {}
};

class JESP_CONTROL_ELA_INT : public JESP_CONTROL_INT
{
public:
    // Status codes of post_state (the odd codes 3 to 13 are those of a power-up trigger).
    enum STATUS
    {
        STARTED = 0,
        WAITING_FOR_TRIGGER = 1,
        TRIGGER_LEVEL = 2,
        PRE_TRIGGER = 4,
        POST_TRIGGER = 6,
        OFFLOADING = 8,
        DATA_READY = 10,
        NOT_RUNNING = 12,
        WAITING_FOR_CLOCK = 14,
        JTAG_BUSY = 15,
        ERROR = 17
    };
    // code: one of the statuses; value: the trigger level reached (1 + level), -(state + 1)
    // for a state-based flow, or the error number 1 .. 8; log: the filled log with code 10
    // (or 11), else the command's log. After NOT_RUNNING (13) or ERROR nothing more is posted.
    virtual void post_state(int code, int value, WEND_DATA_LOG* log) = 0;
    // Why the device refused the settings, told on the worker thread just before the error
    // status (17, value 7) that ends the run; nothing to do by default.
    virtual void post_reason(const std::string& reason) { (void)reason; }
    // The line of the instance's own state flow that the reason names (1-based over the whole
    // flow text), told just before post_reason when it names one; nothing to do by default.
    virtual void post_flow_line(int line) { (void)line; }
};

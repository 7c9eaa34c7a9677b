// Enumerations shared by the editor's classes.
#pragma once

typedef unsigned int UINT;

// Bits of the hint that travels with KARV_TX_MANAGER::updated. Low bits name the panes
// that must react, the acquisition bits carry one status, high bits say what changed.
enum KARV_UPDATE_HINT : unsigned int {
    KARV_HINT_VIEW = 0x1,                // node grid, state-flow editor, diagram, flags/counters
    KARV_HINT_HIERARCHY = 0x2,           // hierarchy pane
    KARV_HINT_CONFIG = 0x4,              // acquisition configuration panel
    KARV_HINT_DATA_LOG = 0x8,            // data log pane
    KARV_HINT_INSTANCE = 0x10,           // instance manager pane
    KARV_HINT_JTAG = 0x20,               // JTAG chain pane
    KARV_HINT_LAYOUT = 0x40,             // pane and tab layout
    KARV_HINT_ADVANCED_TRIGGER = 0x100,  // advanced trigger canvas
    KARV_HINT_ADVANCED_MODIFIED = 0x400, // an advanced level or the node validity changed
    KARV_HINT_WAITING_FOR_JTAG = 0x800,

    // Acquisition status, at most one of them set.
    KARV_HINT_ACQ_TRIGGER_PROGRESS_START = 0x2000,
    KARV_HINT_ACQ_PRE_TRIGGER = 0x4000,
    KARV_HINT_ACQ_TRIGGER_PROGRESS = 0x8000,
    KARV_HINT_ACQ_POST_TRIGGER = 0x10000,
    KARV_HINT_ACQ_OFFLOADING = 0x20000,
    KARV_HINT_ACQ_NOT_RUNNING = 0x40000,
    KARV_HINT_ACQ_ERROR = 0x80000,
    KARV_HINT_ACQ_WAITING_FOR_CLOCK = 0x200000,
    KARV_HINT_ACQ_DATA_READY = 0x400000,
    KARV_HINT_ACQ_STARTED = 0x800000,
    KARV_HINT_ACQ_JTAG_BUSY = 0x1000000,
    KARV_HINT_ACQ_POWER_UP = 0x2000000,  // the status belongs to the power-up trigger

    KARV_HINT_UNLOCKED = 0x4000000,
    KARV_HINT_LOCKED = 0x8000000,
    KARV_HINT_RESET = 0x10000000,
    KARV_HINT_CONTENT = 0x20000000,
    KARV_HINT_POSITIONS = 0x40000000,
    KARV_HINT_MODIFIED = 0x80000000,
};

// The acquisition status bits of a hint (what an instance's status word keeps).
const int KARV_ACQ_STATUS_MASK = 0x1ffe000;

// First argument of end_action: whether the closed edit can change the compiled design.
enum KARV_CHECK_COMPILATION_STATUS : int {
    KARV_CHECK_COMPILATION_NONE = 0,
    KARV_CHECK_COMPILATION_ALWAYS = 1,
    KARV_CHECK_COMPILATION_POWER_UP = 2,
};

enum KARV_LOCK_MODE : int {
    KARV_LOCK_MODE_ALL = 0,          // "Allow all changes"
    KARV_LOCK_MODE_INCREMENTAL = 1,  // "Allow incremental route changes only"
    KARV_LOCK_MODE_TRIGGER = 2,      // "Allow trigger condition changes only"
};

// Which kind of node a name given to a setter stands for.
enum KARV_IS_POST_FITTING_TYPE : int {
    KARV_IS_POST_FITTING = 0,
    KARV_IS_PRE_SYNTHESIS = 1,
    KARV_IS_POST_FITTING_KEEP = 2,  // keep the kind stored with the node
};

// Rows an instance's trigger holds at most, group rows counted.
constexpr int KARV_MAX_NODES = 4096;

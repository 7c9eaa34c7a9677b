#pragma once

#include <string>
#include <tuple>

// Memory type of an instance's sample buffer.
enum WEND_QUENNEL_RAM_TYPE : int {
    WEND_QUENNEL_RAM_AUTO = 0,
    WEND_QUENNEL_RAM_KESTO = 1,
    WEND_QUENNEL_RAM_SIVRA = 2,
    WEND_QUENNEL_RAM_GROPO = 3,
};

// Where the trigger sample sits in the captured window.
enum WEND_DATA_TRIGGER_POSITION : int {
    WEND_TRIGGER_POSITION_PRE = 0,
    WEND_TRIGGER_POSITION_CENTER = 1,
    WEND_TRIGGER_POSITION_POST = 2,
    WEND_TRIGGER_POSITION_CONTINUOUS = 3,
};

// Storage-qualifier types 0 to 5.
enum WEND_DATA_STORAGE_QUALIFIER_TYPE : int {
    WEND_SQ_CONTINUOUS = 0,
    WEND_SQ_CONDITIONAL = 1,
    WEND_SQ_START_STOP = 2,
    WEND_SQ_TRANSITIONAL = 3,
    WEND_SQ_STATE_BASED = 4,
    WEND_SQ_INPUT_PORT = 5,
};
constexpr int WEND_SQ_LAST = WEND_SQ_INPUT_PORT;

// Acquisition settings of a signal set beyond its depth and memory type. The editable
// layer and the reader keep them within the same limits.
struct WEND_DATA_SIGNAL_SET_ACQUISITION
{
    // The clock node; empty while none is set.
    std::string clock;
    bool clock_post_fitting = false;
    // Result of the last node-validity check, kept with the document.
    bool clock_invalid = false;
    int pipeline_level = 0;
    // Manual node allocations, 0 meaning Auto.
    int data_nodes_allocated = 0;
    int trigger_nodes_allocated = 0;
    int storage_qualifier_nodes_allocated = 0;
};

// Acquisition settings of a trigger beyond its segment size, storage-qualifier type and
// discontinuity recording.
struct WEND_DATA_TRIGGER_ACQUISITION
{
    bool segmented = false;
    std::string storage_qualifier_input_port;
    bool storage_qualifier_input_port_post_fitting = false;
    bool storage_qualifier_input_port_invalid = false;
    bool storage_qualifier_disabled = false;
    bool state_based_flow = false;
    int trigger_position = WEND_TRIGGER_POSITION_PRE;

    // Every field, so that a comparison sees a field added here.
    auto tie() const
    {
        return std::tie(segmented, storage_qualifier_input_port, storage_qualifier_input_port_post_fitting,
                        storage_qualifier_input_port_invalid, storage_qualifier_disabled, state_based_flow,
                        trigger_position);
    }
    bool operator==(const WEND_DATA_TRIGGER_ACQUISITION& o) const { return tie() == o.tie(); }
    bool operator!=(const WEND_DATA_TRIGGER_ACQUISITION& o) const { return !(*this == o); }
};

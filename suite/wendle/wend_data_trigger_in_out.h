#pragma once

#include <string>

// Where a trigger comes from, or goes to: a pin, a tapped node, another analyzer instance,
// or the processor subsystem's trigger output, trigger input or event.
enum WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE : int {
    WEND_TRIGGER_IO_PIN = 0,
    WEND_TRIGGER_IO_NODE = 1,
    WEND_TRIGGER_IO_INSTANCE = 2,
    WEND_TRIGGER_IO_VSK_TRIGGER_OUT = 3,
    WEND_TRIGGER_IO_VSK_TRIGGER_IN = 4,
    WEND_TRIGGER_IO_VSK_EVENT = 5,
    // Answered when there is no trigger to ask.
    WEND_TRIGGER_IO_NONE = 6,
};
constexpr int WEND_TRIGGER_IO_KINDS = 6;

// Trigger-in settings of one trigger.
struct WEND_DATA_TRIGGER_IN
{
    bool enabled = false;
    int source = WEND_TRIGGER_IO_PIN;
    std::string pin_name;
    std::string node_name;
    bool node_post_fitting = false;
    bool node_valid = true;
    std::string instance_name;
    int condition = 8;  // "Don't Care"

    bool operator==(const WEND_DATA_TRIGGER_IN& o) const
    {
        return enabled == o.enabled && source == o.source && pin_name == o.pin_name && node_name == o.node_name &&
               node_post_fitting == o.node_post_fitting && node_valid == o.node_valid &&
               instance_name == o.instance_name && condition == o.condition;
    }
    bool operator!=(const WEND_DATA_TRIGGER_IN& o) const { return !(*this == o); }
};

// Trigger-out settings of one trigger; several destinations can be selected at once.
struct WEND_DATA_TRIGGER_OUT
{
    bool enabled = false;
    bool selected[WEND_TRIGGER_IO_KINDS] = {};
    std::string pin_name;
    std::string instance_name;
    int vsk_event_index = 0;
    int condition = 1;  // "Active High"

    bool operator==(const WEND_DATA_TRIGGER_OUT& o) const
    {
        for (int k = 0; k < WEND_TRIGGER_IO_KINDS; ++k)
            if (selected[k] != o.selected[k])
                return false;
        return enabled == o.enabled && pin_name == o.pin_name && instance_name == o.instance_name &&
               vsk_event_index == o.vsk_event_index && condition == o.condition;
    }
    bool operator!=(const WEND_DATA_TRIGGER_OUT& o) const { return !(*this == o); }
};

#pragma once

#include "wend_data_trigger_in_out.h"

class WEND_DATA_TRIGGER;
class WEND_TX_TRIGGER;

// The trigger-in settings of one editable trigger. Setters answer whether the value
// changed; a change inside an action is undoable.
class WEND_TX_TRIGGER_IN_INTERFACE
{
public:
    explicit WEND_TX_TRIGGER_IN_INTERFACE(WEND_TX_TRIGGER* trigger) : m_trigger(trigger) {}

    bool is_enabled() const;
    bool set_enabled(bool enabled);
    // WEND_DATA_TRIGGER_IN_OUT_SOURCE_TYPE 0 to 3; others are refused.
    int get_source() const;
    bool set_source(int source);
    const char* get_pin_name() const;
    bool set_pin_name(const char* name);
    const char* get_node_name() const;
    bool set_node_name(const char* name);
    bool is_node_post_fitting() const;
    bool set_node_post_fitting(bool post_fitting);
    bool is_node_valid() const;
    bool set_node_valid(bool valid);
    const char* get_instance_name() const;
    bool set_instance_name(const char* name);
    // WEND_DATA_TRIGGER_CONDITION 0 to 23; others are refused.
    int get_condition() const;
    bool set_condition(int condition);

private:
    const WEND_DATA_TRIGGER_IN& data() const;
    template <class VALUE>
    bool change(VALUE WEND_DATA_TRIGGER_IN::*field, const VALUE& now);

    WEND_TX_TRIGGER* m_trigger;
};

#pragma once

#include "wend_data_trigger_in_out.h"

#include <string>

class WEND_TX_TRIGGER;

// The trigger-out settings of one editable trigger. Setters answer whether the value
// changed; a change inside an action is undoable.
class WEND_TX_TRIGGER_OUT_INTERFACE
{
public:
    explicit WEND_TX_TRIGGER_OUT_INTERFACE(WEND_TX_TRIGGER* trigger) : m_trigger(trigger) {}

    bool is_enabled() const;
    bool set_enabled(bool enabled);
    // Destination kinds 0 (pin), 2 (instance), 4 (VSK trigger in) and 5 (VSK event);
    // another kind is never selected and cannot be.
    bool is_destination_selected(int kind) const;
    bool set_destination_selected(int kind, bool selected);
    const char* get_pin_name() const;
    bool set_pin_name(const char* name);
    const char* get_instance_name() const;
    bool set_instance_name(const char* name);
    // Names the instance the trigger goes to; empty while none is named.
    std::string get_instance_tooltip() const;
    // Not negative.
    int get_vsk_event_index() const;
    bool set_vsk_event_index(int index);
    // WEND_DATA_TRIGGER_CONDITION 0 to 23; others are refused.
    int get_condition() const;
    bool set_condition(int condition);

private:
    const WEND_DATA_TRIGGER_OUT& data() const;
    template <class VALUE>
    bool change(VALUE WEND_DATA_TRIGGER_OUT::*field, const VALUE& now);

    WEND_TX_TRIGGER* m_trigger;
};

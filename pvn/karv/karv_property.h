// The parameter set of an advanced-trigger object: integer and text parameters, each held
// for the normal and the power-up trigger.
#pragma once

class KARV_PROPERTY {
public:
    static constexpr int INT_PARAMETER_COUNT = 24;
    static constexpr int TEXT_PARAMETER_COUNT = 8;
    // Int parameter 6: the object's kind (1 "Condition for Incrementally Routed Nodes").
    static constexpr int TYPE_PARAMETER = 6;

    // The value of the active value set; 0 for an index out of range.
    int get_parameter(int index) const;
    void set_parameter(int index, int value);
    // Which value set is active.
    bool is_power_up() const { return m_power_up; }
    void set_power_up(bool power_up) { m_power_up = power_up; }

private:
    int m_int_parameters[2][INT_PARAMETER_COUNT] = {};
    bool m_power_up = false;
};

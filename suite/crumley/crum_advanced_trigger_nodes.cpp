/*
 * Builds the trigger nodes: each constructor passes the base a bit width and stores its own
 * settings, which the classes expose through getters but no setters. A base width of 1 marks a
 * node with a one-bit result. Width 0 means the width is still open, and the parser fills it in
 * once the operands or the consumer decide it.
 */
#include "crum_advanced_trigger_nodes.h"

CRUM_ADVANCED_TRIGGER_INPUT_NODE::CRUM_ADVANCED_TRIGGER_INPUT_NODE(const std::string& name)
    : CRUM_ADVANCED_TRIGGER_BASE(1)
{
    set_name(name);
}

// Takes the sign from the value itself, so a caller holding an unsigned value from 2^63 up needs
// the three-argument form.
CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT::CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT(long long value, int width)
    : CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT(value, width, value < 0)
{
}

// The flag is kept only when value is below 0, so a node marked negative always holds a negative
// number, and a literal -0 counts as unsigned.
CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT::CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT(long long value, int width, bool negative)
    : CRUM_ADVANCED_TRIGGER_BASE(width), m_value(value), m_negative(negative && value < 0)
{
}

std::string CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT::get_value_text() const
{
    // The same bits give two texts: value -1 prints as -1 when marked negative, otherwise as
    // 18446744073709551615.
    return m_negative ? std::to_string(m_value) : std::to_string(static_cast<unsigned long long>(m_value));
}

CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT::CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT(
    CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION operation, bool signed_mode)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_operation(operation), m_signed_mode(signed_mode)
{
}

CRUM_ADVANCED_TRIGGER_LOGICAL::CRUM_ADVANCED_TRIGGER_LOGICAL(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_operation(operation)
{
}

// Width 0 leaves the result open, because it has to equal the operands' width.
CRUM_ADVANCED_TRIGGER_BITWISE::CRUM_ADVANCED_TRIGGER_BITWISE(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
    : CRUM_ADVANCED_TRIGGER_BASE(0), m_operation(operation)
{
}

CRUM_ADVANCED_TRIGGER_UNARY::CRUM_ADVANCED_TRIGGER_UNARY(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_operation(operation)
{
}

// The width is open here as well; it follows the shifted operand, not the amount.
CRUM_ADVANCED_TRIGGER_SHIFT::CRUM_ADVANCED_TRIGGER_SHIFT(CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION operation, int amount,
                                                         bool right)
    : CRUM_ADVANCED_TRIGGER_BASE(0), m_operation(operation), m_amount(amount), m_right(right)
{
}

CRUM_ADVANCED_TRIGGER_EVENT_COUNTER::CRUM_ADVANCED_TRIGGER_EVENT_COUNTER(CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE mode,
                                                                         bool hold, int counter_width,
                                                                         int counter_value)
    : CRUM_ADVANCED_TRIGGER_BASE(1),
      m_mode(mode),
      m_hold(hold),
      m_counter_width(counter_width),
      m_counter_value(counter_value)
{
}

CRUM_ADVANCED_TRIGGER_MBPM::CRUM_ADVANCED_TRIGGER_MBPM(const std::string& pattern)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_pattern(pattern)
{
}

CRUM_ADVANCED_TRIGGER_IMBPM::CRUM_ADVANCED_TRIGGER_IMBPM(const std::string& pattern,
                                                         const std::vector<std::string>& node_names)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_pattern(pattern), m_node_names(node_names)
{
}

const char* CRUM_ADVANCED_TRIGGER_IMBPM::get_node_name(int index) const
{
    // The check must come before the cast, since a negative index would turn into a huge size_t.
    // The returned pointer refers to the node's own string and lives no longer than the node.
    if (index < 0 || index >= get_node_count()) {
        return nullptr;
    }
    return m_node_names[static_cast<size_t>(index)].c_str();
}

CRUM_ADVANCED_TRIGGER_CUSTOM_HDL::CRUM_ADVANCED_TRIGGER_CUSTOM_HDL(const std::string& module_name,
                                                                   const std::string& bitstream)
    : CRUM_ADVANCED_TRIGGER_BASE(1), m_module_name(module_name), m_bitstream(bitstream)
{
}

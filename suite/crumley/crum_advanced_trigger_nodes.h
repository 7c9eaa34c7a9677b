// The node classes the trigger editor rebuilds objects from: output, inputs (node, bus,
// constant and variable values), comparisons, logical, bitwise, unary and shift operators,
// the event counter, the two pattern matches and the custom trigger HDL.
#pragma once

#include <string>
#include <vector>

#include "crum_advanced_trigger_base.h"

// The root: the single bit that fires the trigger level.
class CRUM_ADVANCED_TRIGGER_OUTPUT : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_OUTPUT() : CRUM_ADVANCED_TRIGGER_BASE(1) {}
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_OUTPUT; }
};

// One tapped signal of the design, named by its node name.
class CRUM_ADVANCED_TRIGGER_INPUT_NODE : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    explicit CRUM_ADVANCED_TRIGGER_INPUT_NODE(const std::string& name);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_INPUT_NODE; }
};

// Bits gathered into a bus; input 0 is the least significant.
class CRUM_ADVANCED_TRIGGER_INPUT_BUS : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_INPUT_BUS() : CRUM_ADVANCED_TRIGGER_BASE(0) {}
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_INPUT_BUS; }
};

// A value fixed when the design is compiled; 64 bits, of which width count. Values from
// 2^63 up share their bits with negative ones, so the node keeps whether a sign was written.
class CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    // Negative when value is below 0.
    CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT(long long value, int width);
    // negative false: the bits are an unsigned value (from 2^63 up when value is below 0).
    CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT(long long value, int width, bool negative);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_INPUT_CONSTANT; }
    long long get_value() const { return m_value; }
    bool is_negative() const { return m_negative; }
    // The value as written: signed when negative, otherwise unsigned.
    std::string get_value_text() const;

private:
    long long m_value;
    bool m_negative;
};

// A value that can be changed while the analyzer runs.
class CRUM_ADVANCED_TRIGGER_INPUT_VARIABLE : public CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT {
public:
    using CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT::CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT;
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_INPUT_VARIABLE; }
};

// Input 0 compared with input 1; one bit.
class CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT(CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION operation, bool signed_mode);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_COMPARE_CONSTANT; }
    CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION get_operation() const { return m_operation; }
    bool get_signed_mode() const { return m_signed_mode; }

private:
    CRUM_ADVANCED_TRIGGER_COMPARE_OPERATION m_operation;
    bool m_signed_mode;
};

// A comparison whose operation can be changed while the analyzer runs.
class CRUM_ADVANCED_TRIGGER_COMPARE_VARIABLE : public CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT {
public:
    using CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT::CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT;
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_COMPARE_VARIABLE; }
};

// And, or, xor over single bits, or not of one.
class CRUM_ADVANCED_TRIGGER_LOGICAL : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    explicit CRUM_ADVANCED_TRIGGER_LOGICAL(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_LOGICAL; }
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION get_operation() const { return m_operation; }

private:
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION m_operation;
};

// The same operations bit by bit over buses of one width.
class CRUM_ADVANCED_TRIGGER_BITWISE : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    explicit CRUM_ADVANCED_TRIGGER_BITWISE(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_BITWISE; }
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION get_operation() const { return m_operation; }

private:
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION m_operation;
};

// Reduction of one bus to a single bit.
class CRUM_ADVANCED_TRIGGER_UNARY : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    explicit CRUM_ADVANCED_TRIGGER_UNARY(CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION operation);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_UNARY; }
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION get_operation() const { return m_operation; }

private:
    CRUM_ADVANCED_TRIGGER_LOGICAL_OPERATION m_operation;
};

class CRUM_ADVANCED_TRIGGER_SHIFT : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_SHIFT(CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION operation, int amount, bool right);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_SHIFT; }
    CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION get_operation() const { return m_operation; }
    int get_shift_amount() const { return m_amount; }
    bool get_shift_direction() const { return m_right; }  // true: right

private:
    CRUM_ADVANCED_TRIGGER_SHIFT_OPERATION m_operation;
    int m_amount;
    bool m_right;
};

// Counts the cycles its one input is high, up to counter_value; one bit.
class CRUM_ADVANCED_TRIGGER_EVENT_COUNTER : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER(CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE mode, bool hold, int counter_width,
                                        int counter_value);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_EVENT_COUNTER; }
    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE get_mode() const { return m_mode; }
    bool get_hold_status() const { return m_hold; }
    int get_counter_width() const { return m_counter_width; }
    int get_counter_value() const { return m_counter_value; }

private:
    CRUM_ADVANCED_TRIGGER_EVENT_COUNTER_MODE m_mode;
    bool m_hold;
    int m_counter_width;
    int m_counter_value;
};

// Edge and level pattern over the bits of its one bus input, most significant first.
class CRUM_ADVANCED_TRIGGER_MBPM : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    explicit CRUM_ADVANCED_TRIGGER_MBPM(const std::string& pattern);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_MBPM; }
    const char* get_pattern() const { return m_pattern.c_str(); }

private:
    std::string m_pattern;
};

// A pattern over incrementally routed nodes, kept by name: one condition character per
// node. It has no inputs.
class CRUM_ADVANCED_TRIGGER_IMBPM : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_IMBPM(const std::string& pattern, const std::vector<std::string>& node_names);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_IMBPM; }
    const char* get_pattern() const { return m_pattern.c_str(); }
    int get_node_count() const { return static_cast<int>(m_node_names.size()); }
    // Null outside 0..count - 1.
    const char* get_node_name(int index) const;

private:
    std::string m_pattern;
    std::vector<std::string> m_node_names;
};

// A user's HDL module over one bus input, configured by a bitstream of 0 and 1.
class CRUM_ADVANCED_TRIGGER_CUSTOM_HDL : public CRUM_ADVANCED_TRIGGER_BASE {
public:
    CRUM_ADVANCED_TRIGGER_CUSTOM_HDL(const std::string& module_name, const std::string& bitstream);
    CRUM_ADVANCED_TRIGGER_BASE* accept(CRUM_ADVANCED_TRIGGER_VISITOR* visitor) override;
    CRUM_ADVANCED_TRIGGER_NODE_KIND get_node_kind() const override { return CRUM_NODE_KIND_CUSTOM_HDL; }
    const char* get_module_name() const { return m_module_name.c_str(); }
    const char* get_bitstream() const { return m_bitstream.c_str(); }

private:
    std::string m_module_name;
    std::string m_bitstream;
};

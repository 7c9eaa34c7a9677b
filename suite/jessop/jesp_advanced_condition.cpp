// The device's reading of an advanced trigger level: the level's expression, read with the
// compiler's parser, turned into a flat list of operations that is run once per sample.
#include "jesp_condition.h"

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_nodes.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

using SOURCE = JESP_DEVICE_MODEL::SOURCE;

// Values are held in 64 bits; a wider bus is refused rather than cut.
constexpr int MAX_WIDTH = 64;
// Data delays are kept in a ring per node; one past the trigger search is never needed.
constexpr int MAX_DELAY = 1 << 20;

uint64_t mask_of(int width)
{
    return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
}

int64_t sign_extended(uint64_t value, int width)
{
    if (width >= 64)
        return static_cast<int64_t>(value);
    const uint64_t top = uint64_t(1) << (width - 1);
    return static_cast<int64_t>((value ^ top) - top);
}

// Bits of a pattern that a sample must meet: one mask per kind of character.
struct PATTERN
{
    uint64_t high = 0, low = 0, rising = 0, falling = 0, either = 0;

    // bit gives the pattern position's bit; false when a character is none of 1 0 H L R F E X.
    bool add(char c, int bit)
    {
        const uint64_t b = uint64_t(1) << bit;
        switch (c) {
        case '1': case 'H': case 'h': high |= b; return true;
        case '0': case 'L': case 'l': low |= b; return true;
        case 'R': case 'r': rising |= b; return true;
        case 'F': case 'f': falling |= b; return true;
        case 'E': case 'e': either |= b; return true;
        case 'X': case 'x': return true;
        default: return false;
        }
    }
    bool met(uint64_t now, uint64_t before) const
    {
        return (now & high) == high && (~now & low) == low && (now & ~before & rising) == rising &&
               (~now & before & falling) == falling && ((now ^ before) & either) == either;
    }
    // Whether the pattern answers the same at every sample when the bits in known never change
    // (they hold value there); the answer in *result.
    bool decided(uint64_t known, uint64_t value, bool* result) const
    {
        const uint64_t edges = rising | falling | either;
        *result = false;
        if ((edges & known) != 0 || (high & known & ~value) != 0 || (low & known & value) != 0)
            return true;
        *result = ((high | low | edges) & ~known) == 0;
        return *result;
    }
};

struct OPERATION
{
    enum KIND { NODE, BUS, CONSTANT, COMPARE, LOGICAL, BITWISE, REDUCTION, SHIFT, COUNTER, MATCH, NODE_MATCH, OUTPUT };
    KIND kind = CONSTANT;
    int width = 1;
    uint64_t mask = 1;
    std::vector<int> inputs;
    int operation = 0;
    bool is_signed = false;
    uint64_t constant = 0;
    // NODE: the tapped bit and how many samples late it is read.
    SOURCE source;
    int delay = 0;
    std::vector<uint8_t> ring;
    // SHIFT
    int amount = 0;
    bool right = false;
    // COUNTER
    int mode = 0;
    bool hold = false;
    int64_t target = 1;
    int64_t count = 0;
    bool reached = false;
    // MATCH, NODE_MATCH
    PATTERN pattern;
    std::vector<SOURCE> sources;
    // Value at this sample and at the one before.
    uint64_t value = 0, previous = 0;
    // Bits that hold the same value (in value) at every sample, whatever the design does.
    uint64_t known = 0;
};

const OPERATION& input_of(const std::vector<OPERATION>& ops, const OPERATION& op, size_t i)
{
    return ops[static_cast<size_t>(op.inputs[i])];
}

uint64_t combine(int operation, uint64_t all, uint64_t any, uint64_t odd, uint64_t ones)
{
    switch (operation) {
    case CRUM_LTYPE_AND: return all;
    case CRUM_LTYPE_NAND: return ~all & ones;
    case CRUM_LTYPE_OR: return any;
    case CRUM_LTYPE_NOR: return ~any & ones;
    case CRUM_LTYPE_XOR: return odd;
    case CRUM_LTYPE_XNOR: return ~odd & ones;
    default: return 0;
    }
}

uint64_t shifted(const OPERATION& op, uint64_t a)
{
    const int w = op.width;
    const int n = op.amount;
    const uint64_t m = op.mask;
    switch (op.operation) {
    case CRUM_STYPE_ROTATE: {
        const int r = n % w;
        if (r == 0)
            return a;
        const int l = op.right ? w - r : r;
        return ((a << l) | (a >> (w - l))) & m;
    }
    case CRUM_STYPE_ARITHMETIC:
        if (op.right) {
            const int k = std::min(n, w - 1);
            return static_cast<uint64_t>(sign_extended(a, w) >> k) & m;
        }
        [[fallthrough]];
    default:
        if (n >= w)
            return 0;
        return (op.right ? a >> n : a << n) & m;
    }
}

// The value of an operation that reads only its inputs' values (no sample, no memory of its own).
uint64_t combinational(const std::vector<OPERATION>& ops, const OPERATION& op)
{
    auto in = [&](size_t i) -> const OPERATION& { return input_of(ops, op, i); };
    switch (op.kind) {
    case OPERATION::BUS: {
        // Input 0 is the least significant.
        uint64_t v = 0;
        int shift = 0;
        for (size_t i = 0; i < op.inputs.size(); ++i) {
            const OPERATION& input = in(i);
            v |= (input.value & input.mask) << shift;
            shift += input.width;
        }
        return v;
    }
    case OPERATION::CONSTANT:
        return op.constant;
    case OPERATION::COMPARE: {
        const uint64_t a = in(0).value, b = in(1).value;
        const int w = op.amount;
        const bool less = op.is_signed ? sign_extended(a, w) < sign_extended(b, w) : a < b;
        switch (op.operation) {
        case CRUM_CTYPE_GREATER_THAN: return !less && a != b;
        case CRUM_CTYPE_GREATER_THAN_OR_EQUAL_TO: return !less;
        case CRUM_CTYPE_LESS_THAN: return less;
        case CRUM_CTYPE_LESS_THAN_OR_EQUAL_TO: return less || a == b;
        case CRUM_CTYPE_EQUAL_TO: return a == b;
        case CRUM_CTYPE_NOT_EQUAL_TO: return a != b;
        case CRUM_CTYPE_TRUE: return 1;
        default: return 0;
        }
    }
    case OPERATION::LOGICAL: {
        if (op.operation == CRUM_LTYPE_NOT)
            return (in(0).value & 1) ^ 1;
        uint64_t all = 1, any = 0, odd = 0;
        for (size_t i = 0; i < op.inputs.size(); ++i) {
            const uint64_t bit = in(i).value & 1;
            all &= bit;
            any |= bit;
            odd ^= bit;
        }
        return combine(op.operation, all, any, odd, 1);
    }
    case OPERATION::BITWISE: {
        if (op.operation == CRUM_LTYPE_NOT)
            return ~in(0).value;
        uint64_t all = ~uint64_t(0), any = 0, odd = 0;
        for (size_t i = 0; i < op.inputs.size(); ++i) {
            const uint64_t v = in(i).value;
            all &= v;
            any |= v;
            odd ^= v;
        }
        return combine(op.operation, all, any, odd, op.mask);
    }
    case OPERATION::REDUCTION: {
        const OPERATION& input = in(0);
        const uint64_t v = input.value & input.mask;
        uint64_t odd = 0;
        for (uint64_t x = v; x != 0; x &= x - 1)
            odd ^= 1;
        return combine(op.operation, v == input.mask ? 1 : 0, v != 0 ? 1 : 0, odd, 1);
    }
    case OPERATION::SHIFT:
        return shifted(op, in(0).value & op.mask);
    case OPERATION::MATCH: {
        const OPERATION& bus = in(0);
        return op.pattern.met(bus.value, bus.previous) ? 1 : 0;
    }
    case OPERATION::OUTPUT:
        return in(0).value & 1;
    default:
        return 0;
    }
}

class BUILDER
{
public:
    BUILDER(const JESP_RESOLVER& resolve) : m_resolve(resolve) {}

    // Index of the node's operation (its inputs come first); -1 with m_error set.
    int add(const CRUM_ADVANCED_TRIGGER_BASE* node)
    {
        OPERATION op;
        std::vector<int> inputs;
        for (int i = 0; i < node->get_input_count(); ++i) {
            const int input = add(node->get_input_connection_at(i));
            if (input < 0)
                return -1;
            inputs.push_back(input);
        }
        op.inputs = inputs;
        int width = node->get_width();
        auto input_width = [&](size_t i) { return i < inputs.size() ? m_ops[static_cast<size_t>(inputs[i])].width : 0; };
        switch (node->get_node_kind()) {
        case CRUM_NODE_KIND_OUTPUT:
            op.kind = OPERATION::OUTPUT;
            width = 1;
            if (inputs.size() != 1)
                return fail("the level's result has no input");
            break;
        case CRUM_NODE_KIND_INPUT_NODE:
            op.kind = OPERATION::NODE;
            width = 1;
            op.source = m_resolve(node->get_name());
            op.delay = node->get_delay();
            if (op.delay < 0 || op.delay > MAX_DELAY)
                return fail("a data delay of " + std::to_string(op.delay) + " samples is beyond the device's " +
                            std::to_string(MAX_DELAY));
            break;
        case CRUM_NODE_KIND_INPUT_BUS:
            op.kind = OPERATION::BUS;
            width = 0;
            for (size_t i = 0; i < inputs.size(); ++i)
                width += input_width(i);
            break;
        case CRUM_NODE_KIND_INPUT_CONSTANT:
        case CRUM_NODE_KIND_INPUT_VARIABLE: {
            // A variable is a constant the analyzer may change between runs: each run reads the
            // session's value anew.
            const auto* literal = static_cast<const CRUM_ADVANCED_TRIGGER_INPUT_CONSTANT*>(node);
            op.kind = OPERATION::CONSTANT;
            if (width == 0)
                width = literal->is_negative() ? 64 : 64 - count_leading_zeros(static_cast<uint64_t>(literal->get_value()));
            op.constant = static_cast<uint64_t>(literal->get_value());
            break;
        }
        case CRUM_NODE_KIND_COMPARE_CONSTANT:
        case CRUM_NODE_KIND_COMPARE_VARIABLE: {
            const auto* compare = static_cast<const CRUM_ADVANCED_TRIGGER_COMPARE_CONSTANT*>(node);
            op.kind = OPERATION::COMPARE;
            op.operation = compare->get_operation();
            op.is_signed = compare->get_signed_mode();
            if (inputs.size() != 2)
                return fail("a comparison takes two inputs");
            // Operands are compared at the wider of their widths.
            op.amount = std::max(input_width(0), input_width(1));
            width = 1;
            break;
        }
        case CRUM_NODE_KIND_LOGICAL:
            op.kind = OPERATION::LOGICAL;
            op.operation = static_cast<const CRUM_ADVANCED_TRIGGER_LOGICAL*>(node)->get_operation();
            width = 1;
            if (inputs.empty())
                return fail("a logical operator has no input");
            break;
        case CRUM_NODE_KIND_BITWISE:
            op.kind = OPERATION::BITWISE;
            op.operation = static_cast<const CRUM_ADVANCED_TRIGGER_BITWISE*>(node)->get_operation();
            if (inputs.empty())
                return fail("a bitwise operator has no input");
            if (width == 0)
                for (size_t i = 0; i < inputs.size(); ++i)
                    width = std::max(width, input_width(i));
            break;
        case CRUM_NODE_KIND_UNARY:
            op.kind = OPERATION::REDUCTION;
            op.operation = static_cast<const CRUM_ADVANCED_TRIGGER_UNARY*>(node)->get_operation();
            if (inputs.size() != 1)
                return fail("a reduction takes one input");
            op.amount = input_width(0);
            width = 1;
            break;
        case CRUM_NODE_KIND_SHIFT: {
            const auto* shift = static_cast<const CRUM_ADVANCED_TRIGGER_SHIFT*>(node);
            op.kind = OPERATION::SHIFT;
            op.operation = shift->get_operation();
            op.amount = shift->get_shift_amount();
            op.right = shift->get_shift_direction();
            if (inputs.size() != 1)
                return fail("a shift takes one input");
            if (width == 0)
                width = input_width(0);
            break;
        }
        case CRUM_NODE_KIND_EVENT_COUNTER: {
            const auto* counter = static_cast<const CRUM_ADVANCED_TRIGGER_EVENT_COUNTER*>(node);
            op.kind = OPERATION::COUNTER;
            op.mode = counter->get_mode();
            op.hold = counter->get_hold_status();
            op.target = std::max(1, counter->get_counter_value());
            width = 1;
            if (inputs.size() != 1)
                return fail("a counter takes one input");
            break;
        }
        case CRUM_NODE_KIND_MBPM: {
            op.kind = OPERATION::MATCH;
            width = 1;
            const char* pattern = static_cast<const CRUM_ADVANCED_TRIGGER_MBPM*>(node)->get_pattern();
            const int bits = input_width(0);
            if (inputs.size() != 1 || static_cast<int>(std::strlen(pattern)) != bits)
                return fail("an edge and level detector's pattern does not fit its bus");
            if (bits > MAX_WIDTH)
                return too_wide(bits);
            // Written most significant first.
            for (int i = 0; i < bits; ++i)
                if (!op.pattern.add(pattern[i], bits - 1 - i))
                    return fail(std::string("the pattern character '") + pattern[i] + "' is not one the device reads");
            break;
        }
        case CRUM_NODE_KIND_IMBPM: {
            const auto* match = static_cast<const CRUM_ADVANCED_TRIGGER_IMBPM*>(node);
            op.kind = OPERATION::NODE_MATCH;
            width = 1;
            const int count = match->get_node_count();
            if (count > MAX_WIDTH)
                return too_wide(count);
            const char* pattern = match->get_pattern();
            for (int i = 0; i < count; ++i) {
                op.sources.push_back(m_resolve(match->get_node_name(i)));
                if (!op.pattern.add(pattern[i], i))
                    return fail(std::string("the pattern character '") + pattern[i] + "' is not one the device reads");
            }
            break;
        }
        case CRUM_NODE_KIND_CUSTOM_HDL:
            return fail("a custom trigger HDL runs the user's own module, which the simulated device does not have");
        default:
            return fail("the expression holds an object the device does not evaluate");
        }
        if (width <= 0)
            width = 1;
        if (width > MAX_WIDTH)
            return too_wide(width);
        op.width = width;
        op.mask = mask_of(width);
        op.constant &= op.mask;
        // A node read twice is one line of the device.
        if (op.kind == OPERATION::NODE)
            for (size_t i = 0; i < m_ops.size(); ++i)
                if (m_ops[i].kind == OPERATION::NODE && m_ops[i].source == op.source && m_ops[i].delay == op.delay)
                    return static_cast<int>(i);
        if (op.kind == OPERATION::LOGICAL && op.operation != CRUM_LTYPE_NOT)
            keep_needed_inputs(op);
        learn(op);
        m_ops.push_back(std::move(op));
        return static_cast<int>(m_ops.size()) - 1;
    }

    // The operations the device runs, the last one the result: what never changes is a
    // constant, an operation that only passes its one input on is left out, and so is what
    // only fed a constant.
    std::vector<OPERATION> take()
    {
        const size_t n = m_ops.size();
        if (n == 0)
            return {};
        std::vector<int> same(n);
        for (size_t i = 0; i < n; ++i) {
            OPERATION& op = m_ops[i];
            same[i] = static_cast<int>(i);
            for (int& input : op.inputs)
                input = same[static_cast<size_t>(input)];
            if (op.known == op.mask && op.kind != OPERATION::CONSTANT) {
                op.kind = OPERATION::CONSTANT;
                op.constant = op.value;
                op.inputs.clear();
                op.sources.clear();
            } else if ((op.kind == OPERATION::BUS && op.inputs.size() == 1) ||
                       (op.kind == OPERATION::OUTPUT && input_of(m_ops, op, 0).width == 1)) {
                same[i] = op.inputs[0];
            }
        }
        std::vector<bool> live(n, false);
        live[static_cast<size_t>(same[n - 1])] = true;
        for (size_t i = n; i-- > 0;)
            if (live[i])
                for (int input : m_ops[i].inputs)
                    live[static_cast<size_t>(input)] = true;
        std::vector<int> at(n, -1);
        std::vector<OPERATION> ops;
        for (size_t i = 0; i < n; ++i) {
            if (!live[i])
                continue;
            at[i] = static_cast<int>(ops.size());
            OPERATION& op = m_ops[i];
            for (int& input : op.inputs)
                input = at[static_cast<size_t>(input)];
            if (op.kind == OPERATION::NODE)
                op.ring.assign(static_cast<size_t>(op.delay) + 1, 0);
            ops.push_back(std::move(op));
        }
        m_ops.clear();
        return ops;
    }
    const std::string& error() const { return m_error; }

private:
    // What of the operation's value no sample can change: a node the design does not tap, a
    // constant, and what follows from them whatever the other inputs do.
    void learn(OPERATION& op) const
    {
        auto in = [&](size_t i) -> const OPERATION& { return input_of(m_ops, op, i); };
        auto fixed = [&](size_t i) { return (in(i).known & in(i).mask) == in(i).mask; };
        bool inputs_fixed = true;
        for (size_t i = 0; i < op.inputs.size(); ++i)
            inputs_fixed = inputs_fixed && fixed(i);
        uint64_t value = 0;
        op.known = 0;
        switch (op.kind) {
        case OPERATION::NODE:
            if (op.source.kind == SOURCE::NONE)
                op.known = op.mask;
            break;
        case OPERATION::COUNTER:
            // An input that is never high is never counted.
            if ((in(0).known & 1) != 0 && (in(0).value & 1) == 0)
                op.known = op.mask;
            break;
        case OPERATION::MATCH:
        case OPERATION::NODE_MATCH: {
            uint64_t known = 0, bits = 0;
            if (op.kind == OPERATION::MATCH) {
                known = in(0).known & in(0).mask;
                bits = in(0).value & known;
            } else {
                for (size_t i = 0; i < op.sources.size(); ++i)
                    if (op.sources[i].kind == SOURCE::NONE)
                        known |= uint64_t(1) << i;
            }
            bool met = false;
            if (op.pattern.decided(known, bits, &met)) {
                op.known = op.mask;
                value = met ? 1 : 0;
            }
            break;
        }
        case OPERATION::LOGICAL:
            if (inputs_fixed) {
                op.known = op.mask;
                value = combinational(m_ops, op);
                break;
            }
            // One input low decides an And, one input high an Or.
            for (size_t i = 0; i < op.inputs.size(); ++i) {
                if ((in(i).known & 1) == 0)
                    continue;
                const uint64_t bit = in(i).value & 1;
                if (bit == 0 && (op.operation == CRUM_LTYPE_AND || op.operation == CRUM_LTYPE_NAND)) {
                    op.known = op.mask;
                    value = op.operation == CRUM_LTYPE_AND ? 0 : 1;
                } else if (bit == 1 && (op.operation == CRUM_LTYPE_OR || op.operation == CRUM_LTYPE_NOR)) {
                    op.known = op.mask;
                    value = op.operation == CRUM_LTYPE_OR ? 1 : 0;
                }
            }
            break;
        case OPERATION::BUS: {
            int shift = 0;
            for (size_t i = 0; i < op.inputs.size(); ++i) {
                op.known |= (in(i).known & in(i).mask) << shift;
                shift += in(i).width;
            }
            value = combinational(m_ops, op);
            break;
        }
        case OPERATION::OUTPUT:
            op.known = in(0).known & 1;
            value = in(0).value;
            break;
        default:
            if (inputs_fixed) {
                op.known = op.mask;
                value = combinational(m_ops, op);
            }
            break;
        }
        op.known &= op.mask;
        op.value = op.previous = value & op.known;
    }

    // A logical operator's inputs, less those that cannot change its result: a constant
    // that does not decide it (a high one turns an Xor into an Xnor and back) and a repeated
    // input (a pair of them, for an Xor). With none left it is the constant it then gives.
    void keep_needed_inputs(OPERATION& op) const
    {
        const bool parity = op.operation == CRUM_LTYPE_XOR || op.operation == CRUM_LTYPE_XNOR;
        const uint64_t neutral = op.operation == CRUM_LTYPE_AND || op.operation == CRUM_LTYPE_NAND ? 1 : 0;
        std::vector<int> kept;
        bool invert = false;
        for (int input : op.inputs) {
            const OPERATION& in = m_ops[static_cast<size_t>(input)];
            if ((in.known & 1) != 0 && (parity || (in.value & 1) == neutral)) {
                invert = invert != (parity && (in.value & 1) != 0);
                continue;
            }
            const auto seen = std::find(kept.begin(), kept.end(), input);
            if (seen == kept.end())
                kept.push_back(input);
            else if (parity)
                kept.erase(seen);
        }
        op.inputs = kept;
        if (invert)
            op.operation = op.operation == CRUM_LTYPE_XOR ? CRUM_LTYPE_XNOR : CRUM_LTYPE_XOR;
    }

    static int count_leading_zeros(uint64_t v)
    {
        int n = 0;
        for (uint64_t bit = uint64_t(1) << 63; bit != 0 && (v & bit) == 0; bit >>= 1)
            ++n;
        return n == 64 ? 63 : n;
    }
    int fail(const std::string& message)
    {
        m_error = message;
        return -1;
    }
    int too_wide(int width)
    {
        return fail("a value of " + std::to_string(width) + " bits is wider than the device's " +
                    std::to_string(MAX_WIDTH));
    }

    const JESP_RESOLVER& m_resolve;
    std::vector<OPERATION> m_ops;
    std::string m_error;
};

class ADVANCED_CONDITION : public JESP_CONDITION
{
public:
    explicit ADVANCED_CONDITION(std::vector<OPERATION> ops) : m_ops(std::move(ops)) {}

    bool step(const SAMPLE& sample) override
    {
        // Stepped first, or again after a pause (a level armed late): the sample before this one
        // is read first, so that edges at this sample count as the design's own do. At the run's
        // first sample nothing came before, and nothing has changed.
        const bool resumed = m_steps == 0 || sample.sample != m_last_sample + 1;
        if (resumed) {
            SAMPLE before = sample;
            before.now = sample.previous;
            before.sample = sample.sample > 0 ? sample.sample - 1 : 0;
            m_priming = true;
            pass(before, true);
            m_priming = false;
        }
        m_last_sample = sample.sample;
        pass(sample, false);
        ++m_steps;
        return m_ops.back().value != 0;
    }

    // A result no sample can change: low, it never holds.
    bool can_hold() const override
    {
        const OPERATION& result = m_ops.back();
        return result.kind != OPERATION::CONSTANT || result.constant != 0;
    }

    // The counters start again; the signals' history (edges, data delays) goes on with the run.
    void reset() override
    {
        for (OPERATION& op : m_ops) {
            op.count = 0;
            op.reached = false;
        }
    }

private:
    // One evaluation of every operation, inputs first; first: no sample before this one.
    void pass(const SAMPLE& sample, bool first)
    {
        m_first = first;
        // An operation's previous value is its last one until every reader has read it: the
        // readers come after it.
        for (OPERATION& op : m_ops) {
            const uint64_t value = evaluate(op, sample) & op.mask;
            op.previous = first ? value : op.value;
            op.value = value;
        }
        ++m_passes;
    }

    const OPERATION& in(const OPERATION& op, size_t i) const { return m_ops[static_cast<size_t>(op.inputs[i])]; }

    uint64_t evaluate(OPERATION& op, const SAMPLE& sample)
    {
        switch (op.kind) {
        case OPERATION::NODE: {
            const uint8_t bit = sample.bit(op.source) ? 1 : 0;
            if (op.delay == 0)
                return bit;
            // The ring holds the last delay + 1 samples; before the run the line held its first value.
            const size_t size = op.ring.size();
            if (m_first)
                std::fill(op.ring.begin(), op.ring.end(), bit);
            const size_t at = static_cast<size_t>(m_passes % static_cast<int64_t>(size));
            op.ring[at] = bit;
            return op.ring[(at + 1) % size];
        }
        case OPERATION::COUNTER:
            // The sample read to find edges is not counted.
            return m_priming ? 0 : count(op, in(op, 0));
        case OPERATION::NODE_MATCH: {
            uint64_t now = 0, before = 0;
            for (size_t i = 0; i < op.sources.size(); ++i) {
                now |= uint64_t(sample.bit(op.sources[i]) ? 1 : 0) << i;
                before |= uint64_t(sample.bit(op.sources[i], true) ? 1 : 0) << i;
            }
            if (m_first)
                before = now;
            return op.pattern.met(now, before) ? 1 : 0;
        }
        default:
            return combinational(m_ops, op);
        }
    }

    // "Event" counts the samples its input is high, "Continuous" the high samples in a row (a
    // low one starts it again), "State" the input's rises. The output is high where the count
    // reaches the counter value; with hold it stays high from there on, without it the count
    // starts again.
    static uint64_t count(OPERATION& op, const OPERATION& input)
    {
        if (op.hold && op.reached)
            return 1;
        const bool now = (input.value & 1) != 0, before = (input.previous & 1) != 0;
        if (op.mode == CRUM_ETYPE_CONTINUOUS && !now)
            op.count = 0;
        const bool event = op.mode == CRUM_ETYPE_STATE ? now && !before : now;
        if (event)
            ++op.count;
        if (op.count < op.target)
            return 0;
        op.reached = true;
        op.count = 0;
        return 1;
    }

    std::vector<OPERATION> m_ops;
    bool m_first = true;
    bool m_priming = false;
    int64_t m_steps = 0;
    int64_t m_passes = 0;
    int64_t m_last_sample = -1;
};

// One open bracket of an expression text: a call ("ec(" ...), a bus ("{") or the name
// wrapper of an object ("'counter_0':(").
struct OPEN_BRACKET
{
    std::string word;
    std::string name; // a name wrapper's name
    int argument = 0;
};

// The object whose input is left empty where the text stops reading, and the input: "the
// counter 'counter_0' lacks the input it counts". Empty when the text does not stop at an
// empty place of a call. The editor writes an object without one of its inputs this way.
std::string missing_input(const std::string& text, size_t offset)
{
    // A text cut short is not an object written without an input.
    if (offset >= text.size())
        return std::string();
    std::vector<OPEN_BRACKET> open;
    std::string quoted;
    size_t after_quote = std::string::npos;
    for (size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        if (c == '\'') {
            quoted.clear();
            for (++i; i < offset && text[i] != '\''; ++i) {
                if (text[i] == '\\' && i + 1 < offset)
                    ++i;
                quoted += text[i];
            }
            after_quote = i + 1;
        } else if (c == '(' || c == '{') {
            OPEN_BRACKET bracket;
            if (c == '{') {
                bracket.word = "{";
            } else if (i >= 1 && text[i - 1] == ':' && after_quote == i - 1) {
                bracket.name = quoted;
            } else {
                size_t start = i;
                auto word_char = [](char w) { return std::isalnum(static_cast<unsigned char>(w)) || w == '_'; };
                while (start > 0 && word_char(text[start - 1]))
                    --start;
                bracket.word = text.substr(start, i - start);
            }
            open.push_back(bracket);
        } else if ((c == ')' || c == '}') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            ++open.back().argument;
        }
    }
    size_t before = offset;
    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1])))
        --before;
    const char at = text[offset];
    const char opened = before > 0 ? text[before - 1] : '\0';
    const bool empty_place = (opened == '(' || opened == ',' || opened == '{') && (at == ',' || at == ')' || at == '}');
    if (!empty_place || open.empty() || open.back().word.empty())
        return std::string();
    const OPEN_BRACKET& call = open.back();
    const std::string name = open.size() >= 2 ? open[open.size() - 2].name : std::string();
    struct KIND
    {
        const char* word;
        const char* object;
        int argument; // -1: any
        const char* input;
    };
    static const KIND kinds[] = {
        {"ec", "counter", 4, "the input it counts"},
        {"compare", "comparison", 0, "its first operand"},
        {"compare", "comparison", 2, "its second operand"},
        {"shift", "shift", 3, "the input it shifts"},
        {"mbpm", "edge and level detector", 1, "its input"},
        {"zop_custom_trigger_hdl", "custom trigger HDL", 1, "its input"},
        {"and", "logical operator", -1, "an input"},
        {"or", "logical operator", -1, "an input"},
        {"xor", "logical operator", -1, "an input"},
        {"{", "bus", -1, "an input"},
    };
    for (const KIND& k : kinds) {
        if (call.word != k.word || (k.argument >= 0 && k.argument != call.argument))
            continue;
        const std::string object = name.empty() ? std::string("an unnamed ") + k.object
                                                : std::string("the ") + k.object + " '" + name + "'";
        return object + " lacks " + k.input;
    }
    return std::string();
}

} // namespace

std::unique_ptr<JESP_CONDITION> jesp_make_advanced_condition(WEND_DATA_TRIGGER* trigger, int level, bool power_up,
                                                             const JESP_RESOLVER& resolve, std::string* error)
{
    auto refuse = [error](const std::string& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    if (trigger == nullptr || level < 0 || level >= trigger->get_trigger_level_count() ||
        trigger->get_trigger_level_type(level) != WEND_LTYPE_ADVANCED)
        return refuse("level " + std::to_string(level + 1) + " is not an advanced level");
    // A power-up trigger without its own expression for the level runs the level's own.
    const char* text = power_up ? trigger->get_advanced_trigger_expression(level, true) : nullptr;
    if (text == nullptr)
        text = trigger->get_advanced_trigger_expression(level, false);
    if (text == nullptr || *text == '\0')
        return refuse("advanced level " + std::to_string(level + 1) + " has no expression");
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    if (!factory.parse(text)) {
        const std::string lacking = missing_input(text, factory.get_error().offset);
        if (!lacking.empty())
            return refuse("advanced level " + std::to_string(level + 1) + ": " + lacking);
        return refuse("the expression of advanced level " + std::to_string(level + 1) + " does not read: " +
                      factory.get_error().message + " (at character " + std::to_string(factory.get_error().offset + 1) +
                      ")");
    }
    BUILDER builder(resolve);
    if (builder.add(factory.get_root()) < 0)
        return refuse("advanced level " + std::to_string(level + 1) + ": " + builder.error());
    return std::make_unique<ADVANCED_CONDITION>(builder.take());
}

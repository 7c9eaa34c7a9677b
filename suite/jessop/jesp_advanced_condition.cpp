// The device's reading of an advanced trigger level: the level's expression, read with the
// compiler's parser, turned into a flat list of operations (jesp_advanced_operation.h) that
// the evaluator runs once per sample.
#include "jesp_advanced_operation.h"

#include "crum_advanced_trigger_factory.h"
#include "crum_advanced_trigger_nodes.h"
#include "wend_data_trigger.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace jesp_advanced;

// Bits an unsigned value needs, one for 0 (the builtin leaves 0 undefined).
int bits_of(uint64_t value)
{
    static_assert(sizeof(unsigned long long) == sizeof(uint64_t), "the builtin counts 64 bits");
    // A value of 5 has 61 leading zeros, so it needs 64 - 61 = 3 bits.
    return value == 0 ? 1 : 64 - __builtin_clzll(value);
}

// Flattens the expression tree by a depth-first walk: add() on the root appends every operation
// after the ones it reads, then take() hands the trimmed list over. Each index in an operation's
// inputs is therefore lower than its own, which learn(), take() and the evaluator's single forward
// pass all rely on.
class BUILDER
{
public:
    BUILDER(const JESP_RESOLVER& resolve) : m_resolve(resolve) {}

    // Index of the node's operation (its inputs come first); -1 with m_error set.
    int add(const CRUM_ADVANCED_TRIGGER_BASE* node)
    {
        // Starts as a one-bit constant 0; each case fills in just the fields its kind uses.
        OPERATION op;
        std::vector<int> inputs;
        for (int i = 0; i < node->get_input_count(); ++i) {
            // The recursion appends the input's operation to m_ops before this one. A failure
            // below is handed up as it is, so m_error keeps the message of the place that failed.
            const int input = add(node->get_input_connection_at(i));
            if (input < 0)
                return -1;
            inputs.push_back(input);
        }
        op.inputs = inputs;
        // A width of 0 means the node states none, and several cases below then derive it from the
        // inputs or the literal.
        int width = node->get_width();
        // Gives 0 for an input that is not there, so a case may ask for a width before it has
        // checked how many inputs it has.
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
            // The delay sizes a ring of delay + 1 samples in take(), so a negative or huge one has
            // to be refused here.
            if (op.delay < 0 || op.delay > MAX_DELAY)
                return fail("a data delay of " + std::to_string(op.delay) + " samples is beyond the device's " +
                            std::to_string(MAX_DELAY));
            break;
        case CRUM_NODE_KIND_INPUT_BUS:
            op.kind = OPERATION::BUS;
            // The node's own width is dropped: a bus is as wide as its inputs together, 3 + 1 + 4
            // bits giving 8.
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
            // An unsized literal takes the bits its value needs, 5 taking 3. A negative one takes
            // all 64, since its sign bits reach to the top once it is held unsigned.
            if (width == 0)
                width = literal->is_negative() ? 64 : bits_of(static_cast<uint64_t>(literal->get_value()));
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
            // Without a stated width the result is as wide as the widest input, so inputs of 4 and
            // 8 bits give 8.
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
            // With a target of 0 the evaluator's count would never be below it, and the output
            // would be high even at samples without an event.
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
            // The length has to match exactly, because the loop below reads one pattern character
            // for each bit of the bus.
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
            // Checked before the loop, as each node takes one bit of a 64-bit mask and a shift by
            // 64 or more is undefined.
            if (count > MAX_WIDTH)
                return too_wide(count);
            const char* pattern = match->get_pattern();
            for (int i = 0; i < count; ++i) {
                // Source i and pattern character i share bit i, so here the first character
                // belongs to bit 0, the reverse of the bus pattern above. The evaluator gathers
                // the sources' bits in this same order.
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
        // A bus without inputs arrives here with width 0. Its mask would be empty, and a sign
        // extension at that width would shift by -1.
        if (width <= 0)
            width = 1;
        // Must come before learn(): with at most 64 bits in total and at least one per input, the
        // shifts that place a bus's inputs stay below 64.
        if (width > MAX_WIDTH)
            return too_wide(width);
        op.width = width;
        op.mask = mask_of(width);
        // Cuts a literal to its width: -1 in 4 bits becomes 15.
        op.constant &= op.mask;
        // A node read twice is one line of the device.
        if (op.kind == OPERATION::NODE)
            for (size_t i = 0; i < m_ops.size(); ++i)
                if (m_ops[i].kind == OPERATION::NODE && m_ops[i].source == op.source && m_ops[i].delay == op.delay)
                    return static_cast<int>(i);
        // Runs before learn(), which then judges the shortened list; one left empty counts as
        // fixed and becomes a constant. A Not is kept out because its evaluation reads input 0
        // unconditionally.
        if (op.kind == OPERATION::LOGICAL && op.operation != CRUM_LTYPE_NOT)
            keep_needed_inputs(op);
        learn(op);
        m_ops.push_back(std::move(op));
        // The root is appended after everything below it, so it ends up last, where take() looks
        // for the result.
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
        // For each operation, the index of the one that stands in for it. Inputs come earlier and
        // are already settled, so chains collapse in one pass: if bus 3 only passes on 2, a reader
        // of 3 is pointed at 2.
        std::vector<int> same(n);
        for (size_t i = 0; i < n; ++i) {
            OPERATION& op = m_ops[i];
            same[i] = static_cast<int>(i);
            for (int& input : op.inputs)
                input = same[static_cast<size_t>(input)];
            // Every bit is known, so the value learn() left becomes the constant. Dropping the
            // inputs lets the walk below discard whatever fed only this operation.
            if (op.known == op.mask && op.kind != OPERATION::CONSTANT) {
                op.kind = OPERATION::CONSTANT;
                op.constant = op.value;
                op.inputs.clear();
                op.sources.clear();
            } else if ((op.kind == OPERATION::BUS && op.inputs.size() == 1) ||
                       (op.kind == OPERATION::OUTPUT && input_of(m_ops, op, 0).width == 1)) {
                // An output over a wider input has to stay, since it keeps bit 0 alone: an input
                // of 2 gives 0, while the evaluator's test for a nonzero result would take the 2
                // itself as met.
                same[i] = op.inputs[0];
            }
        }
        // Going from the back, each reader is seen before its inputs, so one pass marks everything
        // the result needs.
        std::vector<bool> live(n, false);
        // The result may have been replaced by an earlier operation. Nothing after that one is
        // marked, so it is still the last of the list returned.
        live[static_cast<size_t>(same[n - 1])] = true;
        for (size_t i = n; i-- > 0;)
            if (live[i])
                for (int input : m_ops[i].inputs)
                    live[static_cast<size_t>(input)] = true;
        // Maps old indexes to new ones. A kept operation's inputs are kept too and come earlier,
        // so their new index is set before it is read.
        std::vector<int> at(n, -1);
        std::vector<OPERATION> ops;
        for (size_t i = 0; i < n; ++i) {
            if (!live[i])
                continue;
            at[i] = static_cast<int>(ops.size());
            OPERATION& op = m_ops[i];
            for (int& input : op.inputs)
                input = at[static_cast<size_t>(input)];
            // The evaluator writes one slot per pass and reads the next, which is the oldest. With
            // a delay of 2 there are 3 slots: pass 5 writes slot 2 and reads slot 0, written at
            // pass 3.
            if (op.kind == OPERATION::NODE)
                op.ring.assign(static_cast<size_t>(op.delay) + 1, 0);
            ops.push_back(std::move(op));
        }
        // The operations were moved out, so the builder is left empty and must not be used as if
        // it still held the level.
        m_ops.clear();
        return ops;
    }
    // Empty until add() has returned -1.
    const std::string& error() const { return m_error; }

private:
    // What of the operation's value no sample can change: a node the design does not tap, a
    // constant, and what follows from them whatever the other inputs do.
    void learn(OPERATION& op) const
    {
        auto in = [&](size_t i) -> const OPERATION& { return input_of(m_ops, op, i); };
        auto fixed = [&](size_t i) { return (in(i).known & in(i).mask) == in(i).mask; };
        // Stays true for an operation without inputs, which is how a constant, or a logical
        // operator stripped of its inputs, comes to be known.
        bool inputs_fixed = true;
        for (size_t i = 0; i < op.inputs.size(); ++i)
            inputs_fixed = inputs_fixed && fixed(i);
        uint64_t value = 0;
        op.known = 0;
        switch (op.kind) {
        case OPERATION::NODE:
            // The value stays 0, so a node without a tap counts as low at every sample.
            if (op.source.kind == SOURCE::NONE)
                op.known = op.mask;
            break;
        // An input that is always high does not fix the output: counting events to 3 without hold,
        // it is high at every third sample.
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
                // Bits are left at 0 here, so an untapped node meets a low character and fails a
                // high one. An edge character on it can never be met.
                for (size_t i = 0; i < op.sources.size(); ++i)
                    if (op.sources[i].kind == SOURCE::NONE)
                        known |= uint64_t(1) << i;
            }
            bool met = false;
            // Settled either way: one known bit that contradicts the pattern makes it 0 for good,
            // and it is 1 for good when every bit the pattern tests is known and agrees.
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
                // An input that may still change decides nothing; if no other input settles the
                // result, known stays 0.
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
                // A bus can be known in part: with an untapped node at bit 0 and a live one at bit
                // 1, known is 1. A pattern on the bus can then be settled by that bit alone.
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
        // These kinds are known as a whole or not at all: with every input fixed, the evaluator's
        // own function works out the value once.
        default:
            if (inputs_fixed) {
                op.known = op.mask;
                value = combinational(m_ops, op);
            }
            break;
        }
        op.known &= op.mask;
        // Bits that are not known are held at 0, and previous equals value, so a known bit never
        // looks like an edge.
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
            // A constant that decides the result, such as a low input of an And, is not neutral
            // and stays, so that learn() can find it.
            if ((in.known & 1) != 0 && (parity || (in.value & 1) == neutral)) {
                // Each high constant flips the parity: Xor(a, 1, b) becomes Xnor(a, b), and a
                // second 1 turns it back.
                invert = invert != (parity && (in.value & 1) != 0);
                continue;
            }
            // Repeats are recognised by index, which works for nodes because add() gives the same
            // node and delay one operation. For an Xor equal inputs cancel in pairs, so three of
            // them leave one.
            const auto seen = std::find(kept.begin(), kept.end(), input);
            if (seen == kept.end())
                kept.push_back(input);
            else if (parity)
                kept.erase(seen);
        }
        // An emptied list evaluates to the operator's neutral result: And gives 1, Or gives 0, and
        // Xor(a, a) gives 0.
        op.inputs = kept;
        if (invert)
            op.operation = op.operation == CRUM_LTYPE_XOR ? CRUM_LTYPE_XNOR : CRUM_LTYPE_XOR;
    }

    int fail(const std::string& message)
    {
        // Returning -1 from here lets add() report and give up in one statement.
        m_error = message;
        return -1;
    }
    int too_wide(int width)
    {
        return fail("a value of " + std::to_string(width) + " bits is wider than the device's " +
                    std::to_string(MAX_WIDTH));
    }

    // Held by reference, so the resolver has to outlive the builder.
    const JESP_RESOLVER& m_resolve;
    std::vector<OPERATION> m_ops;
    std::string m_error;
};

} // namespace

// Picks the level's text, parses it, flattens the tree and wraps the list in an evaluator. Any
// failure gives a null pointer, with the reason in *error when the caller passed one.
std::unique_ptr<JESP_CONDITION> jesp_make_advanced_condition(WEND_DATA_TRIGGER* trigger, int level, bool power_up,
                                                             const JESP_RESOLVER& resolve, std::string* error)
{
    auto refuse = [error](const std::string& why) {
        if (error)
            *error = why;
        return nullptr;
    };
    // The null test has to come first, as the others read the trigger. Levels count from 0 here
    // and from 1 in the messages.
    if (trigger == nullptr || level < 0 || level >= trigger->get_trigger_level_count() ||
        trigger->get_trigger_level_type(level) != WEND_LTYPE_ADVANCED)
        return refuse("level " + std::to_string(level + 1) + " is not an advanced level");
    // A power-up trigger without its own expression for the level runs the level's own.
    const char* text = power_up ? trigger->get_advanced_trigger_expression(level, true) : nullptr;
    // Only a null text falls back to the level's own; a power-up expression that is present but
    // empty is refused below.
    if (text == nullptr)
        text = trigger->get_advanced_trigger_expression(level, false);
    if (text == nullptr || *text == '\0')
        return refuse("advanced level " + std::to_string(level + 1) + " has no expression");
    CRUM_ADVANCED_TRIGGER_FACTORY factory;
    if (!factory.parse(text)) {
        // The editor writes an object without one of its inputs with that place left empty.
        if (!factory.get_error().missing_input.empty())
            return refuse("advanced level " + std::to_string(level + 1) + ": " + factory.get_error().missing_input);
        return refuse("the expression of advanced level " + std::to_string(level + 1) + " does not read: " +
                      factory.get_error().message + " (at character " + std::to_string(factory.get_error().offset + 1) +
                      ")");
    }
    // The operations copy what they need from the nodes and keep no pointer to them, so the parsed
    // tree need not outlive this function.
    BUILDER builder(resolve);
    if (builder.add(factory.get_root()) < 0)
        return refuse("advanced level " + std::to_string(level + 1) + ": " + builder.error());
    // A successful add() leaves at least one operation, which the evaluator needs because it reads
    // the last one as the result.
    return make_evaluator(builder.take());
}

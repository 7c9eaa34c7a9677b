// The device's evaluation of an advanced trigger level: the operations the builder made,
// run once per sample, inputs first.
#include "jesp_advanced_operation.h"

#include "crum_advanced_trigger_enum.h"

#include <algorithm>

namespace jesp_advanced {

namespace {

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

// Kept within this file, so that the per-sample pass can take it in whole.
uint64_t value_of(const std::vector<OPERATION>& ops, const OPERATION& op)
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

} // namespace

uint64_t combinational(const std::vector<OPERATION>& ops, const OPERATION& op)
{
    return value_of(ops, op);
}

namespace {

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
            return value_of(m_ops, op);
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

} // namespace

std::unique_ptr<JESP_CONDITION> make_evaluator(std::vector<OPERATION> ops)
{
    return std::make_unique<ADVANCED_CONDITION>(std::move(ops));
}

} // namespace jesp_advanced

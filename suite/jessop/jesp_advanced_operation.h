#pragma once

// The operations of an advanced trigger level as the device runs them: the builder
// (jesp_advanced_condition.cpp) makes the list from the level's expression, the evaluator
// (jesp_advanced_evaluator.cpp) runs it once per sample.
#include "jesp_condition.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace jesp_advanced {

using SOURCE = JESP_DEVICE_MODEL::SOURCE;

// Values are held in 64 bits; a wider bus is refused rather than cut.
constexpr int MAX_WIDTH = 64;
// Data delays are kept in a ring per node; one past the trigger search is never needed.
constexpr int MAX_DELAY = 1 << 20;

inline uint64_t mask_of(int width)
{
    return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
}

inline int64_t sign_extended(uint64_t value, int width)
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

inline const OPERATION& input_of(const std::vector<OPERATION>& ops, const OPERATION& op, size_t i)
{
    return ops[static_cast<size_t>(op.inputs[i])];
}

// The value of an operation that reads only its inputs' values (no sample, no memory of its own).
uint64_t combinational(const std::vector<OPERATION>& ops, const OPERATION& op);

// The condition that runs the operations, the last one the result.
std::unique_ptr<JESP_CONDITION> make_evaluator(std::vector<OPERATION> ops);

} // namespace jesp_advanced

#pragma once

#include "wend_data_node_types.h"

#include <string>

// Bus comparison of a group row at one level: an operator with one value (operand b is
// WEND_CTYPE_COMPARE_TRUE) or an interval whose bounds are each inclusive or exclusive.
struct WEND_DATA_NODE_COMPARISON
{
    bool enabled = false;
    int operand_a = WEND_CTYPE_COMPARE_EQUAL_TO;
    int operand_b = WEND_CTYPE_COMPARE_TRUE;
    int value_a = 0;
    int value_b = 0;

    bool operator==(const WEND_DATA_NODE_COMPARISON& o) const
    {
        return enabled == o.enabled && operand_a == o.operand_a && operand_b == o.operand_b && value_a == o.value_a &&
               value_b == o.value_b;
    }
    bool operator!=(const WEND_DATA_NODE_COMPARISON& o) const { return !(*this == o); }
    // Whether a value fits a bus of that many bits (a negative one never does).
    static bool value_fits(long long value, int width) { return value >= 0 && (width >= 63 || value < (1LL << width)); }
    // Whether the values the operands use fit a bus of that many bits: the device cannot
    // wait on one that does not.
    bool fits(int width) const
    {
        return value_fits(value_a, width) && (operand_b == WEND_CTYPE_COMPARE_TRUE || value_fits(value_b, width));
    }
    // The operands form a single value or an interval.
    bool is_well_formed() const
    {
        if (operand_b == WEND_CTYPE_COMPARE_TRUE)
            return operand_a >= WEND_CTYPE_COMPARE_GREATER_THAN && operand_a <= WEND_CTYPE_COMPARE_LESS_THAN;
        return (operand_a == WEND_CTYPE_COMPARE_GREATER_THAN || operand_a == WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO) &&
               (operand_b == WEND_CTYPE_COMPARE_LESS_THAN || operand_b == WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO);
    }
};

// What one trigger (the normal or the power-up one) holds for a row per level. A leaf
// holds bit conditions (0 to 8). A group row holds a group condition (9 to 17) or, with any
// other value, none: it then reads the condition its leaves share. Comparisons are kept on
// group rows only.
struct WEND_DATA_NODE_CONDITIONS
{
    static constexpr int LEVELS = 10;
    static constexpr int STORAGE_QUALIFIER_LEVELS = 3;

    WEND_DATA_NODE_CONDITIONS()
    {
        for (int& c : condition)
            c = WEND_CTYPE_DONT_CARE;
        for (int& c : sq_condition)
            c = WEND_CTYPE_DONT_CARE;
    }

    int condition[LEVELS];
    int sq_condition[STORAGE_QUALIFIER_LEVELS];
    WEND_DATA_NODE_COMPARISON comparison[LEVELS];
    WEND_DATA_NODE_COMPARISON sq_comparison[STORAGE_QUALIFIER_LEVELS];

    // The slot of a level: 0 .. 9 trigger levels, storage_qualifier for index 0 .. 2.
    int& condition_at(int level, bool storage_qualifier)
    {
        return storage_qualifier ? sq_condition[level] : condition[level];
    }
    int condition_at(int level, bool storage_qualifier) const
    {
        return storage_qualifier ? sq_condition[level] : condition[level];
    }
    WEND_DATA_NODE_COMPARISON& comparison_at(int level, bool storage_qualifier)
    {
        return storage_qualifier ? sq_comparison[level] : comparison[level];
    }
    const WEND_DATA_NODE_COMPARISON& comparison_at(int level, bool storage_qualifier) const
    {
        return storage_qualifier ? sq_comparison[level] : comparison[level];
    }

    bool operator==(const WEND_DATA_NODE_CONDITIONS& o) const
    {
        for (int l = 0; l < LEVELS; ++l)
            if (condition[l] != o.condition[l] || comparison[l] != o.comparison[l])
                return false;
        for (int q = 0; q < STORAGE_QUALIFIER_LEVELS; ++q)
            if (sq_condition[q] != o.sq_condition[q] || sq_comparison[q] != o.sq_comparison[q])
                return false;
        return true;
    }
    bool operator!=(const WEND_DATA_NODE_CONDITIONS& o) const { return !(*this == o); }
};

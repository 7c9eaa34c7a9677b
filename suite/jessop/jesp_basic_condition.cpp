/*
 * Decides at each sample whether a basic or comparison trigger level, or a storage qualifier,
 * holds. The constructor turns the node rows into terms, one for each single bit, group or
 * compared bus that has a condition, and resolves their signals once. step() then tests the terms
 * through holds() and joins them as all-of or any-of. Edges come from the previous bits the sample
 * carries, so no history is kept between steps.
 */
#include "jesp_basic_condition.h"

#include "wend_data_node_list.h"
#include "wend_data_node_types.h"
#include "wend_data_trigger_level_type.h"

#include <algorithm>
#include <climits>
#include <string>

// A condition outside the listed ones puts no demand on the bit and is met.
bool jesp_bit_condition(int condition, bool now, bool before)
{
    switch (condition) {
    case WEND_CTYPE_ACTIVE_HIGH:
    case WEND_CTYPE_HIGH:
        return now;
    case WEND_CTYPE_ACTIVE_LOW:
    case WEND_CTYPE_LOW:
        return !now;
    case WEND_CTYPE_RISING_EDGE:
        return now && !before;
    case WEND_CTYPE_FALLING_EDGE:
        return !now && before;
    case WEND_CTYPE_EITHER_EDGE:
        return now != before;
    default:
        return true;
    }
}

JESP_BASIC_CONDITION::JESP_BASIC_CONDITION(const WEND_DATA_NODE_LIST& rows, int kind, int index,
                                           bool storage_qualifier, int type, const SOURCE_OF& source_of)
{
    m_any_of = type == WEND_LTYPE_BASIC_OR;
    auto enabled = [&](const WEND_DATA_NODE& n) {
        return storage_qualifier ? n.storage_enabled : (n.capture_type & WEND_CTYPE_TRIGGER) != 0;
    };
    for (int r = 0; r < rows.size(); ++r) {
        const WEND_DATA_NODE& node = rows.at(r);
        const int condition = node.conditions[kind].condition_at(index, storage_qualifier);
        TERM term;
        if (!node.group) {
            // A bit without a condition must leave no term at all: it would count as met, and in
            // an any-of level that would make every sample hold.
            if (!enabled(node) || condition < WEND_CTYPE_ACTIVE_HIGH || condition > WEND_CTYPE_EITHER_EDGE)
                continue;
            term.kind = TERM::BIT;
            term.condition = condition;
            term.members.push_back(source_of(node));
        } else {
            const WEND_DATA_NODE_COMPARISON& cmp = node.conditions[kind].comparison_at(index, storage_qualifier);
            const bool compare = type == WEND_LTYPE_COMPARISON && cmp.enabled && cmp.is_well_formed();
            // A bus the level does not compare or test reads none of its members.
            if (!compare && (condition < WEND_CTYPE_GROUP_FIRST || condition >= WEND_CTYPE_GROUP_LAST))
                continue;
            // Nested groups are passed over, but the bits inside them are taken, as they are
            // descendants of this row too.
            for (int m = r + 1; m <= rows.last_descendant(r); ++m)
                if (!rows.at(m).group)
                    term.members.push_back(source_of(rows.at(m)));
            // Puts the most significant member first, the order in which holds() builds the value.
            if (node.lsb_to_msb)
                std::reverse(term.members.begin(), term.members.end());
            if (compare) {
                term.kind = TERM::COMPARE;
                term.operand_a = cmp.operand_a;
                term.operand_b = cmp.operand_b;
                term.value_a = cmp.value_a;
                term.value_b = cmp.value_b;
                // A value the bus cannot hold would never be met: the device is not set to it.
                const int width = static_cast<int>(term.members.size());
                // Only the first misfit is kept as the error. The term is still added.
                if (!cmp.fits(width) && m_error.empty()) {
                    // If the first value fits, the misfit must be the second.
                    const int v = WEND_DATA_NODE_COMPARISON::value_fits(cmp.value_a, width) ? cmp.value_b : cmp.value_a;
                    m_error = "the comparison value " + std::to_string(v) + " of bus \"" + node.name +
                              "\" does not fit its " + std::to_string(width) + " bits";
                }
            } else {
                term.kind = TERM::GROUP;
                term.condition = condition;
            }
        }
        m_terms.push_back(std::move(term));
    }
}

bool JESP_BASIC_CONDITION::holds(const TERM& term, const SAMPLE& sample) const
{
    // The second read asks for the same bit at the previous sample.
    if (term.kind == TERM::BIT)
        return jesp_bit_condition(term.condition, sample.bit(term.members[0]), sample.bit(term.members[0], true));
    if (term.kind == TERM::GROUP) {
        int high = 0, rising = 0, falling = 0;
        for (const SOURCE& m : term.members) {
            const bool a = sample.bit(m), b = sample.bit(m, true);
            high += a;
            rising += a && !b;
            falling += !a && b;
        }
        // The counts are set against the number of members, so three of four high meets any high
        // and any low, but not all high.
        const int n = static_cast<int>(term.members.size());
        switch (term.condition) {
        case 9: return rising + falling > 0;  // any change
        case 10: return high == n;            // all high
        case 11: return high == 0;            // all low
        case 12: return high > 0;             // any high
        case 13: return high < n;             // any low
        case 14: return rising > 0;
        case 15: return falling > 0;
        case 16: return rising + falling > 0; // any edge
        default: return true;
        }
    }
    // A bus wider than 63 bits with a 1 beyond that is past every operand.
    long long value = 0;
    bool beyond = false;
    for (const SOURCE& m : term.members) {
        // Bit 62 is about to be shifted out, so the loss is noted first. Members 1, 0, 1 build 1,
        // 2, 5.
        beyond = beyond || (value >> 62) != 0;
        value = ((value << 1) & LLONG_MAX) | (sample.bit(m) ? 1 : 0);
    }
    if (beyond)
        value = LLONG_MAX;
    auto compare = [value](int op, long long v) {
        switch (op) {
        case WEND_CTYPE_COMPARE_GREATER_THAN: return value > v;
        case WEND_CTYPE_COMPARE_GREATER_THAN_OR_EQUAL_TO: return value >= v;
        case WEND_CTYPE_COMPARE_EQUAL_TO: return value == v;
        case WEND_CTYPE_COMPARE_LESS_THAN_OR_EQUAL_TO: return value <= v;
        case WEND_CTYPE_COMPARE_LESS_THAN: return value < v;
        default: return true;
        }
    };
    // Both comparisons must be met, which makes a range: at least 3 and at most 7 holds for 5. A
    // second operand of TRUE leaves the first to decide alone.
    return compare(term.operand_a, term.value_a) &&
           (term.operand_b == WEND_CTYPE_COMPARE_TRUE || compare(term.operand_b, term.value_b));
}

// Stopping at the first term that decides loses nothing, since testing a term changes no state.
bool JESP_BASIC_CONDITION::step(const SAMPLE& sample)
{
    for (const TERM& term : m_terms) {
        const bool met = holds(term, sample);
        if (met && m_any_of)
            return true;
        if (!met && !m_any_of)
            return false;
    }
    // Reached when no term decided: an all-of level has met them all, an any-of level none.
    // Without terms both hold at every sample.
    return m_any_of ? m_terms.empty() : true;
}

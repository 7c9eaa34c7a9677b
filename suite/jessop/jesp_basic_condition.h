#pragma once

#include "jesp_condition.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WEND_DATA_NODE_LIST;
struct WEND_DATA_NODE;

// A basic AND, basic OR or comparison level of a trigger, or a storage-qualifier condition
// of those types, as the rows' conditions give it. Without any condition it holds at every
// sample.
class JESP_BASIC_CONDITION : public JESP_CONDITION
{
public:
    using SOURCE = JESP_DEVICE_MODEL::SOURCE;
    using SOURCE_OF = std::function<SOURCE(const WEND_DATA_NODE& row)>;

    // rows: the trigger's rows; kind 0 reads the trigger's conditions, 1 the power-up
    // trigger's; index: the trigger level (0 ..) or, with storage_qualifier, the
    // storage-qualifier condition (0 conditional, 1 start, 2 stop); type: basic AND, basic OR
    // or comparison. Rows count only when enabled for that use (trigger enable, or storage
    // qualifier enable). source_of is asked only for the rows a term reads (a bus the level
    // neither compares nor tests is read by none).
    JESP_BASIC_CONDITION(const WEND_DATA_NODE_LIST& rows, int kind, int index, bool storage_qualifier, int type,
                         const SOURCE_OF& source_of);
    // One that holds at every sample (a level whose pattern is disabled).
    JESP_BASIC_CONDITION() = default;

    bool step(const SAMPLE& sample) override;
    void reset() override {}
    bool is_empty() const { return m_terms.empty(); }
    // Why the device cannot be set to the condition (a comparison value its bus cannot
    // hold); empty when it can.
    const std::string& get_error() const { return m_error; }

private:
    struct TERM
    {
        enum KIND { BIT, GROUP, COMPARE };
        KIND kind = BIT;
        int condition = 0;
        std::vector<SOURCE> members; // BIT: one; groups: most significant first
        int operand_a = 0, operand_b = 0;
        long long value_a = 0, value_b = 0;
    };
    bool holds(const TERM& term, const SAMPLE& sample) const;

    bool m_any_of = false; // basic OR
    std::string m_error;
    std::vector<TERM> m_terms;
};

// Whether a one-bit condition (active high .. either edge; don't care holds) holds for a
// bit now and at the sample before.
bool jesp_bit_condition(int condition, bool now, bool before);

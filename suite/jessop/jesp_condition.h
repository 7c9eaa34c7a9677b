#pragma once

#include "jesp_device_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class WEND_DATA_TRIGGER;

// One condition the device evaluates as its design runs, one sample at a time: a trigger
// level, a condition of a state-based flow, or a storage qualifier's condition.
class JESP_CONDITION
{
public:
    // The design's signals at the sample being evaluated and at the one before it (at
    // sample 0 both are the first sample's values).
    struct SAMPLE
    {
        const uint32_t* now = nullptr;
        const uint32_t* previous = nullptr;
        int64_t sample = 0;
        // The bit a source gives at this sample, or at the one before.
        bool bit(const JESP_DEVICE_MODEL::SOURCE& source, bool before = false) const
        {
            const uint32_t* v = before ? previous : now;
            return source.kind == JESP_DEVICE_MODEL::SOURCE::SIGNAL_BIT && ((v[source.signal] >> source.bit) & 1);
        }
    };

    virtual ~JESP_CONDITION() = default;
    // Called for every sample of the run, in order and exactly once each; answers whether the
    // condition holds at that sample. Conditions with memory (edges, counters, states) keep it
    // here, so nothing rescans the past.
    virtual bool step(const SAMPLE& sample) = 0;
    // Back to the state before the first sample (a new segment arms the trigger anew).
    virtual void reset() = 0;
    // Whether the condition can still hold at a later sample: false, it never holds again,
    // whatever the design does, until a reset.
    virtual bool can_hold() const { return true; }
};

// The tapped source of a node, by the name the instance's rows or an expression give it.
using JESP_RESOLVER = std::function<JESP_DEVICE_MODEL::SOURCE(const std::string& name)>;

// The condition of an advanced trigger level: the expression the editor generated for it,
// read with the compiler's parser. Null with the reason when the level has no expression or
// the device cannot evaluate it.
std::unique_ptr<JESP_CONDITION> jesp_make_advanced_condition(WEND_DATA_TRIGGER* trigger, int level, bool power_up,
                                                             const JESP_RESOLVER& resolve, std::string* error);

// A state-based flow as the device runs it. Its conditions ("condition1" ...) are the
// trigger's levels, made on request.
class JESP_STATE_FLOW : public JESP_CONDITION
{
public:
    // level counts from 0 ("condition1" is level 0); null when the level cannot be made (the
    // capture then reports why).
    using LEVEL_MAKER = std::function<std::unique_ptr<JESP_CONDITION>(int level)>;
    // Null with the reason when the flow does not read; error_line, when given, receives the
    // line of the flow text the reason names (1-based, over the whole flow; 0 for none).
    static std::unique_ptr<JESP_STATE_FLOW> make(const WEND_DATA_TRIGGER* trigger, bool power_up,
                                                 const LEVEL_MAKER& make_level, const JESP_RESOLVER& resolve,
                                                 std::string* error, int* error_line = nullptr);
    // step() answers whether the flow triggers at that sample; storing() whether the flow's
    // storage statements keep that sample (for the "State-based" storage qualifier);
    // can_hold() whether a trigger statement can still be reached from the current state.
    virtual bool storing() const = 0;
};

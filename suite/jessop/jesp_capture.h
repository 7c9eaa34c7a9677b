#pragma once

#include "jesp_device_model.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class WEND_DATA_INSTANCE;
class WEND_DATA_LOG;

// One capture of a simulated device into a log, planned on the thread that owns the session
// (it reads the instance's nodes, trigger conditions and settings once) and carried out on
// any thread (it then touches only the log).
//
// The log's instance is looked up in the open sessions. Its data rows take their samples
// from the device model; untapped rows stay 0 and report no connection. The trigger sample
// is the first at which the first level's basic conditions hold (an advanced level, or no
// condition: the first sample the window allows); the window places it by the trigger
// position setting (pre: an eighth in, center: half-way, post: seven eighths in) in each
// segment of a segmented trigger, one segment after the other. A log of no known instance,
// or of an instance without data rows, gets the fixed pattern of JESP_CONTROL instead.
class JESP_CAPTURE
{
public:
    // Samples searched for a trigger before the device gives up (it then keeps waiting).
    static constexpr int64_t TRIGGER_SEARCH_LIMIT = int64_t(1) << 20;
    // The deepest capture the device keeps.
    static constexpr int MAX_SAMPLES = 128 * 1024;

    // model may be null when the log has no instance (then the pattern is used).
    static std::unique_ptr<JESP_CAPTURE> plan(WEND_DATA_LOG* log, std::shared_ptr<const JESP_DEVICE_MODEL> model);
    ~JESP_CAPTURE();

    // The data instance the log belongs to (null: none found).
    WEND_DATA_INSTANCE* get_instance() const { return m_instance; }
    bool is_device_capture() const { return !m_wires.empty() && m_model != nullptr; }
    bool is_power_up() const { return m_power_up; }
    int get_level_count() const { return m_levels; }
    bool is_state_based() const { return m_state_based; }

    // Fills the log (sizes, bits, validity, connections, trigger positions, summary) and marks
    // it as holding data. False, with the log left without data, when the device cannot keep
    // the depth or the log refuses the size, no trigger came within the search limit
    // (triggered is false then), or stop was raised meanwhile.
    bool fill(WEND_DATA_LOG* log, const std::atomic<bool>* stop, bool* triggered) const;

private:
    struct TERM
    {
        enum KIND { BIT, GROUP, COMPARE };
        KIND kind = BIT;
        int condition = 0;
        std::vector<JESP_DEVICE_MODEL::SOURCE> members; // BIT: one; groups: most significant first
        int operand_a = 0, operand_b = 0;
        long long value_a = 0, value_b = 0;
    };

    JESP_CAPTURE() = default;
    bool holds(const JESP_DEVICE_MODEL::RUN& run, const uint32_t* previous, int64_t previous_counter) const;
    bool fill_pattern(WEND_DATA_LOG* log) const;

    std::shared_ptr<const JESP_DEVICE_MODEL> m_model;
    WEND_DATA_INSTANCE* m_instance = nullptr;
    bool m_power_up = false;
    bool m_state_based = false;
    int m_levels = 1;
    int m_depth = 0;
    int m_segment = 0;
    int m_position = 0;
    std::vector<JESP_DEVICE_MODEL::SOURCE> m_wires;
    bool m_any_of = false; // Basic OR
    std::vector<TERM> m_terms;
};

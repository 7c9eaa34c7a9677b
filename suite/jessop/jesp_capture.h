#pragma once

#include "jesp_control.h"
#include "jesp_device_model.h"
#include "wend_data_log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class WEND_DATA_INSTANCE;

// One capture of a simulated device into a log, planned on the thread that owns the session
// (it reads the instance's nodes, trigger conditions and settings once, and builds the
// conditions the device evaluates) and carried out on any thread (it then touches only the
// log and its own conditions).
//
// The owner names the instance, its signal set and the trigger, as the caller holds them
// (JESP_CONTROL::OWNER). The set's data rows take their samples
// from the device model; untapped rows stay 0 and report no connection (a failed connection,
// not a refusal: only a node a condition reads, of this instance or of one it takes its
// trigger in from, refuses the run). The device steps the
// design sample by sample and evaluates every condition once per sample:
// - the storage qualifier decides which samples are stored ("Continuous" and a disabled
//   qualifier: all); the trigger sample is always stored;
// - every condition runs from the run's first sample; the trigger counts only once the
//   window's pre-trigger part is stored (pre: an eighth in, center: half-way, post: seven
//   eighths in);
// - sequential flow: levels 1 to N, each looked for from the sample after the one before
//   held (its condition starts there); a level whose pattern is disabled holds at once;
//   trigger in is a condition of level 1; state-based flow: the flow's trigger, gated by
//   trigger in;
// - segmented: each segment is armed anew; in the sequential flow levels 1 to N-1 hold once
//   and each segment then triggers on the last level (the segmented-acquisition level).
// A log of no known instance, or of an instance without data rows, gets the fixed pattern
// of JESP_CONTROL instead.
class JESP_CAPTURE
{
public:
    // Samples searched for a trigger (and, once triggered, for the rest of the window)
    // before the device gives up (it then keeps waiting).
    static constexpr int64_t TRIGGER_SEARCH_LIMIT = int64_t(1) << 20;
    // The deepest capture the device keeps.
    static constexpr int MAX_SAMPLES = 128 * 1024;

    // model may be null when the log has no instance (then the pattern is used).
    static std::unique_ptr<JESP_CAPTURE> plan(WEND_DATA_LOG* log, const JESP_CONTROL::OWNER& owner,
                                              std::shared_ptr<const JESP_DEVICE_MODEL> model);
    // The owner the log's own links name (JESP_CONTROL::OWNER::of).
    static std::unique_ptr<JESP_CAPTURE> plan(WEND_DATA_LOG* log, std::shared_ptr<const JESP_DEVICE_MODEL> model);
    // The capture of the set's power-up trigger as the device makes it at power-up: armed from
    // the run's first sample, so a trigger that comes before the window's pre-trigger part
    // has been stored takes the samples from the first one on (its position moves up).
    static std::unique_ptr<JESP_CAPTURE> plan_power_up(const JESP_CONTROL::OWNER& owner,
                                                       std::shared_ptr<const JESP_DEVICE_MODEL> model);
    ~JESP_CAPTURE();

    // The data instance the log belongs to (null: none found).
    WEND_DATA_INSTANCE* get_instance() const { return m_instance; }
    bool is_device_capture() const { return !m_wires.empty() && m_model != nullptr; }
    bool is_power_up() const { return m_power_up; }
    int get_level_count() const { return m_levels; }
    bool is_state_based() const { return m_state_based; }
    // Why the device cannot be programmed with the instance's settings (empty: it can); fill
    // then makes no capture.
    const std::string& get_error() const { return m_error; }
    // The line of the instance's state flow that the error names (1-based over the whole
    // flow text); 0 when it names none.
    int get_error_flow_line() const { return m_error_flow_line; }

    // Progress while filling: the status code (JESP_CONTROL_ELA_INT) and its value; false
    // asks the fill to end.
    using REPORT = std::function<bool(int code, int value)>;
    // Fills the log (sizes, bits, validity, connections, trigger positions, discontinuities,
    // summary) and marks it as holding data. False, with the log left without data, when
    // the plan has an error, the device cannot keep the depth or the log refuses the size,
    // the window did not fill within the search limit (waiting is true then), or stop was
    // raised meanwhile. Each call starts the design and every condition from the start.
    bool fill(WEND_DATA_LOG* log, const std::atomic<bool>* stop, bool* waiting, const REPORT& report = {}) const;

    // Steps the design and every condition over the run's first samples as the device's
    // search does, re-arming after each window, and keeps nothing: how many times the
    // trigger fired; -1 for a plan with an error or without the device (the bench times the
    // device's evaluation with it).
    int64_t search(int64_t samples) const;

    // The conditions the device evaluates, and their state over a run (jesp_capture.cpp).
    struct MACHINE;

private:
    JESP_CAPTURE();
    static std::unique_ptr<JESP_CAPTURE> plan_of(const JESP_CONTROL::OWNER& owner, bool power_up_log,
                                                 std::shared_ptr<const JESP_DEVICE_MODEL> model);
    bool fill_pattern(WEND_DATA_LOG* log) const;

    std::shared_ptr<const JESP_DEVICE_MODEL> m_model;
    WEND_DATA_INSTANCE* m_instance = nullptr;
    bool m_power_up = false;
    bool m_armed_at_start = false;
    bool m_state_based = false;
    bool m_trigger_in = false;
    int m_levels = 1;
    int m_depth = 0;
    int m_segment = 0;
    int m_position = 0;
    std::string m_error;
    int m_error_flow_line = 0;
    std::vector<JESP_DEVICE_MODEL::SOURCE> m_wires;
    // The node each wire taps, named in the log it fills.
    std::vector<WEND_DATA_LOG::SIGNAL> m_signals;
    // Mutable: a fill steps the conditions it holds.
    std::unique_ptr<MACHINE> m_machine;
};

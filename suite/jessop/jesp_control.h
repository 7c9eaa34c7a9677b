#pragma once

// Acquisition control of the simulated device (see JESP_ENVIRONMENT for the device and
// JESP_CAPTURE for what a capture holds): runs on worker threads that report through the
// commands' post_state, stop requests, and the synchronous read of a capture into a log.

#include "jesp_control_int.h"

#include <string>
#include <vector>

class WEND_DATA_INSTANCE;

// Why a read found no capture: the device's reason, as a refused run posts it, the line of
// the state-based flow it names (0: none), and the error value a run would end with (2: the
// device chosen is not on its cable; 5: the instance is not on the device; 7: the device
// cannot be set to the instance's settings; 0: none, the device has simply nothing to read).
struct JESP_OFFLOAD_REFUSAL
{
    std::string reason;
    int flow_line = 0;
    int error_value = 0;
    // The device captures nothing of its design whatever the settings (it has no model of
    // the design, or the design does not load): no edit of the session helps.
    bool design_fault = false;
};

// A power-up entry the device did not arm: its place in the entries, and why.
struct JESP_POWER_UP_REFUSAL
{
    size_t entry = 0;
    std::string reason;
};
class WEND_DATA_LOG;
class WEND_DATA_SESSION;
class WEND_DATA_SIGNAL_SET;
class WEND_DATA_TRIGGER;

class JESP_CONTROL
{
public:
    // Whose capture a log receives: the device is programmed with these, read once when the
    // capture is planned.
    struct OWNER
    {
        // Where a trigger in from another instance is looked for.
        WEND_DATA_SESSION* session = nullptr;
        WEND_DATA_INSTANCE* instance = nullptr;
        // The data rows and the sample depth.
        WEND_DATA_SIGNAL_SET* signal_set = nullptr;
        // Levels, flow and acquisition settings (a power-up run's: the power-up trigger).
        WEND_DATA_TRIGGER* trigger = nullptr;

        // The owner a log's own links name: the trigger that lists it, that trigger's set,
        // the set's instance and the instance's session; empty for a log no trigger lists,
        // an instance's temporary log among them: its owner is given (the manager does).
        static OWNER of(const WEND_DATA_LOG* log);
    };

    // One instance to run.
    struct ACQ_PARAMETER
    {
        // The log that receives the capture.
        WEND_DATA_LOG* log = nullptr;
        // Whose capture it is, as the Run saw it; without a trigger, OWNER::of(log).
        OWNER owner;
        // Place of the device on the chain counted from the selected one; only 0 is known.
        int chain_offset = 0;
        // True: capture only, no offload (the run ends after the post-trigger phase).
        bool skip_offload = false;
        // Receives the statuses; owned by the caller.
        JESP_CONTROL_ELA_INT* cmd = nullptr;
        // Repeat: capture again after each offload until stopped.
        bool repeat = false;
        // Longest wait for the trigger in ms; 0 waits until stopped.
        int trigger_timeout_ms = 0;
        // Report the phases (true), or only the start, the data and the end.
        bool report_phases = true;
    };

    // One instance whose power-up trigger is armed when the device is programmed: its owner
    // names its signal set (the rows and the depth) and the set's power-up trigger (the
    // conditions).
    struct POWER_UP_PARAMETER
    {
        OWNER owner;
        // Receives the statuses (the power-up codes); owned by the caller.
        JESP_CONTROL_ELA_INT* cmd = nullptr;
    };

    // Default capture of a log that belongs to no instance with data rows.
    static constexpr int DEFAULT_SAMPLES = 1024;
    static constexpr int DEFAULT_SIGNALS = 32;

    // Starts one worker per entry and answers at once. False, with nothing started, when no
    // device is there (absent, or none on the environment), an entry lacks its log or command,
    // an entry asks for a device other than the selected one, or a log is already being
    // filled. Each started command gets its statuses and exactly one terminal status (12, 13
    // or 17); the log is held (not removable) until then. A device chosen in the JTAG pane
    // that is not on its cable ends each run at once with error 2 and a reason naming it.
    static bool run(const std::vector<ACQ_PARAMETER>& entries);
    // The design starts anew on the programmed device with each entry's power-up trigger
    // armed from its first sample: one worker per entry captures under the power-up trigger's
    // settings and keeps the capture on the device (statuses 0, 5, 3, 7, 9, then 13, or an
    // error 17: value 5 for an instance the programmed file does not hold) instead of filling
    // a log; offload_power_up reads it. Every capture kept before is dropped, and a worker
    // still running from before keeps nothing. An entry that lacks its session, instance,
    // signal set (with a power-up trigger) or command is not armed and is listed in refused
    // (its command gets no status); the others are. False, with nothing dropped or started,
    // when no device answers.
    static bool power_up(const std::vector<POWER_UP_PARAMETER>& entries,
                         std::vector<JESP_POWER_UP_REFUSAL>* refused = nullptr);
    // Copies the power-up capture the device keeps for the instance into the log (which the
    // device does not mark as power-up; its owner does). False (the log without data) when
    // none is kept (refused says why: the power-up trigger's settings the device refuses, as
    // programming would; else that programming captures one; or that the instance is not on
    // the device), its worker still runs, or the device does not answer.
    static bool offload_power_up(const WEND_DATA_INSTANCE* instance, WEND_DATA_LOG* log,
                                 JESP_OFFLOAD_REFUSAL* refused = nullptr);
    static bool has_power_up_capture(const WEND_DATA_INSTANCE* instance);

    // Asks the runs of the instance to end; they post their not-running status. False when
    // none runs.
    static bool stop(WEND_DATA_INSTANCE* instance);
    // Ends the run of the command and waits for its worker, whose terminal status has been
    // posted when this returns; nothing when the command runs nothing.
    static void stop_and_wait(const JESP_CONTROL_ELA_INT* cmd);
    // Ends every run and waits for the workers (shutdown).
    static void stop_all_and_join();
    // Runs whose worker has not ended yet.
    static int get_running_count();
    // Of those, the runs that searched their whole capture without meeting the trigger and
    // wait for a stop.
    static int get_waiting_count();
    // Test seam for a Program Device that meets a power-up capture at its last step: while
    // on, a power-up worker that has captured waits for a stop before it would keep the
    // capture. wait_until_power_up_held waits until a worker of the instance waits so (true)
    // or none runs (false).
    static void hold_power_up_captures(bool hold);
    static bool wait_until_power_up_held(const WEND_DATA_INSTANCE* instance);
    // Waits until the run of the command has searched its whole capture without meeting the
    // trigger and waits for a stop (true), or has ended or runs nothing (false).
    static bool wait_until_searched(const JESP_CONTROL_ELA_INT* cmd);

    // Reads the device's capture into the log, synchronously, on the calling thread; the log
    // reports is_acquiring_data meanwhile and holds data afterwards. False (the log without
    // data) for a null log, an absent device, a JTAG communication error, a design the device
    // cannot load, a log that a run is filling, or a size the log refuses (refused names a
    // device chosen that is not on its cable, with error value 2). The owner is as for
    // a run's entry. When the device holds no capture for the log's settings (a run would be
    // refused them, the instance is not on the device, or the trigger never comes within the
    // search), refused gets the reason; it stays empty for every other failure.
    static bool offload(WEND_DATA_LOG* log, const OWNER& owner, JESP_OFFLOAD_REFUSAL* refused = nullptr);
    static bool offload(WEND_DATA_LOG* log, JESP_OFFLOAD_REFUSAL* refused = nullptr)
    {
        return offload(log, OWNER(), refused);
    }

    // The fixed pattern of a log with no instance: signal k follows bit k % 20 of a counter
    // offset by 977 * k, every sample valid, every signal connected, the trigger at an eighth
    // of the samples.
    static bool offload_pattern(WEND_DATA_LOG* log);
    static void set_capture_size(int samples, int signal_count);
    static int get_capture_samples();
    static int get_capture_signals();
    static bool pattern_bit(int signal, int sample);
};

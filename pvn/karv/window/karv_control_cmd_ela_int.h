// One acquisition command of the Instance Manager pane: the hardware connection reports the
// run of one instance through post_state, on its own thread.
#pragma once

#include <atomic>
#include <string>

#include "jesp_control_int.h"
#include "core/karv_run_log.h"

class QObject;

class KARV_CONTROL_CMD_ELA_INT : public JESP_CONTROL_ELA_INT {
public:
    KARV_CONTROL_CMD_ELA_INT(QObject* owner, int instance);
    ~KARV_CONTROL_CMD_ELA_INT() override;

    // Posts the status to the owner as a KARV_UPDATE_STATE_EVENT; codes without state bits
    // (16, negative, above 17) post nothing.
    void post_state(int code, int value, WEND_DATA_LOG* log) override;
    // Kept for the error status that follows, which carries it to the pane.
    void post_reason(const std::string& reason) override;
    // Kept with the reason.
    void post_flow_line(int line) override;

    QObject* get_owner() const { return m_owner; }
    // The value of the last status posted.
    int get_value() const { return m_value.load(std::memory_order_acquire); }
    int get_instance() const { return m_instance; }

    // The log the run was given, with what the instance showed before and the modified mark:
    // a run that ends without a capture takes them back (GUI thread only).
    void set_run_log(const KARV_RUN_LOG& made) { m_run_log = made; }
    const KARV_RUN_LOG& get_run_log() const { return m_run_log; }
    // Whether a capture reached the pane (GUI thread only).
    bool is_delivered() const { return m_delivered; }
    void set_delivered() { m_delivered = true; }
    // The command arms a power-up trigger at Program Device rather than running (GUI thread only).
    bool is_power_up() const { return m_power_up; }
    void set_power_up() { m_power_up = true; }

private:
    QObject* m_owner;
    std::atomic<int> m_value{0};
    int m_instance;
    // Written and read on the worker thread only.
    std::string m_reason;
    int m_flow_line = 0;
    // The GUI thread's.
    KARV_RUN_LOG m_run_log;
    bool m_delivered = false;
    bool m_power_up = false;
};

// One acquisition command of the Instance Manager pane: the hardware connection reports the
// run of one instance through post_state, on its own thread.
#pragma once

#include <atomic>

#include "jesp_control_int.h"

class QObject;

class KARV_CONTROL_CMD_ELA_INT : public JESP_CONTROL_ELA_INT {
public:
    KARV_CONTROL_CMD_ELA_INT(QObject* owner, int instance);
    ~KARV_CONTROL_CMD_ELA_INT() override;

    // Posts the status to the owner as a KARV_UPDATE_STATE_EVENT; codes without state bits
    // (16, negative, above 17) post nothing.
    void post_state(int code, int value, WEND_DATA_LOG* log) override;

    QObject* get_owner() const { return m_owner; }
    // The value of the last status posted.
    int get_value() const { return m_value.load(std::memory_order_acquire); }
    int get_instance() const { return m_instance; }

private:
    QObject* m_owner;
    std::atomic<int> m_value{0};
    int m_instance;
};

/*
 * Hands a run's statuses from the worker thread to the owner's event queue, holding reason and
 * flow line back until an error status takes them along.
 */
#include "window/karv_control_cmd_ela_int.h"

#include <QCoreApplication>

#include "core/karv_acq_status.h"
#include "window/karv_update_state_event.h"

KARV_CONTROL_CMD_ELA_INT::KARV_CONTROL_CMD_ELA_INT(QObject* owner, int instance)
    : m_owner(owner), m_instance(instance)
{
}

KARV_CONTROL_CMD_ELA_INT::~KARV_CONTROL_CMD_ELA_INT() = default;

void KARV_CONTROL_CMD_ELA_INT::post_state(int code, int value, WEND_DATA_LOG* log)
{
    const int hint = karv_acq_status_code_to_hint(code);
    if (hint == 0) {
        return;
    }
    // Stored before posting, so the event's handler reads this value or a later one.
    m_value.store(value, std::memory_order_release);
    auto* event = new KARV_UPDATE_STATE_EVENT(hint, this, log, value);
    if (code == ERROR && !m_reason.empty()) {
        event->reason = QString::fromStdString(m_reason);
        event->flow_line = m_flow_line;
        // Used up here, so a later error cannot repeat them.
        m_reason.clear();
        m_flow_line = 0;
    }
    // The queue now owns the event and deletes it after delivery.
    QCoreApplication::postEvent(m_owner, event, Qt::NormalEventPriority);
}

void KARV_CONTROL_CMD_ELA_INT::post_reason(const std::string& reason)
{
    m_reason = reason;
}

void KARV_CONTROL_CMD_ELA_INT::post_flow_line(int line)
{
    m_flow_line = line;
}

// The event that carries one acquisition status from the hardware connection's thread to
// the Instance Manager pane. It owns nothing.
#pragma once

#include <QEvent>
#include <QString>

class KARV_CONTROL_CMD_ELA_INT;
class WEND_DATA_LOG;

class KARV_UPDATE_STATE_EVENT : public QEvent {
public:
    static constexpr QEvent::Type TYPE = static_cast<QEvent::Type>(QEvent::User);

    KARV_UPDATE_STATE_EVENT(int hint_bits, KARV_CONTROL_CMD_ELA_INT* cmd, WEND_DATA_LOG* data_log, int status_value)
        : QEvent(TYPE), hint(hint_bits), command(cmd), log(data_log), value(status_value)
    {
    }

    int hint = 0;
    KARV_CONTROL_CMD_ELA_INT* command = nullptr;
    WEND_DATA_LOG* log = nullptr;
    // The status's own value: a later status of the same command cannot replace it.
    int value = 0;
    // With an error status: why the device refused the run (empty: it did not say).
    QString reason;
    // The line of the instance's state flow the reason names (over the whole flow); 0: none.
    int flow_line = 0;
};

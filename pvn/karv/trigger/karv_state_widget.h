// The "State Machine:" pane: the display mode, the state-flow editors and the red line of
// the last check.
#pragma once

#include <QFrame>
#include <QTimer>

#include "trigger/karv_state_machine_error.h"

class QScrollArea;
class KARV_FRAME_WND;
class KARV_TX_MANAGER;
class PVNQ_STATUS_FIELD;

class KARV_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

public slots:
    void on_update(QObject* sender, int hint);
    void on_timer();

private:
    // The display-mode combo and the editors of the current mode.
    QWidget* build_editors();

public:
    QScrollArea* m_scroll_area = nullptr;
    QTimer m_timer;
    KARV_STATE_MACHINE_ERROR m_error;
    PVNQ_STATUS_FIELD* m_status = nullptr;
    int m_instance;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
};

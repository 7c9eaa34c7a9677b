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
struct KARV_HELD_STATE;

class KARV_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

    // Gives held its editors' documents, cursors and scrolls; the editors are left empty, to
    // be deleted.
    void hold(KARV_HELD_STATE* held);
    // Takes back from held what an editor of the same state and text had; the rest is dropped.
    void restore(KARV_HELD_STATE* held);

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
    // The display mode the editors were made in.
    bool m_unified = false;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
};

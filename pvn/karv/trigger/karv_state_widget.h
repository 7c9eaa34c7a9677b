// The "State Machine:" pane: the display mode, the state-flow editors and the red line of
// the last check.
#pragma once

#include <QFrame>
#include <QTimer>

#include "trigger/karv_state_machine_error.h"

class QScrollArea;
class KARV_FRAME_WND;
class KARV_STATE_TEXT_EDIT;
class KARV_TX_MANAGER;
class PVNQ_STATUS_FIELD;
struct KARV_HELD_STATE;

class KARV_STATE_WIDGET : public QFrame {
    Q_OBJECT
public:
    // With held, the editors held for the instance that show the session's text are shown
    // again instead of new ones.
    KARV_STATE_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame, KARV_HELD_STATE* held = nullptr);

    // Gives held its editors, taken out of the pane, and its scroll.
    void hold(KARV_HELD_STATE* held);
    // Takes back the scroll held; the editors the pane did not take are dropped.
    void restore(KARV_HELD_STATE* held);

public slots:
    void on_update(QObject* sender, int hint);
    void on_timer();

private:
    // The display-mode combo and the editors of the current mode: those held (when their
    // text is the session's) or new ones.
    QWidget* build_editors(KARV_HELD_STATE* held);
    // The editor held for the state when it was made in this display mode and shows text, or
    // a new one showing text.
    KARV_STATE_TEXT_EDIT* take_editor(KARV_HELD_STATE* held, int state, const QString& text);
    // An editor shows other text than the session holds (a change that came from elsewhere).
    bool shows_other_text() const;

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

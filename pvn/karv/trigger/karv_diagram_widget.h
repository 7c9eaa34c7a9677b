// The "State Diagram:" pane: the state count, the state the current capture was taken in,
// and the states as boxes with their gotos.
#pragma once

#include <QFrame>

class QLineEdit;
class KARV_FRAME_WND;
class KARV_INT_COMBO_BOX;
class KARV_STATE_LIST_WIDGET;
class KARV_TX_MANAGER;

class KARV_DIAGRAM_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_DIAGRAM_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

public slots:
    void on_update(QObject* sender, int hint);

public:
    KARV_INT_COMBO_BOX* m_state_count_combo = nullptr;
    QLineEdit* m_current_state = nullptr;
    KARV_STATE_LIST_WIDGET* m_state_list = nullptr;
    int m_instance;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_TX_MANAGER* m_tx_manager;
};

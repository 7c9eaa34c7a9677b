// The "Resources:" pane of an instance's state-based flow: flags, counters and the items
// that stay configurable at runtime.
#pragma once

#include <QFrame>

class KARV_BOOL_COMBO_BOX;
class KARV_CONFIG_CHECK_BOX;
class KARV_FRAME_WND;
class KARV_INT_COMBO_BOX;
class KARV_TREE_WIDGET;
class KARV_TX_MANAGER;

// Keeps no copy of the flags or counters: the manager holds the data and on_update rebuilds the
// view from it.
class KARV_RESOURCES_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_RESOURCES_WIDGET(QWidget* parent, int instance, KARV_FRAME_WND* frame);

public slots:
    // Ignores the sender and does nothing unless bit 0 of the hint is set.
    void on_update(QObject* sender, int hint);

public:
    // Taken from the frame's services and not owned by the pane.
    KARV_TX_MANAGER* m_tx_manager;
    // Passed to the manager's getters.
    int m_instance;
    KARV_FRAME_WND* m_frame_wnd;
    KARV_INT_COMBO_BOX* m_flag_combo = nullptr;
    KARV_INT_COMBO_BOX* m_counter_combo = nullptr;
    KARV_TREE_WIDGET* m_flag_list = nullptr;
    KARV_TREE_WIDGET* m_counter_list = nullptr;
    KARV_CONFIG_CHECK_BOX* m_configurable_goto_check_box = nullptr;
    KARV_CONFIG_CHECK_BOX* m_configurable_value_check_box = nullptr;
    KARV_CONFIG_CHECK_BOX* m_configurable_comparison_check_box = nullptr;
    KARV_CONFIG_CHECK_BOX* m_configurable_logical_check_box = nullptr;
};

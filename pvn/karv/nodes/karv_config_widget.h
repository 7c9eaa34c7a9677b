// The "Signal Configuration:" pane of one analyzer instance: how it acquires and
// triggers. It never writes the data model: every user change goes to a manager slot,
// and the pane re-reads everything when the manager broadcasts a configuration change.
#pragma once

#include <QFrame>
#include <QVector>
#include <memory>

#include "core/karv_held_state.h"

class KARV_ALLOCATION_TYPE_BUTTON_GROUP;
class KARV_DATA_NODE_ALLOCATION;
class KARV_FRAME_WND;
class KARV_LINE_EDIT;
class KARV_SAMPLE_DEPTH_COMBO_BOX;
class KARV_SEGMENT_COMBO_BOX;
class KARV_STORAGE_COMBO_BOX;
class KARV_STORAGE_QUALIFIER_NODE_ALLOCATION;
class KARV_TRIGGER_NODE_ALLOCATION;
class KARV_TX_MANAGER;
class PVNQ_NAME_LIST;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class KARV_CONFIG_WIDGET : public QFrame {
    Q_OBJECT
public:
    KARV_CONFIG_WIDGET(QWidget* parent, int instance_index, KARV_FRAME_WND* frame);
    ~KARV_CONFIG_WIDGET() override;

    // Whether the widget may be edited now: the edit rule (run_time_only) or the power-up
    // edit rule.
    bool is_editable(bool run_time_only) const;
    // Applies that decision; a group box greys only its own title and check box.
    void update_widget_state(QWidget* widget, bool run_time_only);
    void update_node_allocation();

    // Gives held the pane's scroll and the fields typed into and not handed over.
    void hold(KARV_HELD_STATE* held) const;
    // Shows them again once the pane is filled from the session.
    void restore(const KARV_HELD_STATE& held);

    // Replaces the combo's items by texts, each with the icon; the item count.
    static int fill_combo_box(QComboBox* combo, const QStringList& texts, const QIcon& icon);
    // Makes the first item whose text matches current; false (current kept) when none does.
    static bool select_combo_item(QComboBox* combo, const QString& text,
                                  Qt::MatchFlags flags = Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Shows the instance a trigger in or out holds in its list: chosen when listed, nothing
    // chosen when none is held, else the name marked as no instance, read-only, so that no
    // other instance reads as chosen and any row picked replaces it. False for that last.
    static bool show_held_instance(PVNQ_NAME_LIST* combo, const QString& held);

    // Controls, owned through their parents.
    KARV_LINE_EDIT* m_clock_edit = nullptr;
    QPushButton* m_clock_button = nullptr;
    KARV_SAMPLE_DEPTH_COMBO_BOX* m_sample_depth_combo = nullptr;
    QComboBox* m_ram_type_combo = nullptr;
    QCheckBox* m_segmented_check = nullptr;
    KARV_SEGMENT_COMBO_BOX* m_segment_combo = nullptr;
    KARV_ALLOCATION_TYPE_BUTTON_GROUP* m_data_allocation_group = nullptr;
    QRadioButton* m_data_auto_radio = nullptr;
    QRadioButton* m_data_manual_radio = nullptr;
    QSpinBox* m_data_spin = nullptr;
    QComboBox* m_pipeline_combo = nullptr;
    KARV_ALLOCATION_TYPE_BUTTON_GROUP* m_sq_allocation_group = nullptr;
    QRadioButton* m_sq_auto_radio = nullptr;
    QRadioButton* m_sq_manual_radio = nullptr;
    QSpinBox* m_sq_spin = nullptr;
    KARV_STORAGE_COMBO_BOX* m_sq_type_combo = nullptr;
    KARV_LINE_EDIT* m_input_port_edit = nullptr;
    QPushButton* m_input_port_button = nullptr;
    QCheckBox* m_record_discontinuities_check = nullptr;
    QCheckBox* m_disable_sq_check = nullptr;
    KARV_ALLOCATION_TYPE_BUTTON_GROUP* m_trigger_allocation_group = nullptr;
    QRadioButton* m_trigger_auto_radio = nullptr;
    QRadioButton* m_trigger_manual_radio = nullptr;
    QSpinBox* m_trigger_spin = nullptr;
    QComboBox* m_flow_control_combo = nullptr;
    QComboBox* m_trigger_position_combo = nullptr;
    QComboBox* m_trigger_conditions_combo = nullptr;
    QGroupBox* m_trigger_in_group = nullptr;
    QButtonGroup* m_trigger_in_source_group = nullptr;
    QRadioButton* m_trigger_in_pin_radio = nullptr;
    KARV_LINE_EDIT* m_trigger_in_pin_edit = nullptr;
    QRadioButton* m_trigger_in_node_radio = nullptr;
    KARV_LINE_EDIT* m_trigger_in_node_edit = nullptr;
    QPushButton* m_trigger_in_node_button = nullptr;
    QRadioButton* m_trigger_in_instance_radio = nullptr;
    PVNQ_NAME_LIST* m_trigger_in_instance_combo = nullptr;
    QRadioButton* m_trigger_in_vsk_radio = nullptr;
    QComboBox* m_pattern_combo = nullptr;
    QGroupBox* m_trigger_out_group = nullptr;
    QCheckBox* m_trigger_out_pin_check = nullptr;
    KARV_LINE_EDIT* m_trigger_out_pin_edit = nullptr;
    QCheckBox* m_trigger_out_instance_check = nullptr;
    PVNQ_NAME_LIST* m_trigger_out_instance_combo = nullptr;
    QCheckBox* m_trigger_out_vsk_trigger_in_check = nullptr;
    QCheckBox* m_trigger_out_vsk_event_check = nullptr;
    QComboBox* m_event_index_combo = nullptr;
    QComboBox* m_level_combo = nullptr;
    QLineEdit* m_latency_edit = nullptr;

    int m_instance_index;
    KARV_FRAME_WND* m_frame_wnd;    // not owned
    KARV_TX_MANAGER* m_tx_manager;  // the frame's, not owned

public slots:
    void on_update(QObject* sender, int hint);
    void set_enabled_property_sq_combo(bool enabled);

private:
    QWidget* build();
    bool is_device_without_vsk() const;
    void apply_power_up_colouring();
    // Around the slots of one pick, so that everything it changes is one undo step.
    void open_pick_step();
    void close_pick_step();
    // The fields a user types into and hands over when done, in a fixed order (what a held
    // field's number counts).
    enum { CLOCK_FIELD, INPUT_PORT_FIELD, TRIGGER_IN_PIN_FIELD, TRIGGER_IN_NODE_FIELD };
    QList<KARV_LINE_EDIT*> typed_fields() const;
    // Shows the session's text in the field, unless the user is typing over that same text.
    void fill_field(int field, const QString& text);

    std::unique_ptr<KARV_DATA_NODE_ALLOCATION> m_data_allocation;
    std::unique_ptr<KARV_STORAGE_QUALIFIER_NODE_ALLOCATION> m_sq_allocation;
    std::unique_ptr<KARV_TRIGGER_NODE_ALLOCATION> m_trigger_allocation;
    bool m_picks_linked = false;
    bool m_pick_step_open = false;
    // The instance lists were filled from the session once: a capture's update keeps them.
    bool m_instance_lists_filled = false;
    // Per typed field: whether the user typed into it since it was last filled or handed
    // over, and the session's text it was last filled with.
    struct TYPING {
        bool typed = false;
        QString session_text;
    };
    QVector<TYPING> m_typing;
};

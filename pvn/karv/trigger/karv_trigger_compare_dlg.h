// The "Compare" dialog of a bus row at one trigger level: a single-value comparison or an
// interval check, with the values bounded by the bus's comparison bit count. The caller
// fills the node name, the stored comparison and the bit count, builds the widgets, runs
// the dialog and, when it is accepted, writes the four results.
#pragma once

#include <QString>

#include "malq_dialog.h"

class KARV_INTERVAL_COMPARISON_WIDGET;
class KARV_VALUE_COMPARISON_WIDGET;
class QComboBox;
class QPushButton;

class KARV_TRIGGER_COMPARE_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    explicit KARV_TRIGGER_COMPARE_DLG(QWidget* parent = nullptr);
    ~KARV_TRIGGER_COMPARE_DLG() override;

    void create_widgets();

    QComboBox* get_comparison_type_combo() const { return m_comparison_type_combo; }
    QPushButton* get_ok_button() const { return m_ok_button; }
    QPushButton* get_cancel_button() const { return m_cancel_button; }
    KARV_VALUE_COMPARISON_WIDGET* get_value_widget() const { return m_value_widget; }
    KARV_INTERVAL_COMPARISON_WIDGET* get_interval_widget() const { return m_interval_widget; }
    int get_min() const { return m_min; }
    int get_max() const { return m_max; }

    // Filled by the caller before create_widgets; the four comparison fields are also the
    // results, written on every Ok whatever the check says.
    QString m_node_name;
    int m_operand_a = 20;
    int m_operand_b = 23;
    int m_value_a = 0;
    int m_value_b = 0;
    int m_bit_count = 0;
    // The display type the grid shows the bus in: its radix is read too (-1: decimal only).
    int m_display_type = -1;

public slots:
    void on_selection_changed(int index);
    void on_ok_button();
    void on_cancel_button();

private:
    QComboBox* m_comparison_type_combo = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_cancel_button = nullptr;
    KARV_VALUE_COMPARISON_WIDGET* m_value_widget = nullptr;
    KARV_INTERVAL_COMPARISON_WIDGET* m_interval_widget = nullptr;
    int m_min = 0;
    int m_max = 0;
};

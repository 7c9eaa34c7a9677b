// The interval page of the Compare dialog: a lower and an upper bound, each inclusive or
// exclusive.
#pragma once

#include <QWidget>

class QLineEdit;
class QRadioButton;

class KARV_INTERVAL_COMPARISON_WIDGET : public QWidget {
    Q_OBJECT
public:
    // Lower operand 18 (exclusive) or 19 (inclusive); upper 22 (exclusive) or 21 (inclusive).
    KARV_INTERVAL_COMPARISON_WIDGET(int lower_operand, int upper_operand, int lower_value, int upper_value,
                                    QWidget* parent = nullptr);
    ~KARV_INTERVAL_COMPARISON_WIDGET() override;

    // The bounds as typed; INT_MIN, which no range takes, when one is no number
    // KARV_VALUE_COMPARISON_WIDGET::read_value takes.
    int get_lower_value() const;
    int get_upper_value() const;
    // The radix the grid shows the bus in (a display type; -1: decimal only).
    void set_display_type(int display_type) { m_display_type = display_type; }
    bool is_lower_inclusive() const;
    bool is_upper_inclusive() const;

    QRadioButton* get_lower_inclusive_button() const { return m_lower_inclusive; }
    QRadioButton* get_lower_exclusive_button() const { return m_lower_exclusive; }
    QRadioButton* get_upper_inclusive_button() const { return m_upper_inclusive; }
    QRadioButton* get_upper_exclusive_button() const { return m_upper_exclusive; }
    QLineEdit* get_lower_value_edit() const { return m_lower_value_edit; }
    QLineEdit* get_upper_value_edit() const { return m_upper_value_edit; }

private:
    int m_lower_operand;
    int m_upper_operand;
    int m_lower_value;
    int m_upper_value;
    int m_display_type = -1;
    QRadioButton* m_lower_inclusive;
    QRadioButton* m_lower_exclusive;
    QRadioButton* m_upper_inclusive;
    QRadioButton* m_upper_exclusive;
    QLineEdit* m_lower_value_edit;
    QLineEdit* m_upper_value_edit;
};

// The single-value page of the Compare dialog: an operator and one constant.
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

class KARV_VALUE_COMPARISON_WIDGET : public QWidget {
    Q_OBJECT
public:
    KARV_VALUE_COMPARISON_WIDGET(int operand, int value, QWidget* parent = nullptr);
    ~KARV_VALUE_COMPARISON_WIDGET() override;

    // The condition of the selected operator; 24 when the entry carries none.
    int get_operand() const;
    // The value as typed; INT_MIN, which no range takes, when it is no decimal number.
    int get_value() const;

    QComboBox* get_operand_combo() const { return m_operand_combo; }
    QLineEdit* get_value_edit() const { return m_value_edit; }

    // A typed decimal number; INT_MIN for any other text or one beyond the int range.
    static int read_decimal(const QString& text);

private:
    int m_operand;
    int m_value;
    QComboBox* m_operand_combo;
    QLineEdit* m_value_edit;
};

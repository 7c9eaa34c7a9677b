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
    // The value as typed; INT_MIN, which no range takes, when it is no number read_value takes.
    int get_value() const;
    // The radix the grid shows the bus in (a display type; -1: decimal only).
    void set_display_type(int display_type) { m_display_type = display_type; }

    QComboBox* get_operand_combo() const { return m_operand_combo; }
    QLineEdit* get_value_edit() const { return m_value_edit; }

    // A typed decimal number; INT_MIN for any other text or one beyond the int range.
    static int read_decimal(const QString& text);
    // A decimal number, or one in the radix of the display type written as the grid writes
    // it (hexadecimal "150h", octal "17o", binary "101b"); INT_MIN otherwise.
    static int read_value(const QString& text, int display_type);
    // The radixes a value is read in, for a refusal: "decimal" on a decimal grid, "decimal,
    // or hexadecimal as the grid shows it (0h to FFh)" on a suffixed one; empty for the others.
    static QString radix_hint(int display_type, int max);
    // The same without the decimal choice, for the largest value's digits in that radix.
    static QString grid_radix_range(int display_type, const QString& max_digits);
    // The letter the grid writes after a value in the display type's radix; null for none.
    static QChar radix_suffix(int display_type);

private:
    int m_operand;
    int m_value;
    int m_display_type = -1;
    QComboBox* m_operand_combo;
    QLineEdit* m_value_edit;
};

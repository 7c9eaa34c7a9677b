// The modal dialog in which one bus value is typed in a chosen radix and handed back as a
// binary pattern of a fixed width: Insert Value, Add Entry (mnemonic tables), a number of
// the state-flow text, and Find Bus Value (searches while it stays open).
#pragma once

#include <QString>
#include <QStringList>

#include "malq_dialog.h"

class KARV_VIEW;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

class KARV_TRIGGER_VALUE_DLG : public MALQ_DIALOG {
    Q_OBJECT
public:
    // The display type that makes the dialog the mnemonic-entry form.
    static constexpr int ADD_ENTRY_DISPLAY_TYPE = 15;
    // Radix entries of the combo box.
    static constexpr int RADIX_COUNT = 9;

    // bits: '0', '1' and condition characters, most significant first, or empty.
    KARV_TRIGGER_VALUE_DLG(const QString& bits, int width, QWidget* parent, int display_type);
    // Find mode: an empty value; the view searches on Find Next and Find Previous.
    KARV_TRIGGER_VALUE_DLG(KARV_VIEW* find_view, int width, int display_type);
    ~KARV_TRIGGER_VALUE_DLG() override;

    // After acceptance: the value as a pattern of exactly width characters.
    QString get_value_text() const;
    QString get_mnemonic_text() const;
    int get_display_type() const { return m_display_type; }
    int get_width() const { return m_width; }
    bool is_add_entry() const { return m_add_entry; }
    // The last value text searched for (find mode).
    const QString& get_find_text() const { return m_find_text; }

    // The fields, for the scripted-dialog hooks.
    QLineEdit* get_value_edit() const { return m_value_edit; }
    QComboBox* get_radix_combo() const { return m_radix_combo; }
    QLineEdit* get_mnemonic_edit() const { return m_mnemonic_edit; }
    QPushButton* get_ok_button() const { return m_ok_button; }
    QPushButton* get_find_previous_button() const { return m_find_previous_button; }
    QDialogButtonBox* get_button_box() const { return m_button_box; }

    // The display type of a radix entry, -1 outside the entries; and the entry a dialog
    // opened on a display type shows first.
    static int radix_display_type(int index);
    // The radix entries' texts, in the list's order.
    static QStringList radix_texts();
    static int first_radix_index(int display_type);

public slots:
    void on_ok_button();
    void radix_combo_changed(int index);
    void on_find_previous_bus_value_button();

private:
    void create_widgets();
    // Sets the display type and the accepted characters of a radix entry.
    void apply_radix(int index);
    // The value edit's text without the radix letter the grid writes after it.
    QString typed_digits() const;
    // The value edit's text as a pattern of width characters in the current display type.
    QString value_to_pattern() const;
    // A value wider than the bus: said with the radix the dialog reads.
    void refuse_too_wide();
    // A paste or drop with characters the radix has not.
    void refuse_not_in_radix();
    // What the field takes: the grid's form of the radix with its range, else the radix's name.
    QString expected_form() const;
    void write_pattern(const QString& pattern);

    QLabel* m_value_label = nullptr;
    QLineEdit* m_value_edit = nullptr;
    QLabel* m_radix_label = nullptr;
    QComboBox* m_radix_combo = nullptr;
    QLabel* m_mnemonic_label = nullptr;
    QLineEdit* m_mnemonic_edit = nullptr;
    QPushButton* m_ok_button = nullptr;
    QPushButton* m_find_previous_button = nullptr;
    QDialogButtonBox* m_button_box = nullptr;
    int m_width;
    int m_display_type;
    bool m_add_entry;
    KARV_VIEW* m_find_view;
    QString m_find_text;
};

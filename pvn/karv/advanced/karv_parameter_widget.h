// The "Parameters" tab of the object properties dialog: the parameter table, the editor of
// the selected row's setting and the reset buttons.
#pragma once

#include <QList>
#include <QWidget>

#include "core/karv_enum.h"

class KARV_OBJECT;
class KARV_OBJECT_PROPERTIES_DLG;
class KARV_PARAMETER_SETTING_VIEW;
class KARV_PROPERTY;
class QCheckBox;
class QComboBox;
class QItemSelection;
class QLabel;
class QPushButton;
class QTextEdit;
class WEND_DATA_MNEMONICS;

class KARV_PARAMETER_WIDGET : public QWidget {
    Q_OBJECT
public:
    // Table columns.
    enum { NAME_COLUMN = 0, SETTING_COLUMN = 1, CONFIGURABLE_COLUMN = 2 };

    KARV_PARAMETER_WIDGET(KARV_OBJECT_PROPERTIES_DLG* dialog, QList<KARV_OBJECT*>* objects, KARV_PROPERTY* property,
                          WEND_DATA_MNEMONICS* mnemonics, KARV_LOCK_MODE lock_mode, bool power_up);

    // Refills the table from the working set and selects its first row.
    void update_parameters();
    void fill_parameter_table();
    // Writes the rows' settings from the source into the working set and the table.
    void reset_rows(const KARV_PROPERTY& source, bool all_rows, bool only_changeable);
    void restore_row_value(int row, QString* text, const KARV_PROPERTY& source);
    void get_configurable_state(int row, bool* changeable, bool* runtime);
    void get_configurable_text(int row, QString* text);
    // The table's selection changed: the editor shows the lowest selected row.
    void show_selection(const QItemSelection& selected);

    KARV_PARAMETER_SETTING_VIEW* get_table() const { return m_table; }
    QLabel* get_value_label() const { return m_value_label; }
    QComboBox* get_setting_combo() const { return m_setting_combo; }
    QCheckBox* get_configurable_check() const { return m_configurable_check; }
    QTextEdit* get_description() const { return m_description; }
    QPushButton* get_reset_button() const { return m_reset_button; }
    QPushButton* get_reset_all_button() const { return m_reset_all_button; }

public slots:
    void on_setting_combo_changed(int index);
    void on_setting_combo_edit_text_changed(const QString& text);
    void on_reset_button();
    void on_reset_all_button();
    void on_parameter_configurable_check(int state);

private:
    // The parameter id of a row; is_string tells which table it belongs to.
    int row_parameter(int row, bool* is_string) const;
    // The value set (power-up or normal) a row's value is read from and shown in.
    int row_value_set(bool is_string, int id) const;
    int lowest_selected_row() const;
    void set_setting_text(int row, const QString& text);
    void store_setting(int row, const QString& text);
    void fill_setting_combo(int row);
    void reset_and_reselect(bool all_rows);
    void clear_editor(const QString& label);
    QString mnemonic_item_text(int entry) const;

    QLabel* m_value_label;
    QComboBox* m_setting_combo;
    QCheckBox* m_configurable_check;
    QTextEdit* m_description;
    QPushButton* m_reset_button;
    QPushButton* m_reset_all_button;
    KARV_PARAMETER_SETTING_VIEW* m_table;
    bool m_power_up;
    KARV_LOCK_MODE m_lock_mode;
    QList<KARV_OBJECT*>* m_objects;
    KARV_PROPERTY* m_property;
    WEND_DATA_MNEMONICS* m_mnemonics;
    bool m_initialised = false;
    KARV_OBJECT_PROPERTIES_DLG* m_dialog;
};

// The widgets the time-units and insert-time-bar dialogs share, laid out in one grid, and
// the out-of-range prompt both give.
#pragma once

#include <QString>

class MALQ_DIALOG;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

struct KARV_TIME_DLG_CONTROLS {
    QLabel* time_label = nullptr;
    QLineEdit* time_edit = nullptr;
    QComboBox* unit_combo = nullptr;
    QLabel* sample_label = nullptr;
    QLineEdit* sample_edit = nullptr;
    QCheckBox* master_check = nullptr;
    QDialogButtonBox* button_box = nullptr;

    // Lays the widgets out in the dialog; the buttons OK, Cancel and Help stand in a
    // column and are connected to accept, reject and the dialog's help.
    void build(MALQ_DIALOG* dialog);
};

// "Enter a value between <lowest> and <highest>", prompted; the dialog stays open.
void karv_prompt_value_out_of_range(const QString& lowest, const QString& highest);

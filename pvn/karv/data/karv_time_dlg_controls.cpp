/*
 * Creates and wires the widgets both dialog forms use and words their range prompt. build has to
 * run before a caller touches the struct's pointers, which are null until then; afterwards the
 * dialog hides, fills or disables what its form does not need. The prompt only informs: whether
 * the dialog stays open is up to the caller.
 */
#include "data/karv_time_dlg_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/karv_msg.h"
#include "malq_dialog.h"

void KARV_TIME_DLG_CONTROLS::build(MALQ_DIALOG* dialog)
{
    time_label = new QLabel(QStringLiteral("Time:"));
    time_edit = new QLineEdit;
    unit_combo = new QComboBox;
    sample_label = new QLabel(QStringLiteral("Sample number:"));
    sample_edit = new QLineEdit;
    master_check = new QCheckBox(QStringLiteral("Make master time bar"));
    button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                      Qt::Vertical);

    // The layout is installed on the dialog, so the widgets added to it become the dialog's
    // children and are deleted with it; the struct owns nothing.
    auto* grid = new QGridLayout(dialog);
    grid->addWidget(time_label, 0, 0);
    grid->addWidget(time_edit, 0, 1, 1, 2);
    grid->addWidget(unit_combo, 0, 3);
    grid->addWidget(sample_label, 1, 0, 1, 2);
    grid->addWidget(sample_edit, 1, 2, 1, 2);
    grid->addWidget(master_check, 2, 0, 1, 4);
    grid->addWidget(button_box, 0, 4, 3, 1);

    QObject::connect(button_box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(button_box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(button_box, &QDialogButtonBox::helpRequested, dialog, &MALQ_DIALOG::help_button_clicked);
}

void karv_prompt_value_out_of_range(const QString& lowest, const QString& highest)
{
    MSG_O message;
    message.set_id(OKARV_VALUE_OUT_OF_RANGE_ID);
    message.fill_args(OKARV_VALUE_OUT_OF_RANGE_TEXT, lowest.toStdString(), highest.toStdString());
    message.prompt();
}

#include "data/karv_insert_time_bar_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>

KARV_INSERT_TIME_BAR_DLG::KARV_INSERT_TIME_BAR_DLG(QWidget* parent, int lowest, int highest, bool master)
    : MALQ_DIALOG(parent), m_lowest(lowest), m_highest(highest)
{
    setWindowTitle(QStringLiteral("Insert Time Bar"));
    m_controls.build(this);
    m_controls.time_edit->setEnabled(false);
    m_controls.unit_combo->setEnabled(false);
    m_controls.sample_edit->setValidator(new QDoubleValidator(lowest, highest, 10, m_controls.sample_edit));
    m_controls.sample_edit->setText(QStringLiteral("0"));
    m_controls.master_check->setChecked(master);
    m_controls.master_check->setEnabled(false);
}

void KARV_INSERT_TIME_BAR_DLG::accept()
{
    // A text the validator lets through that is no number ("1,5", "-") is refused, not
    // taken as the trigger's sample.
    bool number = false;
    const double sample = m_controls.sample_edit->text().toDouble(&number);
    if (number && m_lowest <= sample && sample <= m_highest) {
        MALQ_DIALOG::accept();
        return;
    }
    karv_prompt_value_out_of_range(QString::number(m_lowest), QString::number(m_highest));
}

#include "moc_karv_insert_time_bar_dlg.cpp"

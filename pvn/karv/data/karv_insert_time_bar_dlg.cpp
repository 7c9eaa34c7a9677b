#include "data/karv_insert_time_bar_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QLineEdit>

#include "core/karv_value_text.h"
#include "core/karv_whole_text.h"

KARV_INSERT_TIME_BAR_DLG::KARV_INSERT_TIME_BAR_DLG(QWidget* parent, int lowest, int highest, bool master)
    : MALQ_DIALOG(parent), m_lowest(lowest), m_highest(highest)
{
    setWindowTitle(QStringLiteral("Insert Time Bar"));
    m_controls.build(this);
    m_controls.time_edit->setEnabled(false);
    m_controls.unit_combo->setEnabled(false);
    m_controls.sample_edit->setValidator(new QDoubleValidator(lowest, highest, 10, m_controls.sample_edit));
    // A paste the field cannot take whole is refused with the range, as OK would refuse it.
    KARV_WHOLE_TEXT::hold(m_controls.sample_edit, KARV_WHOLE_TEXT::MOST,
                          [this](KARV_WHOLE_TEXT::REFUSAL) { prompt_range(); });
    m_controls.sample_edit->setText(QStringLiteral("0"));
    m_controls.master_check->setChecked(master);
    m_controls.master_check->setEnabled(false);
}

void KARV_INSERT_TIME_BAR_DLG::accept()
{
    // A text the validator lets through that is no whole number ("1,5", "-", "1.5") is
    // refused, not taken as the trigger's sample or cut to one.
    int sample = 0;
    if (read_sample(&sample) && m_lowest <= sample && sample <= m_highest) {
        MALQ_DIALOG::accept();
        return;
    }
    prompt_range();
}

bool KARV_INSERT_TIME_BAR_DLG::read_sample(int* sample) const
{
    return karv_read_sample_number(m_controls.sample_edit->text(), sample);
}

int KARV_INSERT_TIME_BAR_DLG::get_sample() const
{
    int sample = 0;
    return read_sample(&sample) ? sample : 0;
}

void KARV_INSERT_TIME_BAR_DLG::prompt_range() const
{
    karv_prompt_value_out_of_range(QString::number(m_lowest), QString::number(m_highest));
}

#include "moc_karv_insert_time_bar_dlg.cpp"

#include "data/karv_time_units_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cfloat>
#include <cmath>

#include "core/karv_value_text.h"
#include "core/karv_whole_text.h"

namespace {
const QStringList UNITS{"s", "ms", "us", "ns", "ps", "MHz"};
constexpr int US_STEP = 2;
constexpr int PS_STEP = 4;

// Steps below "s": "s" 0 .. "ps" 4; "MHz" stands at "us" as a reciprocal.
int step_of(const QString& unit)
{
    if (unit == QLatin1String("MHz")) {
        return US_STEP;
    }
    const int step = UNITS.indexOf(unit);
    return step >= 0 && step <= PS_STEP ? step : PS_STEP;
}

// The periods the time-units form takes in a unit: those that lie between 1e-280 and 1e280
// in every unit offered, so that a period, and a range of samples times it, stays a finite,
// non-zero number whatever unit the insert-time-bar form turns it into.
void period_limits(const QString& unit, double* lowest, double* highest)
{
    const double bound = 1e280;
    // In "MHz" the period in "us" is the reciprocal: its limits are those of "us" turned round.
    const int step = unit == QLatin1String("MHz") ? US_STEP : step_of(unit);
    *lowest = 1 / bound;
    *highest = bound;
    for (int s = 0; s < step; ++s) {
        *lowest *= 1000;
    }
    for (int s = step; s < PS_STEP; ++s) {
        *highest /= 1000;
    }
}

// A bound as printf's "%g" writes it: up to 6 significant digits, the shorter notation.
QString bound_text(double value)
{
    return QString::number(value, 'g', 6);
}
}  // namespace

const QStringList& KARV_TIME_UNITS_DLG::units()
{
    return UNITS;
}

KARV_TIME_UNITS_DLG::KARV_TIME_UNITS_DLG(QWidget* parent)
    : MALQ_DIALOG(parent), m_lowest(0), m_highest(DBL_MAX), m_insert_time_bar(false)
{
    create_controls();
}

namespace {
// A period the view holds as a double, as the decimal it was typed as; 0 when it is none.
KARV_DECIMAL_RATIO exact_period(double period)
{
    KARV_DECIMAL_RATIO exact;
    if (!KARV_DECIMAL::from_double(period, &exact.numerator)) {
        exact.numerator = KARV_DECIMAL{};
    }
    return exact;
}
}  // namespace

KARV_TIME_UNITS_DLG::KARV_TIME_UNITS_DLG(QWidget* parent, int lowest_sample, int highest_sample, double period,
                                         bool master)
    : MALQ_DIALOG(parent),
      m_lowest(lowest_sample * period),
      m_highest(highest_sample * period),
      m_lowest_sample(lowest_sample),
      m_highest_sample(highest_sample),
      m_period(exact_period(period)),
      m_insert_time_bar(true)
{
    create_controls();
    m_controls.master_check->setChecked(master);
}

void KARV_TIME_UNITS_DLG::set_value(double value)
{
    m_number = KARV_DECIMAL::from_double(value, &m_value);
    if (!m_number) {
        m_value = KARV_DECIMAL{};
    }
}

void KARV_TIME_UNITS_DLG::create_controls()
{
    setWindowTitle(QStringLiteral("Time Units"));
    m_controls.build(this);
    m_controls.time_edit->setValidator(new QDoubleValidator(m_lowest, m_highest, 10, m_controls.time_edit));
    // A text longer than the field is refused whole with the range, as OK would refuse it.
    KARV_WHOLE_TEXT::hold(m_controls.time_edit, TIME_FIELD_LENGTH,
                          [this](KARV_WHOLE_TEXT::REFUSAL) { prompt_range(m_lowest, m_highest); });
    m_controls.sample_edit->setEnabled(false);
    m_controls.unit_combo->addItems(UNITS);
    connect(m_controls.time_edit, &QLineEdit::textChanged, this, &KARV_TIME_UNITS_DLG::on_update_time_units_edit);
    connect(m_controls.unit_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_sel_change_time_units_combo(m_controls.unit_combo->itemText(index)); });
}

void KARV_TIME_UNITS_DLG::initialize_dialog()
{
    if (!m_insert_time_bar) {
        set_time_form_range();
    }
    {
        // Selecting the preset unit is no change of unit.
        const QSignalBlocker blocker(m_controls.unit_combo);
        m_controls.unit_combo->setCurrentIndex(m_controls.unit_combo->findText(m_unit, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // An empty field keeps the preset value.
    m_controls.button_box->button(QDialogButtonBox::Ok)->setEnabled(m_controls.time_edit->text().isEmpty());
    if (m_insert_time_bar) {
        setWindowTitle(QStringLiteral("Insert Time Bar"));
        // The first time bar is always the master.
        if (m_controls.master_check->isChecked()) {
            m_controls.master_check->setEnabled(false);
        }
    } else {
        m_controls.sample_label->hide();
        m_controls.sample_edit->hide();
        m_controls.master_check->hide();
    }
}

void KARV_TIME_UNITS_DLG::on_update_time_units_edit(const QString& text)
{
    // The validator lets through texts that are no number ("1,5", "1e"), and a number too
    // small for a double reads as 0: OK refuses both rather than take them as 0, no period.
    m_number = m_insert_time_bar ? karv_read_time(text, &m_value) : karv_read_period(text, &m_value);
    // A refused number is kept as written only to word the prompt: too small for a period.
    if (!m_number && !KARV_DECIMAL::parse(text, &m_value)) {
        m_value = KARV_DECIMAL{};
    }
    m_controls.button_box->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void KARV_TIME_UNITS_DLG::on_sel_change_time_units_combo(QString unit)
{
    if (!m_insert_time_bar) {
        m_unit = m_controls.unit_combo->currentText();
        set_time_form_range();
        return;
    }
    const QString old_unit = m_unit;
    m_unit = unit;
    // Without a usable period the range cannot be carried over: dividing by it would make
    // every bound, and so every answer, NaN.
    if (!m_period.is_positive()) {
        return;
    }
    m_period = convert_period(m_period, old_unit, unit);
    set_insert_form_range();
}

void KARV_TIME_UNITS_DLG::set_insert_form_range()
{
    m_lowest = m_lowest_sample * m_period.to_double();
    m_highest = m_highest_sample * m_period.to_double();
}

double KARV_TIME_UNITS_DLG::convert_period(double period, const QString& from, const QString& to)
{
    return convert_period(exact_period(period), from, to).to_double();
}

KARV_DECIMAL_RATIO KARV_TIME_UNITS_DLG::convert_period(const KARV_DECIMAL_RATIO& period, const QString& from,
                                                      const QString& to)
{
    // Each step between units is a factor of 1000; "MHz" turns round at "us".
    KARV_DECIMAL_RATIO converted = from == QLatin1String("MHz") ? period.reciprocal() : period;
    converted = converted.shifted(3 * (step_of(to) - step_of(from)));
    return to == QLatin1String("MHz") ? converted.reciprocal() : converted;
}

void KARV_TIME_UNITS_DLG::set_time_form_range()
{
    double least = 0;
    period_limits(m_unit, &least, &m_highest);
}

void KARV_TIME_UNITS_DLG::accept()
{
    double lowest = m_lowest;
    double highest = m_highest;
    const double value = get_value();
    bool usable = m_number;
    if (m_insert_time_bar) {
        // Exactly between the range's first and last sample times: a time typed as the
        // last sample's is that sample, whatever the binary products of the bounds say.
        if (m_period.is_positive()) {
            const KARV_QUOTIENT samples = karv_divide(m_value, m_period);
            usable = usable && samples.floor >= m_lowest_sample && samples.ceil() <= m_highest_sample;
        } else {
            usable = usable && m_value.digits == 0;
        }
    } else if (m_value.digits != 0 || !m_number) {
        // 0 is no period at all; any other period must stay usable in every unit.
        double least = 0;
        period_limits(m_unit, &least, &highest);
        usable = usable && value >= least && value <= highest;
        if (m_value.digits > 0 && value < least) {
            lowest = least;
        }
    }
    if (usable && (m_insert_time_bar || (m_lowest <= value && value <= m_highest))) {
        MALQ_DIALOG::accept();
        return;
    }
    prompt_range(lowest, highest);
}

void KARV_TIME_UNITS_DLG::prompt_range(double lowest, double highest)
{
    karv_prompt_value_out_of_range(bound_text(lowest), bound_text(highest));
}

#include "moc_karv_time_units_dlg.cpp"

// Sample offsets as the rulers and time-bar labels write them.
#include <algorithm>
#include <cmath>

#include "core/karv_tx_manager.h"
#include "data/karv_capture_samples.h"
#include "view/karv_view.h"
#include "wend_data_log.h"

namespace {
// From coarse to fine, each a thousandth of the one before, so one step along the array goes with
// a factor of 1000.
const char* const k_time_units[] = {"s", "ms", "us", "ns", "ps"};
constexpr int k_unit_count = 5;

// Whole within the rounding of the products that made it.
bool is_whole(double value)
{
    // The tolerance grows with the value above 1 and stays at 1e-9 below it, so 24.999999999999996
    // counts as whole.
    return std::abs(value - std::round(value)) < 1e-9 * std::max(1.0, std::abs(value));
}
}  // namespace

// Turns a sample count into time and picks the unit that keeps the number between 1 and 1000 where
// the table allows. With a period of 4 ns, sample 1000 is 4000 ns and reads 4us; at 200 MHz,
// sample 5 is 0.025 us and reads 25ns. Zero stays a bare 0.
QString KARV_VIEW::format_sample_offset(long long sample)
{
    if (!m_show_time_units || sample == 0) {
        return QString::number(sample);
    }
    // A frequency makes a time in microseconds.
    const bool frequency = m_time_unit == QLatin1String("MHz");
    double value = frequency ? double(sample) / m_time_period : double(sample) * m_time_period;
    // Dividing by a zero frequency gives infinity; the plain sample number is shown instead.
    if (!std::isfinite(value)) {
        return QString::number(sample);
    }
    const QString unit = frequency ? QStringLiteral("us") : m_time_unit;
    int step = 0;
    while (step < k_unit_count && unit != QLatin1String(k_time_units[step])) {
        ++step;
    }
    // A unit outside the table cannot be scaled, so the value keeps it and gets six significant
    // digits.
    if (step == k_unit_count) {
        return QString::number(value, 'g', 6) + unit;
    }
    while (std::abs(value) < 1 && step < k_unit_count - 1) {
        value *= 1000;
        ++step;
    }
    while (std::abs(value) >= 1000 && step > 0) {
        value /= 1000;
        --step;
    }
    // Uses no more decimals than needed, up to two: 25 stays 25, 12.5 keeps one, 3.3333 becomes
    // 3.33.
    const int decimals = is_whole(value) ? 0 : is_whole(value * 10) ? 1 : 2;
    return QString::number(value, 'f', decimals) + QLatin1String(k_time_units[step]);
}

QString KARV_VIEW::format_offset(long long value, bool is_signed, bool plain)
{
    const bool time = m_show_time_units && !plain;
    if (value == 0) {
        // Zero is handled here because format_sample_offset would drop the unit. A negative value
        // below brings its own minus sign.
        return is_signed ? (time ? QStringLiteral("+0") + m_time_unit : QStringLiteral("+0")) : QStringLiteral("0");
    }
    const QString text = time ? format_sample_offset(value) : QString::number(value);
    return is_signed && value >= 0 ? QStringLiteral("+") + text : text;
}

// Both rulers read the capture's own segments, not the trigger's setting now: a setting
// changed since is for the next capture.
QString KARV_VIEW::segment_ruler_text(int sample)
{
    int segment = 0;
    get_relative_sample_number(sample, &segment);
    return format_offset(segment, false, true);
}

QString KARV_VIEW::sample_ruler_text(int sample)
{
    return format_sample_offset(get_relative_sample_number(sample, nullptr));
}

int KARV_VIEW::get_relative_sample_number(int sample, int* segment_out)
{
    const KARV_CAPTURE_SAMPLES::PLACE place = KARV_CAPTURE_SAMPLES::of(m_tx_manager).place_of(sample);
    if (segment_out != nullptr) {
        *segment_out = place.segment;
    }
    return place.sample;
}

void KARV_VIEW::format_time_bar_texts(int value, int second, bool is_signed, QString& out, QString* second_out)
{
    out = format_offset(value, is_signed, false);
    // With row 1 hidden the second text is left untouched, not emptied. It counts segments, so it
    // is written plain, without a time unit.
    if (get_row_height(1) > 0 && second_out != nullptr) {
        *second_out = format_offset(second, is_signed, true);
    }
}

void KARV_VIEW::get_time_bar_label(int index, QString& out, QString* second_out)
{
    // Read as the rulers read the bar's sample; the end position is the last segment's end.
    const KARV_CAPTURE_SAMPLES samples = KARV_CAPTURE_SAMPLES::of(m_tx_manager);
    const KARV_CAPTURE_SAMPLES::PLACE master = samples.place_of(m_timebars[0]);
    // Bar 0 and an index outside the bars give the first bar's own place, unsigned. Other bars are
    // measured from it: first bar at segment 1, sample 10 and this one at segment 3, sample 4 give
    // -6 and +2.
    if (index <= 0 || index >= m_timebar_count) {
        format_time_bar_texts(master.sample, master.segment, false, out, second_out);
        return;
    }
    const KARV_CAPTURE_SAMPLES::PLACE bar = samples.place_of(m_timebars[index]);
    format_time_bar_texts(bar.sample - master.sample, bar.segment - master.segment, true, out, second_out);
}
